// Code page 437, the character set of the text screen, and its Unicode glyphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lunovis::platform {

char32_t cp437ToUnicode(std::uint8_t ch);
void appendUtf8(std::string& out, char32_t codePoint);
std::string cp437ToUtf8(std::string_view text);

// The byte of a typed character: printable ASCII as itself, beyond it the
// byte (128..255) whose glyph it is; nothing for a character the code page
// lacks.
std::optional<std::uint8_t> cp437FromUnicode(char32_t c);
// UTF-8 text as code page 437 bytes: a typed text, where characters the
// code page lacks and malformed bytes are left out, or a name in a field of
// the screen, where each of them is shown as standIn.
std::string utf8ToCp437(std::string_view text, std::optional<char> standIn = std::nullopt);

}  // namespace lunovis::platform
