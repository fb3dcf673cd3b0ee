#include "products/map_request.h"

#include <filesystem>

#include "base/calendar.h"
#include "platform/files.h"
#include "products/iso_time.h"
#include "products/map_table.h"

namespace lunovis {

std::optional<MapRequestError> mapRequestFault(const MapRequest& request) {
    if (const std::string fault = gridFault(request.grid); !fault.empty())
        return MapRequestError{MapParameter::region, fault};
    if (request.drawn() && !request.view.globe && !request.view.region.hasArea())
        return MapRequestError{MapParameter::region, "no area to draw"};
    if (request.morning && !criterionEntry(request.criterion).morning)
        return MapRequestError{MapParameter::morning, "the morning is judged by Yallop's criterion (12) or Odeh's"};
    if (request.morning && request.criterion == yallopCriterion && request.yallopMoment == YallopMoment::sunFiveDown)
        return MapRequestError{MapParameter::morning,
                               "Yallop's criterion is applied at sunrise or the best time in the morning"};
    if (request.panels && !request.png) return MapRequestError{MapParameter::panels, "the panels are of the --png image"};
    if (request.worldFile && (!request.png || platform::isStandardOutput(*request.png)))
        return MapRequestError{MapParameter::worldFile, "the world file lies beside a --png file"};
    if (request.worldFile && request.panels)
        return MapRequestError{MapParameter::worldFile, "a world file places one map, not panels"};
    if (request.worldFile && request.view.globe)
        return MapRequestError{MapParameter::worldFile,
                               "a world file describes a flat map (longitude and latitude in proportion to the pixels), not a globe"};
    return std::nullopt;
}

std::string worldFileName(const std::string& png) { return std::filesystem::path(png).replace_extension(".pgw").string(); }

VisibilityEvening mapEvening(const MapRequest& request, ObservingOptions options, double dayNumber, double deltaTHours,
                             double newMoonDayNumber) {
    options.criterion = request.criterion;
    if (request.yallopMoment) options.yallopMoment = *request.yallopMoment;
    return VisibilityEvening(options, dayNumber, deltaTHours, newMoonDayNumber, request.morning);
}

platform::Image mapPicture(const MapRequest& request, const VisibilityEvening& evening, WorkerPool& pool,
                           const Coastline& coastline, const Coastline* borders) {
    return drawZoneMap(evening, request.view, judgeZoneRaster(evening, request.view, pool), coastline, borders);
}

platform::Image mapPanels(const MapRequest& request, const std::vector<std::string>& title, double firstDayNumber,
                          const std::vector<platform::Image>& areas) {
    std::vector<std::string> captions;
    for (std::size_t k = 0; k < areas.size(); ++k)
        captions.push_back(std::string(request.morning ? "Morning" : "Evening") + " of " +
                           isoDate(dayNumberToDate(firstDayNumber + static_cast<double>(k))));
    return composeZoneMap(request.view, areas, captions, title, zoneStyles(request.criterion, request.morning));
}

namespace {

// The rows as they come: the counts of the classes, the table's lines
// (formatted on the threads) and the zones' outlines.
class MapSink : public MapRowSink {
public:
    MapSink(const VisibilityEvening& evening, const MapGrid& grid, std::ostream* table, bool outlines)
        : evening_(evening), table_(table) {
        if (outlines) zones.emplace(evening, grid);
    }
    void prepare(std::size_t, std::span<const MapPlace> places, std::string& text) override {
        if (table_) appendMapTableLines(evening_.criterion(), evening_.dayNumber(), places, text, evening_.morning());
    }
    void take(std::size_t row, std::span<const MapPlace> places, const std::string& text) override {
        if (table_) *table_ << text;
        for (const MapPlace& p : places) {
            ++result.placesByClass[p.visibility <= 4 ? p.visibility : 0];
            ++result.placesJudged;
        }
        if (zones) zones->take(row, places, text);
    }
    MapEvening result;
    std::optional<ZoneOutlines> zones;

private:
    const VisibilityEvening& evening_;
    std::ostream* table_;
};

}  // namespace

MapEvening runMapEvening(const MapRequest& request, const VisibilityEvening& evening, WorkerPool& pool,
                         std::ostream* table, const Coastline* coastline,
                         const std::function<void(std::size_t done, std::size_t rows)>& progress,
                         const Coastline* borders) {
    // The table, the counts and the zones from one pass over the grid.
    MapSink sink(evening, request.grid, table, request.geojson.has_value());
    judgeGrid(evening, request.grid, pool, sink, progress);
    MapEvening result = sink.result;
    if (sink.zones) result.geoJson = sink.zones->geoJson();
    if (request.png && request.panels)
        result.png = drawMapArea(evening, request.view, judgeZoneRaster(evening, request.view, pool), *coastline, borders);
    else if (request.png)
        result.png = mapPicture(request, evening, pool, *coastline, borders);
    if (request.svg) result.svg = zoneMapSvg(evening, request.view, pool, *coastline, borders);
    return result;
}

}  // namespace lunovis
