// TOWNS.DAT as the tests write it: a header zero but for the count, then
// the towns in the order given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "settings/atlas.h"

namespace lunovis::test {

// A town of the given name; the other fields hold values of every sign.
inline TownRecord town(const std::string& name) { return {name, "NOWHERE", 0, 10.5f, -20.25f, 15.0f, 100}; }

// Appends towns of the given names after the atlas's last, unsorted.
inline void addTowns(Atlas& atlas, const std::vector<std::string>& names) {
    for (const std::string& name : names) atlas.towns[static_cast<std::size_t>(++atlas.townCount)] = town(name);
}

// The file's bytes; the header counts the towns unless count says otherwise.
inline std::vector<std::uint8_t> atlasFileBytes(const std::vector<TownRecord>& towns,
                                                std::optional<std::int16_t> count = {}) {
    const auto n = static_cast<std::uint16_t>(count.value_or(static_cast<std::int16_t>(towns.size())));
    std::vector<std::uint8_t> bytes(townRecordSize, 0);
    bytes[0] = static_cast<std::uint8_t>(n & 0xFF);
    bytes[1] = static_cast<std::uint8_t>(n >> 8);
    for (const TownRecord& t : towns) {
        const TownBytes record = encodeTown(t);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

// Writes them as TOWNS.DAT in the working directory; false when it cannot.
inline bool writeAtlasFile(const std::vector<TownRecord>& towns, std::optional<std::int16_t> count = {}) {
    return static_cast<bool>(platform::replaceFile(atlasFileName, atlasFileBytes(towns, count)));
}

}  // namespace lunovis::test
