// The one writer of a JSON string for every JSON the program writes.
#pragma once

#include <string>
#include <string_view>

namespace lunovis {

// A JSON string literal of a UTF-8 text: '"' and '\' escaped, control
// characters as \n, \t, ... or \u00XX, malformed bytes replaced by U+FFFD,
// so that the JSON is UTF-8.
std::string jsonText(std::string_view text);

}  // namespace lunovis
