// The gazetteer: the world's cities of at least 15,000 inhabitants with
// their IANA time zones (data/gazetteer.tsv, built from GeoNames by
// tools/make_gazetteer.py), found by name or by position.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lunovis {

inline constexpr const char* gazetteerFileName = "gazetteer.tsv";

struct GazetteerPlace {
    std::string name;       // UTF-8 as GeoNames writes it: "Zürich"
    std::string asciiName;  // "Zurich"; the name itself when that is ASCII
    std::string country;    // ISO 3166-1 alpha-2 code: "CH"
    std::string region;     // the first-level division: "Zurich"; may be empty
    double latitude = 0;    // degrees, north positive
    double longitude = 0;   // degrees, east positive
    std::optional<int> elevation;  // metres above sea level, where known
    std::string zone;       // IANA time zone: "Europe/Zurich"
    long population = 0;
};

// The most of the gazetteer file that is read: 64 MiB, some forty times the
// one the program comes with.
inline constexpr std::size_t gazetteerReadLimit = std::size_t{64} << 20;

class Gazetteer {
public:
    // The places of a file, up to gazetteerReadLimit bytes of it; nothing
    // when it cannot be read as a regular file.  Lines that are not places
    // (a wrong number of fields, a number out of range) are left out.
    static std::optional<Gazetteer> read(const std::filesystem::path& path);
    // The same from the file's text.
    explicit Gazetteer(std::string_view text);

    // Every place, most populous first.
    std::span<const GazetteerPlace> places() const { return places_; }

    // The places whose name or ASCII name has the nameKey of the text, most
    // populous first; only those of the country (a code, any case) when one
    // is given.
    std::vector<const GazetteerPlace*> named(std::string_view text, std::string_view country = {}) const;
    // The places whose name or ASCII name begins with the text (compared by
    // nameKey), those named exactly so first, then by population; at most
    // limit of them.
    std::vector<const GazetteerPlace*> search(std::string_view text, std::size_t limit,
                                              std::string_view country = {}) const;

    struct Nearest {
        const GazetteerPlace* place = nullptr;
        double distanceKm = 0;  // along the great circle
    };
    // The place nearest to a position; nothing in an empty gazetteer.
    std::optional<Nearest> nearest(double latitude, double longitude) const;

private:
    std::vector<GazetteerPlace> places_;
    std::vector<std::pair<std::string, std::size_t>> keys_;  // nameKey and place index, sorted
};

// Great-circle distance in km between two positions in degrees.
double distanceKm(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace lunovis
