// worldmap.dat: every point read, and the coastline drawn on the three map
// types of the global scan, the globe turned several ways.
#include "program.h"
#include "scan/world_map.h"
#include "scan/worldmap_file.h"

LUNOVIS_FUZZ_TARGET(worldmap_dat) {
    using namespace lunovis;
    const fuzz::InWorkDirectory here;
    fuzz::writeFile(worldMapFileName, input);
    bool first = true;
    forEachWorldMapPoint(worldMapFileName, [&](const WorldMapPoint& point) {
        fuzz::check(!(first && point.draw), "the first point only moves the pen");
        first = false;
    });

    fuzz::Program program;
    State& state = program.state;
    for (const int mapType : {fullFlatMap, splitFlatMap, splitSphereMap}) {
        state.prefs.mapType = static_cast<std::int16_t>(mapType);
        fuzz::check(openScanMap(state), "graphics start");
        drawMapOverSightings(state, mapType == fullFlatMap);
    }
    struct View {
        double offset, tilt;
    };
    for (const View& v : {View{30, -15}, View{-150, 105}, View{180, 180}, View{-180, -90}}) {
        state.scan.view.sphereLongitudeOffset = v.offset;
        state.scan.view.sphereTilt = v.tilt;
        drawSphereMap(state);
    }
}
