// The first-sighting criteria of the young crescent: their numbers, names and
// menu lines, the quantities they are judged on, each criterion's boundary
// test, and the dispatcher that judges one evening by a criterion.
//
// Angles handed to the boundary tests are degrees, crescent widths and
// semi-diameters minutes of arc, lags minutes.  Everything here is a pure
// function: the evening (date, place, settings) comes in as an argument and
// the verdict goes out as a value.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "astro/riseset.h"
#include "astro/timescales.h"
#include "base/real48.h"
#include "astro/site.h"

namespace lunovis {

// The boundary curves of the criteria's tests, c[0] + c[1] x + c[2] x^2 + ...
// of the test's horizontal quantity (relative azimuth, crescent width,
// elongation or latitude); the criterion charts draw the same curves.
namespace boundary {
inline constexpr std::array<double, 5> fotheringham = {11.950482, 0.055033, -0.024953, 0.002152, -0.000065};
inline constexpr std::array<double, 4> maunder = {11, -0.0500000000000094, -0.00999999999999879,
                                                  -3.83724260943107E-17};
inline constexpr std::array<double, 4> indianSchoch = {10.3942857142857, -0.0423809523809581, -0.00571428571428515,
                                                       -0.00013333333333349};
inline constexpr std::array<double, 5> bruin = {11.46997498, -7.89402104, 3.2798424029, -0.61293060762,
                                                0.042756078364};
inline constexpr std::array<double, 5> ilyasA = {12.98645, -0.099241, -0.022816, 0.000778, -0.000007072279};
inline constexpr std::array<double, 3> ilyasB = {41.038674, -0.030663, 0.006105};
inline constexpr std::array<double, 7> ilyasC = {10.45193,       0.07804963,      -0.03331462,       0.001367285,
                                                 -0.00002394801, 0.0000001965026, -0.0000000006199923};
// Two lines of one shape, the upper 1.2 degrees above the lower.
inline constexpr std::array<double, 4> saaoLower = {6.699206, -0.094418, -0.005222, 0.000059};
inline constexpr std::array<double, 4> saaoUpper = {7.899206, -0.094418, -0.005222, 0.000059};
// Yallop's ARCV lines: the width term plus the offset of class A, B, C, D.
inline constexpr std::array<double, 4> yallopWidthTerm = {0, -6.3226, 0.7319, -0.1018};
inline constexpr std::array<double, 4> yallopClassLines = {13.9971, 11.6971, 10.2371, 9.5171};
// The same limits on q (A above the first, ... D above the fourth), and the
// limit of E above F.
inline constexpr std::array<double, 5> yallopQLimits = {0.216, -0.014, -0.160, -0.232, -0.293};
// Odeh's (2006) ARCV curve of the topocentric crescent width, and the V
// limits of his zones A (naked eye), B (optical aid, possibly naked eye) and
// C (optical aid only).
inline constexpr std::array<double, 4> odehArcv = {7.1651, -6.3226, 0.7319, -0.1018};
inline constexpr std::array<double, 3> odehZoneLimits = {5.65, 2, -0.96};

template <std::size_t N>
double polynomial(const std::array<double, N>& c, double x) {
    double sum = 0;
    double power = 1;
    for (double coefficient : c) {
        sum += coefficient * power;
        power *= x;
    }
    return sum;
}
}  // namespace boundary

// The criterion number of the preferences (0-13), or the internal code 90.
using Criterion = std::uint8_t;
inline constexpr Criterion babylonianCriterion = 0;
inline constexpr Criterion ibnTariqCriterion = 1;
inline constexpr Criterion fotheringhamCriterion = 2;
inline constexpr Criterion maunderCriterion = 3;
inline constexpr Criterion indianSchochCriterion = 4;
inline constexpr Criterion bruinCriterion = 5;
inline constexpr Criterion ilyasACriterion = 6;
inline constexpr Criterion ilyasBCriterion = 7;
inline constexpr Criterion ilyasCCriterion = 8;
inline constexpr Criterion rgoCriterion = 9;
inline constexpr Criterion saaoCriterion = 10;
inline constexpr Criterion shaukatCriterion = 11;
inline constexpr Criterion yallopCriterion = 12;
inline constexpr Criterion schaeferCriterion = 13;  // listed, never visible
// Odeh 2006, judged at the best time on the topocentric airless ARCV and
// crescent width: a criterion of the commands, not of the preferences.
inline constexpr Criterion odehCriterion = 14;
// The rules that official calendars follow, criteria of the commands as
// Odeh's is: each judges one evening at one place, and says where a
// calendar judges it (CriterionScope).
inline constexpr Criterion ummAlQuraCriterion = 15;     // Saudi Arabia's Umm al-Qura calendar
inline constexpr Criterion mabimsCriterion = 16;        // the 2021 rule of Brunei, Indonesia, Malaysia, Singapore
inline constexpr Criterion uihcCriterion = 17;          // the unified Hijri calendar of the 2016 Istanbul congress
inline constexpr Criterion istanbul1978Criterion = 18;  // the 1978 Istanbul conference
inline constexpr Criterion danjonCriterion = 19;        // Danjon's limit of the elongation
inline constexpr Criterion fcnaCriterion = 20;          // the Fiqh Council of North America
// The unified calendar's limits at sunset, degrees: the Moon's altitude and
// the elongation.
inline constexpr double uihcMinAltitude = 5, uihcMinElongation = 8;
// RGO 67 judged on the Moon's altitude alone: summary page 2 and the Hijri
// search judge with it in place of 9.  Never stored in the preferences.
inline constexpr Criterion rgoAltitudeOnlyCriterion = 90;

// The code one evening at one place is judged by: 9 counts as 90, the
// altitude alone, as the summary, the Hijri search, the maps, Python and
// the web judge it (the global scan alone searches with the relative
// azimuth too); every other criterion is its own code.
Criterion placeVerdictCriterion(Criterion criterion);

// 0 not visible; 1 visible (Yallop A, SAAO visible, Odeh A); 2 improbable
// (Yallop B, SAAO improbable, Odeh B); 3 Yallop C, Odeh C; 4 Yallop D.
using VisibilityClass = std::uint8_t;

// The quantity a criterion's classes are cut on, which its maps' zones
// and contours follow.
enum class CriterionQuantity : std::uint8_t {
    none,
    yallopQ,  // Yallop's q (CriterionVerdict::yallopQ)
    odehV,    // Odeh's V (CriterionVerdict::odehV)
};

// The sighting quantities a criterion is judged on, as flags: the columns
// of the map's table it fills.
namespace judgedOn {
inline constexpr unsigned altitude = 1;              // the Moon's and the Sun's at sunset
inline constexpr unsigned azimuths = 2;              // theirs and the relative azimuth
inline constexpr unsigned elongation = 4;
inline constexpr unsigned semiDiameter = 8;          // the evening's topocentric one and the width at sunset
inline constexpr unsigned parallaxSemiDiameter = 16; // the geocentric one of the horizontal parallax instead
inline constexpr unsigned distance = 32;             // the Moon's
inline constexpr unsigned lag = 64;                  // the sunset-moonset lag, and the best time
inline constexpr unsigned ownInstant = 128;          // ARCV, ARCL and the width at the criterion's own instant
}  // namespace judgedOn

// One zone of a criterion's maps: its letter, the class it shows (0: a zone
// where nothing is seen) and the legend's text.
struct CriterionZone {
    char letter = 'N';
    VisibilityClass visibility = 0;
    std::string_view text;
};

// The class texts and zones of the criteria that do not letter their classes.
inline constexpr std::array<std::string_view, 3> plainClassTexts = {"Not visible", "Should be visible", "Improbable"};
inline constexpr std::array<CriterionZone, 2> plainZones = {{{'A', 1, "A: Should be visible"},
                                                             {'N', 0, "Not visible by the criterion"}}};

// The class texts and zones of the rules of the calendars: their
// conditions are met or not.
inline constexpr std::array<std::string_view, 2> ruleClassTexts = {"Not met", "Conditions met"};
inline constexpr std::array<CriterionZone, 2> ruleZones = {{{'A', 1, "A: Conditions met"},
                                                            {'N', 0, "Conditions not met"}}};

// Where a calendar judges a criterion's evening.
enum class CriterionScope : std::uint8_t {
    place,       // the user's place
    fixedPlace,  // a place of its own (CriterionEntry::site)
    country,     // any place of a country: the month begins when one place meets it
    globe,       // anywhere on Earth, by the rule's own search (the calendar's)
};

// A place a criterion is judged at whatever the user's place.
struct CriterionSite {
    std::string_view name;      // "Mecca"
    double latitude = 0;        // degrees, north positive
    double longitude = 0;       // degrees, east positive
    double timeZoneHours = 0;   // standard time - UT
    std::string_view zone;      // IANA zone: "Asia/Riyadh"
};

struct CriterionVerdict;
struct EveningContext;
struct SightingQuantities;
// An evening as a criterion's judging function is handed it: its Sun sets.
struct SunsetEvening {
    double latitude;                       // degrees, the place's
    const EveningContext& evening;
    const SunRiseSet& sunset;              // of the criterion's sunset kind
    const SightingQuantities& quantities;  // at that sunset, under the criterion's position model
};
// A criterion's judgement of an evening: the class and what the class rests
// on; the verdict's sunset is the one given unless the criterion refreshes it.
using CriterionJudge = CriterionVerdict (*)(const SunsetEvening&);

// One criterion, every fact of it the program uses: its number (the
// preferences' for 0-13), the word the commands, the web API and Python know
// it by, the short name the screens show, its lines of the preferences
// screens, the position model it is judged under, what it is judged on, its
// classes' texts, its maps' zones and the function that judges an evening.
struct CriterionEntry {
    Criterion number = 0;
    std::string_view word = {};        // "yallop", "ilyas-c", "odeh"; empty: an internal code (90)
    std::string_view shortName = {};   // "Yallop", "Ilyas_C", "Odeh" (Yallop's with its moment: criterionShortName)
    std::string_view menuLine = {};    // the settings panel's line; empty: not in the menu (Odeh)
    std::string_view choiceLine = {};  // its line of the criterion question; empty: not offered there (13, 14)
    // The position model, whatever the user's preferences.
    bool topocentric = true;      // the Sun and the Moon as seen from the place, not from the Earth's centre
    bool refracted = true;        // refracted altitudes (else airless)
    SunsetKind sunsetKind = SunsetKind::apparent;  // the sunset judged after (geometric: the centre, airless)
    unsigned judgedOn = 0;        // judgedOn flags
    CriterionQuantity quantity = CriterionQuantity::none;
    std::span<const std::string_view> classTexts = plainClassTexts;  // by class, 0 first ("Not visible")
    // The classes from 1 up to this one are a sighting by the naked eye:
    // Yallop's A and B, Odeh's A and B ("could be seen by naked eye"); the
    // others' "Should be visible" alone (SAAO's "Improbable" is not).
    VisibilityClass nakedEyeClasses = 1;
    // Its maps' zones, those of its classes first (class 1 first), then those
    // where nothing is seen; and the limits on the quantity between them,
    // the lower limit of each zone but the last (none without a quantity).
    std::span<const CriterionZone> zones = plainZones;
    std::span<const double> zoneLimits = {};
    bool morning = false;         // it judges the old crescent at sunrise too
    // Where a calendar judges it: the user's place, the entry's site, a
    // country (country the default ISO 3166 code) or the globe.
    CriterionScope scope = CriterionScope::place;
    const CriterionSite* site = nullptr;
    std::string_view country = {};
    CriterionJudge judge = nullptr;  // none: listed, never visible (Schaefer)
    bool judged() const { return judge != nullptr; }
};
// Every criterion the program names, in the order of their numbers: the one
// list the menu, the commands, the web API, Python and the maps read.
std::span<const CriterionEntry> criterionTable();
// The entry of a criterion number: one of the table, that of the internal
// code 90, or for any other number an entry without names that is never
// judged (topocentric, refracted, after the apparent sunset).
const CriterionEntry& criterionEntry(Criterion criterion);
// The criterion named by its number ("12") or its word ("yallop",
// "Ilyas-C": case does not matter); nothing for any other text and for a
// criterion that is never judged.
std::optional<Criterion> criterionOfWord(std::string_view text);
// The criteria that are judged as "0 babylonian, 1 ibn-tariq, ..., 20 fcna".
std::string judgedCriteriaText();
// The index in the criterion's zones of an evening judged of the class,
// with its quantity where it has one: the zone of the class (the last of
// the classes' beyond them); for class 0 the first zone of no sighting
// whose lower limit the quantity is above, else the last zone.
std::size_t criterionZoneIndex(const CriterionEntry& criterion, VisibilityClass visibility,
                               std::optional<double> quantity);

// Whether an evening of the class is one the criterion predicts the
// crescent seen by the naked eye (CriterionEntry::nakedEyeClasses).
bool seenByNakedEye(const CriterionEntry& criterion, VisibilityClass visibility);

// When Yallop's criterion is applied.
enum class YallopMoment : std::uint8_t {
    sunset,
    bestTime,     // sunset + 4/9 of the sunset-moonset lag
    sunFiveDown,  // the Sun's centre 5 degrees below the horizon
};

// The entry's facts by number (criterionEntry).
// "Babylonian", "Ibn Tariq", ...; Yallop's followed by "/SS", "/BT" or "/-5"
// for its application time; "Odeh" for 14, "Umm al-Qura" for 15 ...  Empty
// for other numbers.
std::string criterionShortName(Criterion criterion, YallopMoment yallopMoment);
// The line of the criterion menu, without the line end; empty for Odeh's
// and other numbers.
std::string_view criterionMenuLine(Criterion criterion);
// The verdict text of a class: Yallop's "A: Easily visible" ... or the
// others' "Should be visible", "Improbable", Odeh's "A: Visible by naked
// eye" ...; "Not visible" for 0; empty for a class the criterion does not give.
std::string_view visibilityClassText(Criterion criterion, VisibilityClass visibility);
// Whether a criterion is judged on the Sun and the Moon as seen from the
// place (0, 9 and above, 90 included) rather than from the Earth's centre.
bool criterionIsTopocentric(Criterion criterion);
// Whether the altitudes a criterion is judged on are refracted (9, 10, 11,
// 13, 90 and unknown codes; not Yallop's or Odeh's), whatever the user's
// refraction preference.  Its positions are topocentric or not by
// criterionIsTopocentric.
bool criterionRefractsAltitudes(Criterion criterion);
// The sunset a criterion is judged after: geometric (the Sun's centre
// without refraction) for criteria 1 to 6 and 8, apparent otherwise.
SunsetKind criterionSunsetKind(Criterion criterion);

// The quantities of one evening at one place at its sunset, under the
// position model of the criterion.
struct SightingQuantities {
    double moonAltitude = 0;            // h, degrees, the Moon's centre
    double moonAzimuth = 0;             // degrees
    double sunAltitude = 0;             // degrees, the Sun's centre
    double sunAzimuth = 0;              // degrees
    double relativeAzimuth = 0;         // DAZ, degrees: azimuthDifference
    double elongation = 0;              // ARCL, radians, geocentric
    double eveningSemiDiameter = 0;     // SD, radians: of the latest topocentric Moon of the evening
    double moonHorizontalParallax = 0;  // radians
    Real48 moonDistance;                // km
};

// DAZ: the plain absolute difference of two azimuths, not brought into
// 0..180 (359 and 1 give 358).
double azimuthDifference(double moonAzimuth, double sunAzimuth);

// One evening at one place as it is judged: the date, the place and the
// settings in force.  criterion is the preferences' one, or the one being
// judged (criterionEvening): it decides whether altitudes are refracted;
// sky.position.shift whether the positions are topocentric.
struct EveningContext {
    RiseSetContext sky;            // dayNumber (0h of the date), place, positions, time scale, sunsetKind
    Criterion criterion = 0;       // whose refraction rule the altitudes follow
    double deltaTHours = 0;        // TD - UT of the date: the Moon's age is counted in TD
    double newMoonDayNumber = 0;   // the conjunction the age is counted from, TD
    double rgoMinAltitude = 0;     // degrees, criteria 9 and 90
    double rgoMaxRelAzimuth = 0;   // degrees, criterion 9
    YallopMoment yallopMoment = YallopMoment::sunset;
    // The morning of the old crescent, mirrored: judged at sunrise, the
    // lag is sunrise minus moonrise and the best time 4/9 of it before
    // sunrise (Yallop's and Odeh's criteria; the maps).
    bool morning = false;
};

// The user's options an evening is judged under: the position model, the
// clock, the criterion and its parameters.  The defaults are the factory
// preferences'.
struct ObservingOptions {
    PositionModel position{.topocentric = true, .refraction = true, .temperature = 25, .pressure = 1010};
    SunsetKind sunsetKind = SunsetKind::apparent;  // of the user's own sunset; a criterion takes its own
    TimeMode timeMode = TimeMode::local;
    int summerTimeActive = 0;      // hours: 1 while the place keeps summer time, else 0
    Criterion criterion = ilyasCCriterion;
    YallopMoment yallopMoment = YallopMoment::sunset;
    double rgoMinAltitude = 10;    // degrees, criteria 9 and 90
    double rgoMaxRelAzimuth = 0.2; // degrees, criterion 9
};

// The evening of the working date at the current place under the user's own
// options (the shift as the topocentric option says).
EveningContext eveningContextOf(const Site& site, const ObservingOptions& options, const InstantTimes& times,
                                int workingYear, double newMoonDayNumber);

// The evening's sunset, or the morning's sunrise: UT and zone time hours.
double horizonEventUt(const EveningContext& evening, const SunRiseSet& sun);
double horizonEventZoneTime(const EveningContext& evening, const SunRiseSet& sun);

// The Moon's age in days at t UT hours after 0h of the evening's date.
double moonAgeAt(const EveningContext& evening, double t);

// The Moon's setting the evening is judged with, in the time scale of the
// date's moonset (moonset): its first setting after the sunset, on whichever
// day it falls (beyond 24 after the place's midnight), which is the date's
// moonset where that one follows the sunset; for a Moon already down at
// sunset, the date's moonset before it.  In the morning the mirror: the
// Moon's last rising before the sunrise, or the date's moonrise after it.
// None when the Moon, up at sunset, does not set within a day (moonStayAt),
// or, down, has no moonset of the date.
std::optional<double> eveningMoonset(const EveningContext& evening, const SunRiseSet& sunset,
                                     const MoonRiseSet& moonset);
// sunsetMoonsetLag: the evening's moonset minus sunset in hours, the sunset
// taken in the time scale of the moonset (sunsetUt in UT mode, zone time
// plus the summer hour otherwise); in the morning sunrise minus moonrise.
// Negative for a Moon that sets before the Sun.
std::optional<double> sunsetMoonsetLag(const EveningContext& evening, const SunRiseSet& sunset,
                                       const MoonRiseSet& moonset);
// The best time: sunset + 4/9 of the sunset-moonset lag, in the time scale
// of the sunset given (sunrise - 4/9 of the lag in the morning).
double bestTime(double sunset, double lag);
double bestTime(const EveningContext& evening, double horizonEvent, double lag);

struct CriterionVerdict {
    VisibilityClass visibility = 0;
    // Yallop's q whenever criterion 12 judged an evening with a sunset:
    // -999 when there is none (ARCV below 0, or no instant to apply it at).
    std::optional<Real48> yallopQ;
    // Odeh's V whenever criterion 14 found a best time.
    std::optional<double> odehV;
    // What Yallop's and Odeh's tests were given, where they were applied:
    // ARCV and ARCL in degrees, the crescent width in minutes of arc, and the
    // instant they were taken at (UT hours from 0h of the date).
    std::optional<double> arcv, arcl, crescentWidthMinutes, appliedUt;
    // sunsetMoonsetLag, hours, when Yallop's criterion at the best time or
    // Odeh's found it.
    std::optional<double> sunsetMoonsetLag;
    // The evening's sunset as the evaluation leaves it: criterion 12 (other
    // than at the Sun 5 degrees down) recomputes it with two passes.
    SunRiseSet sunset;
};

// The quantities of Yallop's test at its application time (evening.
// yallopMoment): positions geocentric and altitudes airless, the
// semi-diameter the evening's topocentric one.  Any moment other than the
// best time and the Sun 5 degrees down is taken as sunset.
struct YallopSighting {
    SunRiseSet sunset;                       // refreshed (two passes) unless at the Sun 5 degrees down
    std::optional<double> sunsetMoonsetLag;  // hours, at the best time
    // false: the moment does not occur on the date (no lag for the best
    // time: sunsetMoonsetLag; the Sun does not get 5 degrees down).
    bool applicable = false;
    double universalTime = 0;                // the instant, UT hours
    double arcv = 0;                         // degrees
    double arcl = 0;                         // degrees
    double semiDiameterMinutes = 0;          // minutes of arc
};
YallopSighting yallopSighting(const EveningContext& evening, const SunRiseSet& sunset,
                              const SightingQuantities& sighting);

// The quantities of Odeh's test at the best time (sunset, refreshed with two
// passes, + 4/9 of the lag): the topocentric airless ARCV, the topocentric
// elongation and crescent width.  Not applicable without a lag
// (sunsetMoonsetLag) or when the Moon sets before the Sun.
struct OdehSighting {
    SunRiseSet sunset;
    std::optional<double> sunsetMoonsetLag;  // hours
    bool applicable = false;
    double universalTime = 0;    // the best time, UT hours
    double arcv = 0;             // degrees
    double arcl = 0;             // degrees
    double widthMinutes = 0;     // minutes of arc
};
OdehSighting odehSighting(const EveningContext& evening, const SunRiseSet& sunset);

// Judges the evening by the criterion's function (CriterionEntry::judge).
// sunset and sighting are the evening's sunset of the kind the criterion
// requires and the quantities at it (computeSightingQuantities).  A Sun that does not set gives 0; so does
// an evening without a lag (sunsetMoonsetLag) for criteria 0, 1 and 7 and
// for Yallop at the best time, and a Sun that does not get 5 degrees down for Yallop at
// that moment.  13 and every unknown number give 0.
CriterionVerdict evaluateCriterion(Criterion criterion, double latitude, const EveningContext& evening,
                                   const SunRiseSet& sunset, const SightingQuantities& sighting);

// The boundary tests ("above" is strictly greater).
VisibilityClass testIbnTariq(double lagMinutes, double altitude);
VisibilityClass testFotheringham(double altitude, double relativeAzimuth);
VisibilityClass testMaunder(double altitude, double relativeAzimuth);
VisibilityClass testIndianSchoch(double altitude, double relativeAzimuth);
VisibilityClass testBruin(double altitude, double elongation, double semiDiameterMinutes);
VisibilityClass testIlyasA(double altitude, double elongation);
VisibilityClass testIlyasB(double latitude, double lagMinutes);
VisibilityClass testIlyasC(double altitude, double relativeAzimuth);
VisibilityClass testSaao(double lowerLimbAltitude, double relativeAzimuth);
VisibilityClass testShaukat(double lowerLimbAltitude, double elongation, double moonDistanceKm);

// Yallop's q-test on ARCV, ARCL (degrees) and the topocentric semi-diameter
// (minutes of arc): the class and yallopQ, which is -999 when ARCV is below 0.
// Readers take a q not above -99 as no q.
inline constexpr double noYallopQ = -999;
struct YallopVerdict {
    VisibilityClass visibility = 0;
    Real48 q = noYallopQ;
};
YallopVerdict testYallop(double arcv, double arcl, double semiDiameterMinutes);

// Odeh's V = ARCV - (7.1651 - 6.3226 W + 0.7319 W^2 - 0.1018 W^3) and its
// zone: 1 (A) V >= 5.65, 2 (B) V >= 2, 3 (C) V >= -0.96, else 0.
struct OdehVerdict {
    VisibilityClass visibility = 0;
    double v = 0;
};
OdehVerdict testOdeh(double arcv, double widthMinutes);
bool hasYallopQ(double q);

}  // namespace lunovis
