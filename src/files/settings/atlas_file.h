// TOWNS.DAT, the town atlas: its records, the table in memory with its name
// order, and the file's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lunovis {

inline constexpr const char* atlasFileName = "TOWNS.DAT";
inline constexpr std::size_t townRecordSize = 49;
inline constexpr int maxTowns = 1000;

using TownBytes = std::array<std::uint8_t, townRecordSize>;

// One place of the atlas.  In the file: a 16-bit count word (used by record 0
// only, 0 in a town), name and country as a length byte and 15 characters,
// the summer flag, latitude, longitude and time zone as IEEE singles, and the
// height; all little-endian.
struct TownRecord {
    std::string name;                     // upper case, up to 15 characters
    std::string country;                  // upper case, may be empty
    std::uint8_t observesSummerTime = 0;  // 1 yes, 0 no
    float latitude = 0;                   // degrees, north positive
    float longitude = 0;                  // degrees, east positive
    float timeZone = 0;                   // degrees, 15 per hour, east positive
    std::int16_t height = 0;              // metres
    bool operator==(const TownRecord&) const = default;
};

TownBytes encodeTown(const TownRecord& town);
TownRecord decodeTown(std::span<const std::uint8_t, townRecordSize> bytes);

// Whether the last loadAtlas left the program able to go on.  Halting: the
// file was missing and could not be created; the message has been shown and
// the program is to end with exit status 0.
enum class AtlasStatus { Ready, Halting };

struct Atlas {
    TownBytes header{};                           // record 0 as read; its count word is written from townCount
    std::array<TownRecord, maxTowns + 1> towns;   // slots 1..townCount; slot 0 is not used
    std::int16_t townCount = 0;
    std::array<std::int16_t, maxTowns + 1> sortedIndex{};  // position k (1..1000): slot of the k-th town by name
    AtlasStatus status = AtlasStatus::Ready;
};

// The atlas as TOWNS.DAT holds it, without a message and without creating
// the file: false when the file is missing, unreadable or damaged (then the
// complete records it holds, none when it is missing).
bool readAtlas(Atlas& atlas);
// Takes the header and the complete town records of a file's bytes, at most
// its count and at most 1000; false when that is not the whole count or a
// town's latitude, longitude or zone lay outside its range (brought within
// it, NaN to 0).
bool readAtlasRecords(Atlas& atlas, std::span<const std::uint8_t> bytes);
// The file: the header with the count, then towns 1..townCount.
std::vector<std::uint8_t> atlasFileBytes(const Atlas& atlas);

// 1 when a sorts before b or the two agree over the shorter length, 2 when
// a sorts after b; characters compare as unsigned bytes.
int compareTownNames(std::string_view a, std::string_view b);
// Fills sortedIndex by binary insertion; a town that compares equal to one
// already placed goes before it.
void sortAtlas(Atlas& atlas);
bool townExists(const Atlas& atlas, std::string_view name);

}  // namespace lunovis
