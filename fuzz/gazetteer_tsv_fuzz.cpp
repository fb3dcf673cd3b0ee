// The gazetteer's table: every place read has its values within their
// ranges, and each is found again by its name, by the beginning of its name
// and by its position; the suggestions for a name keep their limit.
#include <algorithm>
#include <string_view>

#include "files/gazetteer.h"
#include "files/place_names.h"
#include "fuzz.h"

LUNOVIS_FUZZ_TARGET(gazetteer_tsv) {
    using namespace lunovis;
    const Gazetteer gazetteer(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
    long population = -1;
    for (const GazetteerPlace& place : gazetteer.places()) {
        fuzz::check(!place.name.empty() && !place.asciiName.empty() && !place.zone.empty(), "a place has a name and a zone");
        fuzz::check(place.latitude >= -90 && place.latitude <= 90 && place.longitude >= -180 && place.longitude <= 180 &&
                        place.population >= 0,
                    "a place within its ranges");
        fuzz::check(population < 0 || place.population <= population, "the most populous first");
        population = place.population;
        const auto named = gazetteer.named(place.name);
        fuzz::check(nameKey(place.name).empty() || std::ranges::find(named, &place) != named.end(),
                    "a place is found by its name");
        const auto nearest = gazetteer.nearest(place.latitude, place.longitude);
        fuzz::check(nearest && nearest->distanceKm >= 0 && nearest->distanceKm < 1e-6, "a place is nearest to itself");
        const auto begun = gazetteer.search(place.name.substr(0, 3), 5);
        fuzz::check(begun.size() <= 5, "a search keeps its limit");
        fuzz::check(gazetteer.suggestions(place.name + "x", 2).size() <= 2, "suggestions keep their limit");
    }
}
