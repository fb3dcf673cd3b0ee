// The part of the place names that needs ICU (files/place_names.h): in the
// module lunovis-names.so, which the program loads on the first name that is
// not plain ASCII, so that every other run starts without ICU.  Programs
// that link its code (the tests, the benchmarks) have it registered as they
// start.
#pragma once

#include <string>
#include <string_view>

namespace lunovis {

struct AsciiTransliterator;  // ICU's, opaque to the program

struct NameFolding {
    // nameKey of UTF-8 text.
    std::string (*key)(std::string_view text);
    // The transliteration "Any-Latin; Latin-ASCII"; nullptr when ICU has none.
    AsciiTransliterator* (*openAscii)();
    void (*closeAscii)(AsciiTransliterator* ascii);
    // UTF-8 text in ASCII.
    std::string (*toAscii)(const AsciiTransliterator& ascii, std::string_view text);
};

// Made by the code that folds, as it starts, to be used in place of the module.
void registerNameFolding(const NameFolding& folding);

}  // namespace lunovis

// The module's entry: the functions above.
extern "C" const lunovis::NameFolding lunovisNameFolding;
