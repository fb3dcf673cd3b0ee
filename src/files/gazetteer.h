// The gazetteer: the world's cities of at least 15,000 inhabitants with
// their IANA time zones (data/gazetteer.tsv, built from GeoNames by
// tools/make_gazetteer.py), found by name (their own or one of their other
// names: in other languages and scripts, historic, abbreviated) or by
// position.
#pragma once

#include <cstddef>
#include <cstdint>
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
    std::string feature;    // GeoNames feature code: "PPLC" a capital, "PPLA" the seat of a
                            // first-level division, ...; empty in a file without them
};

// The most of the gazetteer file that is read: 64 MiB, some forty times the
// one the program comes with.
inline constexpr std::size_t gazetteerReadLimit = std::size_t{64} << 20;

class Gazetteer {
public:
    // The places of a file, up to gazetteerReadLimit bytes of it; nothing
    // when it cannot be read as a regular file.  Lines that are not places
    // (a wrong number of fields, a number out of range) are left out.  A
    // line that begins with a tab completes the place of the line before:
    // its feature code, then the placeKeys of its other names.  A file
    // without such lines (as the gazetteer was first written) finds places
    // by their own names alone.
    static std::optional<Gazetteer> read(const std::filesystem::path& path);
    // The same from the file's text.
    explicit Gazetteer(std::string_view text);

    // Every place, most populous first.
    std::span<const GazetteerPlace> places() const { return places_; }

    // The places of the placeKey of the text, by their own names (name or
    // ASCII name) or their other names; only those of the country (a code,
    // any case) when one is given.  The likeliest first: by population, a
    // capital (PPLC, PPLG) counting twice its own; places of that own name
    // before those of that other name, unless one of these counts eight
    // times as many as the first of those and that one is no capital or
    // division seat (PPLA): "Geneva" is the Swiss city before
    // the town in Illinois, "Victoria" the capital of British Columbia,
    // not Hong Kong.
    std::vector<const GazetteerPlace*> named(std::string_view text, std::string_view country = {}) const;
    // The places one of whose names begins with the text (compared by
    // placeKey), those named exactly so first, then by population; at most
    // limit of them.
    std::vector<const GazetteerPlace*> search(std::string_view text, std::size_t limit,
                                              std::string_view country = {}) const;
    // The places a mistyped name may mean: those one of whose names is
    // a few edits from it (letters added, left out, changed or two
    // neighbours swapped, in characters of the placeKeys: none for a key of
    // up to 3 characters, 1 up to 5, 2 up to 9, else 3), or begins with
    // it, which counts as one edit; the fewest edits first, then
    // by population; at most limit of them.
    std::vector<const GazetteerPlace*> suggestions(std::string_view text, std::size_t limit,
                                                   std::string_view country = {}) const;

    struct Nearest {
        const GazetteerPlace* place = nullptr;
        double distanceKm = 0;  // along the great circle
    };
    // The place nearest to a position; nothing in an empty gazetteer.
    std::optional<Nearest> nearest(double latitude, double longitude) const;

private:
    // A placeKey of a place, kept in keyText_.
    struct Key {
        std::uint32_t offset = 0;  // in keyText_
        std::uint32_t size = 0;    // bytes
        std::uint32_t place = 0;   // index in places_
        std::uint32_t next = 0;    // 1 + the index of the next key of its bucket, 0 for none
        bool own = false;          // of the place's own name (else of another name)
    };
    std::string_view textOf(const Key& key) const { return std::string_view(keyText_).substr(key.offset, key.size); }
    void addKey(std::string_view text, std::uint32_t place, bool own);

    std::vector<GazetteerPlace> places_;
    std::string keyText_;  // the keys one after the other
    std::vector<Key> keys_;
    // A hash table of keys_ by text: per bucket 1 + the index of its first
    // key, 0 for none; a power of two of them.
    std::vector<std::uint32_t> buckets_;
};


// Great-circle distance in km between two positions in degrees.
double distanceKm(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace lunovis
