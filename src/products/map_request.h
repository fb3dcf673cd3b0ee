// A request for the crescent's visibility zones: the evening, the criterion,
// the grid and the outputs wanted, as the command line, the web API and the
// Python module each read it from their own words; checked here, in one
// place, and run here on the grid's engine.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "products/zone_map.h"
#include "scan/visibility_grid.h"
#include "visibility/criteria.h"

namespace lunovis {

// The parameters of a map request a fault may lie in; each front names them
// in its own words ("--region", "region").
enum class MapParameter {
    morning,  // evening or morning
    region,   // the grid's bounds and resolution, the picture's region
    panels,
    worldFile,
};

// A request that cannot be run: the parameter at fault and why, in words
// that follow the parameter's name ("no area to draw").
struct MapRequestError {
    MapParameter parameter;
    std::string message;
};

struct MapRequest {
    std::optional<std::string> date;  // YYYY-MM-DD; none: the working date
    Criterion criterion = yallopCriterion;
    // When Yallop's criterion is applied; none: as the observing options have it.
    std::optional<YallopMoment> yallopMoment;
    bool morning = false;             // the old crescent before sunrise
    MapGrid grid;                     // the places judged
    ZoneMapView view;                 // the picture's size, region or globe, contours
    int evenings = 1;                 // consecutive evenings from the date, 1 to 5
    bool panels = false;              // the evenings as panels of one PNG image
    // The outputs: file names ("-" standard output); an empty name is the
    // answer itself (the web's image).
    std::optional<std::string> png, svg, geojson, csv;
    bool worldFile = false;           // the world file of the PNG beside it (worldFileName)
    bool borders = false;             // the country borders on the picture
    // The places to judge instead of the grid: a CSV file, or "gazetteer".
    std::optional<std::string> places;
    unsigned threads = 0;             // 0: all the machine has
    bool jsonReport = false;          // the command's report as JSON lines

    bool drawn() const { return png.has_value() || svg.has_value(); }
};

// Why the request cannot be run, if it cannot: a grid that cannot be mapped
// (gridFault), a picture of no area, the morning under a criterion that does
// not judge it (Yallop at the Sun 5 degrees down among them), panels without
// an image, a world file of no PNG file, of panels or of a globe.
std::optional<MapRequestError> mapRequestFault(const MapRequest& request);

// The world file's name beside a PNG file: its extension ".pgw".
std::string worldFileName(const std::string& png);

// What one evening of a request gives: the places judged by class, and the
// outputs asked for (the table is written to the stream as the rows come).
struct MapEvening {
    std::array<std::size_t, 5> placesByClass{};  // by VisibilityClass, 0 not visible
    std::size_t placesJudged = 0;
    std::optional<std::string> geoJson, svg;
    std::optional<platform::Image> png;  // the map area alone under panels
};
// The evening (or morning) of a day under the request's criterion and
// Yallop moment, the position model and time settings of the options.
VisibilityEvening mapEvening(const MapRequest& request, ObservingOptions options, double dayNumber, double deltaTHours,
                             double newMoonDayNumber);

// The zone map of the request's view as a PNG image's pixels.
platform::Image mapPicture(const MapRequest& request, const VisibilityEvening& evening, WorkerPool& pool,
                           const Coastline& coastline, const Coastline* borders = nullptr);
// The evenings of panels as one picture: their map areas (runMapEvening's
// images of a request with panels) one under the other from the first
// evening's, each captioned with its date, the title of them all
// (zoneMapTitle of the first over the evenings) and one legend beneath.
platform::Image mapPanels(const MapRequest& request, const std::vector<std::string>& title, double firstDayNumber,
                          const std::vector<platform::Image>& areas);
// Judges the request's grid on the evening on the pool (the table's lines to
// table when given; progress told the rows done) and draws what it asks for
// (coastline needed when it draws, borders when the request draws them).
MapEvening runMapEvening(const MapRequest& request, const VisibilityEvening& evening, WorkerPool& pool,
                         std::ostream* table, const Coastline* coastline,
                         const std::function<void(std::size_t done, std::size_t rows)>& progress = {},
                         const Coastline* borders = nullptr);

}  // namespace lunovis
