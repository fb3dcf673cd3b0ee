// lunovis._core: the computations of the core for the Python package.  The
// package (lunovis/__init__.py) turns places, dates and zones into the plain
// numbers taken here and the dictionaries returned into its result classes.
//
// Every function takes the observer as latitude and longitude (degrees,
// north and east positive), height (metres) and the zone's offset from UT
// on the date (hours), and a civil date of that zone.  Times come back as
// UT hours from 0h UT of that date, instants as day numbers in UT (days
// from 1899 December 31, 12h UT), angles in degrees.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "astro/ephemeris_table.h"
#include "astro/phases.h"
#include "astro/observing_options.h"
#include "astro/site.h"
#include "astro/sun.h"
#include "base/calendar.h"
#include "eclipse/eclipses.h"
#include "hijri/hijri.h"
#include "products/calendar_request.h"
#include "products/map_request.h"
#include "products/zone_map/zones.h"
#include "scan/parallel_scan.h"
#include "scan/scan_engine.h"
#include "scan/visibility_grid.h"
#include "scan/worldmap_file.h"
#include "visibility/sighting.h"

namespace py = pybind11;
using namespace lunovis;

namespace {

constexpr double noValue = std::numeric_limits<double>::quiet_NaN();

// How positions are taken: the position model and the kind of sunrise and
// sunset, as the preferences screen sets them.
struct PositionOptions {
    PositionModel position;
    SunsetKind sunsetKind = SunsetKind::apparent;
};

struct Observer {
    double latitude = 0, longitude = 0, height = 0, zoneHours = 0;
    int year = 2000, month = 1, day = 1;  // the civil date in the zone
};

// The options of a judgement: the factory's, with the position options,
// the criterion and Yallop's moment given, in the zone's own time without
// a summer hour (the offset given is the whole of it).
ObservingOptions observingOptionsOf(const PositionOptions& position, Criterion criterion, YallopMoment yallopMoment) {
    ObservingOptions options;
    options.position = position.position;
    options.sunsetKind = position.sunsetKind;
    options.criterion = criterion;
    options.yallopMoment = yallopMoment;
    return options;
}

// The evening of the observer's date under the options.
EveningContext eveningOf(const Observer& o, const ObservingOptions& options) {
    Site site;
    site.latitude = o.latitude;
    site.longitude = o.longitude;
    site.timeZone = o.zoneHours * 15;
    site.height = static_cast<std::int16_t>(std::lround(o.height));
    InstantTimes times;
    times.dayNumber = dateToDayNumber(o.year, o.month, o.day);
    times.deltaTHours = deltaT(o.year, o.month, o.day);
    EveningContext evening = eveningContextOf(site, options, times, o.year, 0);
    // The place keeps the offset exactly (a Site rounds it to a Real48).
    evening.sky.place.timeZone = o.zoneHours * 15;
    return evening;
}

// The new moon (day number, TD) of the lunation current at UT hours of the evening's date.
double currentNewMoon(const Observer& o, const EveningContext& evening, double utHours) {
    return lunarPhases(phaseDecimalYear(o.year, o.month, o.day), LunationMode::current, evening.sky.dayNumber, utHours)
        .newMoon.dayNumber;
}

double tdToUt(double dayNumber) {
    const CalendarDate date = dayNumberToDate(dayNumber);
    return dayNumber - deltaT(static_cast<int>(date.year), static_cast<int>(date.month), date.day) / 24;
}

// The Sun and the Moon at UT hours of the observer's date.
py::dict instant(const Observer& o, double utHours, const PositionOptions& options) {
    EveningContext evening = eveningOf(o, observingOptionsOf(options, 0, YallopMoment::sunset));
    evening.newMoonDayNumber = currentNewMoon(o, evening, utHours);
    const EveningInstant at = eveningInstantAt(evening, utHours);
    const double zoneTime = utHours + o.zoneHours;
    const RiseSetContext& sky = evening.sky;
    const HorizontalPosition moon =
        horizontalOf(sky.place, sky.position, sky.dayNumber, at.moonDeclination, at.moonRightAscension, zoneTime, 0);
    const HorizontalPosition sun =
        horizontalOf(sky.place, sky.position, sky.dayNumber, at.sunDeclination, at.sunRightAscension, zoneTime, 0);
    const double sunDistance = sunPositionOf(sky.position, sky.dayNumber, utHours).radiusVector;
    const double phaseAngle = degrees(at.phaseAngle);
    const double semiDiameter = degrees(at.moonSemiDiameter);
    py::dict d;
    d["sun_ra"] = reduceDegrees(degrees(at.sunRightAscension));
    d["sun_dec"] = degrees(at.sunDeclination);
    d["sun_altitude"] = sun.altitude;
    d["sun_azimuth"] = sun.azimuth;
    d["sun_distance"] = sunDistance;
    d["moon_ra"] = reduceDegrees(degrees(at.moonRightAscension));
    d["moon_dec"] = degrees(at.moonDeclination);
    d["moon_altitude"] = moon.altitude;
    d["moon_azimuth"] = moon.azimuth;
    d["moon_distance"] = double(at.moonDistance);
    d["semi_diameter"] = semiDiameter * 60;
    d["phase_angle"] = phaseAngle;
    d["illuminated"] = at.illuminatedFraction;
    d["elongation"] = degrees(at.elongation);
    d["age"] = at.moonAge;
    d["magnitude"] = moonMagnitude(phaseAngle);
    d["width"] = crescentWidth(semiDiameter, at.elongation);
    d["bright_limb"] = degrees(brightLimbAngle(at.sunDeclination, at.sunRightAscension, at.moonDeclination,
                                               at.moonRightAscension));
    return d;
}

// Rising and setting on the observer's date.  Statuses: 0 rises and sets,
// 1 never sets, 2 never rises; the Moon's next-day flags mark an event that
// falls on the next date.
py::dict riseSet(const Observer& o, const PositionOptions& options) {
    const EveningContext evening = eveningOf(o, observingOptionsOf(options, 0, YallopMoment::sunset));
    const SunRiseSet sun = sunRiseSet(evening.sky, 2);
    const MoonRiseSet moon = moonRiseSet(evening.sky);
    py::dict d;
    d["sun_status"] = sun.sunStatus;
    d["sunrise"] = sun.sunStatus == risesAndSets ? double(sun.sunriseUt) : noValue;
    d["sunset"] = sun.sunStatus == risesAndSets ? sun.sunsetUt : noValue;
    d["moon_status"] = moon.moonStatus;
    const bool moonEvents = moon.moonStatus == risesAndSets;
    d["moonrise"] = moonEvents ? moon.moonriseTime - o.zoneHours : noValue;
    d["moonset"] = moonEvents ? moon.moonsetTime - o.zoneHours : noValue;
    d["moonrise_azimuth"] = moonEvents ? degrees(moon.moonriseAzimuth) : noValue;
    d["moonset_azimuth"] = moonEvents ? degrees(moon.moonsetAzimuth) : noValue;
    d["rises_next_day"] = moonEvents && moon.risesNextDay != 0;
    d["sets_next_day"] = moonEvents && moon.setsNextDay != 0;
    return d;
}

// ARCL, ARCV (degrees) and the crescent width (minutes of arc) of a judged
// evening: Yallop's and Odeh's at their own instant where they were applied,
// the others' at sunset; and the topocentric semi-diameter at sunset (minutes
// of arc).  NaN for the width and semi-diameter where the criterion's
// positions are geocentric (no topocentric semi-diameter).
struct JudgedQuantities {
    double arcl, arcv, width, semiDiameter;
};
JudgedQuantities judgedQuantities(const SightingQuantities& q, std::optional<double> arcl, std::optional<double> arcv,
                                  std::optional<double> width) {
    const double semiDiameter = degrees(q.eveningSemiDiameter) * 60;
    const bool topocentric = semiDiameter > 0;
    return {arcl.value_or(degrees(q.elongation)), arcv.value_or(q.moonAltitude - q.sunAltitude),
            width.value_or(topocentric ? crescentWidth(semiDiameter / 60, q.elongation) : noValue),
            topocentric ? semiDiameter : noValue};
}

// The judgement of the observer's evening by a criterion, as the summary's
// page 2 gives it, with the quantities it rests on.
py::dict crescent(const Observer& o, int criterion, YallopMoment yallopMoment, const PositionOptions& options) {
    const auto code = static_cast<Criterion>(criterion);
    const Criterion judgedCode = placeVerdictCriterion(code);
    EveningContext evening = eveningOf(o, observingOptionsOf(options, code, yallopMoment));
    const SunRiseSet userSunset = sunRiseSet(evening.sky, 2);
    evening.newMoonDayNumber = currentNewMoon(o, evening, userSunset.sunsetUt);

    const EveningContext judged = criterionEvening(judgedCode, evening);
    const EveningSighting sighting = computeSightingQuantities(judged, true);
    py::dict d;
    d["new_moon"] = tdToUt(evening.newMoonDayNumber);
    d["sun_sets"] = sighting.sunset.sunStatus == risesAndSets;
    if (sighting.sunset.sunStatus != risesAndSets) return d;
    const NewMoonVerdict verdict = newMoonVerdict(code, evening, moonAgeAt(evening, sighting.sunset.sunsetUt));
    const CriterionVerdict judgement =
        evaluateCriterion(judgedCode, o.latitude, judged, sighting.sunset, sighting.quantities);
    const SightingQuantities& q = sighting.quantities;
    const double sunset = judgement.sunset.sunsetUt;
    const JudgedQuantities quantities =
        judgedQuantities(q, judgement.arcl, judgement.arcv, judgement.crescentWidthMinutes);
    // The class and its letter are those of the verdict: nothing is seen of
    // a Moon that is not new (whatever its q), or where the criterion does
    // not apply.
    MapPlace place;
    place.sunSets = true;
    place.visibility = verdict.classText ? verdict.visibility : 0;
    place.yallopQ = verdict.yallopQ;
    const char letter = zoneLetter(code, place);
    d["visibility"] = place.visibility;
    d["visible"] = verdict.classText;
    d["text"] = verdict.text;
    d["letter"] = std::string(1, letter);
    d["sunset"] = sunset;
    d["age"] = moonAgeAt(evening, sunset) * 24;
    d["moon_altitude"] = q.moonAltitude;
    d["sun_altitude"] = q.sunAltitude;
    d["moon_azimuth"] = q.moonAzimuth;
    d["sun_azimuth"] = q.sunAzimuth;
    d["daz"] = q.relativeAzimuth;
    d["semi_diameter"] = quantities.semiDiameter;
    d["arcl"] = quantities.arcl;
    d["arcv"] = quantities.arcv;
    d["width"] = quantities.width;
    d["time"] = judgement.appliedUt.value_or(sunset);
    if (judgement.yallopQ && hasYallopQ(*judgement.yallopQ)) d["q"] = double(*judgement.yallopQ);
    if (judgement.odehV) d["v"] = *judgement.odehV;
    const MoonRiseSet moonset = moonRiseSet(judged.sky);
    const std::optional<double> moon = eveningMoonset(judged, judgement.sunset, moonset);
    if (const std::optional<double> lag = sunsetMoonsetLag(judged, judgement.sunset, moonset)) {
        d["moonset"] = *moon - o.zoneHours;
        d["lag"] = *lag * 60;
        d["best_time"] = bestTime(sunset, *lag);
    }
    return d;
}

// The new and full moons of lunations first..last (0 is that of 2000
// January 6), day numbers in UT.
std::vector<std::pair<double, double>> newAndFullMoons(int first, int last) {
    std::vector<std::pair<double, double>> moons;
    for (int k = first; k <= last; ++k) {
        const LunationPhases phases = lunarPhases(2000 + k / 12.3685, LunationMode::nearest);
        moons.emplace_back(tdToUt(phases.newMoon.dayNumber), tdToUt(phases.fullMoon.dayNumber));
    }
    return moons;
}

// The perigees and apogees whose index is nearest to a date of the year
// (day numbers in UT, in order); the caller keeps those in the year.
std::vector<std::pair<bool, double>> apsides(int year) {
    std::vector<std::pair<bool, double>> found;
    constexpr double jdOfDayNumberZero = 2415020;
    double last = -1e9;
    for (double day = dateToDayNumber(year, 1, 1) - 20; day < dateToDayNumber(year + 1, 1, 1) + 20; day += 5) {
        const CalendarDate date = dayNumberToDate(day);
        const int y = static_cast<int>(date.year), m = static_cast<int>(date.month);
        const double perigee = perigeeJde(y, m, date.day) - jdOfDayNumberZero;
        if (perigee <= last + 1) continue;
        last = perigee;
        found.emplace_back(true, tdToUt(perigee));
        found.emplace_back(false, tdToUt(apogeeJde(y, m, date.day) - jdOfDayNumberZero));
    }
    return found;
}

py::list eclipses(int year) {
    const YearEclipses all = eclipsesOfYear(year);
    py::list list;
    for (const auto* kind : {&all.solar, &all.lunar})
        for (const Eclipse& e : *kind) {
            py::dict d;
            d["solar"] = kind == &all.solar;
            d["greatest"] = tdToUt(e.greatestEclipse);
            d["kind"] = static_cast<int>(e.kind);
            d["gamma"] = e.gamma;
            d["u"] = e.u;
            d["magnitude"] = e.magnitude;
            list.append(d);
        }
    return list;
}

py::dict hijri(const Observer& o, int criterion, YallopMoment yallopMoment, const PositionOptions& options) {
    const auto code = static_cast<Criterion>(criterion);
    const EveningContext evening = eveningOf(o, observingOptionsOf(options, code, yallopMoment));
    const double sunsetUt = sunRiseSet(evening.sky, 2).sunsetUt;
    const HijriMonthStart start =
        findHijriMonthStart(evening.sky.dayNumber, phaseDecimalYear(o.year, o.month, o.day), sunsetUt,
                            hijriEveningJudge(code, evening));
    const HijriMonth month = hijriMonthName(start.lunation);
    const CalendarDate date = dayNumberToDate(start.monthStart);
    py::dict d;
    d["month_start"] = py::make_tuple(static_cast<int>(date.year), static_cast<int>(date.month), date.day);
    d["day"] = start.dayOfMonth;
    d["lunation"] = static_cast<long>(RoundEven(start.lunation));
    d["month"] = std::string(month.name);
    d["year"] = month.year;
    d["seen"] = beginsMonth(start.lastClass);
    return d;
}

// The months of Hijri years under a criterion, as products' calendar
// request runs them, a rule of a country at the places given (the
// gazetteer's of the country, read by the package); a fault raises
// ValueError naming the parameter.
py::list calendar(int firstYear, int lastYear, int criterion, YallopMoment yallopMoment,
                  std::optional<std::tuple<double, double, double, double>> place,
                  std::optional<std::string> country, const std::vector<std::pair<double, double>>& countryPlaces,
                  unsigned threads, const PositionOptions& options) {
    CalendarRequest request;
    request.firstYear = firstYear;
    request.lastYear = lastYear;
    request.options = observingOptionsOf(options, static_cast<Criterion>(criterion), yallopMoment);
    if (place) {
        const auto [latitude, longitude, zoneHours, height] = *place;
        request.place = Place{latitude, longitude, zoneHours * 15, height};
    }
    request.country = country;
    for (const auto& [latitude, longitude] : countryPlaces)
        request.countryPlaces.push_back(Place{latitude, longitude, longitudeZone(longitude), 0});
    request.threads = threads;
    CalendarRun run;
    {
        py::gil_scoped_release released;
        run = runCalendar(request, nullptr);
    }
    if (run.fault) {
        constexpr const char* names[] = {"year", "criterion", "place", "country"};
        throw py::value_error(std::string(names[static_cast<int>(run.fault->parameter)]) + ": " + run.fault->message);
    }
    const std::string where = calendarWhere(request);
    const auto date = [](double dayNumber) {
        const CalendarDate d = dayNumberToDate(dayNumber);
        return py::make_tuple(static_cast<int>(d.year), static_cast<int>(d.month), d.day);
    };
    py::list months;
    for (const CalendarMonth& m : run.months) {
        py::dict d;
        d["year"] = m.year;
        d["month"] = m.month;
        d["name"] = std::string(m.name);
        d["first_day"] = date(m.firstDay);
        d["decision_evening"] = date(m.decisionEvening);
        d["conjunction"] = m.conjunctionUt;
        d["judged_at"] = where;
        d["met"] = m.verdict.begins;
        d["held_at"] = m.verdict.latitude
                           ? py::object(py::make_tuple(*m.verdict.latitude, *m.verdict.longitude, *m.verdict.sunsetUt))
                           : py::none();
        d["americas_exception"] = m.verdict.americasException;
        months.append(d);
    }
    return months;
}

// The arrays of a visibility map, filled row by row on the engine's threads.
class MapArrays : public MapRowSink {
public:
    static constexpr const char* names[] = {
        "lat",  "lon",  "age",       "sunset", "best_time", "moon_altitude", "sun_altitude", "moon_azimuth",
        "sun_azimuth", "daz", "elongation", "semi_diameter", "moon_distance", "lag", "arcv", "arcl", "width",
        "q",    "v"};
    static constexpr std::size_t fields = std::size(names);

    MapArrays(Criterion criterion, const MapGrid& grid)
        : criterion_(criterion), columns_(static_cast<py::ssize_t>(grid.columns())) {
        const std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(grid.rows()), columns_};
        for (std::size_t f = 0; f < fields; ++f) {
            arrays_.emplace_back(shape);
            data_.push_back(arrays_.back().mutable_data());
        }
        visibility_ = py::array_t<std::int8_t>(shape);
        sunSets_ = py::array_t<bool>(shape);
        letters_ = py::array(py::dtype("U1"), shape);
        causes_ = py::array_t<std::int8_t>(shape);
        visibilityData_ = visibility_.mutable_data();
        sunSetsData_ = sunSets_.mutable_data();
        causesData_ = causes_.mutable_data();
        lettersData_ = static_cast<char32_t*>(letters_.mutable_data());
    }

    void prepare(std::size_t row, std::span<const MapPlace> places, std::string&) override {
        const double none = noValue;
        for (std::size_t c = 0; c < places.size(); ++c) {
            const MapPlace& p = places[c];
            const SightingQuantities& q = p.quantities;
            const bool s = p.sunSets;
            const JudgedQuantities j = judgedQuantities(q, p.arcl, p.arcv, p.crescentWidthMinutes);
            const double values[fields] = {
                p.latitude,
                p.longitude,
                s ? p.ageHours : none,
                s ? p.sunsetUt : none,
                p.bestTimeUt.value_or(none),
                s ? q.moonAltitude : none,
                s ? q.sunAltitude : none,
                s ? q.moonAzimuth : none,
                s ? q.sunAzimuth : none,
                s ? q.relativeAzimuth : none,
                s ? degrees(q.elongation) : none,
                s ? j.semiDiameter : none,
                s ? double(q.moonDistance) : none,
                p.lagMinutes.value_or(none),
                s ? j.arcv : none,
                s ? j.arcl : none,
                s ? j.width : none,
                p.yallopQ.value_or(none),
                p.odehV.value_or(none),
            };
            const std::size_t i = row * static_cast<std::size_t>(columns_) + c;
            for (std::size_t f = 0; f < fields; ++f) data_[f][i] = values[f];
            visibilityData_[i] = static_cast<std::int8_t>(p.visibility);
            sunSetsData_[i] = p.sunSets;
            causesData_[i] = static_cast<std::int8_t>(p.cause);
            lettersData_[i] = static_cast<unsigned char>(zoneLetter(criterion_, p));
        }
    }
    void take(std::size_t, std::span<const MapPlace>, const std::string&) override {}

    py::dict result() const {
        py::dict d;
        for (std::size_t f = 0; f < fields; ++f) d[names[f]] = arrays_[f];
        d["visibility"] = visibility_;
        d["sun_sets"] = sunSets_;
        d["letter"] = letters_;
        d["cause"] = causes_;
        return d;
    }

private:
    Criterion criterion_;
    py::ssize_t columns_;
    std::vector<py::array_t<double>> arrays_;
    std::vector<double*> data_;
    py::array_t<std::int8_t> visibility_, causes_;
    py::array_t<bool> sunSets_;
    py::array letters_;
    std::int8_t* visibilityData_;
    std::int8_t* causesData_;
    bool* sunSetsData_;
    char32_t* lettersData_;
};

// A grid of places judged on one evening by the engine of the map command,
// on `threads` threads (0: all) with the interpreter released: the map
// command's request (MapRequest) of the criterion and the grid.
py::dict visibilityMap(int year, int month, int day, int criterion, YallopMoment yallopMoment, double step,
                       double south, double north, double west, double east, unsigned threads,
                       const PositionOptions& options) {
    const auto code = static_cast<Criterion>(criterion);
    const ObservingOptions judged = observingOptionsOf(options, code, yallopMoment);
    const double dayNumber = dateToDayNumber(year, month, day);
    const double conjunction =
        lunarPhases(phaseDecimalYear(year, month, day), LunationMode::current, dayNumber, 0).newMoon.dayNumber;
    MapRequest request;
    request.criterion = code;
    request.yallopMoment = yallopMoment;
    request.grid = {south, north, west, east, step};
    request.threads = threads;
    if (const auto fault = mapRequestFault(request)) throw py::value_error("region: " + fault->message);
    MapArrays arrays(code, request.grid);
    {
        py::gil_scoped_release release;
        const VisibilityEvening evening = mapEvening(request, judged, dayNumber, deltaT(year, month, day), conjunction);
        WorkerPool pool(request.threads);
        judgeGrid(evening, request.grid, pool, arrays);
    }
    py::dict d = arrays.result();
    py::dict texts;
    for (const CriterionZone& z : criterionEntry(code).zones) texts[py::str(std::string(1, z.letter))] = z.text;
    d["texts"] = texts;
    // The maps' colours of the zones of a letter, as the PNG, SVG and GeoJSON draw them.
    py::dict colours;
    for (const ZoneStyle& z : zoneStyles(code))
        if (z.key.size() == 1) colours[py::str(z.key)] = hexColour(z.colour);
    d["colours"] = colours;
    d["new_moon"] = tdToUt(conjunction);
    return d;
}

// The criteria that are judged, from the program's table: number, word,
// short name, the quantity the classes are cut on ("q", "v" as Crescent
// names them, or None), the maps' zones (letter, class, text) and whether the
// morning is judged.
py::list criteria() {
    py::list judged;
    for (const CriterionEntry& c : criterionTable()) {
        if (!c.judged()) continue;
        py::list zones;
        for (const CriterionZone& z : c.zones)
            zones.append(py::make_tuple(std::string(1, z.letter), z.visibility, z.text));
        py::dict d;
        d["number"] = c.number;
        d["word"] = c.word;
        d["name"] = c.shortName;
        d["quantity"] = c.quantity == CriterionQuantity::yallopQ ? py::object(py::str("q"))
                        : c.quantity == CriterionQuantity::odehV ? py::object(py::str("v"))
                                                                 : py::object(py::none());
        d["zones"] = zones;
        d["morning"] = c.morning;
        // Where a calendar judges it; a country's rule its default country.
        constexpr const char* scopes[] = {"place", "site", "country", "globe"};
        d["scope"] = scopes[static_cast<int>(c.scope)];
        d["country"] = c.country.empty() ? py::object(py::none()) : py::object(py::str(std::string(c.country)));
        judged.append(d);
    }
    return judged;
}

// The coastline polylines of a worldmap.dat file, each as (longitude,
// latitude) rows in degrees; nothing when the file cannot be read.
std::optional<std::vector<py::array_t<double>>> coastlines(const std::string& path) {
    std::vector<std::vector<double>> lines;
    const bool read = forEachWorldMapPoint(path, [&](const WorldMapPoint& p) {
        if (!p.draw || lines.empty()) lines.emplace_back();
        lines.back().insert(lines.back().end(), {p.longitude, p.latitude});
    });
    if (!read) return std::nullopt;
    std::vector<py::array_t<double>> arrays;
    for (const std::vector<double>& line : lines) {
        py::array_t<double> array({static_cast<py::ssize_t>(line.size() / 2), py::ssize_t{2}});
        std::copy(line.begin(), line.end(), array.mutable_data());
        arrays.push_back(std::move(array));
    }
    return arrays;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The computations of the lunovis core; use the lunovis package, not this module.";
    m.attr("__version__") = LUNOVIS_VERSION;
    // The Hijri years calendar() takes, first and last (AH).
    m.attr("hijri_years") = py::make_tuple(firstCalendarYear, lastCalendarYear);
    // The core's calendar (the Julian before 1582 October 15, the Gregorian from
    // then on) by whole day numbers, the noons of the dates.
    m.def("calendar_date", [](int dayNumber) {
        const CalendarDate date = dayNumberToDate(dayNumber);
        return std::tuple{static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day)};
    }, py::arg("day_number"));
    m.def("day_number", [](int year, int month, int day) {
        return static_cast<int>(std::lround(dateToDayNumber(year, month, day) + 0.5));
    }, py::arg("year"), py::arg("month"), py::arg("day"));

    py::enum_<SunsetKind>(m, "SunsetKind")
        .value("apparent", SunsetKind::apparent)
        .value("geometric", SunsetKind::geometric);
    py::enum_<YallopMoment>(m, "YallopMoment")
        .value("sunset", YallopMoment::sunset)
        .value("best_time", YallopMoment::bestTime)
        .value("sun_five_down", YallopMoment::sunFiveDown);
    py::class_<PositionOptions>(m, "PositionOptions")
        .def(py::init([](bool topocentric, bool refraction, int temperature, int pressure, SunsetKind sunset) {
                 return PositionOptions{{topocentric, refraction, temperature, pressure}, sunset};
             }),
             py::arg("topocentric"), py::arg("refraction"), py::arg("temperature"), py::arg("pressure"),
             py::arg("sunset"));
    py::class_<Observer>(m, "Observer")
        .def(py::init<double, double, double, double, int, int, int>(), py::arg("latitude"), py::arg("longitude"),
             py::arg("height"), py::arg("zone_hours"), py::arg("year"), py::arg("month"), py::arg("day"));

    m.def("instant", &instant, py::arg("observer"), py::arg("ut_hours"), py::arg("options"));
    m.def("rise_set", &riseSet, py::arg("observer"), py::arg("options"));
    m.def("crescent", &crescent, py::arg("observer"), py::arg("criterion"), py::arg("yallop_moment"),
          py::arg("options"));
    m.def("hijri", &hijri, py::arg("observer"), py::arg("criterion"), py::arg("yallop_moment"), py::arg("options"));
    m.def("new_and_full_moons", &newAndFullMoons, py::arg("first"), py::arg("last"));
    m.def("apsides", &apsides, py::arg("year"));
    m.def("eclipses", &eclipses, py::arg("year"));
    m.def("visibility_map", &visibilityMap, py::arg("year"), py::arg("month"), py::arg("day"), py::arg("criterion"),
          py::arg("yallop_moment"), py::arg("resolution"), py::arg("south"), py::arg("north"), py::arg("west"),
          py::arg("east"), py::arg("threads"), py::arg("options"));
    m.def("coastlines", &coastlines, py::arg("path"));
    m.def("calendar", &calendar, py::arg("first_year"), py::arg("last_year"), py::arg("criterion"),
          py::arg("yallop_moment"), py::arg("place"), py::arg("country"), py::arg("country_places"), py::arg("threads"),
          py::arg("options"));
    m.def("criteria", &criteria);
    m.def("criterion_of_word", [](const std::string& text) -> std::optional<int> {
        if (const auto criterion = criterionOfWord(text)) return *criterion;
        return std::nullopt;
    }, py::arg("text"));
    m.def("criterion_name", [](int criterion, YallopMoment yallopMoment) {
        return criterionShortName(static_cast<Criterion>(criterion), yallopMoment);
    }, py::arg("criterion"), py::arg("yallop_moment"));
    m.def("longitude_zone", [](double longitude) { return longitudeZone(longitude) / 15; }, py::arg("longitude"));
    m.def("delta_t", [](int year, int month, int day) { return double(deltaT(year, month, day)) * 3600; },
          py::arg("year"), py::arg("month"), py::arg("day"));
}
