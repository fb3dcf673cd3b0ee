// The results of a command, printed as aligned text (a label and the value
// as the screens show it, one a line, groups indented under a heading) or as
// JSON (one object a line per result, the fields named as in the program).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace lunovis::commands {

// A time as ISO 8601 text ("2024-03-11T18:35:12", "18:35:12") and the name
// of its scale ("UT", "LT" local clock time, "TD", "ST" standard time of the
// place's zone).
struct Moment {
    std::string iso;
    std::string scale;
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
    void flag(std::string_view name, std::string_view label, bool value);
    void time(std::string_view name, std::string_view label, const Moment& moment, std::string shown);
    // JSON null; the text shows the given words (a message of the screen).
    void none(std::string_view name, std::string_view label, std::string shown);

    void writeJson(std::ostream& out) const;
    void writeText(std::ostream& out, int indent) const;

private:
    struct Entry {
        std::string name, label, json, shown;
        std::vector<Fields> group;  // one element when the entry is a group
    };
    std::vector<Entry> entries_;
};

// A JSON string literal of a code page 437 text (as UTF-8).
std::string jsonString(std::string_view text);
// A JSON string literal of a UTF-8 text.
std::string jsonUtf8String(std::string_view text);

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
