// The place dialog: a name typed or picked from the atlas pick list, then
// its coordinates from the atlas or, for a place the atlas lacks, from the
// place-data dialog.
#pragma once

namespace lunovis {

struct State;

// The latitude and longitude of a Site whose place is not known yet.
inline constexpr double unknownCoordinate = 1000.0;

// The pick list: how many towns, the page size, the sorted positions shown
// and the position pointed at (0: none).
struct PickList {
    int count = 0;
    int size = 0;
    int first = 1;
    int last = 0;
    int pointer = 0;
};

// Moves the pointer or the page by a cursor or page key (its extended code);
// false for any other key and, in an empty atlas, for every key.
bool movePickListPointer(PickList& list, int extendedCode);

// True when Site holds the chosen place with its coordinates.  False when
// ESC ended the dialog (ESC before the place is found leaves its
// coordinates at unknownCoordinate) and, at once, when the atlas file is
// missing and cannot be created (the atlas's status is Halting).
[[nodiscard]] bool enterPlace(State& state);

}  // namespace lunovis
