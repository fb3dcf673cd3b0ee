// magmodel.dat, the magnetic model's coefficients (astro/magnetic.h tells
// its columns), read into a model.
#pragma once

#include <cstddef>
#include <filesystem>

#include "astro/magnetic.h"

namespace lunovis {

// The most of the model file that is read: 64 KiB, room for every
// coefficient line up to maxMagneticDegree many times over.
inline constexpr std::size_t magneticModelReadLimit = std::size_t{64} << 10;
// The factors, and the model read from the file.  A file that cannot be
// read as a regular file (a directory, say) is a missing one.
MagneticModel loadMagneticModel(const std::filesystem::path& path);

// The model read afresh from the file and evaluated once.
MagneticModel magneticDeclination(const std::filesystem::path& path, double heightKm, double latitude, double longitude,
                                  double decimalYear);

}  // namespace lunovis
