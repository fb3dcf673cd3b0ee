#include "app/commands/report.h"

#include <algorithm>
#include <cmath>

#include "app/commands/forms.h"
#include "base/json_text.h"
#include "platform/cp437.h"
#include "ui/format.h"

namespace lunovis::commands {

Fields& Fields::group(std::string_view name, std::string_view label) {
    entries_.push_back({std::string(name), std::string(label), {}, {}, {Fields{}}});
    return entries_.back().group.front();
}

void Fields::add(std::string_view name, std::string_view label, std::string json, std::string shown) {
    addUtf8(name, label, std::move(json), platform::cp437ToUtf8(shown));
}

void Fields::addUtf8(std::string_view name, std::string_view label, std::string json, std::string shown) {
    entries_.push_back({std::string(name), std::string(label), std::move(json), std::move(shown), {}});
}

void Fields::number(std::string_view name, std::string_view label, double value, int decimals, std::string_view unit) {
    std::string shown = fixedText(value, 0, decimals);
    if (!unit.empty()) shown += ' ' + std::string(unit);
    numberAs(name, label, value, decimals, std::move(shown));
}

void Fields::numberAs(std::string_view name, std::string_view label, double value, int decimals, std::string shown) {
    add(name, label, std::isfinite(value) ? fixedText(value, 0, decimals) : "null", std::move(shown));
}

void Fields::text(std::string_view name, std::string_view label, std::string_view value) {
    add(name, label, jsonString(value), std::string(value));
}

void Fields::utf8Text(std::string_view name, std::string_view label, std::string_view value) {
    addUtf8(name, label, jsonText(value), std::string(value));
}

void Fields::flag(std::string_view name, std::string_view label, bool value) {
    add(name, label, value ? "true" : "false", value ? "yes" : "no");
}

void Fields::instant(std::string_view name, std::string_view label, const Instant& instant, std::string shown) {
    std::string json = "{\"utc\":" + jsonString(isoUniversal(instant.universal));
    if (instant.offsetSeconds) json += ",\"local\":" + jsonString(isoInstant(instant.universal, *instant.offsetSeconds));
    if (instant.dynamical)
        json += ",\"td\":" + jsonString(isoDateTime(*instant.dynamical)) +
                ",\"jde\":" + fixedText(*instant.dynamical + julianDayOfDayNumberZero, 0, 4);
    add(name, label, json + "}", std::move(shown));
}

void Fields::none(std::string_view name, std::string_view label, std::string_view reason, std::string shown) {
    add(name, label, "null", std::move(shown));
    add(std::string(name) + "Status", "", jsonString(reason), "");
}

void Fields::writeJson(std::ostream& out) const {
    out << '{';
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (i > 0) out << ',';
        out << jsonString(e.name) << ':';
        if (e.group.empty())
            out << e.json;
        else
            e.group.front().writeJson(out);
    }
    out << '}';
}

void Fields::writeText(std::ostream& out, int indent) const {
    std::size_t width = 0;
    for (const Entry& e : entries_)
        if (e.group.empty() && !e.label.empty()) width = std::max(width, e.label.size());
    const std::string margin(static_cast<std::size_t>(indent), ' ');
    for (const Entry& e : entries_) {
        if (e.label.empty()) continue;
        if (!e.group.empty()) {
            out << platform::cp437ToUtf8(margin + e.label) << '\n';
            e.group.front().writeText(out, indent + 2);
            continue;
        }
        std::string line = platform::cp437ToUtf8(margin + e.label + std::string(width - e.label.size() + 2, ' ')) + e.shown;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out << line << '\n';
    }
}

std::string jsonString(std::string_view text) { return jsonText(platform::cp437ToUtf8(text)); }

void Report::print(const Fields& result) {
    if (json_) {
        result.writeJson(out_);
        out_ << '\n';
        return;
    }
    if (!first_) out_ << '\n';
    result.writeText(out_, 0);
    first_ = false;
}

}  // namespace lunovis::commands
