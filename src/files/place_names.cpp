#include "files/place_names.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <stdexcept>

namespace lunovis {

namespace {

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

}  // namespace

std::string nameKey(std::string_view text) {
    std::string key;
    if (isAscii(text)) {
        // Most names: no accents to drop, case folded letter by letter.
        for (const char c : text)
            if (isAsciiLetterOrDigit(c)) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return key;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString folded = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    folded.foldCase();
    if (U_SUCCESS(status)) folded = decompose->normalize(folded, status);
    icu::UnicodeString kept;
    for (std::int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
        const UChar32 c = folded.char32At(i);
        if (u_isalnum(c) && !(U_GET_GC_MASK(c) & U_GC_M_MASK)) kept.append(c);
    }
    kept.toUTF8String(key);
    return key;
}

std::string atlasText(std::string_view ascii) {
    std::string text;
    bool blank = false;
    for (const char c : ascii) {
        if (c == '\'' || c == '`') continue;
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            blank = !text.empty();
            continue;
        }
        if (blank) text += ' ';
        blank = false;
        text += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return text;
}

struct AtlasNameFolder::Transliteration {
    std::unique_ptr<icu::Transliterator> toAscii;
};

AtlasNameFolder::AtlasNameFolder() : ascii_(std::make_unique<Transliteration>()) {
    UErrorCode status = U_ZERO_ERROR;
    ascii_->toAscii.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !ascii_->toAscii) throw std::runtime_error("ICU has no Latin-ASCII transliteration");
}

AtlasNameFolder::~AtlasNameFolder() = default;

std::string AtlasNameFolder::fold(std::string_view text) const {
    if (isAscii(text)) return atlasText(text);
    icu::UnicodeString name = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    ascii_->toAscii->transliterate(name);
    std::string ascii;
    name.toUTF8String(ascii);
    return atlasText(ascii);
}

}  // namespace lunovis
