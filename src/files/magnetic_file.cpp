#include "files/magnetic_file.h"

#include <string_view>

#include "files/data_file.h"

namespace lunovis {

MagneticModel loadMagneticModel(const std::filesystem::path& path) {
    MagneticModel model = emptyMagneticModel();
    bool firstLine = true;
    const bool opened = forEachDataLine(path, magneticModelReadLimit, [&](std::string_view line) {
        addMagneticModelLine(model, line, firstLine);
        firstLine = false;
    });
    model.modelFileMissing = !opened;
    return model;
}

MagneticModel magneticDeclination(const std::filesystem::path& path, double heightKm, double latitude, double longitude,
                                  double decimalYear) {
    MagneticModel model = loadMagneticModel(path);
    evaluateMagneticModel(model, heightKm, latitude, longitude, decimalYear);
    return model;
}

}  // namespace lunovis
