// The magnetic declination of a place (the angle from true north to the
// horizontal component of the Earth's field, east positive) from a
// spherical harmonic model of the main field: Gauss coefficients in Schmidt
// semi-normalised form with a linear secular variation, built from the
// lines of magmodel.dat (read by files/magnetic_file.h), evaluated on the
// WGS-84 ellipsoid.
//
// magmodel.dat, fixed columns counted from 1: the first line holds the
// epoch (decimal year) in columns 5-10; every further line is a record of
// degree n (1-3), order m (5-6), g (9-16), h (20-26) and their secular
// variations per year (33-37, 43-49), except a line that is exactly "9999",
// which is passed over.  A field that is not one complete number reads as 0;
// records outside 0 <= m <= n <= 12 are ignored.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace lunovis {

inline constexpr int maxMagneticDegree = 12;

// A table of [degree n][order m], 0 <= m <= n <= maxMagneticDegree.
using MagneticTable = std::array<std::array<double, maxMagneticDegree + 1>, maxMagneticDegree + 1>;

struct MagneticModel {
    double epoch = 0.0;  // decimal year
    int maxDegree = 0;   // the largest degree read; 0 sums nothing
    // The file's coefficients (nT) and secular variations (nT a year),
    // multiplied by the Schmidt factors; 0 where no record sets them.
    MagneticTable gaussG{};
    MagneticTable gaussH{};
    MagneticTable secularG{};
    MagneticTable secularH{};
    MagneticTable schmidtFactor{};
    MagneticTable recursionFactor{};  // of the Legendre recursion
    bool modelFileMissing = true;      // the file could not be opened
    bool approximate = false;         // the last evaluation lay more than 5 years from the epoch
    double declinationDegrees = 0.0;  // of the last evaluation, east positive
};

// A model with its factors and no coefficients, the file still missing.
MagneticModel emptyMagneticModel();
// Takes one line of magmodel.dat: the first line (firstLine) gives the
// epoch, every further line a record as described above.
void addMagneticModelLine(MagneticModel& model, std::string_view line, bool firstLine);

// Sets declinationDegrees and approximate for a height above the
// ellipsoid in km, a latitude (north positive) and longitude (east positive)
// in degrees, and a decimal year.
void evaluateMagneticModel(MagneticModel& model, double heightKm, double latitude, double longitude, double decimalYear);

// A model serves a working year that lies less than 10 years from its epoch.
bool magneticModelValid(const MagneticModel& model, int workingYear);

}  // namespace lunovis
