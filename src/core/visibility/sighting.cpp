#include "visibility/sighting.h"

#include "astro/appearance.h"
#include "astro/coordinates.h"
#include "astro/ephemeris_table.h"
#include "astro/moon.h"
#include "astro/sun.h"
#include "base/text_format.h"

namespace lunovis {

EveningInstant eveningInstantAt(const EveningContext& evening, double t) {
    const RiseSetContext& sky = evening.sky;
    const DateFrame frame = dateFrameOf(sky.position, sky.dayNumber);
    const MoonPosition moon = moonPositionOf(sky.position, sky.dayNumber, t);
    const EquatorialPosition moonPlace = moonEquatorial(frame, sky.place, sky.position, moon, t);

    EveningInstant instant;
    instant.moonDeclination = moonPlace.declination;
    instant.moonRightAscension = moonPlace.rightAscension;
    instant.moonSemiDiameter = moonSemiDiameter(moon, moonPlace, sky.position);
    instant.moonDistance = moon.distanceKm;

    // The Sun's place and the phase, as the Moon's appearance gives them.
    InstantTimes times;
    times.dayNumber = sky.dayNumber;
    times.universalTime = t;
    times.zoneTime = t + sky.place.timeZone / 15;
    MoonSunState appearance;
    appearance.moonDeclination = instant.moonDeclination;
    appearance.moonRightAscension = instant.moonRightAscension;
    appearance = moonAppearance(appearance, moon, frame, sky.place, sky.position, times);
    instant.sunDeclination = appearance.sunDeclination;
    instant.sunRightAscension = appearance.sunRightAscension;
    instant.phaseAngle = appearance.phaseAngle;
    instant.illuminatedFraction = appearance.illuminatedFraction;

    instant.elongation = moonSunElongation(instant.moonDeclination, instant.moonRightAscension,
                                           instant.sunDeclination, instant.sunRightAscension);
    instant.moonAge = moonAgeAt(evening, t);
    return instant;
}

EveningSighting computeSightingQuantities(const EveningContext& evening, bool recomputeSunset,
                                          const EveningSighting& previous) {
    const RiseSetContext& sky = evening.sky;
    EveningSighting result = previous;
    if (recomputeSunset) result.sunset = sunRiseSet(sky, 1, previous.sunset);
    if (result.sunset.sunStatus != risesAndSets) return result;
    const double t = horizonEventUt(evening, result.sunset);
    SightingQuantities& q = result.quantities;

    const DateFrame frame = dateFrameOf(sky.position, sky.dayNumber);
    const SunAndMoon bodies = sunAndMoonOf(sky.position, sky.dayNumber, t);
    const EquatorialPosition sun = sunEquatorial(frame, sky.place, sky.position, bodies.sun, t);

    const MoonPosition& moonPosition = bodies.moon;
    q.moonDistance = moonPosition.distanceKm;
    q.moonHorizontalParallax = moonPosition.horizontalParallax;
    const EquatorialPosition moon = moonEquatorial(frame, sky.place, sky.position, moonPosition, t);
    if (topocentricInForce(sky.position)) q.eveningSemiDiameter = moon.moonSemiDiameter;
    q.elongation = moonSunElongation(moon.geocentricDeclination, moon.geocentricRightAscension,
                                     sun.geocentricDeclination, sun.geocentricRightAscension);

    const int refraction = criterionRefractsAltitudes(evening.criterion) ? 1 : -1;
    const double zoneTime = horizonEventZoneTime(evening, result.sunset);
    const HorizontalPosition moonPlace = horizontalOf(sky.place, sky.position, sky.dayNumber, moon.declination,
                                                      moon.rightAscension, zoneTime, refraction);
    const HorizontalPosition sunPlace = horizontalOf(sky.place, sky.position, sky.dayNumber, sun.declination,
                                                     sun.rightAscension, zoneTime, refraction);
    q.moonAltitude = moonPlace.altitude;
    q.moonAzimuth = moonPlace.azimuth;
    q.sunAltitude = sunPlace.altitude;
    q.sunAzimuth = sunPlace.azimuth;
    q.relativeAzimuth = azimuthDifference(q.moonAzimuth, q.sunAzimuth);
    return result;
}

EveningContext criterionEvening(Criterion criterion, EveningContext evening) {
    evening.sky.sunsetKind = criterionSunsetKind(criterion);
    evening.criterion = criterion;
    evening.sky.position.shift = criterionIsTopocentric(criterion) ? ObserverShift::topocentric : ObserverShift::geocentric;
    return evening;
}

CriterionVerdict judgeEvening(Criterion criterion, double latitude, EveningContext evening) {
    // The criterion's settings live in this copy only: the caller's
    // sunsetKind, criterion and shift are left as they were.
    evening = criterionEvening(criterion, evening);
    const EveningSighting sighting = computeSightingQuantities(evening, true);
    return evaluateCriterion(criterion, latitude, evening, sighting.sunset, sighting.quantities);
}

EveningSummary computeEveningSummary(const EveningContext& evening, const SunRiseSet& sunset,
                                     const EveningSummary& previous) {
    if (sunset.sunStatus != risesAndSets) return previous;
    const RiseSetContext& sky = evening.sky;
    EveningSummary summary = previous;
    summary.atSunset = eveningInstantAt(evening, sunset.sunsetZoneTime - sky.place.timeZone / 15);

    const EveningInstant& s = summary.atSunset;
    const HorizontalPosition moonPlace = horizontalOf(sky.place, sky.position, sky.dayNumber, s.moonDeclination,
                                                      s.moonRightAscension, sunset.sunsetZoneTime, 0);
    const HorizontalPosition sunPlace = horizontalOf(sky.place, sky.position, sky.dayNumber, s.sunDeclination,
                                                     s.sunRightAscension, sunset.sunsetZoneTime, 0);
    summary.moonAltitude = moonPlace.altitude;
    summary.moonAzimuth = moonPlace.azimuth;
    summary.sunAltitude = sunPlace.altitude;
    summary.sunAzimuth = sunPlace.azimuth;
    summary.relativeAzimuth = azimuthDifference(summary.moonAzimuth, summary.sunAzimuth);

    summary.sunFiveDown = sunDepressionTime(sky, 2);
    if (summary.sunFiveDown.status == risesAndSets)
        summary.atSunFiveDown = eveningInstantAt(evening, summary.sunFiveDown.zoneTime - sky.place.timeZone / 15);
    return summary;
}

NewMoonVerdict newMoonVerdict(Criterion criterion, const EveningContext& evening, double ageAtSunset) {
    const Criterion judged = placeVerdictCriterion(criterion);
    const CriterionVerdict verdict = judgeEvening(judged, evening.sky.place.latitude, evening);
    const bool yallop = criterion == yallopCriterion;
    const double q = verdict.yallopQ.value_or(noYallopQ);
    const std::string qCompletion = ",q" + fixedText(q, 0, 3) + ")";

    NewMoonVerdict result;
    result.visibility = verdict.visibility;
    if (verdict.visibility > 0 && ageAtSunset > 0 && ageAtSunset <= newMoonAgeLimit) {
        result.text = visibilityClassText(criterion, verdict.visibility);
        result.classText = true;
        if (yallop) {
            result.labelCompletion = qCompletion;
            result.yallopQ = q;
        }
    } else if (ageAtSunset > newMoonAgeLimit || ageAtSunset < 0) {
        result.text = "Moon not new";
    } else {
        result.text = visibilityClassText(criterion, 0);  // "Not visible"; a calendar rule's "Not met"
        if (yallop && hasYallopQ(q)) {
            result.labelCompletion = qCompletion;
            result.yallopQ = q;
        }
        // At the best time with the Moon setting first there is no time to apply it at.
        if (yallop && evening.yallopMoment == YallopMoment::bestTime && verdict.sunsetMoonsetLag &&
            *verdict.sunsetMoonsetLag < 0)
            result.text = "Not applicable";
    }
    return result;
}

}  // namespace lunovis
