#include "products/places_report.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "astro/riseset.h"
#include "base/data_text.h"
#include "base/json_text.h"
#include "base/text_format.h"
#include "products/iso_time.h"
#include "products/map_table.h"
#include "products/zone_map/zones.h"
#include "scan/scan_engine.h"
#include "visibility/sighting.h"

namespace lunovis {

namespace {

std::optional<double> numberIn(const std::string& text, double min, double max) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (text.empty() || !end || *end != '\0' || !std::isfinite(value) || value < min || value > max) return std::nullopt;
    return value;
}

std::string cell(const std::optional<double>& value, int decimals) {
    return value ? fixedText(*value, 0, decimals) : std::string();
}

std::string quotedName(const std::string& name) {
    if (name.find_first_of(",\"") == std::string::npos) return name;
    std::string out = "\"";
    for (const char ch : name) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return out + "\"";
}

}  // namespace

std::vector<ListedPlace> readPlaceList(std::string_view text) {
    std::vector<ListedPlace> places;
    forEachCsvRow(text, [&](const CsvRow& row) {
        const std::vector<std::string>& f = row.fields;
        const auto latitude = f.size() >= 3 ? numberIn(f[1], -90, 90) : std::nullopt;
        const auto longitude = f.size() >= 3 ? numberIn(f[2], -180, 180) : std::nullopt;
        const auto elevation = f.size() >= 4 ? numberIn(f[3], -500, 9000) : std::optional<double>(0);
        if (latitude && longitude && elevation && f.size() <= 4)
            places.push_back({f[0], *latitude, *longitude, *elevation});
        else if (!row.first)  // a first row that is not a place is a header
            throw PlaceListError{"line " + std::to_string(row.line) +
                                 " is not name,latitude,longitude[,elevation] (-90..90, -180..180, metres)"};
    });
    return places;
}

std::string_view compassWord(double azimuth) {
    static constexpr std::array<std::string_view, 16> words = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                                               "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};
    const double a = std::fmod(std::fmod(azimuth, 360) + 360, 360);
    return words[static_cast<std::size_t>(std::floor(a / 22.5 + 0.5)) % 16];
}

PlaceSighting judgeListedPlace(const VisibilityEvening& evening, const ListedPlace& place) {
    PlaceSighting s;
    s.place = place;
    s.verdict = evening.judge(place.latitude, place.longitude, place.elevationMetres);
    if (!s.verdict.sunSets) return s;
    EveningContext e = evening.evening();
    e.sky.place = scanPlace(place.latitude, place.longitude);
    e.sky.place.height = place.elevationMetres;
    e = criterionEvening(evening.criterion(), e);
    s.bestTimeUt = s.verdict.bestTimeUt;
    s.lagMinutes = s.verdict.lagMinutes;
    if (!s.bestTimeUt) {
        const SunRiseSet sun = sunRiseSet(e.sky, 2);
        const std::optional<double> lag =
            sun.sunStatus == risesAndSets ? sunsetMoonsetLag(e, sun, moonRiseSet(e.sky)) : std::nullopt;
        if (lag) {
            s.lagMinutes = *lag * 60;
            s.bestTimeUt = bestTime(e, horizonEventUt(e, sun), *lag);
        }
    }
    if (!s.bestTimeUt) return s;
    // The Moon as it is seen there: topocentric and refracted (the model of
    // the SAAO criterion), at the best time.
    SunRiseSet instant;
    instant.sunsetUt = instant.sunriseUt = *s.bestTimeUt;
    instant.sunsetZoneTime = instant.sunriseZoneTime = *s.bestTimeUt + e.sky.place.timeZone / 15;
    const EveningContext seen = criterionEvening(saaoCriterion, e);
    const SightingQuantities q = computeSightingQuantities(seen, false, {instant, {}}).quantities;
    s.moonAltitude = q.moonAltitude;
    s.moonAzimuth = q.moonAzimuth;
    s.compass = compassWord(q.moonAzimuth);
    return s;
}

std::optional<double> crescentBestTimeUt(const PlaceSighting& s) {
    if (!s.lagMinutes || *s.lagMinutes <= 0) return std::nullopt;
    return s.bestTimeUt;
}

std::string placeZoneJson(const VisibilityEvening& evening, const MapPlace& place) {
    const Criterion criterion = evening.criterion();
    const ZoneStyle zone = zoneStyles(criterion, evening.morning())[zoneOf(criterion, place)];
    return "{\"zone\":" + jsonText(zone.key) + ",\"letter\":" + jsonText(zone.key.size() == 1 ? zone.key : "") +
           ",\"class\":" + std::to_string(zone.visibility) + ",\"text\":" + jsonText(zone.text) + "}";
}

std::string crescentMembersJson(const VisibilityEvening& evening, const PlaceSighting& s) {
    const CriterionQuantity kind = criterionEntry(evening.criterion()).quantity;
    const std::optional<double> quantity = placeQuantity(evening.criterion(), s.verdict);
    std::string json = "\"judged\":{\"evening\":" + jsonText(isoDate(dayNumberToDate(evening.dayNumber()))) +
                       ",\"morning\":" + (evening.morning() ? "true" : "false") + "},\"quantity\":{\"symbol\":" +
                       (kind == CriterionQuantity::yallopQ ? "\"q\"" : kind == CriterionQuantity::odehV ? "\"V\"" : "null") +
                       ",\"value\":" + (quantity ? fixedText(*quantity, 0, 3) : "null") + "},\"zone\":" +
                       placeZoneJson(evening, s.verdict) + ",\"bestTime\":";
    const std::optional<double> best = crescentBestTimeUt(s);
    if (!best || !s.moonAltitude || !s.moonAzimuth) return json + "null";
    return json + "{\"utc\":" + jsonText(isoUniversal(evening.dayNumber() + *best / 24)) +
           ",\"moonAzimuth\":" + fixedText(*s.moonAzimuth, 0, 2) + ",\"moonAltitude\":" +
           fixedText(*s.moonAltitude, 0, 2) + ",\"compass\":" + jsonText(s.compass) + "}";
}

std::string placesTableHeader(bool morning) {
    return std::string("name,latitude,longitude,elevationMetres,class,zone,cause,moonAgeHours,") +
           (morning ? "sunriseUtc" : "sunsetUtc") +
           ",bestTimeUtc,moonAltitudeAtBestTime,moonAzimuthAtBestTime,compassAtBestTime,sunsetMoonsetLagMinutes,yallopQ,odehV\n";
}

std::string placesTableLine(const VisibilityEvening& evening, const PlaceSighting& s) {
    const MapPlace& p = s.verdict;
    const bool morning = evening.morning();
    std::string line = quotedName(s.place.name) + "," + fixedText(s.place.latitude, 0, 6) + "," +
                       fixedText(s.place.longitude, 0, 6) + "," + fixedText(s.place.elevationMetres, 0, 0) + "," +
                       std::to_string(p.visibility) + ",";
    if (const char letter = zoneLetter(evening.criterion(), p)) line += letter;
    line += "," + std::string(causeWord(p.cause, morning)) + ",";
    if (p.sunSets) line += fixedText(p.ageHours, 0, 4) + "," + isoUniversal(evening.dayNumber() + p.sunsetUt / 24);
    else line += ",";
    line += "," + (s.bestTimeUt ? isoUniversal(evening.dayNumber() + *s.bestTimeUt / 24) : std::string());
    line += "," + cell(s.moonAltitude, 2) + "," + cell(s.moonAzimuth, 2) + "," + s.compass;
    line += "," + cell(s.lagMinutes, 2) + "," + cell(p.yallopQ, 3) + "," + cell(p.odehV, 3) + "\n";
    return line;
}

}  // namespace lunovis
