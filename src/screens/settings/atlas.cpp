/*
 * Reads and saves the atlas of towns, copies a town into the current site, asks for a place's data
 * on the text screen and lists the towns by page. The towns live in state.atlas, in slots counted
 * from 1, and the place in use in state.site. loadAtlas has to come first, because the other
 * functions work on what it reads and the saving functions refuse an atlas that cannot be written
 * back. The dialog asks for latitude, longitude, time zone, height and summer time in that order,
 * and stores each answer in state.site as soon as it is given.
 */
#include "settings/atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <vector>

#include "program/state.h"
#include "platform/files.h"
#include "base/calendar.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;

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
    // The screen, window and colours are all taken before the box is drawn, because drawing it
    // changes them.
    const platform::Console::Snapshot screen = con.save();
    const platform::TextWindow window = con.currentWindow();
    const std::uint8_t attr = con.textAttr();
    showWarningBox(state, width, messageColumn, message);
    state.machine.delay(3000);
    con.window(window.left, window.top, window.right, window.bottom);
    con.restore(screen);
    con.setTextAttr(attr);
}

// The first run: a new file holding Greenwich.
AtlasStatus createAtlasFile(State& state) {
    platform::Console& con = state.con;
    Atlas& atlas = state.atlas;
    con.writeln(std::string("File called ") + atlasFileName + " not present in same directory...");
    con.write("Creating a new file....");
    state.machine.delay(2000);
    if (!makeAtlasFile(atlas)) {
        con.clrScr();
        showWarningBox(state, 52, 6, "Unable to write data to disk, HALTING");
        state.machine.delay(4000);
        // The background goes back to blue before the clearing, so that the red of the box does
        // not fill the screen.
        con.textBackground(Colour::Blue);
        con.clrScr();
        // Nothing here ends the program: the caller has to act on this status.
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
    // The value is limited before it is narrowed to 16 bits. Otherwise 65541 would turn into 5,
    // which a prompt would accept as a valid number of degrees.
    return static_cast<std::int16_t>(std::abs(std::clamp<std::int64_t>(value, -9999, 9999)));
}

// What tells the latitude block from the longitude block.
struct AngleBlock {
    std::string_view prompt, currentLabel, hint, letterPrompt, degreesPrompt;
    char positive, negative;
    // At this many degrees no minutes are asked, and one more than this is the default offered for
    // a new place.
    std::int16_t maxDegrees;
    int degreeChars;
};

// The prompts for letter, degrees and minutes are padded to 28 characters in both blocks so that
// the answers stand in one column. A changed text needs its leading blanks adjusted.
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
    // Drawing the box moves the cursor, so the caller must read its position beforehand and pass
    // it in.
    con.gotoXY(column, row);
    con.textBackground(Colour::Blue);
}

// One coordinate, from its current value or, for a new place, from none;
// nothing on ESC.
std::optional<double> askAngle(State& state, const AngleBlock& block, std::optional<double> current) {
    // Returns signed degrees, north and east positive. The current value is split into letter,
    // degrees and minutes to serve as defaults, and the answers are put together again at the end.
    // ESC at any of the three prompts gives nothing and leaves the storing to no one, so the site
    // keeps its old coordinate.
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
        // Truncation goes towards zero, so degrees and remainder share a sign that promptMagnitude
        // then removes: -33.9333 gives -33 and -56, offered as 33 and 56.
        const std::int64_t whole = Trunc(*current);
        std::int16_t degrees = promptMagnitude(whole);
        std::int16_t minutes = promptMagnitude(RoundEven((*current - static_cast<double>(whole)) * 60));
        // Minutes that round up to 60 are the next degree, so that ENTER can
        // accept them.
        if (minutes == 60) {
            // For example 12.995 gives 12 degrees and 59.7 minutes, which round to 60 and are
            // offered as 13:00.
            ++degrees;
            minutes = 0;
        }
        // The letter is taken from the value itself and not from the whole degrees, so that -0.5
        // is still offered as south or west although its degrees are 0. Zero counts as positive.
        offered = {*current >= 0 ? block.positive : block.negative, degrees, minutes};
    }
    con.write(block.letterPrompt);
    const std::optional<char> letter = readChoiceKey(state, block.positive, block.negative, offered.letter);
    if (!letter) return std::nullopt;
    con.write(block.degreesPrompt);
    const std::optional<std::int16_t> degrees =
        readInteger(state, 0, block.maxDegrees, offered.degrees, block.degreeChars);
    if (!degrees) return std::nullopt;
    std::int16_t minutes = 0;
    // Minutes on top of the maximum would lie beyond the pole or past 180 degrees, so they stay 0
    // there.
    if (*degrees != block.maxDegrees) {
        con.write(minutesPrompt);
        const std::optional<std::int16_t> answer = readInteger(state, 0, 59, offered.minutes, 2);
        if (!answer) return std::nullopt;
        minutes = *answer;
    }

    // The finished answer replaces the text after the heading, and the prompts below it are wiped,
    // which leaves one line per coordinate.
    con.gotoXY(column, row);
    con.write(std::to_string(*degrees) + ":" + std::to_string(minutes) + " " + *letter);
    con.writeln();
    clearToScreenEnd(state);
    con.writeln();
    // The current value accepted as offered stays exactly as stored, to the
    // fraction of a minute.
    if (current && *letter == offered.letter && *degrees == offered.degrees &&
        (*degrees == block.maxDegrees || minutes == offered.minutes))
        return *current;
    // 33 degrees, 56 minutes and S give 33.9333, returned as -33.9333.
    const double value = *degrees + minutes / 60.0;
    return *letter == block.positive ? value : -value;
}

// Both forms of the place-data dialog; no current values for a new place.
// False when ESC ended it.
bool runPlaceDialog(State& state, const std::optional<PlaceData>& current) {
    // A false return does not undo the answers already given: after ESC at the time zone, the new
    // latitude and longitude are in state.site. A caller that wants the old place back has to keep
    // it.
    platform::Console& con = state.con;
    Site& site = state.site;

    const std::optional<double> latitude =
        askAngle(state, latitudeBlock, current ? std::optional(current->latitude) : std::nullopt);
    if (!latitude) return false;
    site.latitude = *latitude;
    const std::optional<double> longitude =
        askAngle(state, longitudeBlock, current ? std::optional(current->longitude) : std::nullopt);
    if (!longitude) return false;
    site.longitude = *longitude;

    int column = con.whereX();
    int row = con.whereY();
    // One hour for every 15 degrees: a longitude of -74 gives -4.93 and suggests -5. Longitudes
    // within 180 degrees stay inside the prompt's -12 to 12.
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
    // A new place carries NaN, which fails both comparisons and so falls through to the suggestion
    // without a test of its own.
    const double offeredHours = currentHours >= -12 && currentHours <= 12 ? currentHours : static_cast<double>(suggested);
    const std::optional<double> hours = readReal(state, -12, 12, offeredHours, 6);
    if (!hours) return false;
    con.gotoXY(answerColumn, answerRow);
    // The blanks wipe what the prompt may have left to the right of the answer.
    con.write(fixedText(*hours, 0, 2) + std::string(22, ' '));
    // Zones are kept in degrees, 15 to the hour, so 5.5 hours is stored as 82.5. Reading one back
    // for display therefore divides by 15.
    site.timeZone = 15 * *hours;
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
    const std::optional<std::int16_t> height = readInteger(state, 0, 9999, offeredHeight, 4);
    if (!height) return false;
    site.height = *height;
    con.writeln();

    con.write("IS THIS TOWN INFLUENCED BY SUMMER TIME (Y/N) ? ");
    // A new place passes 2, which is neither of the values 0 and 1 that a site's own setting
    // gives.
    const std::optional<char> answer = readYesNo(state, current ? current->summerMode : 2);
    if (!answer) return false;
    site.observesSummerTime = *answer == 'Y';
    con.clrScr();
    con.gotoXY(1, 8);
    return true;
}

}  // namespace

AtlasStatus loadAtlas(State& state) {
    Atlas& atlas = state.atlas;
    atlas.status = AtlasStatus::Ready;
    platform::removeStaleTemporaries(atlasFileName);
    // Only a missing file can end in a status other than the one set above through
    // createAtlasFile. An unreadable, damaged or overfull file brings a warning and the program
    // carries on; whether it may be saved is decided later by atlasSavable.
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

// The refusal of a save, in the box's words.
std::string refusalText(const Atlas& atlas) {
    // Meant to be called only once atlasSavable has said no, since every state other than
    // Unreadable gets the text about too many towns.
    return atlas.file == AtlasFile::Unreadable ? "TOWNS.DAT cannot be read: nothing is saved"
                                               : "Over 1000 towns in TOWNS.DAT: nothing is saved";
}

bool atlasWritable(State& state) {
    if (atlasSavable(state.atlas)) return true;
    // The screen comes back after this warning, so a caller can ask before an edit starts and
    // simply stay where it is.
    showPassingWarning(state, 52, 3, refusalText(state.atlas));
    return false;
}

bool saveAtlas(State& state) {
    // An atlas that is not savable, as read or as the file now is, is refused.
    const platform::WriteResult written = atlasSavable(state.atlas) ? saveAtlasEdits(state.atlas)
                                                                    : platform::WriteResult{platform::WriteError::Unreadable};
    if (written) return true;
    std::string message = "Unable to write data to disk";
    int column = 12;
    // Asked again after the attempt, because saving can itself find that the file is no longer
    // savable. That refusal takes precedence over the write error, and the general message remains
    // when neither has a text.
    if (!atlasSavable(state.atlas)) {
        message = refusalText(state.atlas);
        column = 3;
    } else if (const std::string reason = platform::writeErrorText(written.error, atlasFileName); !reason.empty()) {
        message = reason;
        column = 3;
    }
    // Unlike the passing warning, this box is not taken away again, so the caller has to redraw
    // the screen after a failure.
    showWarningBox(state, 52, column, message);
    state.machine.delay(3000);
    state.con.textBackground(Colour::Blue);
    return false;
}

void findTown(State& state, std::string_view name) {
    // Only the wanted name is raised to upper case, so a town is found only if its stored name is
    // in upper case too.
    const std::string wanted = upperCase(name);
    Site& site = state.site;
    for (int t = 1; t <= state.atlas.townCount; ++t) {
        const TownRecord& town = state.atlas.towns[static_cast<std::size_t>(t)];
        // The search does not stop at a match: of several towns with one name the last gives the
        // values. Without a match the site is unchanged.
        if (town.name != wanted) continue;
        site.latitude = town.latitude;
        site.longitude = town.longitude;
        site.timeZone = town.timeZone;
        site.observesSummerTime = town.observesSummerTime == 1;
        site.height = town.height;
    }
}

bool atlasHasRoom(State& state) {
    if (state.atlas.townCount < maxTowns) return true;
    showPassingWarning(state, 52, 3, "The atlas is full: 1000 towns, delete one first");
    return false;
}

// Changes the atlas in memory only. The new town takes the slot after the last, and sortedIndex,
// by which drawTownPage lists the towns, is not updated here.
bool appendTown(State& state, const TownRecord& town) {
    if (!atlasHasRoom(state)) return false;
    Atlas& atlas = state.atlas;
    ++atlas.townCount;
    atlas.towns[static_cast<std::size_t>(atlas.townCount)] = town;
    return true;
}

// first and last are positions in the sorted order, counted from 1, and last must not exceed the
// number of towns. Each position is turned into a town's slot through sortedIndex.
void drawTownPage(State& state, int column, int row, int first, int last, std::string_view currentName) {
    if (first > last) return;  // an empty atlas has no page
    platform::Console& con = state.con;
    const bool colour = state.colourMonitor();
    const int background = colour ? Colour::Cyan : Colour::Black;
    con.textBackground(background);
    con.gotoXY(column + 2, row);
    // These two characters show as up and down triangles in the PC character set: one when towns
    // come before this page, the other on its last row when more follow. A blank erases an earlier
    // mark.
    con.write(first > 1 ? '\x1E' : ' ');
    con.gotoXY(column + 2, row + last - first);
    con.write(last < state.atlas.townCount ? '\x1F' : ' ');
    con.gotoXY(column, row);
    for (int k = first; k <= last; ++k) {
        const auto t = static_cast<std::size_t>(state.atlas.sortedIndex[static_cast<std::size_t>(k)]);
        const std::string& name = state.atlas.towns[t].name;
        con.gotoXY(column + 6, con.whereY());
        if (name != currentName) {
            // Eighteen characters from column + 6 also cover the "<<" at column + 22, so the mark
            // vanishes when the choice moves on. Names must not be longer than 18, as the unsigned
            // subtraction would wrap round to a huge count.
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

bool enterPlaceData(State& state, const PlaceData& current) { return runPlaceDialog(state, current); }

bool enterPlaceData(State& state) { return runPlaceDialog(state, std::nullopt); }

bool enterPlaceDataForSite(State& state) {
    const Site& site = state.site;
    // The site's values are gathered before the dialog starts, because it writes to the same site
    // while it still offers them as defaults.
    return enterPlaceData(state, {site.latitude, site.longitude, site.timeZone, site.height, site.observesSummerTime});
}

}  // namespace lunovis
