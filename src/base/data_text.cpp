#include "base/data_text.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace lunovis {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Moves past a run of digits; false when there is none.
bool skipDigits(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    while (at < text.size() && isDigit(text[at])) ++at;
    return at > start;
}

}  // namespace

double decimalValue(std::string_view text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string_view::npos) return 0.0;
    const std::size_t start = at;
    if (text[at] == '+' || text[at] == '-') ++at;
    if (!skipDigits(text, at)) return 0.0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        if (!skipDigits(text, at)) return 0.0;
    }
    if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        if (!skipDigits(text, at)) return 0.0;
    }
    if (at != text.size()) return 0.0;
    // from_chars takes no "+" sign.
    const char* first = text.data() + start + (text[start] == '+' ? 1 : 0);
    double value = 0.0;
    const auto result = std::from_chars(first, text.data() + text.size(), value);
    return result.ec == std::errc{} ? value : 0.0;
}

void forEachLinePoint(std::string_view line, const std::function<void(double a, double b)>& visitor) {
    const auto next = [line](char letter, std::size_t from) { return std::min(line.find(letter, from), line.size()); };
    std::size_t at = 1;  // past the first point's letter
    while (at <= line.size()) {
        const std::size_t y = next('y', at);
        const std::size_t bStart = std::min(y + 1, line.size());
        const std::size_t x = next('x', bStart);
        visitor(decimalValue(line.substr(at, y - at)), decimalValue(line.substr(bStart, x - bStart)));
        at = x + 1;
    }
}

std::vector<std::string> csvFields(std::string_view line) {
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != '"')
                fields.back() += c;
            else if (i + 1 < line.size() && line[i + 1] == '"')
                fields.back() += line[++i];
            else
                quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

void forEachCsvRow(std::string_view text, const std::function<void(const CsvRow& row)>& visitor) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    CsvRow row;
    row.first = true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++row.line;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#') continue;
        row.fields = csvFields(line);
        visitor(row);
        row.first = false;
    }
}

}  // namespace lunovis
