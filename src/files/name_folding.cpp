#include "files/name_folding.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace lunovis {

struct AsciiTransliterator {
    std::unique_ptr<icu::Transliterator> toAscii;
};

namespace {

icu::UnicodeString unicodeText(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
}

std::string key(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* decompose = icu::Normalizer2::getNFKDInstance(status);
    icu::UnicodeString folded = unicodeText(text);
    folded.foldCase();
    if (U_SUCCESS(status)) folded = decompose->normalize(folded, status);
    icu::UnicodeString kept;
    for (std::int32_t i = 0; i < folded.length(); i = folded.moveIndex32(i, 1)) {
        const UChar32 c = folded.char32At(i);
        if (u_isalnum(c) && !(U_GET_GC_MASK(c) & U_GC_M_MASK)) kept.append(c);
    }
    std::string result;
    kept.toUTF8String(result);
    return result;
}

AsciiTransliterator* openAscii() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toAscii(
        icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !toAscii) return nullptr;
    return new AsciiTransliterator{std::move(toAscii)};
}

void closeAscii(AsciiTransliterator* ascii) { delete ascii; }

std::string toAscii(const AsciiTransliterator& ascii, std::string_view text) {
    icu::UnicodeString name = unicodeText(text);
    ascii.toAscii->transliterate(name);
    std::string result;
    name.toUTF8String(result);
    return result;
}

// Linked into a program, the functions serve it from its start; loaded as
// the module, they are what the program has just asked for.
[[maybe_unused]] const bool registered = (registerNameFolding(lunovisNameFolding), true);

}  // namespace

}  // namespace lunovis

extern "C" const lunovis::NameFolding lunovisNameFolding{lunovis::key, lunovis::openAscii, lunovis::closeAscii,
                                                         lunovis::toAscii};
