#include "platform/cp437.h"

#include <gtest/gtest.h>

namespace lunovis::platform {
namespace {

TEST(Cp437, EveryPrintableGlyphTypesAsItsByte) {
    for (int b = 32; b < 256; ++b) {
        if (b == 127) continue;  // the house glyph of the delete code
        const auto byte = static_cast<std::uint8_t>(b);
        EXPECT_EQ(cp437FromUnicode(cp437ToUnicode(byte)), byte) << b;
    }
}

// Typed, a character the code page lacks is left out; in a field of the
// screen it is shown as a stand-in, one for each character or stray byte.
TEST(Cp437, TypedTextAndNamesBecomeCodePageBytes) {
    struct Case {
        std::string utf8, typed, field;
    };
    const Case cases[] = {
        {"Moon 1", "Moon 1", "Moon 1"},
        {"\xC3\xA9", "\x82", "\x82"},                   // e acute
        {"\xC3\xBC\xC3\x9F", "\x81\xE1", "\x81\xE1"},   // u umlaut, sharp s
        {"\xE2\x96\x91", "\xB0", "\xB0"},               // light shade
        {"\xC2\xB0", "\xF8", "\xF8"},                   // degree sign
        {"a\xE2\x82\xAC" "b", "ab", "a?b"},             // the euro sign has no byte
        {"\xF0\x9F\x8C\x99", "", "?"},                  // a crescent moon emoji neither
        {"\xE6\x9D\xB1\xE4\xBA\xAC", "", "??"},         // two CJK characters
        {"\xC2\xA7", "", "?"},                          // section sign: only a control code's glyph
        {"\t\x7F", "", "??"},                           // control codes are not typed text
        {"\xC3", "", "?"},                              // cut short
        {"\xC3(", "(", "?("},                           // a lead byte without its continuation
        {"\x80\xBF" "a", "a", "??a"},                   // stray continuation bytes
        {"\xC0\xAF\xFF" "b", "b", "???b"},              // bytes that never start a character
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8ToCp437(c.utf8), c.typed) << c.utf8;
        EXPECT_EQ(utf8ToCp437(c.utf8, '?'), c.field) << c.utf8;
    }
}

}  // namespace
}  // namespace lunovis::platform
