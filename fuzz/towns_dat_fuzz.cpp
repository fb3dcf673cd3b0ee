// TOWNS.DAT: the atlas read, put in name order, shown on the pick list and
// the table of towns, a town taken as the place of the summary tables, and
// the atlas written back.
#include "program.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/atlas_screens.h"
#include "settings/datetime_entry.h"
#include "summary/summary_screen.h"
#include "summary/summary_values.h"

namespace {

using namespace lunovis;

std::vector<std::uint8_t> atlasFile() { return platform::readWholeFile(atlasFileName).value_or(std::vector<std::uint8_t>{}); }

}  // namespace

LUNOVIS_FUZZ_TARGET(towns_dat) {
    const fuzz::InWorkDirectory here;
    fuzz::writeFile(atlasFileName, input);
    fuzz::Program program;
    State& state = program.state;
    fuzz::check(loadAtlas(state) == AtlasStatus::Ready, "a file that is there does not halt the program");
    Atlas& atlas = state.atlas;
    const int count = atlas.townCount;
    fuzz::check(count >= 0 && count <= maxTowns, "town count");

    // The name order is an order of all the towns.
    sortAtlas(atlas);
    std::vector<std::int16_t> order(atlas.sortedIndex.begin() + 1, atlas.sortedIndex.begin() + 1 + count);
    for (int k = 1; k < count; ++k) {
        const auto& a = atlas.towns[static_cast<std::size_t>(order[static_cast<std::size_t>(k - 1)])].name;
        const auto& b = atlas.towns[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])].name;
        fuzz::check(compareTownNames(a, b) == 1, "name order");
    }
    std::sort(order.begin(), order.end());
    for (int k = 0; k < count; ++k) fuzz::check(order[static_cast<std::size_t>(k)] == k + 1, "every town once");

    // Every page of the pick list and of the table of towns.
    const std::string current = count > 0 ? atlas.towns[1].name : "";
    for (int first = 1; first <= count; first += 10) {
        const int last = std::min(count, first + 9);
        drawTownPage(state, 30, 5, first, last, current);
        drawAtlasTable(state, first, last);
    }

    // The first town as the place of the summary tables.
    if (count > 0) {
        fuzz::check(townExists(atlas, current), "a town of the atlas exists");
        state.site.name = current;
        findTown(state, current);
        refreshTimeScales(state);
        state.summary = computeSummary(state);
        drawSummaryScreen(state, 1);
        drawSummaryScreen(state, 2);
    }

    // Written back and read again, the atlas is the same; one of more towns
    // than the atlas holds is never written.
    const bool saved = saveAtlas(state);
    const std::vector<std::uint8_t> written = atlasFile();
    if (!atlasSavable(atlas)) {
        fuzz::check(!saved && written == std::vector<std::uint8_t>(input.begin(), input.end()),
                    "an atlas of more than 1000 towns is left as it is");
        return;
    }
    fuzz::check(written.size() == (static_cast<std::size_t>(count) + 1) * townRecordSize, "atlas file size");
    fuzz::Program again;
    loadAtlas(again.state);
    saveAtlas(again.state);
    fuzz::check(atlasFile() == written, "the atlas written back reads differently");
}
