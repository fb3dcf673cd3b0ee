#include "settings/atlas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "app/state.h"
#include "platform/files.h"
#include "shell/calendar.h"
#include "shell/dialogs.h"
#include "shell/format.h"
#include "shell/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;

// Field offsets of a record; texts are 16 bytes with their length byte.
constexpr std::size_t countAt = 0, nameAt = 2, countryAt = 18, textWidth = 16;
constexpr std::size_t summerAt = 34, latitudeAt = 35, longitudeAt = 39, timeZoneAt = 43, heightAt = 47;

using RecordView = std::span<const std::uint8_t, townRecordSize>;

void putInt16(TownBytes& record, std::size_t at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    record[at] = static_cast<std::uint8_t>(bits);
    record[at + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void putSingle(TownBytes& record, std::size_t at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void putText(TownBytes& record, std::size_t at, const std::string& text) {
    const std::size_t length = std::min(text.size(), textWidth - 1);
    record[at] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

std::int16_t getInt16(RecordView record, std::size_t at) {
    return static_cast<std::int16_t>(record[at] | (record[at + 1] << 8));
}

float getSingle(RecordView record, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(record[at + i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

std::string getText(RecordView record, std::size_t at) {
    const std::size_t length = std::min<std::size_t>(record[at], textWidth - 1);
    return {record.begin() + static_cast<std::ptrdiff_t>(at + 1),
            record.begin() + static_cast<std::ptrdiff_t>(at + 1 + length)};
}

// The single town of a new file.
TownRecord greenwich() {
    return {"GREENWICH", "ENGLAND", 1, 51.5333333f, 0, 0, 110};
}

// The red warning box at the top left of the screen; leaves the full-screen
// window in force.
void showWarningBox(State& state, int width, int messageColumn, std::string_view message) {
    drawBox(state, 1, 1, width, 3, 'r');
    state.con.gotoXY(20, 2);
    state.con.write("WARNING !");
    state.con.gotoXY(messageColumn, 3);
    state.con.write(message);
}

// A warning that stands for 3 seconds over whatever is shown, which then
// comes back as it was.
void showPassingWarning(State& state, int width, int messageColumn, std::string_view message) {
    platform::Console& con = state.con;
    const platform::Console::Snapshot screen = con.save();
    const platform::TextWindow window = con.currentWindow();
    const std::uint8_t attr = con.textAttr();
    showWarningBox(state, width, messageColumn, message);
    state.machine.delay(3000);
    con.window(window.left, window.top, window.right, window.bottom);
    con.restore(screen);
    con.setTextAttr(attr);
}

// A coordinate of a damaged record brought within the range that the place
// dialog accepts (NaN to 0); false when it was outside.
bool keepWithin(float& value, float limit) {
    if (value >= -limit && value <= limit) return true;
    value = std::isnan(value) ? 0.0f : std::clamp(value, -limit, limit);
    return false;
}

// The height and the summer flag of a damaged record brought within what
// the dialog stores: 0..9999 metres, 1 or 0; false when one was outside.
bool keepHeightAndFlag(TownRecord& town) {
    const bool fine = town.height >= 0 && town.height <= 9999 && town.observesSummerTime <= 1;
    town.height = std::clamp<std::int16_t>(town.height, 0, 9999);
    if (town.observesSummerTime > 1) town.observesSummerTime = 0;
    return fine;
}

// Takes the header and the whole town records the file holds, at most
// 1000, whatever its count says; Whole when the count and the length agree
// with them and every value lay within its range.
AtlasFile readRecords(Atlas& atlas, std::span<const std::uint8_t> bytes) {
    atlas.header = {};
    atlas.townCount = 0;
    if (bytes.size() < townRecordSize) return AtlasFile::Damaged;
    std::copy_n(bytes.begin(), townRecordSize, atlas.header.begin());
    const int count = getInt16(atlas.header, countAt);
    const int complete = static_cast<int>(bytes.size() / townRecordSize) - 1;
    const int loaded = std::min(maxTowns, complete);
    bool inRange = true;
    for (int t = 1; t <= loaded; ++t) {
        TownRecord& town = atlas.towns[static_cast<std::size_t>(t)];
        town = decodeTown(bytes.subspan(static_cast<std::size_t>(t) * townRecordSize).first<townRecordSize>());
        const bool latitudeKept = keepWithin(town.latitude, 90);
        const bool longitudeKept = keepWithin(town.longitude, 180);
        const bool zoneKept = keepWithin(town.timeZone, 180);
        const bool restKept = keepHeightAndFlag(town);
        inRange = inRange && latitudeKept && longitudeKept && zoneKept && restKept;
    }
    atlas.townCount = static_cast<std::int16_t>(loaded);
    if (complete > maxTowns) return AtlasFile::Overfull;
    const bool whole = count == loaded && bytes.size() == static_cast<std::size_t>(loaded + 1) * townRecordSize;
    return whole && inRange ? AtlasFile::Whole : AtlasFile::Damaged;
}

// The file: the header with the count, then the towns.
std::vector<std::uint8_t> atlasFileBytes(const Atlas& atlas) {
    TownBytes header = atlas.header;
    putInt16(header, countAt, atlas.townCount);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    for (int t = 1; t <= atlas.townCount; ++t) {
        const TownBytes record = encodeTown(atlas.towns[static_cast<std::size_t>(t)]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// The first run: a new file holding Greenwich.
AtlasStatus createAtlasFile(State& state) {
    platform::Console& con = state.con;
    Atlas& atlas = state.atlas;
    con.writeln(std::string("File called ") + atlasFileName + " not present in same directory...");
    con.write("Creating a new file....");
    state.machine.delay(2000);
    atlas.header = {};
    atlas.towns[1] = greenwich();
    atlas.townCount = 1;
    if (!platform::replaceFile(atlasFileName, atlasFileBytes(atlas))) {
        atlas.townCount = 0;
        con.clrScr();
        showWarningBox(state, 52, 6, "Unable to write data to disk, HALTING");
        state.machine.delay(4000);
        con.textBackground(Colour::Blue);
        con.clrScr();
        atlas.status = AtlasStatus::Halting;
        return atlas.status;
    }
    con.writeln(std::string("New ") + atlasFileName + " has been created");
    state.machine.delay(2000);
    con.clrScr();
    return atlas.status;
}

// The sexagesimal parts that a latitude or longitude prompt offers.
struct AngleDefaults {
    char letter;
    std::int16_t degrees, minutes;
};

// The size of a whole number as a prompt's default; one beyond every
// prompt's range stays beyond it.
std::int16_t promptMagnitude(std::int64_t value) {
    return static_cast<std::int16_t>(std::abs(std::clamp<std::int64_t>(value, -9999, 9999)));
}

// What tells the latitude block from the longitude block.
struct AngleBlock {
    std::string_view prompt, currentLabel, hint, letterPrompt, degreesPrompt;
    char positive, negative;
    std::int16_t maxDegrees;
    int degreeChars;
};

constexpr AngleBlock latitudeBlock{"LATITUDE OF TOWN ?  ", "Current Latitude = ",
                                   "Press ENTER x3 to accept or type in new latitude",
                                   "       [N]orth or [S]outh : ", "            Degrees (0-90): ", 'N', 'S', 90, 2};
constexpr AngleBlock longitudeBlock{"LONGITUDE OF TOWN ? ", "Current Longitude = ",
                                    "Press ENTER x3 to accept or type in new longitude",
                                    "          [E]ast or [W]est: ", "           Degrees (0-180): ", 'E', 'W', 180, 3};

constexpr std::string_view minutesPrompt = "            Minutes (0-59): ";

// The cyan box of a dialog block: the current value written by writeValue
// after its label, the ENTER hint below; then back at the prompt on blue.
template <typename WriteValue>
void showInfoBox(State& state, int column, int row, std::string_view label, WriteValue writeValue,
                 std::string_view hint) {
    platform::Console& con = state.con;
    drawBox(state, 1, 1, 52, 3, 'c');
    con.gotoXY(2, 2);
    con.write(label);
    writeValue();
    con.writeln();
    con.gotoXY(2, 3);
    con.writeln(hint);
    con.gotoXY(column, row);
    con.textBackground(Colour::Blue);
}

// One coordinate, from its current value or, for a new place, from none;
// nothing on ESC.
std::optional<double> askAngle(State& state, const AngleBlock& block, std::optional<double> current) {
    platform::Console& con = state.con;
    con.write(block.prompt);
    const int column = con.whereX();
    const int row = con.whereY();
    showInfoBox(
        state, column, row, block.currentLabel,
        [&] {
            if (current)
                formatHM(state, *current, block.positive, block.negative);
            else
                con.write("none");
        },
        block.hint);
    con.writeln();

    // A new place offers defaults that the prompts refuse.
    AngleDefaults offered{'X', static_cast<std::int16_t>(block.maxDegrees + 1), 60};
    if (current) {
        const std::int64_t whole = Trunc(*current);
        std::int16_t degrees = promptMagnitude(whole);
        std::int16_t minutes = promptMagnitude(RoundEven((*current - static_cast<double>(whole)) * 60));
        // Minutes that round up to 60 are the next degree, so that ENTER can
        // accept them.
        if (minutes == 60) {
            ++degrees;
            minutes = 0;
        }
        offered = {*current >= 0 ? block.positive : block.negative, degrees, minutes};
    }
    con.write(block.letterPrompt);
    const char letter = readChoiceKey(state, block.positive, block.negative, offered.letter);
    if (state.escapeFlag) return std::nullopt;
    con.write(block.degreesPrompt);
    const std::int16_t degrees = readInteger(state, 0, block.maxDegrees, offered.degrees, block.degreeChars);
    if (state.escapeFlag) return std::nullopt;
    std::int16_t minutes = 0;
    if (degrees != block.maxDegrees) {
        con.write(minutesPrompt);
        minutes = readInteger(state, 0, 59, offered.minutes, 2);
        if (state.escapeFlag) return std::nullopt;
    }

    con.gotoXY(column, row);
    con.write(std::to_string(degrees) + ":" + std::to_string(minutes) + " " + letter);
    con.writeln();
    clearToScreenEnd(state);
    con.writeln();
    // The current value accepted as offered stays exactly as stored, to the
    // fraction of a minute.
    if (current && letter == offered.letter && degrees == offered.degrees &&
        (degrees == block.maxDegrees || minutes == offered.minutes))
        return *current;
    const double value = degrees + minutes / 60.0;
    return letter == block.positive ? value : -value;
}

// Both forms of the place-data dialog; no current values for a new place.
void runPlaceDialog(State& state, const std::optional<PlaceData>& current) {
    platform::Console& con = state.con;
    Site& site = state.site;

    const std::optional<double> latitude =
        askAngle(state, latitudeBlock, current ? std::optional(current->latitude) : std::nullopt);
    if (!latitude) return;
    site.latitude = *latitude;
    const std::optional<double> longitude =
        askAngle(state, longitudeBlock, current ? std::optional(current->longitude) : std::nullopt);
    if (!longitude) return;
    site.longitude = *longitude;

    int column = con.whereX();
    int row = con.whereY();
    const std::int64_t suggested = RoundEven(site.longitude / 15);
    const std::string suggestion = std::to_string(suggested);
    showInfoBox(
        state, column, row, "Current Time Zone = ",
        [&] { con.write(current ? fixedText(current->timeZone / 15, 0, 2) : suggestion); },
        "Press ENTER to accept or type in new Time Zone");
    con.write("TIME ZONE OF TOWN (-12.0 - 12.0) ? ");
    con.write("(SUGGEST: " + suggestion + "):  ");
    const int answerColumn = con.whereX();
    const int answerRow = con.whereY();
    // ENTER keeps the current zone (a half-hour zone too); a new place, or a
    // zone a damaged file gives out of range, is offered the suggestion.
    const double currentHours = current ? current->timeZone / 15 : std::numeric_limits<double>::quiet_NaN();
    const double offeredHours = currentHours >= -12 && currentHours <= 12 ? currentHours : static_cast<double>(suggested);
    const double hours = readReal(state, -12, 12, offeredHours, 6);
    if (state.escapeFlag) return;
    con.gotoXY(answerColumn, answerRow);
    con.write(fixedText(hours, 0, 2) + std::string(22, ' '));
    site.timeZone = 15 * hours;
    clearToScreenEnd(state);
    con.writeln();
    con.writeln();

    column = con.whereX();
    row = con.whereY();
    const std::int16_t offeredHeight = current ? current->height : 0;
    showInfoBox(
        state, column, row, "Current Height above Sea Level (m) = ",
        [&] { con.write(std::to_string(offeredHeight)); }, "Press ENTER to accept or type in new height");
    con.write("HEIGHT ABOVE SEA LEVEL IN METRES  (0-9999) ? ");
    const std::int16_t height = readInteger(state, 0, 9999, offeredHeight, 4);
    if (state.escapeFlag) return;
    site.height = height;
    con.writeln();

    con.write("IS THIS TOWN INFLUENCED BY SUMMER TIME (Y/N) ? ");
    const char answer = readYesNo(state, current ? current->summerMode : 2);
    if (state.escapeFlag) return;
    site.observesSummerTime = answer == 'Y' ? 1 : 0;
    con.clrScr();
    con.gotoXY(1, 8);
}

}  // namespace

TownBytes encodeTown(const TownRecord& town) {
    TownBytes record{};
    putText(record, nameAt, town.name);
    putText(record, countryAt, town.country);
    record[summerAt] = town.observesSummerTime;
    putSingle(record, latitudeAt, town.latitude);
    putSingle(record, longitudeAt, town.longitude);
    putSingle(record, timeZoneAt, town.timeZone);
    putInt16(record, heightAt, town.height);
    return record;
}

TownRecord decodeTown(std::span<const std::uint8_t, townRecordSize> bytes) {
    return {getText(bytes, nameAt),          getText(bytes, countryAt),       bytes[summerAt],
            getSingle(bytes, latitudeAt),    getSingle(bytes, longitudeAt),   getSingle(bytes, timeZoneAt),
            getInt16(bytes, heightAt)};
}

AtlasStatus loadAtlas(State& state) {
    Atlas& atlas = state.atlas;
    atlas.status = AtlasStatus::Ready;
    platform::removeStaleTemporaries(atlasFileName);
    switch (readAtlas(atlas)) {
        case AtlasFile::Missing: return createAtlasFile(state);
        case AtlasFile::Unreadable:
            showPassingWarning(state, 46, 12, std::string(atlasFileName) + " cannot be read");
            break;
        case AtlasFile::Damaged:
        case AtlasFile::Overfull:
            showPassingWarning(state, 46, 14, std::string(atlasFileName) + " is damaged");
            break;
        case AtlasFile::Whole: break;
    }
    return atlas.status;
}

AtlasFile readAtlas(Atlas& atlas) {
    const platform::FileContents contents = platform::readFile(atlasFileName, atlasReadLimit);
    atlas.problem = contents.problem;
    if (contents.status != platform::FileStatus::Read) {
        atlas.header = {};
        atlas.townCount = 0;
        atlas.file = contents.status == platform::FileStatus::Missing ? AtlasFile::Missing : AtlasFile::Unreadable;
    } else {
        atlas.file = readRecords(atlas, contents.bytes);
    }
    return atlas.file;
}

platform::WriteResult writeAtlasFile(const Atlas& atlas) {
    if (!atlasSavable(atlas)) return {platform::WriteError::Unreadable};
    return platform::replaceFile(atlasFileName, atlasFileBytes(atlas));
}

bool atlasSavable(const Atlas& atlas) {
    return atlas.file != AtlasFile::Unreadable && atlas.file != AtlasFile::Overfull;
}

std::string atlasRefusal(const Atlas& atlas) {
    const std::string name = atlasFileName;
    if (atlas.file == AtlasFile::Unreadable) return name + " cannot be read (" + atlas.problem + ")";
    if (atlas.file == AtlasFile::Overfull) return name + " holds more than " + std::to_string(maxTowns) + " towns";
    return {};
}

// The refusal of a save, in the box's words.
std::string refusalText(const Atlas& atlas) {
    return atlas.file == AtlasFile::Unreadable ? "TOWNS.DAT cannot be read: nothing is saved"
                                               : "Over 1000 towns in TOWNS.DAT: nothing is saved";
}

bool atlasWritable(State& state) {
    if (atlasSavable(state.atlas)) return true;
    showPassingWarning(state, 52, 3, refusalText(state.atlas));
    return false;
}

bool saveAtlas(State& state) {
    std::string message = "Unable to write data to disk";
    int column = 12;
    if (!atlasSavable(state.atlas)) {
        message = refusalText(state.atlas);
        column = 3;
    } else {
        const platform::WriteResult written = writeAtlasFile(state.atlas);
        if (written) return true;
        if (const std::string reason = platform::writeErrorText(written.error, atlasFileName); !reason.empty()) {
            message = reason;
            column = 3;
        }
    }
    showWarningBox(state, 52, column, message);
    state.machine.delay(3000);
    state.con.textBackground(Colour::Blue);
    return false;
}

int compareTownNames(std::string_view a, std::string_view b) {
    const std::size_t shorter = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? 1 : 2;
    }
    return 1;
}

void sortAtlas(Atlas& atlas) {
    auto& index = atlas.sortedIndex;
    for (int k = 1; k <= maxTowns; ++k) index[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
    for (int i = 2; i <= atlas.townCount; ++i) {
        const std::string& name = atlas.towns[static_cast<std::size_t>(i)].name;
        int lo = 1;
        int hi = i - 1;
        while (hi >= lo) {
            const int mid = (lo + hi) / 2;
            const auto atMid = static_cast<std::size_t>(index[static_cast<std::size_t>(mid)]);
            if (compareTownNames(name, atlas.towns[atMid].name) == 1)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        // Position i still holds town i: it moves to lo, lo..i-1 move up.
        std::rotate(index.begin() + lo, index.begin() + i, index.begin() + i + 1);
    }
}

bool townExists(const Atlas& atlas, std::string_view name) {
    for (int t = 1; t <= atlas.townCount; ++t)
        if (atlas.towns[static_cast<std::size_t>(t)].name == name) return true;
    return false;
}

void findTown(State& state, std::string_view name) {
    const std::string wanted = upperCase(name);
    Site& site = state.site;
    for (int t = 1; t <= state.atlas.townCount; ++t) {
        const TownRecord& town = state.atlas.towns[static_cast<std::size_t>(t)];
        if (town.name != wanted) continue;
        site.latitude = town.latitude;
        site.longitude = town.longitude;
        site.timeZone = town.timeZone;
        site.observesSummerTime = town.observesSummerTime;
        site.height = town.height;
    }
}

bool atlasHasRoom(State& state) {
    if (state.atlas.townCount < maxTowns) return true;
    showPassingWarning(state, 52, 3, "The atlas is full: 1000 towns, delete one first");
    return false;
}

bool appendTown(State& state, const TownRecord& town) {
    if (!atlasHasRoom(state)) return false;
    Atlas& atlas = state.atlas;
    ++atlas.townCount;
    atlas.towns[static_cast<std::size_t>(atlas.townCount)] = town;
    return true;
}

void drawTownPage(State& state, int column, int row, int first, int last, std::string_view currentName) {
    if (first > last) return;  // an empty atlas has no page
    platform::Console& con = state.con;
    const bool colour = state.prefs.monitorType == 'C';
    const int background = colour ? Colour::Cyan : Colour::Black;
    con.textBackground(background);
    con.gotoXY(column + 2, row);
    con.write(first > 1 ? '\x1E' : ' ');
    con.gotoXY(column + 2, row + last - first);
    con.write(last < state.atlas.townCount ? '\x1F' : ' ');
    con.gotoXY(column, row);
    for (int k = first; k <= last; ++k) {
        const auto t = static_cast<std::size_t>(state.atlas.sortedIndex[static_cast<std::size_t>(k)]);
        const std::string& name = state.atlas.towns[t].name;
        con.gotoXY(column + 6, con.whereY());
        if (name != currentName) {
            con.write(name + std::string(18 - name.size(), ' '));
        } else {
            con.textColor(colour ? Colour::Magenta : Colour::Black);
            con.textBackground(Colour::White);
            con.write(name);
            con.textColor(Colour::White);
            con.textBackground(background);
            con.write(std::string(19 - name.size(), ' '));
            con.gotoXY(column + 22, con.whereY());
            con.write("<<");
        }
        con.writeln();
    }
}

void enterPlaceData(State& state, const PlaceData& current) { runPlaceDialog(state, current); }

void enterPlaceData(State& state) { runPlaceDialog(state, std::nullopt); }

void enterPlaceDataForSite(State& state) {
    if (state.escapeFlag) return;
    const Site& site = state.site;
    enterPlaceData(state, {site.latitude, site.longitude, site.timeZone, site.height, site.observesSummerTime});
}

}  // namespace lunovis
