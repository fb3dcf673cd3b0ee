#include "app/commands/atlas_command.h"

#include <charconv>
#include <cmath>
#include <ostream>

#include "app/commands/report.h"
#include "app/commands/session.h"
#include "base/data_text.h"
#include "files/place_names.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "ui/format.h"

namespace lunovis::commands {

namespace {

constexpr std::size_t textWidth = 15;  // characters of a name or a country
// The most of a CSV file that is imported: far more than 1000 towns need.
constexpr std::size_t csvReadLimit = std::size_t{16} << 20;

constexpr OptionEntry atlasEntries[] = {
    {"--import", "FILE", "adds the towns of a CSV file whose names the atlas lacks, up to 1000 towns"},
    {"--list", "", "lists the atlas in name order"},
};
const OptionGroup atlasOptions{atlasEntries};

// A name or a country as the atlas holds it (upper-case ASCII letters,
// single blanks), transliterated from what the file writes ("São Paulo" is
// SAO PAULO); empty allowed only where allowEmpty.
std::string atlasField(const AtlasNameFolder& folder, std::string_view field, std::string_view what, bool allowEmpty) {
    const std::string text = folder.fold(field);
    if (text.size() > textWidth)
        throw UsageError{std::string(what) + " " + quotedValue(field) + " is longer than " + std::to_string(textWidth) +
                         " characters as the atlas writes it (" + quotedValue(text) + ")"};
    if (text.empty() && !allowEmpty) throw UsageError{std::string(what) + " " + quotedValue(field) + " has no letters"};
    return text;
}

double csvNumber(std::string_view field, std::string_view what, double min, double max) {
    double value = 0;
    const char* end = field.data() + field.size();
    const auto [stop, error] = std::from_chars(field.data(), end, value);
    if (field.empty() || error != std::errc() || stop != end || !(value >= min && value <= max))
        throw UsageError{std::string(what) + " " + quotedValue(field) + " is not a number from " +
                         fixedText(min, 0, 0) + " to " + fixedText(max, 0, 0)};
    return value;
}

std::uint8_t csvSummer(std::string_view field) {
    const std::string word = upperCase(field);
    if (word == "1" || word == "Y" || word == "YES" || word == "TRUE") return 1;
    if (word == "0" || word == "N" || word == "NO" || word == "FALSE") return 0;
    throw UsageError{"summer time " + quotedValue(field) + " is not 1 or 0 (yes or no)"};
}

void listAtlas(State& state, bool json, std::ostream& out) {
    Atlas& atlas = state.atlas;
    if (readAtlas(atlas) == AtlasFile::Unreadable) throw RunError{atlasRefusal(atlas)};
    sortAtlas(atlas);
    Report report(out, json);
    for (int k = 1; k <= atlas.townCount; ++k) {
        const TownRecord& t = atlas.towns[static_cast<std::size_t>(atlas.sortedIndex[static_cast<std::size_t>(k)])];
        Fields f;
        townFields(f, t);
        f.flag("observesSummerTime", "Summer time kept", t.observesSummerTime == 1);
        report.print(f);
    }
}

struct ImportCounts {
    int imported = 0, alreadyPresent = 0, atlasFull = 0, rejected = 0;
};

ImportCounts importTowns(State& state, const std::string& path, std::ostream& err) {
    const platform::FileContents csv = platform::readFile(path, csvReadLimit);
    if (csv.status != platform::FileStatus::Read)
        throw RunError{"cannot read " + quotedValue(path) + " (" + csv.problem + ")"};
    if (csv.cut)
        throw RunError{quotedValue(path) + " is longer than " + std::to_string(csvReadLimit >> 20) +
                       " MiB; nothing is imported"};
    // The file is read, added to and written under its lock, so that
    // another program's change of it waits or is waited for.
    const platform::FileLock lock(atlasFileName);
    if (lock.busy()) throw RunError{std::string(atlasFileName) + " is in use elsewhere; nothing is imported"};
    Atlas& atlas = state.atlas;
    const AtlasFile found = readAtlas(atlas);
    // What cannot be read whole is never written over.
    if (!atlasSavable(atlas)) throw RunError{atlasRefusal(atlas) + "; nothing is imported"};
    if (found == AtlasFile::Damaged)
        err << "lunovis atlas: " << atlasFileName << " is damaged; its " << atlas.townCount
            << " complete towns are kept\n";
    if (found == AtlasFile::Missing) startNewAtlas(atlas);
    ImportCounts counts;
    const AtlasNameFolder folder;
    const std::string_view text(reinterpret_cast<const char*>(csv.bytes.data()), csv.bytes.size());
    forEachCsvRow(text, [&](const CsvRow& row) {
        if (row.first && upperCase(row.fields.front()) == "NAME") return;  // a header
        try {
            const TownRecord town = townFromCsv(row.fields, folder);
            if (townExists(atlas, town.name)) {
                ++counts.alreadyPresent;
            } else if (atlas.townCount >= maxTowns) {
                ++counts.atlasFull;
            } else {
                appendTown(state, town);
                ++counts.imported;
            }
        } catch (const UsageError& e) {
            err << "lunovis atlas: " << path << ":" << row.line << ": " << e.message << "\n";
            ++counts.rejected;
        }
    });
    if (counts.imported > 0 || found == AtlasFile::Missing) {
        const platform::WriteResult written = writeAtlasFile(atlas);
        if (!written) {
            if (found == AtlasFile::Missing) throw RunError{std::string(atlasFileName) + " cannot be created"};
            const std::string reason = platform::writeErrorText(written.error, atlasFileName);
            throw RunError{reason.empty() ? std::string(atlasFileName) + " could not be written" : reason};
        }
    }
    return counts;
}

int runAtlas(const Arguments& args, const CommandContext& context) {
    std::ostream& out = context.out;
    const auto file = args.text("--import");
    if (!file && !args.has("--list")) throw UsageError{"give --import FILE or --list"};
    Session session(context);
    State& state = session.state();
    const bool json = args.has("--json");
    if (file) {
        const ImportCounts c = importTowns(state, *file, context.err);
        Fields f;
        f.number("imported", "Towns imported", c.imported, 0);
        f.number("alreadyPresent", "Already in the atlas", c.alreadyPresent, 0);
        f.number("atlasFull", "Not added, atlas full", c.atlasFull, 0);
        f.number("rejected", "Lines rejected", c.rejected, 0);
        f.number("towns", "Towns in the atlas", state.atlas.townCount, 0);
        Report(out, json).print(f);
        if (c.rejected > 0) {
            context.err << "lunovis atlas: " << c.rejected << (c.rejected == 1 ? " line" : " lines") << " of " << *file
                        << " rejected\n";
            return 1;
        }
    }
    if (args.has("--list")) listAtlas(state, json, out);
    return 0;
}

}  // namespace

TownRecord townFromCsv(const std::vector<std::string>& fields, const AtlasNameFolder& folder) {
    if (fields.size() < 7)
        throw UsageError{"needs 7 fields (name, country, latitude, longitude, zone, height, summer), has " +
                         std::to_string(fields.size())};
    TownRecord town;
    town.name = atlasField(folder, fields[0], "name", false);
    town.country = atlasField(folder, fields[1], "country", true);
    town.latitude = static_cast<float>(csvNumber(fields[2], "latitude", -90, 90));
    town.longitude = static_cast<float>(csvNumber(fields[3], "longitude", -180, 180));
    town.timeZone = static_cast<float>(15 * csvNumber(fields[4], "zone", -12, 12));
    const double height = csvNumber(fields[5], "height", 0, 9999);
    if (height != std::trunc(height)) throw UsageError{"height " + quotedValue(fields[5]) + " is not whole metres"};
    town.height = static_cast<std::int16_t>(height);
    town.observesSummerTime = csvSummer(fields[6]);
    return town;
}

const Command atlasCommand{
    "atlas",
    "atlas (--import FILE | --list) [options]",
    "adds the towns of a CSV file to TOWNS.DAT; lists the atlas",
    "--import adds the towns of a CSV file to the atlas TOWNS.DAT in the\n"
    "working directory (created with its first town when missing): each line\n"
    "name, country, latitude, longitude (degrees, north and east positive),\n"
    "zone (hours east of Greenwich), height (metres), summer time (1 or 0);\n"
    "further fields, a first line starting with \"name\", empty lines and lines\n"
    "starting with # are ignored.  Names and countries are written as the atlas\n"
    "holds them, in upper-case ASCII letters and single blanks (accents dropped,\n"
    "other scripts transliterated, apostrophes left out), at most 15 of them; a\n"
    "town whose name the atlas already has is skipped, and towns beyond 1000 are\n"
    "not added.  A line that is not a town is reported and skipped; the command\n"
    "then ends with exit status 1 after the counts.  A TOWNS.DAT that cannot\n"
    "be read, is read-only, or holds more than 1000 towns, is left as it is:\n"
    "nothing is imported, exit status 1; so it is when another program that\n"
    "changes the atlas does not finish within 3 seconds.  The starter atlas\n"
    "data/cities.csv holds 305 world cities and capitals.  --list prints the\n"
    "atlas.",
    {atlasOptions, outputOptions, dataOptions},
    runAtlas,
};

}  // namespace lunovis::commands
