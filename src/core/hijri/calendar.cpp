#include "hijri/calendar.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "astro/appearance.h"
#include "astro/ephemeris_table.h"
#include "astro/moon.h"
#include "astro/phases.h"
#include "astro/sun.h"
#include "astro/timescales.h"
#include "base/calendar.h"
#include "hijri/hijri.h"
#include "scan/scan_engine.h"
#include "visibility/sighting.h"

namespace lunovis {

namespace {

constexpr int eveningsSearched = 4;                  // from the day before the conjunction's date

int yearOf(double dayNumber) { return static_cast<int>(RoundEven(dayNumberToDate(dayNumber).year)); }

// The new moon (day number, TD) before the month of an Islamic lunation
// number ((year - 1) * 12 + month): the phase series' one nearest to the
// mean conjunction of the Hijri page's count.
double lunationNewMoon(int lunation) {
    const double mean = dateToDayNumber(622, 7, 14) + (lunation - 1) * hijriMeanLunation;
    const double k = std::round((mean + julianDayOfDayNumberZero - lunationZeroJde) / meanSynodicMonth);
    return lunarPhases(2000 + k / lunationsPerYear, LunationMode::nearest).newMoon.dayNumber;
}

double universalOf(double dynamicalDayNumber) {
    return dynamicalDayNumber - deltaTOn(dynamicalDayNumber) / 24;
}

// The evenings judged of one month before the count reaches it: from the
// day before the conjunction's UT date on, until the rule holds.
struct JudgedEvenings {
    double first = 0;  // day number of the first evening judged
    std::vector<CalendarVerdict> verdicts;
};

JudgedEvenings judgeFromConjunction(const CalendarRule& rule, double newMoon) {
    JudgedEvenings judged;
    judged.first = dateOfDayNumber(universalOf(newMoon)) - 1;
    for (int k = 0; k < eveningsSearched; ++k) {
        judged.verdicts.push_back(rule(judged.first + k, newMoon));
        if (judged.verdicts.back().begins) break;
    }
    return judged;
}

// A place's verdict of a criterion on an evening: where, its sunset,
// whether it is met and how near to the unified calendar's limits.
struct PlaceSample {
    Place place;
    bool sunset = false;       // the Sun sets on the date
    double sunsetHours = 0;    // UT hours after 0h of the date
    bool met = false;
    double margin = 0;         // degrees: the least of altitude and elongation above the unified calendar's limits
};

PlaceSample samplePlace(const ObservingOptions& options, const Place& place, double date, double newMoon) {
    PlaceSample sample;
    sample.place = place;
    const Criterion criterion = options.criterion;
    const EveningContext evening = criterionEvening(criterion, calendarEvening(options, place, date, newMoon));
    const EveningSighting sighting = computeSightingQuantities(evening, true);
    if (sighting.sunset.sunStatus != risesAndSets) return sample;
    sample.sunset = true;
    sample.sunsetHours = sighting.sunset.sunsetUt;
    const CriterionVerdict verdict =
        evaluateCriterion(criterion, place.latitude, evening, sighting.sunset, sighting.quantities);
    sample.met = beginsMonth(verdict.visibility);
    const SightingQuantities& q = sighting.quantities;
    sample.margin = std::min(q.moonAltitude - uihcMinAltitude, q.elongation * degreesPerRadian - uihcMinElongation);
    return sample;
}

Place gridPlace(double latitude, double longitude) { return Place{latitude, longitude, longitudeZone(longitude), 0}; }

// The verdict of the place met first (its sunset earliest), if any.
CalendarVerdict earliest(std::span<const PlaceSample> samples, double date) {
    CalendarVerdict verdict;
    const PlaceSample* first = nullptr;
    for (const PlaceSample& s : samples)
        if (s.met && (!first || s.sunsetHours < first->sunsetHours)) first = &s;
    if (!first) return verdict;
    verdict.begins = true;
    verdict.latitude = first->place.latitude;
    verdict.longitude = first->place.longitude;
    verdict.sunsetUt = date + first->sunsetHours / 24;
    return verdict;
}

// The globe's search: the places of a coarse grid that keep to the
// window, then a finer grid around those nearest to the limits; the place
// met first.
struct GlobalSearch {
    const ObservingOptions& options;
    double date, newMoon;
    bool (*window)(double sunsetHours);
    bool (*onLand)(double latitude, double longitude);

    std::optional<PlaceSample> at(double latitude, double longitude) const {
        if (!onLand(latitude, longitude)) return std::nullopt;
        const PlaceSample s = samplePlace(options, gridPlace(latitude, longitude), date, newMoon);
        if (!s.sunset || !window(s.sunsetHours)) return std::nullopt;
        return s;
    }

    CalendarVerdict run(std::span<const std::pair<double, double>> coarse, double latitudeStep,
                        double longitudeStep) const {
        constexpr double fineStep = 1;         // degrees
        constexpr double nearLimits = -1.5;    // degrees of margin worth refining
        constexpr std::size_t refined = 6;     // at most so many coarse places
        std::vector<PlaceSample> samples;
        for (const auto& [latitude, longitude] : coarse)
            if (const auto s = at(latitude, longitude)) samples.push_back(*s);
        std::vector<PlaceSample> best = samples;
        std::sort(best.begin(), best.end(), [](const PlaceSample& a, const PlaceSample& b) {
            return a.margin > b.margin || (a.margin == b.margin && a.sunsetHours < b.sunsetHours);
        });
        for (std::size_t i = 0; i < std::min(refined, best.size()) && best[i].margin > nearLimits; ++i)
            for (double dLat = -latitudeStep / 2; dLat <= latitudeStep / 2; dLat += fineStep)
                for (double dLon = -longitudeStep / 2; dLon <= longitudeStep / 2; dLon += fineStep) {
                    if (dLat == 0 && dLon == 0) continue;
                    const double latitude = best[i].place.latitude + dLat;
                    double longitude = best[i].place.longitude + dLon;
                    if (longitude < -180) longitude += 360;
                    if (longitude >= 180) longitude -= 360;
                    if (std::fabs(latitude) > 90) continue;
                    if (const auto s = at(latitude, longitude)) samples.push_back(*s);
                }
        return earliest(samples, date);
    }
};

constexpr double searchedLatitude = 60;                     // degrees either side of the equator
constexpr double globeLatitudeStep = 4, globeLongitudeStep = 6;  // degrees
constexpr double americasStep = 2;                          // degrees
// The latest sunset of the Americas' mainland after 0h UT of the date
// (Alaska's summer evenings), hours UT.
constexpr double latestAmericanSunset = 36;
constexpr double dawnDepression = 18;  // degrees: the Sun's centre below the horizon at dawn (fajr)
constexpr Place wellington = {-41.2865, 174.7762, 12 * 15, 0};

std::vector<std::pair<double, double>> globeGrid() {
    std::vector<std::pair<double, double>> grid;
    for (double latitude = -searchedLatitude; latitude <= searchedLatitude; latitude += globeLatitudeStep)
        for (double longitude = -180; longitude < 180; longitude += globeLongitudeStep)
            grid.emplace_back(latitude, longitude);
    return grid;
}

std::vector<std::pair<double, double>> americasGrid() {
    std::vector<std::pair<double, double>> grid;
    for (double latitude = -56; latitude <= 72; latitude += americasStep)
        for (double longitude = -170; longitude <= -34; longitude += americasStep)
            if (onAmericasMainland(latitude, longitude)) grid.emplace_back(latitude, longitude);
    return grid;
}

// The instant of dawn (the Sun's centre dawnDepression below the airless
// horizon) at Wellington on the morning of the day after the date, New
// Zealand's standard time: hours UT after 0h of the date.
double newZealandDawn(double date) {
    const double day = date + 1;  // the morning's civil date in New Zealand
    PositionSettings settings = positionSettingsOf(PositionModel{}, yearOf(day));
    settings.shift = ObserverShift::geocentric;
    const DateFrame frame = dateFrameOf(settings, day);
    const double zoneHours = wellington.timeZone / 15;
    const auto sunAltitude = [&](double ut) {  // UT hours after 0h UT of day
        const SunAndMoon bodies = sunAndMoonOf(settings, day, ut);
        const EquatorialPosition sun = sunEquatorial(frame, wellington, settings, bodies.sun, ut);
        return horizontalOf(wellington, settings, day, sun.declination, sun.rightAscension, ut + zoneHours, -1).altitude;
    };
    // Between the local midnight and noon the Sun climbs through the depression.
    double low = -zoneHours, high = 12 - zoneHours;
    for (int i = 0; i < 40; ++i) {
        const double middle = (low + high) / 2;
        (sunAltitude(middle) < -dawnDepression ? low : high) = middle;
    }
    return 24 + (low + high) / 2;
}

bool anywhere(double, double) { return true; }
bool beforeMidnight(double sunsetHours) { return sunsetHours < 24; }
bool afterMidnight(double sunsetHours) { return sunsetHours >= 24; }

CalendarVerdict uihcEvening(const ObservingOptions& options, double date, double newMoon) {
    static const std::vector<std::pair<double, double>> globe = globeGrid();
    static const std::vector<std::pair<double, double>> americas = americasGrid();
    const double conjunction = universalOf(newMoon);
    const double midnight = date + 1;  // 0h UT of the next day
    // The elongation only grows after the conjunction: below the limit at
    // 0h UT, no sunset before it meets the rule.
    if (conjunction < midnight && geocentricElongation(date, 24) >= uihcMinElongation) {
        const CalendarVerdict verdict =
            GlobalSearch{options, date, newMoon, beforeMidnight, anywhere}.run(globe, globeLatitudeStep, globeLongitudeStep);
        if (verdict.begins) return verdict;
    }
    if (!(conjunction < date + newZealandDawn(date) / 24)) return {};
    if (geocentricElongation(date, latestAmericanSunset) < uihcMinElongation) return {};
    CalendarVerdict verdict =
        GlobalSearch{options, date, newMoon, afterMidnight, onAmericasMainland}.run(americas, americasStep, americasStep);
    verdict.americasException = verdict.begins;
    return verdict;
}

// The mainland of the Americas from Alaska's western tip round the Arctic
// coast, Hudson Bay and Labrador, down the Atlantic, round Cape Horn's
// mainland (the Strait of Magellan) and up the Pacific; (longitude,
// latitude) in degrees.
constexpr std::pair<double, double> americasOutline[] = {
    {-168.1, 65.6}, {-166.0, 68.9}, {-162.0, 70.3}, {-156.8, 71.3}, {-148.0, 70.4}, {-141.0, 69.7},
    {-133.0, 69.5}, {-125.0, 69.8}, {-115.0, 68.0}, {-106.0, 68.5}, {-97.0, 67.8},  {-94.5, 66.8},
    {-93.0, 64.0},  {-94.5, 60.0},  {-92.5, 57.0},  {-87.0, 55.8},  {-82.3, 54.0},  {-82.0, 51.5},
    {-79.5, 51.5},  {-78.8, 55.5},  {-77.0, 60.0},  {-78.0, 62.3},  {-73.0, 62.0},  {-69.5, 61.0},
    {-65.0, 60.0},  {-61.5, 56.5},  {-57.0, 53.5},  {-55.7, 52.0},  {-57.5, 51.4},  {-60.0, 50.2},
    {-66.5, 50.2},  {-64.5, 48.8},  {-64.8, 47.0},  {-61.0, 45.5},  {-66.0, 43.8},  {-70.0, 43.5},
    {-70.5, 41.7},  {-74.0, 40.5},  {-75.5, 37.0},  {-75.7, 35.2},  {-78.0, 33.8},  {-81.0, 31.8},
    {-80.0, 26.5},  {-80.5, 25.2},  {-81.8, 26.2},  {-83.0, 29.0},  {-84.5, 29.8},  {-89.0, 30.3},
    {-89.5, 29.0},  {-94.0, 29.6},  {-97.2, 27.5},  {-97.7, 22.0},  {-96.3, 19.2},  {-94.5, 18.2},
    {-91.0, 18.8},  {-90.3, 21.0},  {-87.0, 21.5},  {-87.7, 18.2},  {-88.3, 16.0},  {-84.2, 15.8},
    {-83.3, 14.0},  {-83.8, 11.0},  {-81.5, 8.8},   {-79.5, 9.6},   {-77.2, 8.6},   {-75.5, 10.6},
    {-71.8, 12.4},  {-70.0, 11.5},  {-68.2, 10.5},  {-64.0, 10.6},  {-62.0, 10.7},  {-60.0, 8.5},
    {-57.0, 6.0},   {-52.0, 4.8},   {-50.0, 1.8},   {-48.3, -1.0},  {-44.0, -2.5},  {-39.0, -3.3},
    {-35.0, -5.5},  {-35.5, -9.5},  {-39.0, -13.5}, {-39.2, -17.8}, {-41.0, -22.0}, {-44.5, -23.3},
    {-48.5, -26.0}, {-50.0, -30.0},
    {-53.3, -33.7}, {-57.5, -34.5}, {-57.0, -37.5}, {-62.0, -39.0}, {-65.0, -42.0}, {-65.5, -45.0},
    {-67.5, -46.5}, {-69.0, -50.5}, {-68.4, -52.3}, {-71.0, -53.8}, {-74.5, -52.0}, {-75.5, -48.0},
    {-74.0, -43.0}, {-73.5, -37.0}, {-71.6, -33.0}, {-71.5, -28.0}, {-70.3, -18.3}, {-76.2, -14.0},
    {-79.0, -8.5},  {-81.3, -5.5},  {-80.0, -2.5},  {-80.1, 0.5},   {-78.8, 1.8},   {-77.4, 4.0},
    {-77.8, 7.0},   {-80.0, 7.4},   {-83.0, 8.3},   {-85.7, 10.0},  {-87.5, 13.2},  {-91.5, 13.9},
    {-94.0, 16.0},  {-96.5, 15.6},  {-105.5, 20.0}, {-105.6, 23.0}, {-109.4, 23.0}, {-112.2, 27.5},
    {-114.0, 30.0}, {-115.5, 30.0},
    {-117.1, 32.5}, {-120.6, 34.5}, {-122.5, 37.5}, {-124.4, 40.4}, {-124.1, 46.0}, {-124.7, 48.4},
    {-123.0, 49.0}, {-127.0, 51.0}, {-130.0, 54.7}, {-135.5, 58.5}, {-139.5, 59.8}, {-146.0, 60.8},
    {-151.5, 59.2}, {-164.5, 54.5},
    {-158.0, 58.5}, {-162.0, 60.0}, {-165.3, 61.0}, {-164.0, 63.5}, {-166.0, 64.6},
};

}  // namespace

void serialFor(std::size_t count, const std::function<void(std::size_t)>& task) {
    for (std::size_t i = 0; i < count; ++i) task(i);
}

bool onAmericasMainland(double latitude, double longitude) {
    const std::span<const std::pair<double, double>> outline = americasOutline;
    // Even-odd rule on a ray towards the east.
    bool inside = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const auto [xi, yi] = outline[i];
        const auto [xj, yj] = outline[j];
        if ((yi > latitude) != (yj > latitude) && longitude < (xj - xi) * (latitude - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

double geocentricElongation(double dayNumber, double hours) {
    PositionSettings settings = positionSettingsOf(PositionModel{}, yearOf(dayNumber));
    settings.shift = ObserverShift::geocentric;
    const DateFrame frame = dateFrameOf(settings, dayNumber);
    const SunAndMoon bodies = sunAndMoonOf(settings, dayNumber, hours);
    const Place centre{};
    const EquatorialPosition sun = sunEquatorial(frame, centre, settings, bodies.sun, hours);
    const EquatorialPosition moon = moonEquatorial(frame, centre, settings, bodies.moon, hours);
    return moonSunElongation(moon.geocentricDeclination, moon.geocentricRightAscension, sun.geocentricDeclination,
                             sun.geocentricRightAscension) *
           degreesPerRadian;
}

EveningContext calendarEvening(const ObservingOptions& options, const Place& place, double date,
                               double newMoonDayNumber) {
    EveningContext evening = scanEvening(options, date, deltaTOn(date), newMoonDayNumber);
    evening.sky.place = place;
    return evening;
}

CalendarRule placeRule(const ObservingOptions& options, const Place& place) {
    return [options, place](double date, double newMoon) {
        const Criterion judged = placeVerdictCriterion(options.criterion);
        const VisibilityClass visibility =
            judgeEvening(judged, place.latitude, calendarEvening(options, place, date, newMoon)).visibility;
        CalendarVerdict verdict;
        verdict.begins = beginsMonth(visibility);
        return verdict;
    };
}

CalendarRule regionRule(const ObservingOptions& options, std::vector<Place> places) {
    return [options, places = std::move(places)](double date, double newMoon) {
        std::vector<PlaceSample> samples;
        for (const Place& place : places) samples.push_back(samplePlace(options, place, date, newMoon));
        return earliest(samples, date);
    };
}

CalendarRule globalRule(const ObservingOptions& options) {
    if (criterionEntry(options.criterion).judgedOn == 0) return placeRule(options, gridPlace(0, 0));
    return [options](double date, double newMoon) { return uihcEvening(options, date, newMoon); };
}

std::vector<CalendarMonth> hijriCalendar(int firstYear, int lastYear, const CalendarRule& rule,
                                         const ParallelFor& parallelFor) {
    const int first = (firstYear - 1) * 12 + 1;
    const int anchor = first - anchorMonths;
    const int last = lastYear * 12;
    const std::size_t count = static_cast<std::size_t>(std::max(0, last - anchor + 1));
    // Every month's evenings from its conjunction on, judged at once.
    std::vector<double> newMoons(count);
    std::vector<JudgedEvenings> judged(count);
    parallelFor(count, [&](std::size_t i) {
        newMoons[i] = lunationNewMoon(anchor + static_cast<int>(i));
        judged[i] = judgeFromConjunction(rule, newMoons[i]);
    });
    // The verdict of an evening of a month: judged already, or now.
    const auto verdictOf = [&](std::size_t i, double evening) {
        const JudgedEvenings& j = judged[i];
        const double k = evening - j.first;
        if (k >= 0 && k < static_cast<double>(j.verdicts.size())) return j.verdicts[static_cast<std::size_t>(k)];
        return rule(evening, newMoons[i]);
    };

    std::vector<CalendarMonth> months;
    double firstDay = judged.empty() ? 0 : judged[0].first + static_cast<double>(judged[0].verdicts.size());
    for (std::size_t i = 1; i < count; ++i) {
        CalendarMonth m;
        m.conjunction = newMoons[i];
        m.conjunctionUt = universalOf(newMoons[i]);
        m.decisionEvening = firstDay + 28;
        m.verdict = verdictOf(i, m.decisionEvening);
        // No later than a week after the conjunction's date: where the
        // crescent goes unseen for months (polar summers and nights) the
        // count would otherwise fall behind the Moon by half a day a month.
        m.firstDay = std::min(m.decisionEvening + (m.verdict.begins ? 1 : 2), dateOfDayNumber(m.conjunctionUt) + newMoonAgeLimit);
        firstDay = m.firstDay;
        const int lunation = anchor + static_cast<int>(i);
        if (lunation < first) continue;
        m.year = (lunation - 1) / 12 + 1;
        m.month = (lunation - 1) % 12 + 1;
        m.name = hijriMonthName(lunation).name;
        months.push_back(m);
    }
    return months;
}

}  // namespace lunovis
