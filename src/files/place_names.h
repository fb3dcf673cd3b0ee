// Place names as people type them and as the atlas holds them: the key by
// which names are matched, and the upper-case ASCII of TOWNS.DAT.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace lunovis {

// The key two names are matched by: letters and digits only, case folded and
// accents dropped ("N'Djamena", "n djamena" and "NDJAMENA" are "ndjamena",
// "Zürich" is "zurich").  Letters without an accent-free form ("Ł") stay as
// they are, so a name matches itself however it is written.  Bytes that are
// not UTF-8 are left out.
std::string nameKey(std::string_view text);

// The key the gazetteer matches names by: the nameKey of the text with the
// words Saint and Sainte (any case) as St and Ste, so that "St. Petersburg",
// "St Petersburg" and "Saint-Petersburg" are one name.  A word is a run of
// ASCII letters and digits and of characters beyond ASCII.
std::string placeKey(std::string_view text);

// A name as the atlas holds it (upper-case ASCII letters, single blanks
// between words), from plain ASCII: apostrophes and backquotes are dropped
// ("N'DJAMENA" -> "NDJAMENA"), anything else that is not a letter separates
// words.  No length limit.
std::string atlasText(std::string_view ascii);

// atlasText of any UTF-8 name, transliterated to ASCII first ("São Paulo"
// -> "SAO PAULO", "Straße" -> "STRASSE", "Москва" -> "MOSKVA").  One
// instance per thread: the transliteration is not shared between threads.
class AtlasNameFolder {
public:
    AtlasNameFolder();
    ~AtlasNameFolder();
    AtlasNameFolder(const AtlasNameFolder&) = delete;
    AtlasNameFolder& operator=(const AtlasNameFolder&) = delete;

    std::string fold(std::string_view text) const;

private:
    struct Transliteration;  // ICU's, kept out of this header
    std::unique_ptr<Transliteration> ascii_;
};

}  // namespace lunovis
