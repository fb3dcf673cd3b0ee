// magmodel.dat: the model read and evaluated at places from pole to pole,
// heights and years near and far from its epoch, and the declination as the
// header of the summary tables shows it.
#include "astro/magnetic.h"
#include "program.h"
#include "settings/datetime_entry.h"
#include "summary/summary_screen.h"
#include "summary/summary_values.h"
#include "files/magnetic_file.h"

LUNOVIS_FUZZ_TARGET(magmodel_dat) {
    using namespace lunovis;
    const fuzz::InWorkDirectory here;
    fuzz::writeFile("magmodel.dat", input);
    MagneticModel model = loadMagneticModel("magmodel.dat");
    fuzz::check(!model.modelFileMissing, "a file that is there is read");
    fuzz::check(model.maxDegree >= 0 && model.maxDegree <= maxMagneticDegree, "degree");
    struct Place {
        double heightKm, latitude, longitude, year;
    };
    for (const Place& p : {Place{0, 0, 0, 2026.2}, Place{0.236, 52.5, -1.9, 2000}, Place{9.999, 90, 180, 1900},
                           Place{0, -90, -180, 2100}, Place{1, -33.9, 151.2, model.epoch}})
        evaluateMagneticModel(model, p.heightKm, p.latitude, p.longitude, p.year);

    fuzz::Program program;
    State& state = program.state;
    refreshTimeScales(state);
    state.summary = computeSummary(state);
    drawSummaryScreen(state, 1);
}
