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

#include "base/real48.h"
#include "scan/scan_record.h"

namespace lunovis {

inline constexpr const char* scanFileName = "scan.dat";
inline constexpr std::size_t scanRecordSize = 12;
// A scan sees each whole degree of latitude and longitude at most once:
// the most records a file can hold that a scan wrote.
inline constexpr std::size_t maxScanRecords = 181 * 361;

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
