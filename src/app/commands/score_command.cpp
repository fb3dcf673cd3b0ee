#include "app/commands/score_command.h"

#include <ostream>
#include <string>
#include <vector>

#include "app/commands/forms.h"
#include "app/commands/report.h"
#include "app/commands/session.h"
#include "base/text_format.h"
#include "platform/files.h"
#include "products/sighting_score.h"

namespace lunovis::commands {

namespace {

// The most of a sightings file that is read: far beyond any list of records.
constexpr std::size_t sightingsReadLimit = std::size_t{64} << 20;

constexpr OptionEntry scoreEntries[] = {
    {"--sightings", "FILE",
     "the records: a CSV file with a header, date,latitude,longitude,seen (1 or 0)[,height][,source]"},
};
const OptionGroup scoreOptions{scoreEntries};

std::vector<RecordedSighting> readSightingsFile(const std::string& path) {
    const platform::FileContents file = platform::readFile(path, sightingsReadLimit);
    if (file.status == platform::FileStatus::Missing) throw RunError{"there is no file " + quotedValue(path)};
    if (file.status != platform::FileStatus::Read)
        throw RunError{"cannot read " + quotedValue(path) + " (" + file.problem + ")"};
    if (file.cut) throw RunError{quotedValue(path) + " is longer than " + std::to_string(sightingsReadLimit >> 20) + " MiB"};
    try {
        return readSightings(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()));
    } catch (const SightingListError& e) {
        throw RunError{quotedValue(path) + ": " + e.message};
    }
}

// The name the screens show for the criterion under the preferences' own
// parameters ("Yallop/SS", "RGO67:Alt>10.0").
std::string scoredName(Preferences prefs, Criterion criterion) {
    prefs.criterion = criterion;
    return criterionName(prefs);
}

Fields scoreFields(const CriterionScore& score, const std::string& name) {
    const ConfusionMatrix& m = score.matrix;
    Fields f;
    criterionField(f, "Criterion", score.criterion, name, std::to_string(score.criterion) + " " + name);
    f.number("observations", "Records", static_cast<double>(m.observations()), 0);
    f.number("truePositive", "Predicted seen, seen", static_cast<double>(m.truePositive), 0);
    f.number("falsePositive", "Predicted seen, not seen", static_cast<double>(m.falsePositive), 0);
    f.number("trueNegative", "Predicted not seen, not seen", static_cast<double>(m.trueNegative), 0);
    f.number("falseNegative", "Predicted not seen, seen", static_cast<double>(m.falseNegative), 0);
    f.number("accuracy", "Accuracy", m.accuracy(), 4);
    return f;
}

// The text table: a line a criterion, then what its columns count.
void printTable(std::ostream& out, const std::vector<CriterionScore>& scores, const Preferences& prefs) {
    const auto cell = [](const std::string& text, std::size_t width) {
        return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
    };
    out << "Criterion           Records     TP     FP     TN     FN  Accuracy\n";
    for (const CriterionScore& s : scores) {
        const ConfusionMatrix& m = s.matrix;
        std::string label = cell(std::to_string(s.criterion), 2) + " " + scoredName(prefs, s.criterion);
        label.resize(std::max<std::size_t>(label.size(), 19), ' ');
        out << label;
        for (const std::size_t n : {m.observations(), m.truePositive, m.falsePositive, m.trueNegative, m.falseNegative})
            out << cell(std::to_string(n), 7);
        out << cell(fixedText(m.accuracy() * 100, 0, 1) + "%", 10) << "\n";
    }
    out << "TP seen and predicted seen, FP predicted but not seen, TN neither, FN seen but not predicted\n";
}

int runScore(const Arguments& args, const CommandContext& context) {
    const auto path = args.text("--sightings");
    if (!path) throw UsageError{"give --sightings FILE", "--sightings"};
    Session session(context);
    Preferences& prefs = session.state().prefs;
    applyComputingOptions(args, prefs);
    const std::vector<RecordedSighting> records = readSightingsFile(*path);
    std::vector<Criterion> only;
    if (args.has("--criterion")) only.push_back(prefs.criterion);
    WorkerPool pool;
    const std::vector<CriterionScore> scores = scoreCriteria(records, observingOptionsOf(prefs), pool, only);
    if (!args.has("--json")) {
        printTable(context.out, scores, prefs);
        return 0;
    }
    Report report(context.out, true);
    for (const CriterionScore& s : scores) report.print(scoreFields(s, scoredName(prefs, s.criterion)));
    return 0;
}

}  // namespace

const Command scoreCommand{
    "score",
    "score --sightings FILE [options]",
    "every criterion against recorded sightings: the confusion matrix of each",
    "Judges the evening of every record of the file at its place under every\n"
    "criterion, as the maps judge a place (the criterion's own position model\n"
    "and sunset, the Moon's age from the new moon nearest the evening), and\n"
    "prints for each criterion how its naked-eye verdict agrees with the\n"
    "records: seen and predicted seen (true positive), seen and not predicted\n"
    "(false negative), not seen and predicted (false positive), neither (true\n"
    "negative), and the share right.  Predicted seen is Yallop's class A or\n"
    "B, Odeh's A or B, and every other criterion's \"Should be visible\" (not\n"
    "SAAO's \"Improbable\").  A record's date is the civil date of the evening\n"
    "at its place.  --criterion scores that criterion alone; --yallop sets\n"
    "the moment Yallop's criterion is applied at.",
    {scoreOptions, criterionOptions, outputOptions, dataOptions},
    runScore,
};

}  // namespace lunovis::commands
