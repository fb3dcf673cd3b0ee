// The information screen of the summary tables: a glossary of their
// abbreviations shown over the summary and taken away again.
#pragma once

#include <string_view>

#include "platform/console.h"

namespace lunovis {

struct State;

// The text screen as the information screen found it: every cell, the
// cursor, the text window and the colours.
struct SavedTextScreen {
    platform::Console::Snapshot screen;
    platform::TextWindow window;
    std::uint8_t attribute = 0;
};
SavedTextScreen saveTextScreen(const State& state);
void restoreTextScreen(State& state, const SavedTextScreen& saved);

// One glossary entry on the current row: the term in white at termColumn,
// the text in yellow at textColumn; endsRow ends the row.
void glossaryLine(State& state, int termColumn, std::string_view term, int textColumn, std::string_view text,
                  bool endsRow);

// The glossary for the page shown (page 4 explains the Hijri numbers in
// place of the crescent quantities); waits for SPACE or ESC and puts the
// summary back exactly as it was.
void showInformation(State& state, int page);

}  // namespace lunovis
