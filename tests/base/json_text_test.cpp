// The JSON string of every output: valid JSON in UTF-8 whatever the text.
#include <gtest/gtest.h>

#include <string>

#include "base/json_text.h"

namespace lunovis {
namespace {

TEST(JsonText, EscapesWhatJsonNeedsAndKeepsTheRest) {
    const struct {
        std::string text, json;
    } cases[] = {
        {"", "\"\""},
        {"Yallop/SS", "\"Yallop/SS\""},
        {"a \"b\" \\ c", "\"a \\\"b\\\" \\\\ c\""},
        {"line\nnext\ttab\x01", "\"line\\nnext\\ttab\\u0001\""},
        {"Z\xC3\xBCrich", "\"Z\xC3\xBCrich\""},          // UTF-8 as it is
        {"Mec\xFF" "ca", "\"Mec\xEF\xBF\xBD" "ca\""},  // a malformed byte: U+FFFD
    };
    for (const auto& c : cases) EXPECT_EQ(jsonText(c.text), c.json) << c.text;
}

}  // namespace
}  // namespace lunovis
