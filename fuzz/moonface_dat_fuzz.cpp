// moonface.dat: every crater line read, and the crater rings and names of the
// Moon close-up drawn from it for a few discs, librations and turns.
#include <cmath>

#include "closeup/craters.h"
#include "closeup/moonface_file.h"
#include "program.h"
#include "ui/graphics_screen.h"

LUNOVIS_FUZZ_TARGET(moonface_dat) {
    using namespace lunovis;
    const fuzz::InWorkDirectory here;
    fuzz::writeFile("moonface.dat", input);
    forEachCrater("moonface.dat", [](const CraterEntry& crater) {
        fuzz::check(crater.diameter >= 0 && crater.name.size() <= 24, "crater entry");
    });

    fuzz::Program program;
    State& state = program.state;
    fuzz::check(openGraphics(state), "graphics start");
    state.closeUp.showCraterNames = 1;
    struct Disc {
        int cx, cy, radius;
        double librationLatitude, librationLongitude, rotation;
    };
    for (const Disc& d : {Disc{320, 240, 200, 0, 0, 0}, Disc{320, 240, 230, 0.1, -0.12, 2.5}, Disc{100, 50, 1, -0.2, 0.2, -1}})
        drawCraters(state, d.cx, d.cy, d.radius, d.librationLatitude, d.librationLongitude, d.rotation);
}
