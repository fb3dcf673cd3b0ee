// TOWNS.DAT, the town atlas: its records, the table in memory with its name
// order, and reading and writing the file.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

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
// the program is to end with exit status 1.
enum class AtlasStatus { Ready, Halting };

// What the last read found in TOWNS.DAT.
enum class AtlasFile {
    Whole,       // as long as its count says, every value within its range
    Missing,     // no towns
    Damaged,     // its whole records, values brought within their ranges; a save writes them all
    Overfull,    // more than 1000 towns: the first 1000, and the file is never saved over
    Unreadable,  // no towns, and the file is never saved over
};

struct Atlas {
    TownBytes header{};                           // record 0 as read; its count word is written from townCount
    std::array<TownRecord, maxTowns + 1> towns;   // slots 1..townCount; slot 0 is not used
    std::int16_t townCount = 0;
    std::array<std::int16_t, maxTowns + 1> sortedIndex{};  // position k (1..1000): slot of the k-th town by name
    AtlasStatus status = AtlasStatus::Ready;
    AtlasFile file = AtlasFile::Missing;
    std::string problem;  // why an unreadable file cannot be read, as "permission denied"
    std::vector<TownRecord> asRead;  // towns 1..townCount as the file held them when last read or written here
};

// The most that is read of TOWNS.DAT: the header, 1000 towns and one more
// record, which tells an overfull file.
inline constexpr std::size_t atlasReadLimit = (maxTowns + 2) * townRecordSize;

// The atlas as TOWNS.DAT holds it, without a message and without creating
// the file.
AtlasFile readAtlas(Atlas& atlas);
// The atlas of a new file: Greenwich alone.
void startNewAtlas(Atlas& atlas);
// Under the lock of TOWNS.DAT (see platform::FileLock): a new file holding
// the atlas of startNewAtlas, unless another program has made one since the
// file was found missing, which is then read instead.  False when neither
// could be done.
bool makeAtlasFile(Atlas& atlas);
// Whether a save keeps every town of the file as it was read: not when it
// could not be read or held more towns than the atlas.
bool atlasSavable(const Atlas& atlas);
// Why the atlas is not savable, in a few words ("TOWNS.DAT cannot be read
// (permission denied)"); empty when it is.
std::string atlasRefusal(const Atlas& atlas);
// TOWNS.DAT replaced by the header and towns 1..townCount, unless the
// atlas is not savable or the file is read-only.  The caller holds the
// file's lock.
platform::WriteResult writeAtlasFile(const Atlas& atlas);
// The atlas written under the lock of TOWNS.DAT.  When another program has
// changed the file since it was read, the edits made here since (the towns
// added, changed or deleted) are made on the file as it now is, and the
// atlas becomes what was written: a town put in here replaces the town of
// its name there, else comes last; a town deleted here goes, unless it was
// changed there.  A file that now holds more than 1000 towns, or that the
// edits would take beyond 1000, is not written, and the atlas's file is
// then Overfull.
platform::WriteResult saveAtlasEdits(Atlas& atlas);
// The file's bytes: the header with the count, then towns 1..townCount.
std::vector<std::uint8_t> atlasFileBytes(const Atlas& atlas);

// 1 when a sorts before b or the two agree over the shorter length, 2 when
// a sorts after b; characters compare as unsigned bytes.
int compareTownNames(std::string_view a, std::string_view b);
// Fills sortedIndex by binary insertion; a town that compares equal to one
// already placed goes before it.
void sortAtlas(Atlas& atlas);
bool townExists(const Atlas& atlas, std::string_view name);
// The slot of the first town of that name, 0 when there is none.
int townSlot(const Atlas& atlas, std::string_view name);

}  // namespace lunovis
