// The star files of the sky charts: the catalogue of 9-byte star records
// (STARDATA.DAT), the named bright stars (BRIGHTST.DAT) and the
// constellation figures and labels (consteln.dat).  Every reader works from
// the start of its file at every call and keeps nothing between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>

namespace lunovis {

// One catalogue record: right ascension hours, minutes, seconds; the sign
// byte and the degrees and minutes of the declination; the marker byte;
// the visual magnitude in hundredths, 16-bit little-endian.
struct StarRecord {
    static constexpr std::size_t size = 9;

    std::uint8_t raHours = 0;
    std::uint8_t raMinutes = 0;
    std::uint8_t raSeconds = 0;
    char declinationSign = '+';  // "-" south, any other character north
    std::uint8_t declinationDegrees = 0;
    std::uint8_t declinationMinutes = 0;
    char marker = ' ';  // "-" asks for rays whatever the magnitude
    std::int16_t magnitudeHundredths = 0;

    static StarRecord decode(std::span<const std::uint8_t, size> bytes);

    double rightAscension() const;  // hours
    double declination() const;     // degrees, south negative
    double magnitude() const;
    // Drawn at a maximum magnitude (a whole number) only when brighter than
    // it: at 5 a star of 4.99 is drawn and one of 5.00 is not.
    bool brighterThan(int maximumMagnitude) const;

    bool operator==(const StarRecord&) const = default;
};

// The most stars read from STARDATA.DAT: ten times the catalogue the
// program comes with; records beyond are not read.
inline constexpr std::size_t maxCatalogueStars = 100000;

// The catalogue file, open for reading records by index.
class StarCatalogue {
public:
    // The number of whole records in the file, at most maxCatalogueStars.
    std::size_t count() const { return count_; }
    // Record 0 .. count() - 1; nothing when it cannot be read.
    std::optional<StarRecord> readStar(std::size_t index);

private:
    friend std::optional<StarCatalogue> openStarCatalogue(const std::filesystem::path& path);
    StarCatalogue(std::ifstream file, std::size_t count) : file_(std::move(file)), count_(count) {}

    std::ifstream file_;
    std::size_t count_;
    std::size_t next_ = 0;  // the record the file stands at, count_ when unknown
};

// Nothing when the file is missing, is no regular file or cannot be opened.
std::optional<StarCatalogue> openStarCatalogue(const std::filesystem::path& path);

struct BrightStar {
    std::string name;  // as stored
    double magnitude = 0.0;
    double rightAscension = 0.0;  // hours
    double declination = 0.0;     // degrees, south negative
};

// Every star line of the bright-star file, in file order: lines starting
// with "*" are comments; any other line holds four fields each ended by a
// comma, the first character always belonging to the name.  A field that
// does not convert counts as 0; a field without its comma runs to the end
// of the line, and missing fields count as empty.  Empty lines are skipped.
// False when the file cannot be opened.
// The most of BRIGHTST.DAT and consteln.dat that is read: 1 MiB each, far
// more than the sky holds figures and named stars for.
inline constexpr std::size_t skyTextReadLimit = std::size_t{1} << 20;
bool forEachBrightStar(const std::filesystem::path& path, const std::function<void(const BrightStar&)>& visitor);

struct ConstellationLabel {
    std::string abbreviation;  // three letters
    double rightAscension = 0.0;  // hours
    double declination = 0.0;     // degrees
};

struct ConstellationPoint {
    double rightAscension = 0.0;  // hours
    double declination = 0.0;     // degrees
    bool draw = false;    // false: the first point of a figure, which only moves the pen
    bool dotted = false;  // drawn from a dotted "X" line rather than a solid "x" line
};

using ConstellationItem = std::variant<ConstellationLabel, ConstellationPoint>;

// Every item of the constellation file, in file order: the points of the
// "x" and "X" lines, a "*" line starting a new figure, and, when labels are
// on, the labels of the "#" lines longer than 5 characters ("#Abc" and a
// separator, the right ascension up to a comma, the declination after it).
// False when the file cannot be opened.
bool forEachConstellationItem(const std::filesystem::path& path, bool labelsOn,
                              const std::function<void(const ConstellationItem&)>& visitor);

}  // namespace lunovis
