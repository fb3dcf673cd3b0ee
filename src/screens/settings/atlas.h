// The town atlas of the program: loading and saving TOWNS.DAT with their
// warnings, the lookup of a place, the page of the place pick list and the
// place-data dialog.
#pragma once

#include <cstdint>
#include <string_view>

#include "settings/atlas_file.h"

namespace lunovis {

struct State;

// Fills the atlas from TOWNS.DAT, creating the file with Greenwich when it
// is missing.  A damaged file (a count that is not the number of records,
// a length that is not whole records, a latitude, longitude, zone, height
// or summer flag outside its range) gives the whole records it holds, up to
// 1000, with such values brought within their ranges (NaN to 0), and a
// warning; the file stays as it is until the next save.  A file that cannot
// be read is warned of and gives no towns.
AtlasStatus loadAtlas(State& state);
// The atlas may be saved (see atlasSavable); otherwise a warning, and false.
bool atlasWritable(State& state);
// Writes the header and towns 1..townCount; a warning when the file cannot
// be written, which then keeps its previous contents, or must not be (see
// atlasSavable).  Whether it was written.
bool saveAtlas(State& state);

// Copies the coordinates, zone, height and summer flag of the town of that
// name (compared in upper case) into Site; Site's name stays.
void findTown(State& state, std::string_view name);

// There is room for one more town; otherwise a warning, and false.
bool atlasHasRoom(State& state);
// Puts the town into the next slot when there is room (see atlasHasRoom).
bool appendTown(State& state, const TownRecord& town);

// Sorted positions first..last of the pick list, from column, row on, with
// the town of the current name highlighted.
void drawTownPage(State& state, int column, int row, int first, int last, std::string_view currentName);

// The values the place-data dialog offers; summerMode is that of readYesNo.
struct PlaceData {
    double latitude = 0, longitude = 0, timeZone = 0;  // degrees
    std::int16_t height = 0;
    int summerMode = 0;
};
// The place-data dialog: latitude, longitude, time zone, height and summer
// time into Site.  False when ESC ended it, the answers so far kept.
[[nodiscard]] bool enterPlaceData(State& state, const PlaceData& current);
// The same for a new place: latitude, longitude and the summer question must
// be answered; the zone offered is the longitude's whole hour, the height 0.
[[nodiscard]] bool enterPlaceData(State& state);
// enterPlaceData with the Site's own values.
[[nodiscard]] bool enterPlaceDataForSite(State& state);

}  // namespace lunovis
