// The validated prompts: each reads at the cursor and echoes what is typed;
// ENTER on an empty entry keeps the starting value; ESC sets escapeFlag.
#pragma once

#include <cstdint>
#include <string>

namespace lunovis {

struct UiContext;

// A whole number in min..max of at most maxChars characters.  A default above
// the maximum makes ENTER alone do nothing.
std::int16_t readInteger(UiContext& state, std::int16_t min, std::int16_t max, std::int16_t defaultValue, int maxChars);
// A decimal number in min..max.
double readReal(UiContext& state, double min, double max, double defaultValue, int maxChars);
// A name of letters and single blanks.  text holds the initial text (empty or
// the first letter, already shown) and receives the entry; on ESC it is left
// unchanged.  An unacceptable entry that started from a letter gives "".
void readName(UiContext& state, std::string& text, int maxLength);
// One of two keys, upper case; ENTER gives the default when it is one of them.
// ESC returns the ESC code (27).
char readChoiceKey(UiContext& state, char first, char second, char defaultKey);
// "Y" or "N"; mode 0: ENTER means N, 1: ENTER means Y, 2: ENTER is no answer.
// ESC returns the ESC code (27).
char readYesNo(UiContext& state, int mode);

}  // namespace lunovis
