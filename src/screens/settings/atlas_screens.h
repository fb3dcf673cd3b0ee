// The atlas editing screens of main-menu entry 7: the atlas menu, adding,
// deleting and changing a town, and the paged table of all towns.  Every
// operation reloads TOWNS.DAT and writes it back after a successful edit.
#pragma once

namespace lunovis {

struct State;

// The entries of the atlas menu.
inline constexpr int atlasAddEntry = 1;
inline constexpr int atlasDeleteEntry = 2;
inline constexpr int atlasChangeEntry = 3;
inline constexpr int atlasViewEntry = 4;
inline constexpr int atlasExitEntry = 5;

// The mode of atlasScreen that only looks the current place up.
inline constexpr int atlasLookupMode = 6;

// The three editing dialogs on the atlas in memory; each is true when it
// leaves an edit to save: one was made and the closing prompt was answered
// with SPACE, not ESC.  Delete removes one town: the first of that name in
// the file.
[[nodiscard]] bool addTown(State& state);
[[nodiscard]] bool deleteTown(State& state);
[[nodiscard]] bool changeTown(State& state);

// The table of all towns in name order, ten to a page; PAGE UP and PAGE
// DOWN browse, SPACE or ESC end it.  Needs a sorted atlas.
void viewAtlas(State& state);
// Sorted positions first..last of the table, two rows each.
void drawAtlasTable(State& state, int first, int last);

// The atlas menu with the given entry highlighted, or (full false) only its
// entry lines.
void drawAtlasMenu(State& state, int selection, bool full);
// Shows the menu, starting on "View data", and returns the entry chosen.
int runAtlasMenu(State& state);

// Lookup mode: the current place's coordinates from the atlas.  Any other
// mode: the atlas menu until its exit entry.  Returns at once when the atlas
// file is missing and cannot be created (the program is to end).
void atlasScreen(State& state, int mode);

}  // namespace lunovis
