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

std::string commandHelp(std::string_view synopsis, std::string_view description,
                        std::span<const OptionGroup> groups) {
    std::string help = "usage: lunovis " + std::string(synopsis) + "\n\n" + std::string(description) + "\n";
    std::vector<const OptionEntry*> all;
    for (const OptionGroup group : groups)
        for (const OptionEntry& entry : group) all.push_back(&entry);
    all.push_back(&helpOption);
    std::size_t width = 0;
    const auto head = [](const OptionEntry& s) {
        std::string text(s.name);
        if (!s.valueName.empty()) text.append(" ").append(s.valueName);
        return text;
    };
    for (const OptionEntry* entry : all) width = std::max(width, head(*entry).size());
    help += "\noptions:\n";
    for (const OptionEntry* entry : all) {
        const std::string h = head(*entry);
        help += "  " + h + std::string(width - h.size() + 2, ' ') + std::string(entry->help) + "\n";
    }
    return help;
}

}  // namespace lunovis::commands
