// The results of a command, printed as aligned text (a label and the value
// as the screens show it, one a line, groups indented under a heading) or as
// JSON (one object a line per result, the fields named as in the program).
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lunovis::commands {

// An instant: in UT, and where there is a place also as its clock shows it;
// instants computed in dynamical time also in TD.
struct Instant {
    double universal = 0;              // day number, UT
    std::optional<int> offsetSeconds;  // the place's clock - UT
    std::optional<double> dynamical;   // day number, TD
};

// The fields of one result, in order; a field may be a group of fields.
class Fields {
public:
    // A nested group: an object in JSON, a heading and indented lines in text.
    Fields& group(std::string_view name, std::string_view label);

    // A value given as its JSON text and the text shown (code page 437).
    void add(std::string_view name, std::string_view label, std::string json, std::string shown);
    // A number with the decimals the screen shows; null when not finite.
    void number(std::string_view name, std::string_view label, double value, int decimals,
                std::string_view unit = "");
    // A number in JSON and a text of its own.
    void numberAs(std::string_view name, std::string_view label, double value, int decimals, std::string shown);
    void text(std::string_view name, std::string_view label, std::string_view value);
    // A text in UTF-8 (a name as given or as the gazetteer has it), shown
    // as it is.
    void utf8Text(std::string_view name, std::string_view label, std::string_view value);
    void flag(std::string_view name, std::string_view label, bool value);
    // {"utc": ..., "local": ..., "td": ..., "jde": ...} in JSON.
    void instant(std::string_view name, std::string_view label, const Instant& instant, std::string shown);
    // JSON null and beside it "<name>Status": the reason, a lowerCamelCase
    // word; the text shows the given words (a message of the screen).
    void none(std::string_view name, std::string_view label, std::string_view reason, std::string shown);

    void writeJson(std::ostream& out) const;
    void writeText(std::ostream& out, int indent) const;

private:
    void addUtf8(std::string_view name, std::string_view label, std::string json, std::string shown);

    struct Entry {
        std::string name, label, json;  // no label: a field of JSON only
        std::string shown;              // UTF-8
        std::vector<Fields> group;  // one element when the entry is a group
    };
    std::vector<Entry> entries_;
};

// A JSON string literal of a code page 437 text (as UTF-8; jsonText of
// base/json_text.h writes one of a UTF-8 text).
std::string jsonString(std::string_view text);

// Prints results one after another: each a JSON line, or a text block with an
// empty line between blocks.
class Report {
public:
    Report(std::ostream& out, bool json) : out_(out), json_(json) {}
    void print(const Fields& result);
    bool json() const { return json_; }

private:
    std::ostream& out_;
    bool json_;
    bool first_ = true;
};

}  // namespace lunovis::commands
