#include "app/commands/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "ui/format.h"

namespace lunovis::commands {

namespace {

std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::string rangeText(double min, double max) {
    const auto shown = [](double v) {
        std::string t = std::to_string(v);
        t.erase(t.find_last_not_of('0') + 1);
        if (t.back() == '.') t.pop_back();
        return t;
    };
    return shown(min) + " to " + shown(max);
}

}  // namespace

std::optional<std::string> Arguments::text(std::string_view option) const {
    const auto it = values_.find(std::string(option));
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::optional<double> Arguments::number(std::string_view option, double min, double max) const {
    const auto given = text(option);
    if (!given) return std::nullopt;
    const auto value = parseNumber(*given);
    if (!value || *value < min || *value > max)
        throw UsageError{std::string(option) + ": " + quotedValue(*given) + " is not a number from " + rangeText(min, max),
                         std::string(option)};
    return value;
}

std::optional<int> Arguments::integer(std::string_view option, int min, int max) const {
    const auto given = text(option);
    if (!given) return std::nullopt;
    return wholeNumber(*given, option, min, max);
}

std::optional<int> Arguments::choice(std::string_view option, std::initializer_list<std::string_view> words) const {
    const auto given = text(option);
    if (!given) return std::nullopt;
    int index = 0;
    std::string list;
    for (const std::string_view word : words) {
        if (word == *given) return index;
        list += std::string(index++ == 0 ? "" : "|") + std::string(word);
    }
    throw UsageError{std::string(option) + ": " + quotedValue(*given) + " is not one of " + list, std::string(option)};
}

std::optional<bool> Arguments::either(std::string_view on, std::string_view off) const {
    if (has(on) && has(off)) throw UsageError{std::string(on) + " and " + std::string(off) + " exclude each other"};
    if (has(on)) return true;
    if (has(off)) return false;
    return std::nullopt;
}

int wholeNumber(std::string_view word, std::string_view name, int min, int max) {
    int value = 0;
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end || value < min || value > max)
        throw UsageError{std::string(name) + ": " + quotedValue(word) + " is not a whole number from " +
                         std::to_string(min) + " to " + std::to_string(max),
                         std::string(name)};
    return value;
}

namespace {

// The columns a text takes on a terminal: its UTF-8 characters.
std::size_t columnsOf(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count_if(text, [](char c) { return (c & 0xC0) != 0x80; }));
}

// The words of the text in lines of at most `width` columns, the first line
// going on from column `start`, the others indented to column `indent`; a
// word longer than a line has a line of its own.  Words stay two blanks
// apart after a sentence (where the text has two, or a line ends in a full
// stop).
std::string filled(std::string_view text, std::size_t start, std::size_t indent, std::size_t width) {
    std::string lines;
    std::size_t column = start;
    bool lineStart = true;
    std::size_t at = 0;
    while (true) {
        std::size_t blanks = 0;
        bool newline = false;
        for (; at < text.size() && (text[at] == ' ' || text[at] == '\n'); ++at) {
            if (text[at] == '\n') newline = true;
            else ++blanks;
        }
        if (at == text.size()) return lines;
        const std::string_view word = text.substr(at, text.find_first_of(" \n", at) - at);
        at += word.size();
        const std::size_t gap = blanks >= 2 || (newline && lines.ends_with('.')) ? 2 : 1;
        if (!lineStart && column + gap + columnsOf(word) > width) {
            lines += "\n" + std::string(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            lines.append(gap, ' ');
            column += gap;
        }
        lines += word;
        column += columnsOf(word);
        lineStart = false;
    }
}

// The pieces of the text between the separators.
std::vector<std::string_view> piecesOf(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t end = std::min(text.find(separator, at), text.size());
        pieces.push_back(text.substr(at, end - at));
        at = end + separator.size();
    }
    return pieces;
}

}  // namespace

std::string commandHelp(std::string_view synopsis, std::string_view description,
                        std::span<const OptionGroup> groups, std::size_t width) {
    // The synopsis: a line too long goes on under "lunovis".
    std::string help;
    const std::string usage = "usage: lunovis " + std::string(synopsis);
    for (const std::string_view line : piecesOf(usage, "\n")) {
        const std::size_t blanks = std::min(line.find_first_not_of(' '), line.size());
        help += (columnsOf(line) <= width ? std::string(line)
                                          : std::string(blanks, ' ') + filled(line.substr(blanks), blanks, 7, width)) +
                "\n";
    }
    // The paragraphs of the description as written, or filled again when a
    // line of one is too long.
    for (const std::string_view paragraph : piecesOf(description, "\n\n")) {
        const auto lines = piecesOf(paragraph, "\n");
        const bool fits = std::ranges::all_of(lines, [&](std::string_view line) { return columnsOf(line) <= width; });
        help += "\n" + (fits ? std::string(paragraph) : filled(paragraph, 0, 0, width)) + "\n";
    }
    // The options and --help.
    std::vector<std::pair<std::string, std::string_view>> entries;
    const auto add = [&entries](const OptionEntry& entry) {
        std::string head(entry.name);
        if (!entry.valueName.empty()) head.append(" ").append(entry.valueName);
        entries.emplace_back(std::move(head), entry.help);
    };
    for (const OptionGroup group : groups) std::ranges::for_each(group, add);
    add(helpOption);
    return help + "\noptions:\n" + helpList(entries, width);
}

std::string helpList(std::span<const std::pair<std::string, std::string_view>> entries, std::size_t width) {
    // The texts beside the widest name, but not beyond half the width: a
    // name wider than that has its text on the next line.
    std::size_t widest = 0;
    for (const auto& [head, text] : entries) widest = std::max(widest, columnsOf(head));
    const std::size_t column = std::min(2 + widest + 2, width / 2);
    std::string list;
    for (const auto& [head, text] : entries) {
        const std::size_t used = 2 + columnsOf(head);
        list += "  " + head + (used + 2 <= column ? std::string(column - used, ' ') : "\n" + std::string(column, ' ')) +
                filled(text, column, column, width) + "\n";
    }
    return list;
}

}  // namespace lunovis::commands
