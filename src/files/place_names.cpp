#include "files/place_names.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "files/name_folding.h"
#include "platform/module.h"

namespace lunovis {

namespace {

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isAsciiLetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Set before the program starts, or by the module as it is loaded.
std::atomic<const NameFolding*> registeredFolding = nullptr;

// The functions that fold with ICU: those linked into the program, else the
// module's, loaded on the first call; platform::ModuleMissing when it cannot
// be loaded.
const NameFolding& folding() {
    if (const NameFolding* linked = registeredFolding) return *linked;
    static const NameFolding& loaded = [] {
        std::string error;
        const void* entry = platform::moduleEntry("names", "lunovisNameFolding", error);
        if (!entry) throw platform::ModuleMissing(error);
        return *static_cast<const NameFolding*>(entry);
    }();
    return loaded;
}

}  // namespace

void registerNameFolding(const NameFolding& folding) { registeredFolding = &folding; }

std::string nameKey(std::string_view text) {
    std::string key;
    if (isAscii(text)) {
        // Most names: no accents to drop, case folded letter by letter.
        for (const char c : text)
            if (isAsciiLetterOrDigit(c)) key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return key;
    }
    return folding().key(text);
}

std::string placeKey(std::string_view text) {
    const auto inWord = [](char c) { return isAsciiLetterOrDigit(c) || static_cast<unsigned char>(c) >= 0x80; };
    const auto isSaint = [](std::string_view word) {
        constexpr std::string_view saint = "sainte";
        return (word.size() == 5 || word.size() == 6) &&
               std::ranges::equal(word, saint.substr(0, word.size()), [](char a, char b) { return (a | 0x20) == b; });
    };
    std::string folded;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && inWord(text[end])) ++end;
        if (end == i) {
            folded += text[i++];
            continue;
        }
        const std::string_view word = text.substr(i, end - i);
        folded += isSaint(word) ? (word.size() == 5 ? "st" : "ste") : word;
        i = end;
    }
    return nameKey(folded);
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
    Transliteration(const NameFolding& f, AsciiTransliterator* a) : folding(f), ascii(a) {}
    Transliteration(const Transliteration&) = delete;
    Transliteration& operator=(const Transliteration&) = delete;
    ~Transliteration() { folding.closeAscii(ascii); }
    const NameFolding& folding;
    AsciiTransliterator* ascii;
};

AtlasNameFolder::AtlasNameFolder() : ascii_(std::make_unique<Transliteration>(folding(), folding().openAscii())) {
    if (!ascii_->ascii) throw std::runtime_error("ICU has no Latin-ASCII transliteration");
}

AtlasNameFolder::~AtlasNameFolder() = default;

std::string AtlasNameFolder::fold(std::string_view text) const {
    if (isAscii(text)) return atlasText(text);
    return atlasText(ascii_->folding.toAscii(*ascii_->ascii, text));
}

}  // namespace lunovis
