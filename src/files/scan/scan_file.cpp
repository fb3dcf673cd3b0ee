#include "scan/scan_file.h"

#include <algorithm>

#include "platform/files.h"

namespace lunovis {

namespace {

void putInt16(std::span<std::uint8_t> bytes, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    bytes[0] = static_cast<std::uint8_t>(bits);
    bytes[1] = static_cast<std::uint8_t>(bits >> 8);
}

std::int16_t getInt16(std::span<const std::uint8_t> bytes) {
    return static_cast<std::int16_t>(bytes[0] | (bytes[1] << 8));
}

}  // namespace

ScanRecordBytes encodeScanRecord(const ScanRecord& record) {
    ScanRecordBytes bytes{};
    const std::span<std::uint8_t> out(bytes);
    putInt16(out.subspan(0, 2), record.latitude);
    putInt16(out.subspan(2, 2), record.longitude);
    putInt16(out.subspan(4, 2), record.visibility);
    const Real48Bytes age = record.ageHours.bytes();
    std::copy(age.begin(), age.end(), bytes.begin() + 6);
    return bytes;
}

ScanRecord decodeScanRecord(std::span<const std::uint8_t, scanRecordSize> bytes) {
    ScanRecord record;
    record.latitude = getInt16(bytes.subspan(0, 2));
    record.longitude = getInt16(bytes.subspan(2, 2));
    record.visibility = getInt16(bytes.subspan(4, 2));
    record.ageHours = decodeReal48(bytes.subspan<6, 6>());
    return record;
}

bool writeScanFile(const std::filesystem::path& path, std::span<const ScanRecord> records) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(records.size() * scanRecordSize);
    for (const ScanRecord& record : records) {
        const ScanRecordBytes encoded = encodeScanRecord(record);
        bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    return static_cast<bool>(platform::replaceFile(path, bytes));
}

std::optional<std::vector<ScanRecord>> readScanFile(const std::filesystem::path& path) {
    const platform::FileContents contents = platform::readFile(path, maxScanRecords * scanRecordSize);
    if (contents.status != platform::FileStatus::Read) return std::nullopt;
    const std::vector<std::uint8_t>& bytes = contents.bytes;
    std::vector<ScanRecord> records;
    for (std::size_t at = 0; at + scanRecordSize <= bytes.size(); at += scanRecordSize)
        records.push_back(
            decodeScanRecord(std::span<const std::uint8_t, scanRecordSize>(bytes.data() + at, scanRecordSize)));
    return records;
}

}  // namespace lunovis
