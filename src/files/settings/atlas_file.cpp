#include "settings/atlas_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>

#include "platform/file_lock.h"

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

// The height and the summer flag of a damaged record brought within what
// the dialog stores: 0..9999 metres, 1 or 0; false when one was outside.
bool keepHeightAndFlag(TownRecord& town) {
    const bool fine = town.height >= 0 && town.height <= 9999 && town.observesSummerTime <= 1;
    town.height = std::clamp<std::int16_t>(town.height, 0, 9999);
    if (town.observesSummerTime > 1) town.observesSummerTime = 0;
    return fine;
}

// Takes the header and the whole town records the file holds, at most
// 1000, whatever its count says; Whole when the count and the length agree
// with them and every value lay within its range.
AtlasFile readRecords(Atlas& atlas, std::span<const std::uint8_t> bytes) {
    atlas.header = {};
    atlas.townCount = 0;
    if (bytes.size() < townRecordSize) return AtlasFile::Damaged;
    std::copy_n(bytes.begin(), townRecordSize, atlas.header.begin());
    const int count = getInt16(atlas.header, countAt);
    const int complete = static_cast<int>(bytes.size() / townRecordSize) - 1;
    const int loaded = std::min(maxTowns, complete);
    bool inRange = true;
    for (int t = 1; t <= loaded; ++t) {
        TownRecord& town = atlas.towns[static_cast<std::size_t>(t)];
        town = decodeTown(bytes.subspan(static_cast<std::size_t>(t) * townRecordSize).first<townRecordSize>());
        const bool latitudeKept = keepWithin(town.latitude, 90);
        const bool longitudeKept = keepWithin(town.longitude, 180);
        const bool zoneKept = keepWithin(town.timeZone, 180);
        const bool restKept = keepHeightAndFlag(town);
        inRange = inRange && latitudeKept && longitudeKept && zoneKept && restKept;
    }
    atlas.townCount = static_cast<std::int16_t>(loaded);
    if (complete > maxTowns) return AtlasFile::Overfull;
    const bool whole = count == loaded && bytes.size() == static_cast<std::size_t>(loaded + 1) * townRecordSize;
    return whole && inRange ? AtlasFile::Whole : AtlasFile::Damaged;
}

// Towns 1..townCount.
std::vector<TownRecord> townList(const Atlas& atlas) {
    const auto first = atlas.towns.begin() + 1;
    return {first, first + atlas.townCount};
}

// Removes a town equal to the given one from the list; whether there was one.
bool removeEqual(std::vector<TownRecord>& list, const TownRecord& town) {
    const auto found = std::find(list.begin(), list.end(), town);
    if (found == list.end()) return false;
    list.erase(found);
    return true;
}

// The edits made on edited since it was read, made on onto; false when
// they take it beyond 1000 towns.
bool mergeAtlasEdits(const Atlas& edited, Atlas& onto) {
    std::vector<TownRecord> removed = edited.asRead;
    std::vector<TownRecord> added;
    for (const TownRecord& town : townList(edited))
        if (!removeEqual(removed, town)) added.push_back(town);
    for (const TownRecord& town : added) {
        int slot = townSlot(onto, town.name);
        if (slot == 0) {
            if (onto.townCount >= maxTowns) return false;
            slot = ++onto.townCount;
        }
        onto.towns[static_cast<std::size_t>(slot)] = town;
    }
    // As a delete does: the last town takes the slot of the one that goes.
    for (const TownRecord& town : removed) {
        for (int t = 1; t <= onto.townCount; ++t) {
            if (onto.towns[static_cast<std::size_t>(t)] != town) continue;
            onto.towns[static_cast<std::size_t>(t)] = onto.towns[static_cast<std::size_t>(onto.townCount)];
            --onto.townCount;
            break;
        }
    }
    return true;
}

}  // namespace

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

AtlasFile readAtlas(Atlas& atlas) {
    const platform::FileContents contents = platform::readFile(atlasFileName, atlasReadLimit);
    atlas.problem = contents.problem;
    if (contents.status != platform::FileStatus::Read) {
        atlas.header = {};
        atlas.townCount = 0;
        atlas.file = contents.status == platform::FileStatus::Missing ? AtlasFile::Missing : AtlasFile::Unreadable;
    } else {
        atlas.file = readRecords(atlas, contents.bytes);
    }
    atlas.asRead = townList(atlas);
    return atlas.file;
}

void startNewAtlas(Atlas& atlas) {
    atlas.header = {};
    atlas.towns[1] = {"GREENWICH", "ENGLAND", 1, 51.5333333f, 0, 0, 110};
    atlas.townCount = 1;
}

bool makeAtlasFile(Atlas& atlas) {
    const platform::FileLock lock(atlasFileName);
    if (lock.busy()) return false;
    if (readAtlas(atlas) != AtlasFile::Missing) return true;
    startNewAtlas(atlas);
    if (!platform::replaceFile(atlasFileName, atlasFileBytes(atlas))) {
        atlas.townCount = 0;
        return false;
    }
    atlas.asRead = townList(atlas);
    return true;
}

platform::WriteResult writeAtlasFile(const Atlas& atlas) {
    if (!atlasSavable(atlas)) return {platform::WriteError::Unreadable};
    return platform::replaceFile(atlasFileName, atlasFileBytes(atlas));
}

platform::WriteResult saveAtlasEdits(Atlas& atlas) {
    const platform::FileLock lock(atlasFileName);
    if (lock.busy()) return {platform::WriteError::Busy};
    const auto now = std::make_unique<Atlas>();
    const AtlasFile found = readAtlas(*now);
    if (found == AtlasFile::Overfull) {
        atlas.file = found;
        return {platform::WriteError::Unreadable};
    }
    // A file that is gone or holds what was read takes the atlas as it is;
    // one that cannot be read is refused by the replace.
    if (found != AtlasFile::Missing && found != AtlasFile::Unreadable && now->asRead != atlas.asRead) {
        if (!mergeAtlasEdits(atlas, *now)) {
            atlas.file = AtlasFile::Overfull;
            return {platform::WriteError::Unreadable};
        }
        atlas = *now;
    }
    const platform::WriteResult written = writeAtlasFile(atlas);
    if (written) atlas.asRead = townList(atlas);
    return written;
}

bool atlasSavable(const Atlas& atlas) {
    return atlas.file != AtlasFile::Unreadable && atlas.file != AtlasFile::Overfull;
}

std::string atlasRefusal(const Atlas& atlas) {
    const std::string name = atlasFileName;
    if (atlas.file == AtlasFile::Unreadable) return name + " cannot be read (" + atlas.problem + ")";
    if (atlas.file == AtlasFile::Overfull) return name + " holds more than " + std::to_string(maxTowns) + " towns";
    return {};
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

bool townExists(const Atlas& atlas, std::string_view name) { return townSlot(atlas, name) != 0; }

int townSlot(const Atlas& atlas, std::string_view name) {
    for (int t = 1; t <= atlas.townCount; ++t)
        if (atlas.towns[static_cast<std::size_t>(t)].name == name) return t;
    return 0;
}

}  // namespace lunovis
