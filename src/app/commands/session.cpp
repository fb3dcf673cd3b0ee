#include "app/commands/session.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <regex>

#include "app/commands/report.h"
#include "files/place_names.h"
#include "platform/cp437.h"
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
    {"--place", "NAME", "a town of the atlas TOWNS.DAT, else of the gazetteer (case and accents do not matter); "
                        "with --lat and --lon the name of a new place"},
    {"--country", "CODE", "the gazetteer's place of that name in this country (ISO 3166 code: GB, US, ...)"},
    {"--list", "", "lists the places --place NAME may mean, and does nothing else"},
    {"--lat", "DEGREES", "latitude, north positive (-90 to 90)"},
    {"--lon", "DEGREES", "longitude, east positive (-180 to 180)"},
    {"--zone", "AREA/CITY", "IANA time zone (Europe/London): offset and summer time of the date from the system's "
                            "tz database; default the gazetteer's zone of the place"},
    {"--tz", "HOURS", "fixed time zone, hours east of Greenwich (-12 to 14); default for coordinates the "
                      "longitude's whole hour"},
    {"--height", "METRES", "height above sea level (-500 to 9999); default 0"},
    {"--summer", "", "with a fixed zone: the place keeps summer time under the rule of the preferences"},
    {"--no-summer", "", "with a fixed zone: the place keeps no summer time (the default for coordinates)"},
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
// "the visibility criterion by its number or word: 0 babylonian, ..., 14 odeh".
const std::string criterionHelp = "the visibility criterion by its number or word: " + judgedCriteriaText();
const OptionEntry criterionEntries[] = {
    {"--criterion", "N|WORD", criterionHelp},
    {"--yallop", "sunset|best|minus5", "when criterion 12 (yallop) is applied"},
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
constexpr OptionEntry screenModeEntries[] = {
    {"--svga", "640|800", "the 256-colour mode of that width instead of the 640 x 480 VGA screen"},
};

constexpr std::size_t nameLength = 15;  // of a town name in the atlas
// An atlas town is the gazetteer's place of its name within this distance;
// a town of another name takes the zone of the nearest place within
// nearbyKm when that zone keeps the town's standard time.
constexpr double sameTownKm = 50;
constexpr double nearbyKm = 25;
constexpr std::size_t listedPlaces = 50;  // at most, for --list

// The preferences as the program reads them at start-up, without writing
// the file when it is missing.
void readPreferences(State& state, std::ostream& err) {
    applyFactoryDefaults(state);
    applyAdvancedDefaults(state);
    const platform::FileContents contents = platform::readFile(preferencesFileName, preferencesRecordSize);
    if (contents.status == platform::FileStatus::Missing) return;
    if (contents.status == platform::FileStatus::Unreadable) {
        err << "lunovis: " << preferencesFileName << " cannot be read (" << contents.problem
            << "); the factory preferences are used\n";
        return;
    }
    const bool whole = contents.bytes.size() == preferencesRecordSize &&
                       decodePreferences(std::span<const std::uint8_t>(contents.bytes).first<preferencesRecordSize>(),
                                         state.prefs);
    if (!whole) {
        err << "lunovis: " << preferencesFileName << " is damaged; the factory preferences are used\n";
        applyFactoryDefaults(state);
        applyAdvancedDefaults(state);
        return;
    }
    state.site.name = state.prefs.defaultCity;
}

// "2024-03-11": year, month and day of a date the date dialog would take.
void readDate(const std::string& text, State& state) {
    const UsageError wrong{"--date: " + quotedValue(text) + " is not a date YYYY-MM-DD from " + std::to_string(firstCommandYear) +
                               " to " + std::to_string(lastCommandYear),
                           "--date"};
    int year = 0, month = 0, day = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%d-%d-%d%c", &year, &month, &day, &tail) != 3 || year < firstCommandYear ||
        year > lastCommandYear || month < 1 || month > 12)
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
        throw UsageError{"--time: " + quotedValue(text) + " is not a time HH:MM or HH:MM:SS up to 24:00", "--time"};
    WorkingDateTime& w = state.working;
    w.hour = static_cast<std::int16_t>(hour);
    w.minute = static_cast<std::int16_t>(minute);
    w.second = static_cast<std::int16_t>(second);
}

// The gazetteer of the working directory or the data directory; nothing
// when it is in neither.
std::optional<Gazetteer> readGazetteer(const std::filesystem::path& dataDirectory) {
    return Gazetteer::read(platform::resolveDataFile(dataDirectory, gazetteerFileName));
}

// "Birmingham, Alabama, US".
std::string placeText(const GazetteerPlace& place) {
    return place.name + (place.region.empty() ? "" : ", " + place.region) + ", " + place.country;
}

std::optional<std::string> countryOption(const Arguments& args) {
    const auto code = args.text("--country");
    if (!code) return std::nullopt;
    if (code->size() != 2 || !std::isalpha(static_cast<unsigned char>((*code)[0])) ||
        !std::isalpha(static_cast<unsigned char>((*code)[1])))
        throw UsageError{"--country: " + quotedValue(*code) + " is not a two-letter country code (ISO 3166: GB, US, ...)",
                         "--country"};
    return upperCase(*code);
}

TimeZone zoneOption(const std::string& name) {
    if (const auto zone = TimeZone::find(name)) return *zone;
    if (!TimeZone::databaseInstalled())
        throw RunError{"--zone: no time zone database is installed (/usr/share/zoneinfo, Debian package tzdata)"};
    throw UsageError{"--zone: " + quotedValue(name) + " is not a zone of the time zone database (Area/City: Europe/London, "
                     "America/New_York, ...)",
                     "--zone"};
}

// A name as typed on the screens, to look up in the atlas: its code page
// 437 bytes, ASCII letters in upper case; nothing when the code page lacks
// one of its characters or the name is longer than a town's.
std::optional<std::string> atlasKey(const std::string& name) {
    const std::string key = upperCase(platform::utf8ToCp437(name, '?'));
    if (platform::cp437ToUtf8(key) != upperCase(name) || key.size() > nameLength) return std::nullopt;
    return key;
}

// The zone of an atlas town (in Site): that of the gazetteer's place of its
// name (the atlas may hold the beginning of a longer name) within
// sameTownKm; else that of the nearest place within nearbyKm when its
// standard time at the moment of the session's clock is the town's zone;
// else none, and the town keeps its zone and summer-time flag.
std::optional<TimeZone> townZone(const Gazetteer& gazetteer, const State& state) {
    const Site& site = state.site;
    for (const GazetteerPlace* p : gazetteer.search(state.commandPlace.name, gazetteer.places().size()))
        if (distanceKm(site.latitude, site.longitude, p->latitude, p->longitude) <= sameTownKm)
            return TimeZone::find(p->zone);
    const auto nearest = gazetteer.nearest(site.latitude, site.longitude);
    if (!nearest || nearest->distanceKm > nearbyKm) return std::nullopt;
    const auto zone = TimeZone::find(nearest->place->zone);
    const WorkingDateTime& w = state.working;  // the clock's UT until the moment options apply
    const std::int64_t now = civilSeconds(w.year, w.month, w.day, w.hour, w.minute, w.second);
    if (!zone || zone->atUniversal(now).standardOffsetSeconds != std::lround(site.timeZone / 15 * 3600)) return std::nullopt;
    return zone;
}

// The place of a name: a town of the atlas with its zone (townZone); the
// default city BIRMINGHAM of the factory preferences with their values when
// the atlas lacks it; else the likeliest place of that name in the
// gazetteer (Gazetteer::named; in the country when one is given).  The name is UTF-8.  The
// note that says which one when it has namesakes, else "".
std::string findPlace(const std::string& name, bool given, const std::optional<std::string>& country, State& state) {
    Site& site = state.site;
    CommandPlace& place = state.commandPlace;
    const auto key = atlasKey(name);
    const bool inAtlas = key && townExists(state.atlas, *key);
    const bool factoryCity = !given && !inAtlas && name == "BIRMINGHAM";
    const auto gazetteer = readGazetteer(state.dataDirectory);
    if (!country && (inAtlas || factoryCity)) {
        place.name = name;
        site.name = platform::utf8ToCp437(name, '?');
        if (inAtlas) findTown(state, site.name);
        if (gazetteer) place.zone = townZone(*gazetteer, state);
        return "";
    }
    const std::string option = given ? "--place" : "the default city";
    if (!gazetteer)
        throw UsageError{option + ": " + quotedValue(name) + " is not in the atlas " + atlasFileName + ", and the gazetteer " +
                         gazetteerFileName + " is in neither the working directory nor the data directory; give "
                         "--lat and --lon for a new place",
                         given ? option : ""};
    const std::string in = country ? " in " + *country : "";
    const auto found = gazetteer->named(name, country.value_or(""));
    if (found.empty()) {
        std::string message = option + ": " + quotedValue(name) + " is neither in the atlas " + atlasFileName +
                              " nor a place of the gazetteer" + in;
        const auto near = gazetteer->suggestions(name, 3, country.value_or(""));
        for (std::size_t i = 0; i < near.size(); ++i) {
            message += i == 0 ? " (did you mean '" : ", '";
            message += placeText(*near[i]);
            message += '\'';
        }
        throw UsageError{message + (near.empty() ? "" : "?)") + "; give --lat and --lon for a new place", given ? option : ""};
    }
    const GazetteerPlace& chosen = *found.front();
    site.name = atlasText(chosen.asciiName).substr(0, nameLength);
    while (!site.name.empty() && site.name.back() == ' ') site.name.pop_back();
    place.name = site.name;
    site.latitude = chosen.latitude;
    site.longitude = chosen.longitude;
    site.height = static_cast<std::int16_t>(std::clamp(chosen.elevation.value_or(0), lowestSiteHeight, highestSiteHeight));
    site.observesSummerTime = false;
    site.timeZone = longitudeZone(chosen.longitude);
    place.zone = TimeZone::find(chosen.zone);
    place.gazetteerPlace = chosen;
    place.namesakes = found.size();
    if (found.size() == 1) return "";
    const bool mostPopulous = std::ranges::all_of(found, [&](const GazetteerPlace* p) { return p->population <= chosen.population; });
    return option + " " + quotedValue(name) + ": " + placeText(chosen) + " (" + std::to_string(chosen.population) +
           " inhabitants), the " + (mostPopulous ? "most populous" : "likeliest") + " of " + std::to_string(found.size()) +
           " places of that name" + in +
           "; --country CODE chooses, --list shows them";
}

// The working moment, read from the clock in UT, in the place's clock time:
// the zone's offset at that moment, or the fixed zone and the summer hour of
// the preferences' rule on that date.
void clockToPlaceTime(State& state) {
    WorkingDateTime& w = state.working;
    const std::int64_t universal = civilSeconds(w.year, w.month, w.day, w.hour, w.minute, w.second);
    const auto setWorking = [&](std::int64_t seconds) {
        const CivilTime t = civilTime(seconds);
        w.year = static_cast<std::int16_t>(t.year), w.month = static_cast<std::int16_t>(t.month);
        w.day = static_cast<std::int16_t>(t.day), w.hour = static_cast<std::int16_t>(t.hour);
        w.minute = static_cast<std::int16_t>(t.minute), w.second = static_cast<std::int16_t>(t.second);
    };
    if (const auto& zone = state.commandPlace.zone) {
        setWorking(universal + zone->atUniversal(universal).utcOffsetSeconds);
        return;
    }
    const std::int64_t zoneTime = universal + std::lround(state.site.timeZone / 15 * 3600);
    setWorking(zoneTime);
    updateSummerTime(state, w.month);
    setWorking(zoneTime + 3600 * state.prefs.summerTimeActive);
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
const OptionGroup screenModeOptions{screenModeEntries};

void applyScreenModeOption(const Arguments& args, State& state) {
    if (const auto svga = args.choice("--svga", {"640", "800"})) state.firstArgument.assign(1, *svga == 0 ? 's' : 'h');
}

Session::Session(const CommandContext& context)
    : frontend_({}), machine_(frontend_, platform::Clock::universal()), state_(machine_) {
    state_.dataDirectory = context.dataDirectory;
    if (context.preferences == PreferencesSource::file) {
        readPreferences(state_, context.err);
    } else {
        applyFactoryDefaults(state_);
        applyAdvancedDefaults(state_);
    }
    setWorkingMoment(state_.working, machine_.now());
}

void requireCatalogues(const State& state, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        std::error_code failed;
        if (!std::filesystem::is_regular_file(platform::resolveDataFile(state.dataDirectory, name), failed))
            throw RunError{std::string(name) + " is in neither the working directory nor the data directory " +
                           state.dataDirectory.string()};
    }
}

void applyComputingOptions(const Arguments& args, Preferences& prefs) {
    if (const auto word = args.text("--criterion")) {
        const auto criterion = criterionOfWord(*word);
        if (!criterion)
            throw UsageError{"--criterion: " + quotedValue(*word) + " is not a criterion; give a number or a word: " +
                                 judgedCriteriaText(),
                             "--criterion"};
        prefs.criterion = *criterion;
    }
    if (const auto moment = args.choice("--yallop", {"sunset", "best", "minus5"}))
        prefs.yallopMoment = storedYallopMoment(
            std::array{YallopMoment::sunset, YallopMoment::bestTime, YallopMoment::sunFiveDown}[*moment]);
    if (const auto topocentric = args.either("--topocentric", "--geocentric")) prefs.topocentric = *topocentric;
    if (const auto refraction = args.either("--refraction", "--no-refraction")) prefs.refraction = *refraction;
    if (const auto kind = args.choice("--sunset", {"apparent", "geometric"})) prefs.sunriseKind = *kind == 0 ? 'A' : 'T';
}

PlaceRequest placeRequestOf(const Arguments& args) {
    PlaceRequest request;
    request.latitude = args.number("--lat", -90, 90);
    request.longitude = args.number("--lon", -180, 180);
    if (request.latitude.has_value() != request.longitude.has_value())
        throw UsageError{request.latitude ? "--lat needs --lon" : "--lon needs --lat", request.latitude ? "--lat" : "--lon"};
    request.zone = args.text("--zone");
    request.fixedZoneHours = args.number("--tz", -12, 14);
    request.summer = args.either("--summer", "--no-summer");
    request.country = countryOption(args);
    request.name = args.text("--place");
    request.heightMetres = args.integer("--height", lowestSiteHeight, highestSiteHeight);
    request.date = args.text("--date");
    request.time = args.text("--time");
    request.universalTime = args.either("--ut", "--lt");
    return request;
}

void applyPlaceRequest(const PlaceRequest& request, State& state, std::ostream& err) {
    if (request.criterion) state.prefs.criterion = *request.criterion;
    Site& site = state.site;
    CommandPlace& place = state.commandPlace;
    place = {};
    const auto& latitude = request.latitude;
    const auto& longitude = request.longitude;
    const bool coordinates = latitude && longitude;
    const auto& zoneName = request.zone;
    const auto& fixedZone = request.fixedZoneHours;
    const auto& summer = request.summer;
    const auto& country = request.country;
    if (zoneName && fixedZone) throw UsageError{"--zone and --tz exclude each other"};
    if (zoneName && summer) throw UsageError{"--zone decides the summer time; --summer and --no-summer go with --tz"};
    if (country && coordinates)
        throw UsageError{"--country chooses among the gazetteer's places, not with --lat and --lon", "--country"};

    if (readAtlas(state.atlas) == AtlasFile::Unreadable && !coordinates) throw RunError{atlasRefusal(state.atlas)};
    std::string namesakesNote;
    const auto& given = request.name;
    if (given && given->empty()) throw UsageError{"--place: the name is empty", "--place"};
    if (coordinates) {
        // A new place, whatever town has that name: the zone of its
        // longitude, at sea level, no summer time.
        place.name = given.value_or("");
        site.name = platform::utf8ToCp437(place.name, '?');
        if (site.name.size() > nameLength)
            throw UsageError{"--place: the name of a new place has 1 to " + std::to_string(nameLength) + " characters",
                             "--place"};
        site.latitude = *latitude;
        site.longitude = *longitude;
        site.timeZone = longitudeZone(*longitude);
        site.height = 0;
        site.observesSummerTime = false;
    } else {
        namesakesNote = findPlace(given.value_or(platform::cp437ToUtf8(site.name)), given.has_value(), country, state);
        if (!place.zone && place.gazetteerPlace && !zoneName && !fixedZone)
            throw RunError{"the zone " + place.gazetteerPlace->zone + " of " + placeText(*place.gazetteerPlace) +
                           " is not in the time zone database; give --zone or --tz"};
    }
    if (zoneName) place.zone = zoneOption(*zoneName);
    if (fixedZone) {
        site.timeZone = 15 * *fixedZone;
        place.zone.reset();
    }
    if (summer) {
        if (place.zone)
            throw UsageError{std::string(*summer ? "--summer" : "--no-summer") + ": the place keeps the summer time of " +
                             std::string(place.zone->name()) + "; give --tz HOURS for a fixed zone"};
        site.observesSummerTime = *summer;
    }
    if (request.heightMetres) site.height = static_cast<std::int16_t>(*request.heightMetres);
    if (!namesakesNote.empty()) err << "lunovis: " << namesakesNote << "\n";
    if (request.universalTime) state.prefs.timeMode = *request.universalTime ? 1 : 0;
    applyMoment(request.date, request.time, state);
}

int listPlaces(const Arguments& args, const CommandContext& context) {
    const auto name = args.text("--place");
    if (!name || name->empty()) throw UsageError{"--list needs --place NAME"};
    if (args.has("--lat") || args.has("--lon")) throw UsageError{"--list lists the places of a name, not with --lat and --lon"};
    const auto country = countryOption(args);
    Report report(context.out, args.has("--json"));
    int listed = 0;
    Atlas atlas;
    readAtlas(atlas);
    const auto key = atlasKey(*name);
    if (!country && key && townExists(atlas, *key)) {
        for (int i = 1; i <= atlas.townCount; ++i) {
            const TownRecord& town = atlas.towns[static_cast<std::size_t>(i)];
            if (town.name != *key) continue;
            Fields f;
            f.text("source", "Found in", atlasFileName);
            townFields(f, town);
            report.print(f);
            ++listed;
        }
    }
    if (const auto gazetteer = readGazetteer(context.dataDirectory)) {
        auto found = gazetteer->named(*name, country.value_or(""));
        if (found.empty()) found = gazetteer->suggestions(*name, listedPlaces, country.value_or(""));
        for (const GazetteerPlace* p : found) {
            Fields f;
            f.text("source", "Found in", gazetteerFileName);
            gazetteerFields(f, *p);
            report.print(f);
            ++listed;
        }
    }
    if (listed == 0) {
        context.err << "lunovis: no place " << quotedValue(*name) << " in the atlas " << atlasFileName << " or the gazetteer\n";
        return 1;
    }
    return 0;
}

void townFields(Fields& f, const TownRecord& town) {
    f.text("name", "Name", town.name);
    f.text("country", "Country", town.country);
    f.numberAs("latitude", "Latitude", town.latitude, 4, hmText(town.latitude, 'N', 'S'));
    f.numberAs("longitude", "Longitude", town.longitude, 4, hmText(town.longitude, 'E', 'W'));
    f.number("timeZoneHours", "Time zone (h)", town.timeZone / 15, 2);
    f.number("heightMetres", "Height", town.height, 0, "m");
}

void gazetteerFields(Fields& f, const GazetteerPlace& place) {
    f.utf8Text("name", "Name", place.name);
    f.utf8Text("asciiName", "ASCII name", place.asciiName);
    f.utf8Text("country", "Country", place.country);
    f.utf8Text("region", "Region", place.region);
    f.numberAs("latitude", "Latitude", place.latitude, 4, hmText(place.latitude, 'N', 'S'));
    f.numberAs("longitude", "Longitude", place.longitude, 4, hmText(place.longitude, 'E', 'W'));
    if (place.elevation)
        f.number("elevationMetres", "Elevation", *place.elevation, 0, "m");
    else
        f.none("elevationMetres", "Elevation", "unknown", "unknown");
    f.utf8Text("zone", "Zone", place.zone);
    f.number("population", "Population", static_cast<double>(place.population), 0);
}

void applyMomentOptions(const Arguments& args, State& state) {
    if (const auto universal = args.either("--ut", "--lt")) state.prefs.timeMode = *universal ? 1 : 0;
    applyMoment(args.text("--date"), args.text("--time"), state);
}

void applyMoment(const std::optional<std::string>& date, const std::optional<std::string>& time, State& state) {
    // The session's moment is the clock's in UT; the entries are in clock
    // time of the place unless they are in UT.
    if (timeModeOf(state.prefs) == TimeMode::local) clockToPlaceTime(state);
    if (date) readDate(*date, state);
    if (time) readTime(*time, state);
    CommandPlace& place = state.commandPlace;
    if (place.zone) {
        const WorkingDateTime& w = state.working;
        const std::int64_t moment = civilSeconds(w.year, w.month, w.day, w.hour, w.minute, w.second);
        const bool universal = timeModeOf(state.prefs) == TimeMode::universal;
        place.offset = universal ? place.zone->atUniversal(moment) : place.zone->atClock(moment);
        state.site.timeZone = 15.0 * place.offset.utcOffsetSeconds / 3600;
        state.site.observesSummerTime = false;
    }
    offerWorkingMoment(state.working);
    deriveWorkingInstant(state);
}

}  // namespace lunovis::commands
