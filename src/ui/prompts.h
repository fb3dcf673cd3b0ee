// The validated prompts: each reads at the cursor and echoes what is typed;
// ENTER on an empty entry keeps the starting value; ESC gives no answer
// (std::nullopt).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lunovis {

struct UiContext;

// A whole number in min..max of at most maxChars characters.  A default above
// the maximum makes ENTER alone do nothing.
[[nodiscard]] std::optional<std::int16_t> readInteger(UiContext& state, std::int16_t min, std::int16_t max,
                                                     std::int16_t defaultValue, int maxChars);
// A decimal number in min..max.
[[nodiscard]] std::optional<double> readReal(UiContext& state, double min, double max, double defaultValue,
                                             int maxChars);
// A name of letters and single blanks, typed after initial (empty or the
// first letter, already shown).  An unacceptable entry that started from a
// letter gives "".
[[nodiscard]] std::optional<std::string> readName(UiContext& state, std::string_view initial, int maxLength);
// One of two keys, upper case; ENTER gives the default when it is one of them.
[[nodiscard]] std::optional<char> readChoiceKey(UiContext& state, char first, char second, char defaultKey);
// "Y" or "N"; mode 0: ENTER means N, 1: ENTER means Y, 2: ENTER is no answer.
[[nodiscard]] std::optional<char> readYesNo(UiContext& state, int mode);

}  // namespace lunovis
