/*
 * Reads through the platform layer, adding the common line length and reducing the file status to
 * a bool.
 */
#include "files/data_file.h"

#include "platform/files.h"

namespace lunovis {

bool forEachDataLine(const std::filesystem::path& path, std::size_t limit,
                     const std::function<void(std::string_view line)>& visitor) {
    return platform::forEachLine(path, limit, maxDataLine, visitor) == platform::FileStatus::Read;
}

}  // namespace lunovis
