// scan.dat, the places where the last global scan saw the new crescent: one
// 12-byte record per sighting, little-endian, no header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "settings/real48.h"

namespace lunovis {

inline constexpr const char* scanFileName = "scan.dat";
inline constexpr std::size_t scanRecordSize = 12;
// A scan sees each whole degree of latitude and longitude at most once:
// the most records a file can hold that a scan wrote.
inline constexpr std::size_t maxScanRecords = 181 * 361;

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

using ScanRecordBytes = std::array<std::uint8_t, scanRecordSize>;
ScanRecordBytes encodeScanRecord(const ScanRecord& record);
ScanRecord decodeScanRecord(std::span<const std::uint8_t, scanRecordSize> bytes);

// Replaces the file with the records (a temporary file renamed over it, so
// that a failed write leaves the old contents).  False when it fails.
bool writeScanFile(const std::filesystem::path& path, std::span<const ScanRecord> records);
// Every whole record of the file, up to maxScanRecords; bytes after the
// last whole record and records beyond those are ignored.  Nothing when the
// file cannot be read (it is not a regular file, say).
std::optional<std::vector<ScanRecord>> readScanFile(const std::filesystem::path& path);

}  // namespace lunovis
