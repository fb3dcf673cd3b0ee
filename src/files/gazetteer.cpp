#include "files/gazetteer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "astro/coordinates.h"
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

// name, ASCII name, country, region, latitude, longitude, elevation, zone,
// population; nothing when a field is missing or out of range.
std::optional<GazetteerPlace> placeOf(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos || fields.size() > fieldCount) break;
        start = tab + 1;
    }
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

}  // namespace

Gazetteer::Gazetteer(std::string_view text) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (auto place = placeOf(line)) places_.push_back(std::move(*place));
    }
    std::ranges::stable_sort(places_, std::greater{}, &GazetteerPlace::population);
    for (std::size_t i = 0; i < places_.size(); ++i) {
        std::string key = nameKey(places_[i].name);
        std::string asciiKey = nameKey(places_[i].asciiName);
        if (asciiKey != key && !asciiKey.empty()) keys_.emplace_back(std::move(asciiKey), i);
        if (!key.empty()) keys_.emplace_back(std::move(key), i);
    }
    std::ranges::sort(keys_);
}

std::optional<Gazetteer> Gazetteer::read(const std::filesystem::path& path) {
    const platform::FileContents contents = platform::readFile(path, gazetteerReadLimit);
    if (contents.status != platform::FileStatus::Read) return std::nullopt;
    return Gazetteer(std::string_view(reinterpret_cast<const char*>(contents.bytes.data()), contents.bytes.size()));
}

std::vector<const GazetteerPlace*> Gazetteer::named(std::string_view text, std::string_view country) const {
    const std::string key = nameKey(text);
    std::vector<std::size_t> found;
    if (!key.empty()) {
        const auto first = std::ranges::lower_bound(keys_, key, {}, &std::pair<std::string, std::size_t>::first);
        for (auto it = first; it != keys_.end() && it->first == key; ++it)
            if (inCountry(places_[it->second], country)) found.push_back(it->second);
    }
    std::ranges::sort(found);
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<const GazetteerPlace*> result;
    for (const std::size_t i : found) result.push_back(&places_[i]);
    return result;
}

std::vector<const GazetteerPlace*> Gazetteer::search(std::string_view text, std::size_t limit,
                                                     std::string_view country) const {
    const std::string key = nameKey(text);
    std::vector<std::pair<bool, std::size_t>> found;  // (not named exactly so, place index)
    if (!key.empty()) {
        const auto first = std::ranges::lower_bound(keys_, key, {}, &std::pair<std::string, std::size_t>::first);
        for (auto it = first; it != keys_.end() && it->first.starts_with(key); ++it)
            if (inCountry(places_[it->second], country)) found.emplace_back(it->first != key, it->second);
    }
    std::ranges::sort(found);
    std::vector<const GazetteerPlace*> result;
    std::vector<bool> taken(places_.size());
    for (const auto& [inexact, i] : found) {
        if (result.size() == limit) break;
        if (taken[i]) continue;
        taken[i] = true;
        result.push_back(&places_[i]);
    }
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
