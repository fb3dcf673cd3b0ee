#include "files/gazetteer.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <string>
#include <vector>

#include "astro/coordinates.h"
#include "base/edit_distance.h"
#include "files/place_names.h"
#include "platform/files.h"

namespace lunovis {

namespace {

constexpr double earthRadiusKm = 6371.0;
constexpr std::size_t fieldCount = 9;

template <typename Number>
std::optional<Number> parse(std::string_view text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

// The tab-separated fields of a line.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// name, ASCII name, country, region, latitude, longitude, elevation, zone,
// population; nothing when a field is missing or out of range.
std::optional<GazetteerPlace> placeOf(std::string_view line) {
    const std::vector<std::string_view> fields = fieldsOf(line);
    if (fields.size() != fieldCount) return std::nullopt;
    const auto latitude = parse<double>(fields[4]);
    const auto longitude = parse<double>(fields[5]);
    const auto elevation = parse<int>(fields[6]);
    const auto population = parse<long>(fields[8]);
    if (fields[0].empty() || fields[7].empty() || !latitude || !longitude || !population ||
        !(std::abs(*latitude) <= 90) || !(std::abs(*longitude) <= 180) || *population < 0 ||
        (!fields[6].empty() && !elevation))
        return std::nullopt;
    GazetteerPlace place;
    place.name = fields[0];
    place.asciiName = fields[1].empty() ? fields[0] : fields[1];
    place.country = fields[2];
    place.region = fields[3];
    place.latitude = *latitude;
    place.longitude = *longitude;
    place.elevation = elevation;
    place.zone = fields[7];
    place.population = *population;
    return place;
}

bool inCountry(const GazetteerPlace& place, std::string_view country) {
    return country.empty() || std::ranges::equal(place.country, country, [](char a, char b) {
               return (a & ~0x20) == (b & ~0x20);
           });
}

// The population a place counts for among those of one name: a capital or
// a seat of government twice its own.
double weight(const GazetteerPlace& place) {
    const bool capital = place.feature == "PPLC" || place.feature == "PPLG";
    return static_cast<double>(place.population) * (capital ? 2 : 1);
}

bool isSeat(const GazetteerPlace& place) {
    return place.feature == "PPLC" || place.feature == "PPLG" || place.feature == "PPLA";
}

// How many times a place found by another name must count the first place
// found by its own name to come before it.
constexpr double otherNameOdds = 8;

// One number for each character of UTF-8 text, from all the bits of its
// bytes: equal for equal characters, to count edits by; a stray byte is a
// character of its own.
void decode(std::string_view text, std::u32string& characters) {
    characters.clear();
    for (const char byte : text) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b & 0xC0) == 0x80 && !characters.empty())
            characters.back() = characters.back() << 6 | (b & 0x3F);
        else
            characters.push_back(b);
    }
}

std::size_t characterCount(std::string_view text) {
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The edits a suggestion may be away from a key of that many characters.
std::size_t suggestionEdits(std::size_t characters) {
    return characters < 4 ? 0 : characters < 6 ? 1 : characters < 10 ? 2 : 3;
}

// The places of (rank, place index) pairs, best rank first, each once; at
// most limit of them.
template <typename Rank>
std::vector<std::size_t> distinctPlaces(std::vector<std::pair<Rank, std::size_t>> found, std::size_t limit) {
    std::ranges::sort(found);
    std::vector<std::size_t> places;
    std::vector<bool> taken;
    for (const auto& [rank, i] : found) {
        if (places.size() == limit) break;
        if (i >= taken.size()) taken.resize(i + 1);
        if (taken[i]) continue;
        taken[i] = true;
        places.push_back(i);
    }
    return places;
}

}  // namespace

Gazetteer::Gazetteer(std::string_view text) {
    std::vector<GazetteerPlace> read;
    std::vector<std::string_view> others;  // the other names' keys of each place, tab-separated
    bool afterPlace = false;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.starts_with('\t')) {
            // Feature code, then the keys.
            const std::size_t tab = line.find('\t', 1);
            if (afterPlace) {
                read.back().feature = line.substr(1, tab == std::string_view::npos ? std::string_view::npos : tab - 1);
                if (tab != std::string_view::npos) others.back() = line.substr(tab + 1);
            }
            afterPlace = false;
            continue;
        }
        auto place = placeOf(line);
        afterPlace = place.has_value();
        if (place) {
            read.push_back(std::move(*place));
            others.emplace_back();
        }
    }
    std::vector<std::size_t> order(read.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::stable_sort(order, std::greater{}, [&](std::size_t i) { return read[i].population; });
    places_.reserve(read.size());
    for (const std::size_t r : order) {
        const auto i = static_cast<std::uint32_t>(places_.size());
        places_.push_back(std::move(read[r]));
        const std::string key = placeKey(places_[i].name);
        const std::string asciiKey = placeKey(places_[i].asciiName);
        addKey(key, i, true);
        if (asciiKey != key) addKey(asciiKey, i, true);
        if (others[r].empty()) continue;
        for (const std::string_view other : fieldsOf(others[r])) addKey(other, i, false);
    }
    buckets_.assign(std::bit_ceil(keys_.size() + 1), 0);
    for (std::size_t k = keys_.size(); k-- > 0;) {
        std::uint32_t& first = buckets_[std::hash<std::string_view>{}(textOf(keys_[k])) & (buckets_.size() - 1)];
        keys_[k].next = first;
        first = static_cast<std::uint32_t>(k + 1);
    }
}

void Gazetteer::addKey(std::string_view text, std::uint32_t place, bool own) {
    if (text.empty()) return;
    keys_.push_back({static_cast<std::uint32_t>(keyText_.size()), static_cast<std::uint32_t>(text.size()), place, 0, own});
    keyText_ += text;
}

std::optional<Gazetteer> Gazetteer::read(const std::filesystem::path& path) {
    const platform::FileContents contents = platform::readFile(path, gazetteerReadLimit);
    if (contents.status != platform::FileStatus::Read) return std::nullopt;
    return Gazetteer(std::string_view(reinterpret_cast<const char*>(contents.bytes.data()), contents.bytes.size()));
}

std::vector<const GazetteerPlace*> Gazetteer::named(std::string_view text, std::string_view country) const {
    const std::string key = placeKey(text);
    std::vector<const GazetteerPlace*> own, other;
    if (!key.empty()) {
        for (std::uint32_t k = buckets_[std::hash<std::string_view>{}(key) & (buckets_.size() - 1)]; k != 0;
             k = keys_[k - 1].next) {
            const Key& found = keys_[k - 1];
            if (textOf(found) == key && inCountry(places_[found.place], country))
                (found.own ? own : other).push_back(&places_[found.place]);
        }
    }
    // Most populous first, ties in the file's order.
    const auto likeliestFirst = [](std::vector<const GazetteerPlace*>& places) {
        std::ranges::sort(places);
        places.erase(std::unique(places.begin(), places.end()), places.end());
        std::ranges::stable_sort(places, std::greater{}, [](const GazetteerPlace* p) { return weight(*p); });
    };
    likeliestFirst(own);
    std::erase_if(other, [&](const GazetteerPlace* p) { return std::ranges::find(own, p) != own.end(); });
    likeliestFirst(other);
    const auto ahead = own.empty() || isSeat(*own.front())
                           ? other.begin()
                           : std::ranges::find_if(other, [&](const GazetteerPlace* p) {
                                 return weight(*p) < otherNameOdds * weight(*own.front());
                             });
    std::vector<const GazetteerPlace*> result(other.begin(), ahead);
    result.insert(result.end(), own.begin(), own.end());
    result.insert(result.end(), ahead, other.end());
    return result;
}

std::vector<const GazetteerPlace*> Gazetteer::search(std::string_view text, std::size_t limit,
                                                     std::string_view country) const {
    const std::string key = placeKey(text);
    std::vector<std::pair<bool, std::size_t>> found;  // (not named exactly so, place index)
    if (!key.empty()) {
        for (const Key& k : keys_)
            if (textOf(k).starts_with(key) && inCountry(places_[k.place], country))
                found.emplace_back(textOf(k) != key, k.place);
    }
    std::vector<const GazetteerPlace*> result;
    for (const std::size_t i : distinctPlaces(std::move(found), limit)) result.push_back(&places_[i]);
    return result;
}

std::vector<const GazetteerPlace*> Gazetteer::suggestions(std::string_view text, std::size_t limit,
                                                          std::string_view country) const {
    const std::string key = placeKey(text);
    if (key.empty()) return {};
    std::u32string typed, name;
    decode(key, typed);
    const std::size_t bound = suggestionEdits(typed.size());
    std::vector<std::pair<std::size_t, std::size_t>> found;  // (edits, place index)
    for (const Key& k : keys_) {
        const std::string_view other = textOf(k);
        std::size_t edits = 1;
        if (!other.starts_with(key)) {
            const std::size_t characters = characterCount(other);
            if (characters + bound < typed.size() || characters > typed.size() + bound) continue;
            decode(other, name);
            edits = editDistance<char32_t>(typed, name, bound);
            if (edits > bound) continue;
        }
        if (inCountry(places_[k.place], country)) found.emplace_back(edits, k.place);
    }
    std::vector<const GazetteerPlace*> result;
    for (const std::size_t i : distinctPlaces(std::move(found), limit)) result.push_back(&places_[i]);
    return result;
}

std::optional<Gazetteer::Nearest> Gazetteer::nearest(double latitude, double longitude) const {
    std::optional<Nearest> best;
    for (const GazetteerPlace& place : places_) {
        const double d = distanceKm(latitude, longitude, place.latitude, place.longitude);
        if (!best || d < best->distanceKm) best = Nearest{&place, d};
    }
    return best;
}

double distanceKm(double latitude1, double longitude1, double latitude2, double longitude2) {
    const double dLatitude = (latitude2 - latitude1) * radiansPerDegree / 2;
    const double dLongitude = (longitude2 - longitude1) * radiansPerDegree / 2;
    const double a = std::sin(dLatitude) * std::sin(dLatitude) +
                     std::cos(latitude1 * radiansPerDegree) * std::cos(latitude2 * radiansPerDegree) * std::sin(dLongitude) * std::sin(dLongitude);
    return 2 * earthRadiusKm * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace lunovis
