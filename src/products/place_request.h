// A request for the numbers of a place at a moment (the summary tables, the
// Hijri date), as the command line and the web API each read it from their
// own words: the place by name or coordinates with its zone, the moment and
// the criterion.
#pragma once

#include <optional>
#include <string>

#include "visibility/criteria.h"

namespace lunovis {

struct PlaceRequest {
    std::optional<std::string> name;        // UTF-8: a town of the atlas or the gazetteer; with coordinates a new place's
    std::optional<std::string> country;     // ISO 3166 code of two letters, among the gazetteer's places of the name
    std::optional<double> latitude, longitude;  // degrees, north and east positive
    std::optional<std::string> zone;        // IANA zone name: Area/City
    std::optional<double> fixedZoneHours;   // hours east of Greenwich, instead of a zone
    std::optional<bool> summer;             // with a fixed zone: whether the place keeps summer time
    std::optional<int> heightMetres;        // above sea level
    std::optional<std::string> date;        // YYYY-MM-DD; none: today
    std::optional<std::string> time;        // HH:MM or HH:MM:SS; none: now
    // Whether the date and time (and the times shown) are UT rather than the
    // place's clock time; none: as the preferences have it.
    std::optional<bool> universalTime;
    std::optional<Criterion> criterion;     // none: the preferences'
};

}  // namespace lunovis
