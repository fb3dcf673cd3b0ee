// A CSV file of towns for `lunovis atlas --import`: imported into a new
// atlas, which then reads back whole and lists; every town taken has its
// values within their ranges.
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/commands.h"
#include "program.h"
#include "platform/files.h"
#include "settings/atlas.h"

LUNOVIS_FUZZ_TARGET(cities_csv) {
    using namespace lunovis;
    const fuzz::InWorkDirectory here;
    fuzz::writeFile("towns.csv", input);
    std::ostringstream out, err;
    const std::vector<std::string> import{"atlas", "--import", "towns.csv"};
    const int status = commands::runCommand(import, "", out, err);
    fuzz::check(status == 0 || status == 1, "the import ends with a status of its own");

    fuzz::Program program;
    State& state = program.state;
    fuzz::check(loadAtlas(state) == AtlasStatus::Ready, "the atlas is there");
    const auto bytes = platform::readWholeFile(atlasFileName);
    fuzz::check(bytes && bytes->size() == (static_cast<std::size_t>(state.atlas.townCount) + 1) * townRecordSize,
                "the atlas reads back whole");
    for (int t = 1; t <= state.atlas.townCount; ++t) {
        const TownRecord& town = state.atlas.towns[static_cast<std::size_t>(t)];
        fuzz::check(town.latitude >= -90 && town.latitude <= 90 && town.longitude >= -180 && town.longitude <= 180 &&
                        town.timeZone >= -180 && town.timeZone <= 180 && town.height >= 0 && town.height <= 9999 &&
                        town.observesSummerTime <= 1 && !town.name.empty() && town.name.size() <= 15,
                    "a town within its ranges");
    }
    const std::vector<std::string> list{"atlas", "--list"};
    fuzz::check(commands::runCommand(list, "", out, err) == 0, "the atlas lists");
}
