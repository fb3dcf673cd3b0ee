#include "sky/catalogue.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "base/data_text.h"
#include "files/data_file.h"

namespace lunovis {

namespace {

// The text from `from` up to the first comma at or after `search`, and
// `from` moved past that comma; the rest of the line when there is none.
std::string_view takeField(std::string_view line, std::size_t& from, std::size_t search) {
    const std::size_t comma = std::min(line.find(',', search), line.size());
    const std::string_view field = line.substr(from, comma - from);
    from = std::min(comma + 1, line.size());
    return field;
}

}  // namespace

StarRecord StarRecord::decode(std::span<const std::uint8_t, size> bytes) {
    StarRecord star;
    star.raHours = bytes[0];
    star.raMinutes = bytes[1];
    star.raSeconds = bytes[2];
    star.declinationSign = static_cast<char>(bytes[3]);
    star.declinationDegrees = bytes[4];
    star.declinationMinutes = bytes[5];
    star.marker = static_cast<char>(bytes[6]);
    star.magnitudeHundredths = static_cast<std::int16_t>(bytes[7] | bytes[8] << 8);
    return star;
}

double StarRecord::rightAscension() const { return raHours + raMinutes / 60.0 + raSeconds / 3600.0; }

double StarRecord::declination() const {
    const double degrees = declinationDegrees + declinationMinutes / 60.0;
    return declinationSign == '-' ? -degrees : degrees;
}

double StarRecord::magnitude() const { return magnitudeHundredths / 100.0; }

bool StarRecord::brighterThan(int maximumMagnitude) const { return magnitudeHundredths < maximumMagnitude * 100; }

std::optional<StarRecord> StarCatalogue::readStar(std::size_t index) {
    std::array<std::uint8_t, StarRecord::size> bytes{};
    if (index >= count_) return std::nullopt;
    // Reading the records in order needs no seek, which would drop the
    // stream's buffer and cost a system call per record.
    if (index != next_) {
        file_.clear();
        file_.seekg(static_cast<std::streamoff>(index * StarRecord::size));
    }
    next_ = count_;  // unknown until the read succeeds
    if (!file_.read(reinterpret_cast<char*>(bytes.data()), bytes.size())) return std::nullopt;
    next_ = index + 1;
    return StarRecord::decode(bytes);
}

std::optional<StarCatalogue> openStarCatalogue(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t bytes = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    if (error || !file.is_open()) return std::nullopt;
    return StarCatalogue(std::move(file), std::min(static_cast<std::size_t>(bytes / StarRecord::size), maxCatalogueStars));
}

bool forEachBrightStar(const std::filesystem::path& path, const std::function<void(const BrightStar&)>& visitor) {
    return forEachDataLine(path, skyTextReadLimit, [&](std::string_view line) {
        if (line.empty() || line.front() == '*') return;
        std::size_t at = 0;
        BrightStar star;
        star.name = takeField(line, at, 1);
        star.magnitude = decimalValue(takeField(line, at, at));
        star.rightAscension = decimalValue(takeField(line, at, at));
        star.declination = decimalValue(takeField(line, at, at));
        visitor(star);
    });
}

bool forEachConstellationItem(const std::filesystem::path& path, bool labelsOn,
                              const std::function<void(const ConstellationItem&)>& visitor) {
    bool figureStarted = false;  // a point has been read since the last "*" line
    return forEachDataLine(path, skyTextReadLimit, [&](std::string_view line) {
        if (line.empty()) return;
        switch (line.front()) {
            case '*':
                figureStarted = false;
                break;
            case '#':
                if (labelsOn && line.size() > 5) {
                    std::size_t at = 5;
                    ConstellationLabel label;
                    label.abbreviation = line.substr(1, 3);
                    label.rightAscension = decimalValue(takeField(line, at, at));
                    label.declination = decimalValue(line.substr(at));
                    visitor(label);
                }
                break;
            case 'x':
            case 'X': {
                const bool dotted = line.front() == 'X';
                forEachLinePoint(line, [&](double rightAscension, double declination) {
                    visitor(ConstellationPoint{rightAscension, declination, figureStarted, dotted});
                    figureStarted = true;
                });
                break;
            }
            default:
                break;
        }
    });
}

}  // namespace lunovis
