#include "settings/atlas_file.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/files.h"

namespace lunovis {

namespace {

// Field offsets of a record; texts are 16 bytes with their length byte.
constexpr std::size_t countAt = 0, nameAt = 2, countryAt = 18, textWidth = 16;
constexpr std::size_t summerAt = 34, latitudeAt = 35, longitudeAt = 39, timeZoneAt = 43, heightAt = 47;

using RecordView = std::span<const std::uint8_t, townRecordSize>;

void putInt16(TownBytes& record, std::size_t at, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    record[at] = static_cast<std::uint8_t>(bits);
    record[at + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void putSingle(TownBytes& record, std::size_t at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (std::size_t i = 0; i < 4; ++i) record[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void putText(TownBytes& record, std::size_t at, const std::string& text) {
    const std::size_t length = std::min(text.size(), textWidth - 1);
    record[at] = static_cast<std::uint8_t>(length);
    std::copy_n(text.begin(), length, record.begin() + static_cast<std::ptrdiff_t>(at + 1));
}

std::int16_t getInt16(RecordView record, std::size_t at) {
    return static_cast<std::int16_t>(record[at] | (record[at + 1] << 8));
}

float getSingle(RecordView record, std::size_t at) {
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(record[at + i]) << (8 * i);
    return std::bit_cast<float>(bits);
}

std::string getText(RecordView record, std::size_t at) {
    const std::size_t length = std::min<std::size_t>(record[at], textWidth - 1);
    return {record.begin() + static_cast<std::ptrdiff_t>(at + 1),
            record.begin() + static_cast<std::ptrdiff_t>(at + 1 + length)};
}

// A coordinate of a damaged record brought within the range that the place
// dialog accepts (NaN to 0); false when it was outside.
bool keepWithin(float& value, float limit) {
    if (value >= -limit && value <= limit) return true;
    value = std::isnan(value) ? 0.0f : std::clamp(value, -limit, limit);
    return false;
}

}  // namespace

bool readAtlasRecords(Atlas& atlas, std::span<const std::uint8_t> bytes) {
    atlas.header = {};
    atlas.townCount = 0;
    if (bytes.size() < townRecordSize) return false;
    std::copy_n(bytes.begin(), townRecordSize, atlas.header.begin());
    const int count = getInt16(atlas.header, countAt);
    const int complete = static_cast<int>(bytes.size() / townRecordSize) - 1;
    const int loaded = std::clamp(count, 0, std::min(maxTowns, complete));
    bool inRange = true;
    for (int t = 1; t <= loaded; ++t) {
        TownRecord& town = atlas.towns[static_cast<std::size_t>(t)];
        town = decodeTown(bytes.subspan(static_cast<std::size_t>(t) * townRecordSize).first<townRecordSize>());
        const bool latitudeKept = keepWithin(town.latitude, 90);
        const bool longitudeKept = keepWithin(town.longitude, 180);
        const bool zoneKept = keepWithin(town.timeZone, 180);
        inRange = inRange && latitudeKept && longitudeKept && zoneKept;
    }
    atlas.townCount = static_cast<std::int16_t>(loaded);
    return loaded == count && inRange;
}

std::vector<std::uint8_t> atlasFileBytes(const Atlas& atlas) {
    TownBytes header = atlas.header;
    putInt16(header, countAt, atlas.townCount);
    std::vector<std::uint8_t> bytes(header.begin(), header.end());
    for (int t = 1; t <= atlas.townCount; ++t) {
        const TownBytes record = encodeTown(atlas.towns[static_cast<std::size_t>(t)]);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

TownBytes encodeTown(const TownRecord& town) {
    TownBytes record{};
    putText(record, nameAt, town.name);
    putText(record, countryAt, town.country);
    record[summerAt] = town.observesSummerTime;
    putSingle(record, latitudeAt, town.latitude);
    putSingle(record, longitudeAt, town.longitude);
    putSingle(record, timeZoneAt, town.timeZone);
    putInt16(record, heightAt, town.height);
    return record;
}

TownRecord decodeTown(std::span<const std::uint8_t, townRecordSize> bytes) {
    return {getText(bytes, nameAt),          getText(bytes, countryAt),       bytes[summerAt],
            getSingle(bytes, latitudeAt),    getSingle(bytes, longitudeAt),   getSingle(bytes, timeZoneAt),
            getInt16(bytes, heightAt)};
}

bool readAtlas(Atlas& atlas) {
    const auto contents = platform::readWholeFile(atlasFileName);
    return readAtlasRecords(atlas, contents ? std::span<const std::uint8_t>(*contents) : std::span<const std::uint8_t>());
}

int compareTownNames(std::string_view a, std::string_view b) {
    const std::size_t shorter = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < shorter; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? 1 : 2;
    }
    return 1;
}

void sortAtlas(Atlas& atlas) {
    auto& index = atlas.sortedIndex;
    for (int k = 1; k <= maxTowns; ++k) index[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(k);
    for (int i = 2; i <= atlas.townCount; ++i) {
        const std::string& name = atlas.towns[static_cast<std::size_t>(i)].name;
        int lo = 1;
        int hi = i - 1;
        while (hi >= lo) {
            const int mid = (lo + hi) / 2;
            const auto atMid = static_cast<std::size_t>(index[static_cast<std::size_t>(mid)]);
            if (compareTownNames(name, atlas.towns[atMid].name) == 1)
                hi = mid - 1;
            else
                lo = mid + 1;
        }
        // Position i still holds town i: it moves to lo, lo..i-1 move up.
        std::rotate(index.begin() + lo, index.begin() + i, index.begin() + i + 1);
    }
}

bool townExists(const Atlas& atlas, std::string_view name) {
    for (int t = 1; t <= atlas.townCount; ++t)
        if (atlas.towns[static_cast<std::size_t>(t)].name == name) return true;
    return false;
}

}  // namespace lunovis
