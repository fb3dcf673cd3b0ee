// The crescent at a list of places: each judged on the evening (or the
// morning) as the map judges a grid place, with the best time and where to
// look then, read from a CSV file of places or taken from the gazetteer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "scan/visibility_grid.h"

namespace lunovis {

struct ListedPlace {
    std::string name;
    double latitude = 0, longitude = 0;  // degrees
    double elevationMetres = 0;
};

// The places of a CSV file (read as forEachCsvRow reads it): name,
// latitude, longitude[, elevation] a line, a name in double quotes when it
// holds a comma; a first row that is not a place (a header) is passed over.
// A later row that is not a place is an error naming its line.
struct PlaceListError {
    std::string message;
};
std::vector<ListedPlace> readPlaceList(std::string_view text);

// Where to look at the best time: the Moon's altitude (refracted) and
// azimuth, topocentric, and the compass word of the azimuth.
struct PlaceSighting {
    ListedPlace place;
    MapPlace verdict;
    std::optional<double> bestTimeUt;      // hours from 0h UT of the date
    std::optional<double> lagMinutes;      // moonset minus sunset (sunrise minus moonrise)
    std::optional<double> moonAltitude;    // degrees, at the best time
    std::optional<double> moonAzimuth;     // degrees from north through east
    std::string compass;                   // "WSW"
};
PlaceSighting judgeListedPlace(const VisibilityEvening& evening, const ListedPlace& place);

// The sixteen-point compass word of an azimuth: "N", "NNE", ... "NNW".
std::string_view compassWord(double azimuth);

// The best time of a sighting when the crescent is up then: the Moon sets
// after the Sun (rises before it, in the morning); none otherwise.
std::optional<double> crescentBestTimeUt(const PlaceSighting& s);

// The zone of the map's legend a judged place lies in, as the map's GeoJSON
// names it: {"zone":"A","letter":"A","class":1,"text":"A: Easily visible"}
// (a cause's zone by its word, its letter empty).
std::string placeZoneJson(const VisibilityEvening& evening, const MapPlace& place);
// The crescent at a place as the web API reports it, the members of a JSON
// object without its braces: the evening judged, the criterion's quantity
// ({"symbol":"q","value":0.512}, nulls for a criterion without one), the
// zone (placeZoneJson) and the best time with where the Moon is then (null
// without one: crescentBestTimeUt).
std::string crescentMembersJson(const VisibilityEvening& evening, const PlaceSighting& s);

// The places' table: a header and a line a place.
std::string placesTableHeader(bool morning);
std::string placesTableLine(const VisibilityEvening& evening, const PlaceSighting& s);

}  // namespace lunovis
