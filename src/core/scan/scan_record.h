// One place where a global scan saw the new crescent: a record of scan.dat
// (files/scan/scan_file.h) and of the scan's outcome.
#pragma once

#include <cstdint>

#include "base/real48.h"

namespace lunovis {

struct ScanRecord {
    std::int16_t latitude = 0;    // whole degrees, north positive
    std::int16_t longitude = 0;   // whole degrees, east positive
    std::int16_t visibility = 0;  // the criterion's class, 1..4
    Real48 ageHours;              // the Moon's age at sunset there
    bool operator==(const ScanRecord& other) const {
        return latitude == other.latitude && longitude == other.longitude && visibility == other.visibility &&
               double(ageHours) == double(other.ageHours);
    }
};

}  // namespace lunovis
