#include "ui/prompts.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "ui/context.h"
#include "ui/dialogs.h"
#include "ui/format.h"

namespace lunovis {

namespace {

using platform::key::Backspace;
using platform::key::Enter;
using platform::key::Esc;

// What tells the whole-number prompt from the decimal one.
struct NumberKind {
    std::string_view accepted;                                // characters that may be typed
    std::size_t capacity;                                     // longest entry kept
    std::optional<double> (*parse)(const std::string& text);  // nothing when the text is no number
    std::string (*show)(double value);                        // the default as echoed
};

// The whole text must be a number; from_chars takes no blanks and no "+".
template <typename Number>
std::optional<double> parseAll(const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return static_cast<double>(value);
}

std::string showWhole(double value) { return fixedText(value, 0, 0); }

constexpr NumberKind wholeNumber{"-0123456789", 4, parseAll<int>, showWhole};
constexpr NumberKind decimalNumber{"-.0123456789", 255, parseAll<double>, scientificText};

// Moves the cursor one column left, blanks that cell and stays on it.
void eraseLastEcho(platform::Console& con) {
    con.gotoXY(con.whereX() - 1, con.whereY());
    con.write(' ');
    con.gotoXY(con.whereX() - 1, con.whereY());
}

// The red warning box over the top left of the screen, with its message.
void showWarning(UiContext& state, std::string_view title, std::string_view message) {
    drawBox(state, 1, 1, 52, 3, 'r');
    state.con.gotoXY(2, 2);
    state.con.write(title);
    state.con.gotoXY(2, 3);
    state.con.write(message);
}

// Blanks the top four rows where a warning box may stand; the cursor stays.
void eraseWarning(UiContext& state) {
    const int column = state.con.whereX();
    const int row = state.con.whereY();
    clearTopLines(state, 4, 53);
    state.con.gotoXY(column, row);
}

std::optional<double> readNumber(UiContext& state, const NumberKind& kind, double min, double max, double defaultValue,
                                 int maxChars) {
    platform::Console& con = state.con;
    const std::size_t limit = maxChars > 0 ? std::min(static_cast<std::size_t>(maxChars), kind.capacity) : 0;
    for (;;) {
        const int column = con.whereX();
        const int row = con.whereY();
        std::string entry;
        for (;;) {
            const char key = upperCase(static_cast<char>(readCharacterKey(state)));
            if (key == Esc) return std::nullopt;
            if (key == Enter) break;
            if (key == Backspace && !entry.empty()) {
                eraseLastEcho(con);
                entry.pop_back();
            } else if (entry.size() < limit && key != 0 && kind.accepted.find(key) != std::string_view::npos) {
                con.write(key);
                entry += key;
            }
        }
        con.writeln();

        // An entry that is no number counts as 0 in the range test.
        double value = defaultValue;
        bool valid = true;
        if (entry.empty()) {
            con.gotoXY(column, row);
            if (defaultValue > max) continue;
            con.writeln(kind.show(defaultValue));
        } else {
            const std::optional<double> parsed = kind.parse(entry);
            valid = parsed.has_value();
            value = parsed.value_or(0);
        }
        if (value < min || value > max) {
            valid = false;
            con.gotoXY(column, row);
            con.clrEol();
            showWarning(state, "                     WARNING !", "       Number is outside the range, try again");
            con.gotoXY(column, row);
            con.textBackground(platform::Blue);
        }
        if (!valid) {
            con.gotoXY(column, row);
            con.write(std::string(18, ' '));
            con.gotoXY(column, row);
            continue;
        }
        eraseWarning(state);
        return value;
    }
}

enum class NameCell { Empty, Letter, Blank };

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Letters and single blanks between letters, every position typed.
bool acceptableName(const std::vector<NameCell>& cells, std::size_t length) {
    if (length == 0) return true;
    for (std::size_t p = 1; p <= length; ++p)
        if (cells[p] == NameCell::Empty) return false;
    if (cells[1] == NameCell::Blank || cells[length] == NameCell::Blank) return false;
    for (std::size_t p = 2; p < length; ++p)
        if (cells[p] == NameCell::Blank && (cells[p + 1] != NameCell::Letter || cells[p - 1] != NameCell::Letter))
            return false;
    return true;
}

}  // namespace

std::optional<std::int16_t> readInteger(UiContext& state, std::int16_t min, std::int16_t max, std::int16_t defaultValue,
                                        int maxChars) {
    const std::optional<double> value = readNumber(state, wholeNumber, min, max, defaultValue, maxChars);
    if (!value) return std::nullopt;
    return static_cast<std::int16_t>(*value);
}

std::optional<double> readReal(UiContext& state, double min, double max, double defaultValue, int maxChars) {
    return readNumber(state, decimalNumber, min, max, defaultValue, maxChars);
}

std::optional<std::string> readName(UiContext& state, std::string_view initialText, int maxLength) {
    constexpr std::size_t kept = 15;
    platform::Console& con = state.con;
    const std::string initial(initialText.substr(0, kept));
    const std::size_t positions = maxLength > 0 ? static_cast<std::size_t>(maxLength) : 0;
    for (;;) {
        // cells[p] is the kind of position p, 1-based; one spare at each end.
        std::vector<NameCell> cells(std::max(positions, kept) + 2, NameCell::Empty);
        const int column = con.whereX();
        const int row = con.whereY();
        std::string entry = initial;
        std::size_t next = 1;
        if (!initial.empty()) {
            cells[1] = NameCell::Letter;
            next = 2;
        }
        for (;;) {
            const char key = static_cast<char>(readCharacterKey(state));
            if (key == Esc) return std::nullopt;
            if (key == Enter) break;
            if (key == Backspace && next > 1) {
                eraseLastEcho(con);
                cells[--next] = NameCell::Empty;
                if (!entry.empty()) entry.pop_back();
            } else if (next <= positions && (isLetter(key) || key == ' ')) {
                con.write(key);
                cells[next++] = key == ' ' ? NameCell::Blank : NameCell::Letter;
                if (entry.size() < kept) entry += key;
            }
        }

        if (!acceptableName(cells, entry.size())) {
            con.gotoXY(1, 1);
            showWarning(state, "                    WARNING !", "       This input is unacceptable, try again");
            con.textBackground(platform::Blue);
            const int start = column - static_cast<int>(initial.size());
            con.gotoXY(start, row);
            con.write(std::string(entry.size() + 1, ' '));
            con.gotoXY(start, row);
            if (!initial.empty()) return std::string();
            continue;
        }
        if (initial.empty() || !entry.empty()) eraseWarning(state);
        con.writeln();
        return entry;
    }
}

std::optional<char> readChoiceKey(UiContext& state, char first, char second, char defaultKey) {
    first = upperCase(first);
    second = upperCase(second);
    defaultKey = upperCase(defaultKey);
    const bool enterChooses = defaultKey == first || defaultKey == second;
    for (;;) {
        char key = upperCase(static_cast<char>(readCharacterKey(state)));
        if (key == Esc) return std::nullopt;
        if (key == Enter && enterChooses) key = defaultKey;
        if (key == first || key == second) {
            state.con.writeln(std::string(1, key));
            return key;
        }
    }
}

std::optional<char> readYesNo(UiContext& state, int mode) {
    const char enterMeans = mode == 0 ? 'N' : mode == 1 ? 'Y' : 'X';
    return readChoiceKey(state, 'Y', 'N', enterMeans);
}

}  // namespace lunovis
