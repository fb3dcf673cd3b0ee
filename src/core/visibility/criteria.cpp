#include "visibility/criteria.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "astro/ephemeris_table.h"
#include "astro/moon.h"
#include "astro/sun.h"

namespace lunovis {
namespace {

// The criteria are written with this factor, a shade off 180 / pi.
constexpr double criteriaDegreesPerRadian = 57.2957795130823;
constexpr double radiansPerDegreeShaukat = 0.0174532925199433;
constexpr double bestTimeFraction = 0.444444444444444;  // 4/9 of the sunset-moonset lag
constexpr double moonRadiusRatio = 0.272481;
constexpr double yallopSunsetAltitude = -0.8333;        // the Sun's centre at apparent sunset
constexpr double yallopSunFiveDownAltitude = -5.0;

// The airless altitude (degrees) of a declination and right ascension
// (radians, converted with the criteria's factor) at t UT hours of the
// evening's date.
double airlessAltitude(const Place& place, const RiseSetContext& sky, double declination, double rightAscension,
                       double t) {
    return equatorialToHorizontal(place, sky.position, sky.dayNumber, declination * criteriaDegreesPerRadian,
                                  rightAscension * criteriaDegreesPerRadian, t + sky.place.timeZone / 15, -1)
        .altitude;
}

VisibilityClass visibleIf(bool visible) { return visible ? 1 : 0; }

// The sunset (sunrise) in the time scale of the Moon's times.
double horizonEventOnMoonClock(const EveningContext& evening, const SunRiseSet& sun) {
    if (evening.sky.timeMode == TimeMode::universal) return horizonEventUt(evening, sun);
    return horizonEventZoneTime(evening, sun) + evening.sky.summerTimeActive;
}

// The evening's moonset lag in minutes.
std::optional<double> moonsetLagMinutes(const EveningContext& evening, const SunRiseSet& sunset) {
    const std::optional<double> lag = sunsetMoonsetLag(evening, sunset, moonRiseSet(evening.sky));
    if (!lag) return std::nullopt;
    return *lag * 60;
}

// The verdict of a criterion judged at the evening's sunset: its class alone.
CriterionVerdict classVerdict(const SunsetEvening& e, VisibilityClass visibility) {
    CriterionVerdict verdict;
    verdict.visibility = visibility;
    verdict.sunset = e.sunset;
    return verdict;
}

// The lower limb's altitude, degrees.
double lowerLimbAltitude(const SightingQuantities& q) {
    return q.moonAltitude - q.eveningSemiDiameter * criteriaDegreesPerRadian;
}

// ---- each criterion's judgement of an evening ---------------------------

CriterionVerdict judgeBabylonian(const SunsetEvening& e) {
    if (!(moonAgeAt(e.evening, e.sunset.sunsetUt) > 1.0)) return classVerdict(e, 0);
    const std::optional<double> lag = moonsetLagMinutes(e.evening, e.sunset);
    return classVerdict(e, visibleIf(lag && *lag > 48));
}

CriterionVerdict judgeIbnTariq(const SunsetEvening& e) {
    const std::optional<double> lag = moonsetLagMinutes(e.evening, e.sunset);
    return classVerdict(e, lag ? testIbnTariq(*lag, e.quantities.moonAltitude) : 0);
}

CriterionVerdict judgeFotheringham(const SunsetEvening& e) {
    return classVerdict(e, testFotheringham(e.quantities.moonAltitude, e.quantities.relativeAzimuth));
}

CriterionVerdict judgeMaunder(const SunsetEvening& e) {
    return classVerdict(e, testMaunder(e.quantities.moonAltitude, e.quantities.relativeAzimuth));
}

CriterionVerdict judgeIndianSchoch(const SunsetEvening& e) {
    return classVerdict(e, testIndianSchoch(e.quantities.moonAltitude, e.quantities.relativeAzimuth));
}

// Bruin's semi-diameter is the geocentric one of the horizontal parallax.
CriterionVerdict judgeBruin(const SunsetEvening& e) {
    const SightingQuantities& q = e.quantities;
    const double semiDiameter =
        arcSin(moonRadiusRatio * std::sin(q.moonHorizontalParallax)) * criteriaDegreesPerRadian * 60;
    return classVerdict(e, testBruin(q.moonAltitude, q.elongation * criteriaDegreesPerRadian, semiDiameter));
}

CriterionVerdict judgeIlyasA(const SunsetEvening& e) {
    const double arcl = e.quantities.elongation * criteriaDegreesPerRadian;
    return classVerdict(e, arcl > 10.5 ? testIlyasA(e.quantities.moonAltitude, arcl) : 0);
}

CriterionVerdict judgeIlyasB(const SunsetEvening& e) {
    const std::optional<double> lag = moonsetLagMinutes(e.evening, e.sunset);
    return classVerdict(e, lag ? testIlyasB(e.latitude, *lag) : 0);
}

CriterionVerdict judgeIlyasC(const SunsetEvening& e) {
    return classVerdict(e, testIlyasC(e.quantities.moonAltitude, e.quantities.relativeAzimuth));
}

CriterionVerdict judgeRgo(const SunsetEvening& e) {
    return classVerdict(e, visibleIf(e.quantities.relativeAzimuth < e.evening.rgoMaxRelAzimuth &&
                                     e.quantities.moonAltitude > e.evening.rgoMinAltitude));
}

CriterionVerdict judgeRgoAltitudeOnly(const SunsetEvening& e) {
    return classVerdict(e, visibleIf(e.quantities.moonAltitude > e.evening.rgoMinAltitude));
}

CriterionVerdict judgeSaao(const SunsetEvening& e) {
    return classVerdict(e, testSaao(lowerLimbAltitude(e.quantities), e.quantities.relativeAzimuth));
}

CriterionVerdict judgeShaukat(const SunsetEvening& e) {
    const SightingQuantities& q = e.quantities;
    return classVerdict(e, testShaukat(lowerLimbAltitude(q), q.elongation * criteriaDegreesPerRadian, q.moonDistance));
}

CriterionVerdict judgeYallop(const SunsetEvening& e) {
    const YallopSighting yallop = yallopSighting(e.evening, e.sunset, e.quantities);
    CriterionVerdict verdict;
    verdict.sunset = yallop.sunset;
    verdict.sunsetMoonsetLag = yallop.sunsetMoonsetLag;
    verdict.yallopQ = Real48(noYallopQ);
    if (!yallop.applicable) return verdict;
    const YallopVerdict test = testYallop(yallop.arcv, yallop.arcl, yallop.semiDiameterMinutes);
    verdict.arcv = yallop.arcv;
    verdict.arcl = yallop.arcl;
    verdict.crescentWidthMinutes = yallop.semiDiameterMinutes * (1 - std::cos(yallop.arcl / criteriaDegreesPerRadian));
    verdict.appliedUt = yallop.universalTime;
    verdict.visibility = test.visibility;
    verdict.yallopQ = test.q;
    return verdict;
}

CriterionVerdict judgeOdeh(const SunsetEvening& e) {
    const OdehSighting odeh = odehSighting(e.evening, e.sunset);
    CriterionVerdict verdict;
    verdict.sunset = odeh.sunset;
    verdict.sunsetMoonsetLag = odeh.sunsetMoonsetLag;
    if (!odeh.applicable) return verdict;
    const OdehVerdict test = testOdeh(odeh.arcv, odeh.widthMinutes);
    verdict.arcv = odeh.arcv;
    verdict.arcl = odeh.arcl;
    verdict.crescentWidthMinutes = odeh.widthMinutes;
    verdict.appliedUt = odeh.universalTime;
    verdict.visibility = test.visibility;
    verdict.odehV = test.v;
    return verdict;
}

// ---- the rules of the calendars ------------------------------------------
// Each is met only after the conjunction: the Moon's age at the sunset is
// positive (an old Moon far from the Sun before it is no new crescent).

bool afterConjunction(const SunsetEvening& e) { return moonAgeAt(e.evening, e.sunset.sunsetUt) > 0; }

double elongationDegrees(const SunsetEvening& e) { return e.quantities.elongation * degreesPerRadian; }

// The Moon's altitude (its centre, degrees) and the elongation (degrees) at
// sunset at least the limits given.
bool altitudeAndElongation(const SunsetEvening& e, double altitude, double elongation) {
    return afterConjunction(e) && e.quantities.moonAltitude >= altitude && elongationDegrees(e) >= elongation;
}

// Umm al-Qura (Saudi Arabia, from 1423 AH; the rule as the King Abdulaziz
// City for Science and Technology states it for the official calendar): the
// geocentric conjunction before sunset and the Moon setting after the Sun
// (a Moon up at sunset that does not set within a day among them).
CriterionVerdict judgeUmmAlQura(const SunsetEvening& e) {
    const std::optional<double> lag = moonsetLagMinutes(e.evening, e.sunset);
    const bool setsAfter =
        lag ? *lag > 0 : moonStayAt(e.evening.sky, horizonEventOnMoonClock(e.evening, e.sunset), e.evening.morning).up;
    return classVerdict(e, visibleIf(afterConjunction(e) && setsAfter));
}

// Neo-MABIMS (the religious affairs ministers of Brunei, Indonesia,
// Malaysia and Singapore, adopted 2021 from their Jakarta recommendation of
// 2017; Indonesia from 1443 AH): at sunset the Moon's altitude at least 3
// degrees and the elongation at least 6.4 degrees.  As Indonesia's
// ministry computes them: the topocentric refracted altitude of the Moon's
// centre, the geocentric elongation.
constexpr double mabimsAltitude = 3, mabimsElongation = 6.4;
CriterionVerdict judgeMabims(const SunsetEvening& e) {
    return classVerdict(e, visibleIf(altitudeAndElongation(e, mabimsAltitude, mabimsElongation)));
}

// The unified international Hijri calendar (International Hijri Calendar
// Union Congress, Istanbul, 28-30 May 2016): at sunset the elongation 8
// degrees or more and the Moon's altitude 5 degrees or more.  One evening
// at one place is judged so; the calendar's search adds where and when
// (before 0h UT, and the exception of the Americas).
CriterionVerdict judgeUihc(const SunsetEvening& e) {
    return classVerdict(e, visibleIf(altitudeAndElongation(e, uihcMinAltitude, uihcMinElongation)));
}

// The Istanbul conference of 1978 on the beginning of the Hijri months:
// at sunset the Moon's altitude at least 5 degrees and the elongation at
// least 8.
constexpr double istanbul1978Altitude = 5, istanbul1978Elongation = 8;
CriterionVerdict judgeIstanbul1978(const SunsetEvening& e) {
    return classVerdict(e, visibleIf(altitudeAndElongation(e, istanbul1978Altitude, istanbul1978Elongation)));
}

// Danjon's limit (A. Danjon, "Jeunes et vieilles lunes", L'Astronomie 46,
// 1932): no crescent is seen closer to the Sun than 7 degrees; the
// elongation at sunset at least 7.
constexpr double danjonElongation = 7;
CriterionVerdict judgeDanjon(const SunsetEvening& e) {
    return classVerdict(e, visibleIf(afterConjunction(e) && elongationDegrees(e) >= danjonElongation));
}

// The Fiqh Council of North America (2006): the month begins on the next
// day when the geocentric conjunction falls before 12:00 UT of the date;
// the same everywhere.
constexpr double fcnaConjunctionHour = 12;  // UT
CriterionVerdict judgeFcna(const SunsetEvening& e) {
    return classVerdict(e, visibleIf(moonAgeAt(e.evening, fcnaConjunctionHour) > 0));
}

// The Sacred Mosque, Mecca, at the sea-level horizon.
constexpr CriterionSite mecca = {.name = "Mecca", .latitude = 21.4225, .longitude = 39.8262, .timeZoneHours = 3,
                                 .zone = "Asia/Riyadh"};

// ---- the table ----------------------------------------------------------

constexpr std::string_view notVisible = plainClassTexts[0];
constexpr std::string_view yallopA = "A: Easily visible", yallopB = "B: Visible if conditions perfect",
                           yallopC = "C: May need optical aid to find moon",
                           yallopD = "D: Visible with optical aid only";
constexpr std::array<std::string_view, 5> yallopClassTexts = {notVisible, yallopA, yallopB, yallopC, yallopD};
constexpr std::array<CriterionZone, 6> yallopZones = {{{'A', 1, yallopA},
                                                       {'B', 2, yallopB},
                                                       {'C', 3, yallopC},
                                                       {'D', 4, yallopD},
                                                       {'E', 0, "E: Not visible with a telescope"},
                                                       {'F', 0, "F: Not visible, below the Danjon limit"}}};
constexpr std::string_view odehA = "A: Visible by naked eye",
                           odehB = "B: Visible by optical aid, could be seen by naked eye",
                           odehC = "C: Visible by optical aid only";
constexpr std::array<std::string_view, 4> odehClassTexts = {notVisible, odehA, odehB, odehC};
constexpr std::array<CriterionZone, 4> odehZones = {
    {{'A', 1, odehA}, {'B', 2, odehB}, {'C', 3, odehC}, {'D', 0, "D: Not visible even with optical aid"}}};
constexpr std::array<CriterionZone, 3> saaoZones = {
    {{'A', 1, "A: Should be visible"}, {'B', 2, "B: Improbable"}, {'N', 0, "Not visible by the criterion"}}};

namespace on = judgedOn;

// The short names and the lines of the preferences screens are written
// exactly so, the missing closing parentheses and the blank after "NYI"
// included.
constexpr std::array<CriterionEntry, 21> criteria = {{
    {.number = babylonianCriterion, .word = "babylonian", .shortName = "Babylonian",
     .menuLine = " 0 (Babylonian........Age>24h,Lag>48m)",
     .choiceLine = " 0. Babylonian....................Age>24 hrs & Lag>48 mins",
     .topocentric = true, .refracted = false, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::lag,
     .judge = judgeBabylonian},
    {.number = ibnTariqCriterion, .word = "ibn-tariq", .shortName = "Ibn Tariq",
     .menuLine = " 1 (Ibn Tariq.........[Alt, Lag]",
     .choiceLine = " 1. Ibn Tariq.....................[Alt, Lag]",
     .topocentric = false, .refracted = false, .sunsetKind = SunsetKind::geometric,
     .judgedOn = on::altitude | on::lag,
     .judge = judgeIbnTariq},
    {.number = fotheringhamCriterion, .word = "fotheringham", .shortName = "Fotheringham",
     .menuLine = " 2 (Fotheringham......[Alt, Rel Azi])",
     .choiceLine = " 2. Fotheringham..................[Alt, Rel Azi]",
     .topocentric = false, .refracted = false, .sunsetKind = SunsetKind::geometric,
     .judgedOn = on::altitude | on::azimuths,
     .judge = judgeFotheringham},
    {.number = maunderCriterion, .word = "maunder", .shortName = "Maunder",
     .menuLine = " 3 (Maunder...........[Alt, Rel Azi])",
     .choiceLine = " 3. Maunder.......................[Alt, Rel Azi]",
     .topocentric = false, .refracted = false, .sunsetKind = SunsetKind::geometric,
     .judgedOn = on::altitude | on::azimuths,
     .judge = judgeMaunder},
    {.number = indianSchochCriterion, .word = "indian-schoch", .shortName = "Indian/Schoch",
     .menuLine = " 4 (Indian/Schoch.....[Alt, Rel Azi])",
     .choiceLine = " 4. Indian/Schoch.................[Alt, Rel Azi]",
     .topocentric = false, .refracted = false, .sunsetKind = SunsetKind::geometric,
     .judgedOn = on::altitude | on::azimuths,
     .judge = judgeIndianSchoch},
    {.number = bruinCriterion, .word = "bruin", .shortName = "Bruin",
     .menuLine = " 5 (Bruin.............[Alt, Crescent width]",
     .choiceLine = " 5. Bruin.........................[Alt, Crescent width]",
     .topocentric = false, .refracted = false, .sunsetKind = SunsetKind::geometric,
     .judgedOn = on::altitude | on::elongation | on::parallaxSemiDiameter,
     .judge = judgeBruin},
    {.number = ilyasACriterion, .word = "ilyas-a", .shortName = "Ilyas_A",
     .menuLine = " 6 (Ilyas_A...........[Alt, Elong])",
     .choiceLine = " 6. Ilyas_A.......................[Alt, Elong]",
     .topocentric = false, .refracted = false, .sunsetKind = SunsetKind::geometric,
     .judgedOn = on::altitude | on::elongation,
     .judge = judgeIlyasA},
    {.number = ilyasBCriterion, .word = "ilyas-b", .shortName = "Ilyas_B",
     .menuLine = " 7 (Ilyas_B...........[Lag, Lat])",
     .choiceLine = " 7. Ilyas_B.......................[Lag, Latitude]",
     .topocentric = false, .refracted = false, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::lag,
     .judge = judgeIlyasB},
    {.number = ilyasCCriterion, .word = "ilyas-c", .shortName = "Ilyas_C",
     .menuLine = " 8 (Ilyas_C...........[Alt, Rel Azi])",
     .choiceLine = " 8. Ilyas_C.......................[Alt, Rel Azi]",
     .topocentric = false, .refracted = false, .sunsetKind = SunsetKind::geometric,
     .judgedOn = on::altitude | on::azimuths,
     .judge = judgeIlyasC},
    // Judged here with the relative azimuth, as the global scan judges it;
    // one evening at one place is judged on the altitude alone (90).
    {.number = rgoCriterion, .word = "rgo-67", .shortName = "RGO 67",
     .menuLine = " 9 (RGO 67............[Alt, (Rel Azi)])",
     .choiceLine = " 9. RGO 67........................[Alt, (Rel Azi)]",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::altitude | on::azimuths,
     .judge = judgeRgo},
    {.number = saaoCriterion, .word = "saao", .shortName = "SAAO",
     .menuLine = " 10 (SAAO.............[Alt, Rel Azi])",
     .choiceLine = "10. SAAO..........................[Alt, Rel Azi]",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::altitude | on::azimuths | on::semiDiameter,
     .zones = saaoZones,
     .judge = judgeSaao},
    {.number = shaukatCriterion, .word = "shaukat", .shortName = "Shaukat",
     .menuLine = " 11 (Shaukat..........[Alt, Crescent width])",
     .choiceLine = "11. Shaukat.......................[Alt, Crescent Width]",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::altitude | on::elongation | on::semiDiameter | on::distance,
     .judge = judgeShaukat},
    {.number = yallopCriterion, .word = "yallop", .shortName = "Yallop",
     .menuLine = " 12 (Yallop...........[Alt, Crescent width])",
     .choiceLine = "12. Yallop 1997-8.................[Alt, Crescent Width]",
     .topocentric = true, .refracted = false, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::semiDiameter | on::lag | on::ownInstant,
     .quantity = CriterionQuantity::yallopQ, .classTexts = yallopClassTexts, .nakedEyeClasses = 2,
     .zones = yallopZones, .zoneLimits = boundary::yallopQLimits, .morning = true,
     .judge = judgeYallop},
    {.number = schaeferCriterion, .word = "schaefer", .shortName = "Schaefer",
     .menuLine = " 13 (Schaefer 1988....NYI ",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent},
    // Odeh 2006, judged at the best time on the topocentric airless ARCV
    // and crescent width: a criterion of the commands, not of the preferences.
    {.number = odehCriterion, .word = "odeh", .shortName = "Odeh",
     .topocentric = true, .refracted = false, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::lag | on::ownInstant,
     .quantity = CriterionQuantity::odehV, .classTexts = odehClassTexts, .nakedEyeClasses = 2,
     .zones = odehZones, .zoneLimits = boundary::odehZoneLimits, .morning = true,
     .judge = judgeOdeh},
    // The rules of the calendars: the Sun and the Moon as seen from the
    // place with refraction, after the apparent sunset (the Moon's centre;
    // the elongation is geocentric, as SightingQuantities has it).
    {.number = ummAlQuraCriterion, .word = "umm-al-qura", .shortName = "Umm al-Qura",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::lag,
     .classTexts = ruleClassTexts, .zones = ruleZones,
     .scope = CriterionScope::fixedPlace, .site = &mecca,
     .judge = judgeUmmAlQura},
    {.number = mabimsCriterion, .word = "mabims", .shortName = "MABIMS",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::altitude | on::elongation,
     .classTexts = ruleClassTexts, .zones = ruleZones,
     .scope = CriterionScope::country, .country = "ID",
     .judge = judgeMabims},
    {.number = uihcCriterion, .word = "uihc", .shortName = "UIHC",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::altitude | on::elongation,
     .classTexts = ruleClassTexts, .zones = ruleZones,
     .scope = CriterionScope::globe,
     .judge = judgeUihc},
    {.number = istanbul1978Criterion, .word = "istanbul-1978", .shortName = "Istanbul 1978",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::altitude | on::elongation,
     .classTexts = ruleClassTexts, .zones = ruleZones,
     .judge = judgeIstanbul1978},
    {.number = danjonCriterion, .word = "danjon", .shortName = "Danjon",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .judgedOn = on::elongation,
     .classTexts = ruleClassTexts, .zones = ruleZones,
     .judge = judgeDanjon},
    {.number = fcnaCriterion, .word = "fcna", .shortName = "FCNA",
     .topocentric = true, .refracted = true, .sunsetKind = SunsetKind::apparent,
     .classTexts = ruleClassTexts, .zones = ruleZones,
     .scope = CriterionScope::globe,
     .judge = judgeFcna},
}};

static_assert([] {
    for (std::size_t i = 0; i < criteria.size(); ++i)
        if (criteria[i].number != i) return false;
    return true;
}(), "the table is indexed by the criterion's number");

// RGO 67 on the Moon's altitude alone: named nowhere, judged for 9 where
// one evening at one place is judged (placeVerdictCriterion).
constexpr CriterionEntry rgoAltitudeOnly = {.number = rgoAltitudeOnlyCriterion, .topocentric = true,
                                            .refracted = true, .sunsetKind = SunsetKind::apparent, .judgedOn = on::altitude,
                                            .judge = judgeRgoAltitudeOnly};
// Any other number: never judged.
constexpr CriterionEntry unknownCriterion = {};

}  // namespace

std::span<const CriterionEntry> criterionTable() { return criteria; }

const CriterionEntry& criterionEntry(Criterion criterion) {
    if (criterion < criteria.size()) return criteria[criterion];
    return criterion == rgoAltitudeOnlyCriterion ? rgoAltitudeOnly : unknownCriterion;
}

std::string criterionShortName(Criterion criterion, YallopMoment yallopMoment) {
    std::string name(criterionEntry(criterion).shortName);
    if (criterion == yallopCriterion) {
        if (yallopMoment == YallopMoment::sunset) name += "/SS";
        if (yallopMoment == YallopMoment::bestTime) name += "/BT";
        if (yallopMoment == YallopMoment::sunFiveDown) name += "/-5";
    }
    return name;
}

bool seenByNakedEye(const CriterionEntry& criterion, VisibilityClass visibility) {
    return visibility >= 1 && visibility <= criterion.nakedEyeClasses;
}

std::string_view criterionMenuLine(Criterion criterion) { return criterionEntry(criterion).menuLine; }

std::optional<Criterion> criterionOfWord(std::string_view text) {
    const auto sameWord = [&](std::string_view word) {
        return std::equal(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        });
    };
    for (const CriterionEntry& entry : criteria)
        if (entry.judged() && (sameWord(entry.word) || text == std::to_string(entry.number))) return entry.number;
    return std::nullopt;
}

std::string judgedCriteriaText() {
    std::string text;
    for (const CriterionEntry& entry : criteria)
        if (entry.judged())
            text.append(text.empty() ? "" : ", ").append(std::to_string(entry.number)).append(" ").append(entry.word);
    return text;
}

std::size_t criterionZoneIndex(const CriterionEntry& criterion, VisibilityClass visibility,
                               std::optional<double> quantity) {
    const auto& zones = criterion.zones;
    const std::size_t classes = static_cast<std::size_t>(
        std::count_if(zones.begin(), zones.end(), [](const CriterionZone& z) { return z.visibility > 0; }));
    if (visibility > 0) return std::min<std::size_t>(visibility, classes) - 1;
    for (std::size_t k = classes; k + 1 < zones.size(); ++k)
        if (quantity && k < criterion.zoneLimits.size() && *quantity > criterion.zoneLimits[k]) return k;
    return zones.size() - 1;
}

Criterion placeVerdictCriterion(Criterion criterion) {
    return criterion == rgoCriterion ? rgoAltitudeOnlyCriterion : criterion;
}

std::string_view visibilityClassText(Criterion criterion, VisibilityClass visibility) {
    const auto& texts = criterionEntry(criterion).classTexts;
    return visibility < texts.size() ? texts[visibility] : "";
}

bool criterionIsTopocentric(Criterion criterion) { return criterionEntry(criterion).topocentric; }

bool criterionRefractsAltitudes(Criterion criterion) { return criterionEntry(criterion).refracted; }

SunsetKind criterionSunsetKind(Criterion criterion) { return criterionEntry(criterion).sunsetKind; }

double azimuthDifference(double moonAzimuth, double sunAzimuth) { return std::fabs(sunAzimuth - moonAzimuth); }

EveningContext eveningContextOf(const Site& site, const ObservingOptions& options, const InstantTimes& times,
                                int workingYear, double newMoonDayNumber) {
    EveningContext evening;
    evening.sky.dayNumber = times.dayNumber;
    evening.sky.place = placeOf(site);
    evening.sky.position = positionSettingsOf(options.position, workingYear);
    evening.criterion = options.criterion;
    evening.sky.timeMode = options.timeMode;
    evening.sky.summerTimeActive = options.summerTimeActive;
    evening.sky.sunsetKind = options.sunsetKind;
    evening.deltaTHours = times.deltaTHours;
    evening.newMoonDayNumber = newMoonDayNumber;
    evening.rgoMinAltitude = options.rgoMinAltitude;
    evening.rgoMaxRelAzimuth = options.rgoMaxRelAzimuth;
    evening.yallopMoment = options.yallopMoment;
    return evening;
}

double moonAgeAt(const EveningContext& evening, double t) {
    InstantTimes times;
    times.dayNumber = evening.sky.dayNumber;
    times.deltaTHours = evening.deltaTHours;
    return moonAgeDays(t, times, evening.newMoonDayNumber);
}

double horizonEventUt(const EveningContext& evening, const SunRiseSet& sun) {
    return evening.morning ? double(sun.sunriseUt) : sun.sunsetUt;
}

double horizonEventZoneTime(const EveningContext& evening, const SunRiseSet& sun) {
    return evening.morning ? sun.sunriseZoneTime : sun.sunsetZoneTime;
}


std::optional<double> eveningMoonset(const EveningContext& evening, const SunRiseSet& sunset,
                                     const MoonRiseSet& moonset) {
    const double sunTime = horizonEventOnMoonClock(evening, sunset);
    const bool morning = evening.morning;
    const bool dated = moonset.moonStatus == risesAndSets && (morning ? moonset.risesNextDay : moonset.setsNextDay) == 0;
    const double datedTime = morning ? moonset.moonriseTime : moonset.moonsetTime;
    // The date's own event on the Moon's side of the Sun's is the evening's.
    if (dated && (morning ? datedTime < sunTime : datedTime > sunTime)) return datedTime;
    // The Moon up at the Sun's event: the end of its stay, if any, on
    // whichever day; down: the date's event on the other side.
    const MoonStay stay = moonStayAt(evening.sky, sunTime, morning);
    if (stay.up) return stay.end;
    if (moonset.moonStatus == risesAndSets && (morning ? datedTime >= sunTime : datedTime <= sunTime)) return datedTime;
    return std::nullopt;
}

std::optional<double> sunsetMoonsetLag(const EveningContext& evening, const SunRiseSet& sunset,
                                       const MoonRiseSet& moonset) {
    const std::optional<double> moon = eveningMoonset(evening, sunset, moonset);
    if (!moon) return std::nullopt;
    const double sunTime = horizonEventOnMoonClock(evening, sunset);
    return evening.morning ? sunTime - *moon : *moon - sunTime;
}

double bestTime(double sunset, double lag) { return sunset + bestTimeFraction * lag; }

double bestTime(const EveningContext& evening, double horizonEvent, double lag) {
    return bestTime(horizonEvent, evening.morning ? -lag : lag);
}

YallopSighting yallopSighting(const EveningContext& evening, const SunRiseSet& sunset,
                              const SightingQuantities& sighting) {
    const RiseSetContext& sky = evening.sky;
    const double zoneHours = sky.place.timeZone / 15;
    YallopSighting yallop;
    yallop.sunset = sunset;
    yallop.semiDiameterMinutes = sighting.eveningSemiDiameter * criteriaDegreesPerRadian * 60;

    double t = 0;  // UT hours
    double sunAltitude = yallopSunsetAltitude;
    if (evening.yallopMoment == YallopMoment::sunFiveDown) {
        if (evening.morning) return yallop;  // the Sun 5 degrees down is an evening's
        const SunDepression fiveDown = sunDepressionTime(sky, 1);
        if (fiveDown.status != risesAndSets) return yallop;
        t = fiveDown.zoneTime - zoneHours;
        sunAltitude = yallopSunFiveDownAltitude;
    } else {
        yallop.sunset = sunRiseSet(sky, 2, sunset);
        if (yallop.sunset.sunStatus != risesAndSets) return yallop;
        t = horizonEventUt(evening, yallop.sunset);
        if (evening.yallopMoment == YallopMoment::bestTime) {
            const std::optional<double> lag = sunsetMoonsetLag(evening, yallop.sunset, moonRiseSet(sky));
            if (!lag) return yallop;
            yallop.sunsetMoonsetLag = lag;
            t = bestTime(evening, t, *lag);
        }
    }
    yallop.applicable = true;
    yallop.universalTime = t;

    Place place = sky.place;
    const DateFrame frame = dateFrameOf(sky.position, sky.dayNumber);
    // Yallop's places are geocentric: they are not shifted to the observer.
    PositionSettings geocentric = sky.position;
    geocentric.shift = ObserverShift::geocentric;
    const SunAndMoon bodies = sunAndMoonOf(sky.position, sky.dayNumber, t);
    const EquatorialPosition sun = sunEquatorial(frame, place, geocentric, bodies.sun, t);
    const double sunRa = sun.geocentricRightAscension;
    const double sunDec = sun.geocentricDeclination;
    if (evening.yallopMoment == YallopMoment::bestTime) {
        sunAltitude = airlessAltitude(place, sky, sunDec, sunRa, t);
        // The Moon follows at the latitude the Sun's altitude was taken at.
        place.latitude = poleSafeLatitude(place.latitude);
    }
    const EquatorialPosition moon = moonEquatorial(frame, place, geocentric, bodies.moon, t);
    const double moonRa = moon.geocentricRightAscension;
    const double moonDec = moon.geocentricDeclination;
    yallop.arcl = moonSunElongation(moonDec, moonRa, sunDec, sunRa) * criteriaDegreesPerRadian;
    yallop.arcv = airlessAltitude(place, sky, moonDec, moonRa, t) - sunAltitude;
    return yallop;
}

OdehSighting odehSighting(const EveningContext& evening, const SunRiseSet& sunset) {
    const RiseSetContext& sky = evening.sky;
    OdehSighting odeh;
    odeh.sunset = sunRiseSet(sky, 2, sunset);
    if (odeh.sunset.sunStatus != risesAndSets) return odeh;
    const std::optional<double> lag = sunsetMoonsetLag(evening, odeh.sunset, moonRiseSet(sky));
    if (!lag) return odeh;
    odeh.sunsetMoonsetLag = lag;
    if (!(*lag > 0)) return odeh;
    odeh.applicable = true;
    const double t = bestTime(evening, horizonEventUt(evening, odeh.sunset), *lag);
    odeh.universalTime = t;

    // Topocentric places (the evening's position model), airless altitudes.
    Place place = sky.place;
    const DateFrame frame = dateFrameOf(sky.position, sky.dayNumber);
    const SunAndMoon bodies = sunAndMoonOf(sky.position, sky.dayNumber, t);
    const EquatorialPosition sun = sunEquatorial(frame, place, sky.position, bodies.sun, t);
    const double sunRa = sun.rightAscension;
    const double sunDec = sun.declination;
    const double sunAltitude = airlessAltitude(place, sky, sunDec, sunRa, t);
    // The Moon follows at the latitude the Sun's altitude was taken at.
    place.latitude = poleSafeLatitude(place.latitude);
    const MoonPosition& moonPosition = bodies.moon;
    const EquatorialPosition moon = moonEquatorial(frame, place, sky.position, moonPosition, t);
    const double moonRa = moon.rightAscension;
    const double moonDec = moon.declination;
    const double semiDiameter = topocentricInForce(sky.position)
                                  ? moon.moonSemiDiameter
                                  : arcSin(moonRadiusRatio * std::sin(moonPosition.horizontalParallax));
    const double arcl = moonSunElongation(moonDec, moonRa, sunDec, sunRa);
    odeh.arcl = arcl * criteriaDegreesPerRadian;
    odeh.widthMinutes = semiDiameter * criteriaDegreesPerRadian * 60 * (1 - std::cos(arcl));
    odeh.arcv = airlessAltitude(place, sky, moonDec, moonRa, t) - sunAltitude;
    return odeh;
}

CriterionVerdict evaluateCriterion(Criterion criterion, double latitude, const EveningContext& evening,
                                   const SunRiseSet& sunset, const SightingQuantities& sighting) {
    const CriterionJudge judge = criterionEntry(criterion).judge;
    if (sunset.sunStatus != risesAndSets || !judge) {
        CriterionVerdict verdict;
        verdict.sunset = sunset;
        return verdict;
    }
    return judge({latitude, evening, sunset, sighting});
}

VisibilityClass testIbnTariq(double lagMinutes, double altitude) {
    return visibleIf(lagMinutes >= 40 && altitude >= 11.25 && altitude > 33.75 - 0.46875 * lagMinutes);
}

VisibilityClass testFotheringham(double altitude, double relativeAzimuth) {
    if (altitude < 7) return 0;
    if (relativeAzimuth > 23 && altitude >= 7.7) return 1;
    return visibleIf(altitude > boundary::polynomial(boundary::fotheringham, relativeAzimuth));
}

VisibilityClass testMaunder(double altitude, double relativeAzimuth) {
    if (altitude < 3) return 0;
    if (relativeAzimuth > 20 && altitude >= 6) return 1;
    return visibleIf(altitude > boundary::polynomial(boundary::maunder, relativeAzimuth));
}

VisibilityClass testIndianSchoch(double altitude, double relativeAzimuth) {
    if (relativeAzimuth > 20 && altitude >= 6.2) return 1;
    if (altitude < 3) return 0;
    return visibleIf(altitude > boundary::polynomial(boundary::indianSchoch, relativeAzimuth));
}

VisibilityClass testBruin(double altitude, double elongation, double semiDiameterMinutes) {
    if (altitude < 4.1) return 0;
    const double width = semiDiameterMinutes * (1 - std::cos(elongation / criteriaDegreesPerRadian));
    if (width < 0.25) return 0;
    return visibleIf(altitude > boundary::polynomial(boundary::bruin, width));
}

VisibilityClass testIlyasA(double altitude, double elongation) {
    if (altitude < 4) return 0;
    return visibleIf(altitude > boundary::polynomial(boundary::ilyasA, elongation));
}

VisibilityClass testIlyasB(double latitude, double lagMinutes) {
    return visibleIf(lagMinutes > boundary::polynomial(boundary::ilyasB, std::fabs(latitude)));
}

VisibilityClass testIlyasC(double altitude, double relativeAzimuth) {
    if (altitude < 4) return 0;
    if (relativeAzimuth > 50) return 1;
    return visibleIf(altitude > boundary::polynomial(boundary::ilyasC, relativeAzimuth));
}

VisibilityClass testSaao(double lowerLimbAltitude, double relativeAzimuth) {
    const double lower = boundary::polynomial(boundary::saaoLower, relativeAzimuth);
    const double upper = boundary::polynomial(boundary::saaoUpper, relativeAzimuth);
    const double h = lowerLimbAltitude;
    VisibilityClass result = 0;
    if (h > upper) result = 1;
    if (h > lower && h < upper) result = 2;
    if (relativeAzimuth > 25) {
        if (h > 2.5) result = 1;
        if (h > 1.0 && h < 2.5) result = 2;
    }
    return result;
}

VisibilityClass testShaukat(double lowerLimbAltitude, double elongation, double moonDistanceKm) {
    const double s = arcSin(8115.8 / moonDistanceKm);
    const double width = 15.76 * (1 - std::cos(elongation * radiansPerDegreeShaukat - s));
    if (lowerLimbAltitude <= 3.4) return 0;
    return visibleIf(lowerLimbAltitude / 12.7 + width / 1.2 > 1);
}

YallopVerdict testYallop(double arcv, double arcl, double semiDiameterMinutes) {
    YallopVerdict verdict;
    if (arcv < 0) return verdict;
    const double width = semiDiameterMinutes * (1 - std::cos(arcl / criteriaDegreesPerRadian));
    const double p = boundary::polynomial(boundary::yallopWidthTerm, width);
    verdict.q = (arcv - (p + 11.8371)) / 10;
    const auto& line = boundary::yallopClassLines;
    if (arcv > p + line[0]) verdict.visibility = 1;
    else if (arcv > p + line[1]) verdict.visibility = 2;
    else if (arcv > p + line[2]) verdict.visibility = 3;
    else if (arcv >= p + line[3]) verdict.visibility = 4;
    return verdict;
}

bool hasYallopQ(double q) { return q > -99; }

OdehVerdict testOdeh(double arcv, double widthMinutes) {
    OdehVerdict verdict;
    verdict.v = arcv - boundary::polynomial(boundary::odehArcv, widthMinutes);
    const auto& limit = boundary::odehZoneLimits;
    if (verdict.v >= limit[0]) verdict.visibility = 1;
    else if (verdict.v >= limit[1]) verdict.visibility = 2;
    else if (verdict.v >= limit[2]) verdict.visibility = 3;
    return verdict;
}

}  // namespace lunovis
