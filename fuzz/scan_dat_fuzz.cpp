// scan.dat: every record read, and the sightings plotted again on the three
// map types as the map screen of the global scan redraws them.
#include "program.h"
#include "scan/scan_file.h"
#include "scan/scan_screen.h"
#include "scan/world_map.h"

LUNOVIS_FUZZ_TARGET(scan_dat) {
    using namespace lunovis;
    const fuzz::InWorkDirectory here;
    fuzz::writeFile(scanFileName, input);
    const auto records = readScanFile(scanFileName);
    fuzz::check(records && records->size() == input.size() / scanRecordSize, "record count");
    for (std::size_t i = 0; i < records->size(); ++i) {
        const ScanRecordBytes bytes = encodeScanRecord((*records)[i]);
        fuzz::check(std::equal(bytes.begin(), bytes.end(), input.begin() + static_cast<std::ptrdiff_t>(i * scanRecordSize)) ||
                        (*records)[i] == decodeScanRecord(bytes),
                    "a record reads as it is stored");
    }

    fuzz::Program program;
    State& state = program.state;
    state.prefs.mapType = fullFlatMap;
    fuzz::check(openScanMap(state), "graphics start");
    replotScanFile(state);
    for (int type = 0; type < 3; ++type) redrawMap(state, true);
}
