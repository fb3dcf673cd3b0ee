#include "app/commands/session.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <regex>

#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/datetime_entry.h"
#include "settings/preferences.h"
#include "base/calendar.h"
#include "ui/format.h"
#include "visibility/criteria.h"

namespace lunovis::commands {

namespace {

constexpr OptionEntry dataEntries[] = {
    {"--data-dir", "DIR", "where the catalogues are when the working directory lacks them"},
};
constexpr OptionEntry placeEntries[] = {
    {"--place", "NAME", "a town of the atlas TOWNS.DAT; with --lat and --lon the name of a new place"},
    {"--lat", "DEGREES", "latitude, north positive (-90 to 90)"},
    {"--lon", "DEGREES", "longitude, east positive (-180 to 180)"},
    {"--tz", "HOURS", "time zone, hours east of Greenwich (-12 to 12); default the longitude's whole hour"},
    {"--height", "METRES", "height above sea level (0 to 9999); default 0"},
    {"--summer", "", "the place keeps summer time under the rule of the preferences"},
    {"--no-summer", "", "the place keeps no summer time (the default for coordinates)"},
};
constexpr OptionEntry momentEntries[] = {
    {"--date", "YYYY-MM-DD", "the date (500 to 2100); default today"},
    {"--time", "HH:MM[:SS]", "the time of day (up to 24:00); default now"},
    {"--ut", "", "the time is universal time, and times are shown in UT"},
    {"--lt", "", "the time is local clock time, and times are shown in it"},
};
constexpr OptionEntry dateEntries[] = {
    {"--date", "YYYY-MM-DD", "the date (500 to 2100); default today"},
};
constexpr OptionEntry criterionEntries[] = {
    {"--criterion", "N", "visibility criterion 0-12 (8 Ilyas C, 12 Yallop; see the preferences screen)"},
    {"--yallop", "sunset|best|minus5", "when criterion 12 is applied"},
};
constexpr OptionEntry positionEntries[] = {
    {"--topocentric", "", "positions seen from the place"},
    {"--geocentric", "", "positions seen from the Earth's centre"},
    {"--refraction", "", "altitudes corrected for refraction"},
    {"--no-refraction", "", "altitudes not corrected for refraction"},
};
constexpr OptionEntry sunsetEntries[] = {
    {"--sunset", "apparent|geometric", "the kind of sunrise and sunset"},
};
constexpr OptionEntry outputEntries[] = {
    {"--json", "", "one JSON object a line per result instead of text"},
};

constexpr int firstYear = 500, lastYear = 2100;
constexpr int nameLength = 15;  // of a town name in the atlas

// The preferences as the program reads them at start-up, without writing
// the file when it is missing.
void readPreferences(State& state, std::ostream& err) {
    applyFactoryDefaults(state);
    applyAdvancedDefaults(state);
    const auto contents = platform::readWholeFile(preferencesFileName);
    if (!contents) return;
    if (contents->size() < preferencesRecordSize) {
        err << "lunovis: " << preferencesFileName << " is damaged; the factory preferences are used\n";
        return;
    }
    decodePreferences(std::span<const std::uint8_t>(*contents).template first<preferencesRecordSize>(), state.prefs);
    state.site.name = state.prefs.defaultCity;
}

// "2024-03-11": year, month and day of a date the date dialog would take.
void readDate(const std::string& text, State& state) {
    const UsageError wrong{"--date: '" + text + "' is not a date YYYY-MM-DD from " + std::to_string(firstYear) +
                           " to " + std::to_string(lastYear)};
    int year = 0, month = 0, day = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &day, &tail) != 3 || year < firstYear ||
        year > lastYear || month < 1 || month > 12)
        throw wrong;
    WorkingDateTime& w = state.working;
    w.year = static_cast<std::int16_t>(year);
    if (day < 1 || day > daysInMonth(state, month)) throw wrong;
    w.month = static_cast<std::int16_t>(month);
    w.day = static_cast<std::int16_t>(day);
}

// "19:00" or "19:00:30"; 24:00:00 is the end of the day.
void readTime(const std::string& text, State& state) {
    static const std::regex shape(R"((\d{1,2}):(\d{2})(?::(\d{2}))?)");
    std::smatch parts;
    const bool matches = std::regex_match(text, parts, shape);
    const int hour = matches ? std::stoi(parts[1]) : -1;
    const int minute = matches ? std::stoi(parts[2]) : -1;
    const int second = matches && parts[3].matched ? std::stoi(parts[3]) : 0;
    if (!matches || hour > 24 || minute > 59 || second > 59 || (hour == 24 && (minute != 0 || second != 0)))
        throw UsageError{"--time: '" + text + "' is not a time HH:MM or HH:MM:SS up to 24:00"};
    WorkingDateTime& w = state.working;
    w.hour = static_cast<std::int16_t>(hour);
    w.minute = static_cast<std::int16_t>(minute);
    w.second = static_cast<std::int16_t>(second);
}

}  // namespace

const OptionGroup dataOptions{dataEntries};
const OptionGroup placeOptions{placeEntries};
const OptionGroup momentOptions{momentEntries};
const OptionGroup dateOptions{dateEntries};
const OptionGroup criterionOptions{criterionEntries};
const OptionGroup positionOptions{positionEntries};
const OptionGroup sunsetOptions{sunsetEntries};
const OptionGroup outputOptions{outputEntries};

Session::Session(const CommandContext& context)
    : frontend_({}), machine_(frontend_, platform::Clock()), state_(machine_) {
    state_.dataDirectory = context.dataDirectory;
    readPreferences(state_, context.err);
    setWorkingMoment(state_.working, machine_.now());
}

void applyComputingOptions(const Arguments& args, Preferences& prefs) {
    if (const auto criterion = args.integer("--criterion", 0, yallopCriterion))
        prefs.criterion = static_cast<Criterion>(*criterion);
    if (const auto moment = args.choice("--yallop", {"sunset", "best", "minus5"}))
        prefs.yallopMoment = std::array{yallopAtSunset, yallopAtBestTime, yallopAtSunFiveDown}[*moment];
    if (const auto topocentric = args.either("--topocentric", "--geocentric")) prefs.topocentric = *topocentric;
    if (const auto refraction = args.either("--refraction", "--no-refraction")) prefs.refraction = *refraction;
    if (const auto kind = args.choice("--sunset", {"apparent", "geometric"})) prefs.sunriseKind = *kind == 0 ? 'A' : 'T';
}

void applyPlaceOptions(const Arguments& args, State& state) {
    Site& site = state.site;
    const auto latitude = args.number("--lat", -90, 90);
    const auto longitude = args.number("--lon", -180, 180);
    if (latitude.has_value() != longitude.has_value())
        throw UsageError{latitude ? "--lat needs --lon" : "--lon needs --lat"};
    const bool coordinates = latitude.has_value();

    readAtlas(state.atlas);
    // The name as given; the atlas is searched in upper case.
    std::string name = site.name;
    if (const auto given = args.text("--place")) {
        name = *given;
        if (name.empty() || name.size() > nameLength)
            throw UsageError{"--place: a name has 1 to " + std::to_string(nameLength) + " characters"};
        if (!coordinates && !townExists(state.atlas, upperCase(name)))
            throw UsageError{"--place: '" + name + "' is not in the atlas " + atlasFileName +
                             "; give --lat and --lon for a new place"};
    } else if (coordinates) {
        name.clear();
    } else if (!townExists(state.atlas, upperCase(name)) && name != "BIRMINGHAM") {
        throw UsageError{"--place: the default city '" + name + "' is not in the atlas " + atlasFileName +
                         "; give --place or --lat and --lon"};
    }
    site.name = name;
    if (coordinates && !townExists(state.atlas, upperCase(name))) {
        // A new place: the zone of its longitude, at sea level, no summer time.
        site.timeZone = static_cast<double>(RoundEven(*longitude / 15) * 15);
        site.height = 0;
        site.observesSummerTime = 0;
    } else {
        findTown(state, name);
    }
    if (coordinates) {
        site.latitude = *latitude;
        site.longitude = *longitude;
    }
    if (const auto zone = args.number("--tz", -12, 12)) site.timeZone = 15 * *zone;
    if (const auto height = args.integer("--height", 0, 9999)) site.height = static_cast<std::int16_t>(*height);
    if (const auto summer = args.either("--summer", "--no-summer")) site.observesSummerTime = *summer ? 1 : 0;
}

void applyMomentOptions(const Arguments& args, State& state) {
    if (const auto date = args.text("--date")) readDate(*date, state);
    if (const auto time = args.text("--time")) readTime(*time, state);
    if (const auto universal = args.either("--ut", "--lt")) state.prefs.timeMode = *universal ? 1 : 0;
    offerWorkingMoment(state.working);
    deriveWorkingInstant(state);
}

}  // namespace lunovis::commands
