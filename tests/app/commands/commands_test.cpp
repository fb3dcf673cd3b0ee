// The commands as a user calls them: the program's first word decides
// between a command and the interactive program, mistakes on the command
// line are one line naming the option with exit status 2, the help texts,
// the preferences read and never written, and the eclipse list as the
// screen writes it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "app/commands/commands.h"
#include "eclipse/eclipse_screen.h"
#include "platform/files.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "support/command_run.h"
#include "support/rig.h"

namespace lunovis {
namespace {

using test::command;
using test::Outcome;

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The program itself, its output in files of the working directory.
Outcome program(const std::string& arguments) {
    const std::string line = std::string(LUNOVIS_BINARY) + " " + arguments + " </dev/null >out.txt 2>err.txt";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText("out.txt"), readText("err.txt")};
}

TEST(Commands, AMistakeIsOneLineNamingTheOptionAndStatusTwo) {
    test::ScratchDirectory dir;
    struct Case {
        std::vector<std::string> words;
        std::string named;
    };
    const std::vector<Case> cases = {
        {{"summary", "--lat", "95", "--lon", "0"}, "--lat"},
        {{"summary", "--lat", "21"}, "--lat"},
        {{"summary", "--lon", "abc", "--lat", "1"}, "--lon"},
        {{"summary", "--frobnicate"}, "--frobnicate"},
        {{"summary", "--date", "2024-02-30"}, "--date"},
        {{"summary", "--date", "1999-1-1x"}, "--date"},
        {{"summary", "--time", "25:00"}, "--time"},
        {{"summary", "--time", "24:01"}, "--time"},
        {{"summary", "--time", "19:00x"}, "--time"},
        {{"summary", "--time", "19"}, "--time"},
        {{"summary", "--criterion", "13"}, "--criterion"},
        {{"summary", "--topocentric", "--geocentric"}, "--topocentric"},
        {{"summary", "--sunset=sideways"}, "--sunset"},
        {{"summary", "--json=1"}, "--json"},
        {{"summary", "--place"}, "--place"},
        {{"summary", "--place", "NOWHERE"}, "--place"},
        {{"summary", "--tz", "14.5", "--lat", "0", "--lon", "0"}, "--tz"},
        {{"summary", "--zone", "Mars/Olympus_Mons"}, "--zone"},
        {{"summary", "--zone", "Europe/London", "--tz", "1"}, "--zone"},
        {{"summary", "--zone", "Europe/London", "--no-summer"}, "--zone"},
        {{"summary", "--place", "London", "--summer"}, "--summer"},
        {{"summary", "--place", "London", "--country", "GBR"}, "--country"},
        {{"summary", "--country", "GB", "--lat", "0", "--lon", "0"}, "--country"},
        {{"summary", "--place", "Birmingham", "--country", "FR"}, "--place"},
        {{"summary", "--place", "Birmingham", "--lat", "0", "--lon", "0", "--list"}, "--list"},
        {{"hijri", "--list"}, "--list"},
        {{"eclipses"}, "YEAR"},
        {{"eclipses", "499"}, "YEAR"},
        {{"eclipses", "2024", "2023"}, "YEAR2"},
        {{"eclipses", "2024", "2025", "2026"}, "2026"},
        {{"map", "--resolution", "0.01"}, "--resolution"},
        {{"map", "--morning", "--criterion", "8"}, "--morning"},
        {{"map", "--size", "100x100"}, "--size"},
        {{"map", "--resolution", "0"}, "--resolution"},
        {{"map", "--resolution", "-1"}, "--resolution"},
        {{"map", "--region", "10,30,5,20"}, "--region"},
        {{"map", "--region", "-190,20,5,30"}, "--region"},
        {{"map", "--region", "0,20,5,90.5"}, "--region"},
        {{"map", "--region", "0,20,5"}, "--region"},
        {{"map", "--region", "0,20,5,20", "--png", "flat.png"}, "--region"},
        {{"map", "--lat-min", "10", "--lat-max", "-10"}, "--lat-min"},
        {{"scan", "--step", "7"}, "--step"},
        {{"scan", "--lat-min", "-20"}, "--lat-min"},
        {{"scan", "--threads", "1025"}, "--threads"},
        {{"scan", "--map", "round"}, "--map"},
        {{"starchart"}, "--png"},
        {{"sky", "--png", "x.png", "--facing", "Q"}, "--facing"},
        {{"atlas"}, "--import"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& w : c.words) shown += w + " ";
        SCOPED_TRACE(shown);
        const Outcome run = command(c.words);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        EXPECT_EQ(run.err.rfind("lunovis " + c.words.front() + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << run.err;
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

// Every command that judges takes a criterion by its number or its word,
// and refuses any other text naming the criteria it takes.
TEST(Commands, EveryCommandTakesACriterionByNumberOrWord) {
    test::ScratchDirectory dir;
    const std::vector<std::vector<std::string>> commands = {
        {"summary", "--lat", "21.4", "--lon", "39.8", "--date", "2024-03-11", "--json"},
        {"hijri", "--lat", "21.4", "--lon", "39.8", "--date", "2024-03-11", "--json"},
        {"scan", "--date", "2024-03-11", "--step", "5", "--json"},
        {"map", "--date", "2024-03-11", "--resolution", "10", "--json"},
    };
    const std::vector<std::pair<std::string, int>> criteria = {
        {"yallop", 12}, {"Yallop", 12}, {"12", 12}, {"odeh", 14}, {"14", 14}, {"ilyas-c", 8}, {"8", 8}, {"0", 0},
        {"rgo-67", 9},
    };
    static const std::regex judged(R"("criterion":\{"id":(\d+),)");
    for (const auto& words : commands) {
        for (const auto& [given, number] : criteria) {
            SCOPED_TRACE(words.front() + " --criterion " + given);
            std::vector<std::string> line = words;
            line.insert(line.end(), {"--criterion", given});
            const Outcome run = command(line);
            ASSERT_EQ(run.status, 0) << run.err;
            std::smatch id;
            ASSERT_TRUE(std::regex_search(run.out, id, judged)) << run.out;
            EXPECT_EQ(std::stoi(id[1]), number);
        }
        for (const char* wrong : {"13", "schaefer", "kepler", "12.0", "ilyas c", ""}) {
            SCOPED_TRACE(words.front() + " --criterion " + wrong);
            std::vector<std::string> line = words;
            line.insert(line.end(), {"--criterion", wrong});
            const Outcome run = command(line);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.err, "lunovis " + words.front() + ": --criterion: '" + wrong +
                                   "' is not a criterion; give a number or a word: 0 babylonian, 1 ibn-tariq, "
                                   "2 fotheringham, 3 maunder, 4 indian-schoch, 5 bruin, 6 ilyas-a, 7 ilyas-b, "
                                   "8 ilyas-c, 9 rgo-67, 10 saao, 11 shaukat, 12 yallop, 14 odeh, 15 umm-al-qura, "
                                   "16 mabims, 17 uihc, 18 istanbul-1978, 19 danjon, 20 fcna\n");
        }
    }
}

TEST(Commands, OnlyTheExactWordStartsACommand) {
    for (const char* word : {"summary", "hijri", "eclipses", "scan", "map", "starchart", "sky", "closeup", "atlas"})
        EXPECT_TRUE(commands::isCommand(word)) << word;
    for (const char* word : {"s", "S", "h", "H", "Summary", "summ", "--help", ""})
        EXPECT_FALSE(commands::isCommand(word)) << word;

    // The first argument s still selects the 256-colour modes of the program,
    // and a value may follow its option as the next word.
    test::ScratchDirectory dir;
    for (const char* line : {"s --frontend=headless --keys='{SPACE}X' --screen=end.txt",
                             "--frontend headless --keys '{SPACE}X' --screen end.txt"}) {
        std::filesystem::remove("end.txt");
        const Outcome run = program(line);
        EXPECT_EQ(run.status, 0) << line << run.err;
        EXPECT_TRUE(std::filesystem::exists("end.txt")) << line;
    }
    EXPECT_TRUE(std::filesystem::exists(preferencesFileName));

    // Any longer word is a command mistyped, named with the nearest command.
    struct Case {
        const char* line;
        const char* message;
    };
    for (const Case& c : {Case{"sumary", "lunovis: 'sumary' is not a command (did you mean 'summary'?)"},
                          Case{"eclipse 2024", "lunovis: 'eclipse' is not a command (did you mean 'eclipses'?)"},
                          Case{"--frontend=headless frobnicate", "lunovis: 'frobnicate' is not a command;"},
                          Case{"--frontend=headless summary", "lunovis: the command 'summary' is the first word"},
                          Case{"--colour", "lunovis: unknown option '--colour'"}}) {
        const Outcome run = program(c.line);
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    const Outcome version = program("--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("lunovis ", 0), 0u);
}

// Every command refuses words it does not take and single-dash options,
// and takes -h for its help.
TEST(Commands, EveryCommandRefusesStrayWords) {
    test::ScratchDirectory dir;
    for (const commands::Command* c : commands::allCommands()) {
        const std::string name(c->name);
        SCOPED_TRACE(name);
        std::vector<std::string> stray{name, "2024", "2025", "extra"};
        stray.resize(c->words + 2);
        stray.back() = "extra";
        // The suggestion is made to the commands that take --json.
        bool json = false;
        for (const commands::OptionGroup group : c->groups)
            for (const commands::OptionEntry& entry : group) json = json || entry.name == "--json";
        for (const std::vector<std::string>& words : {stray, std::vector<std::string>{name, "-json"}}) {
            const Outcome run = command(words);
            EXPECT_EQ(run.status, 2);
            EXPECT_TRUE(run.out.empty());
            EXPECT_EQ(run.err, "lunovis " + name + ": " +
                                   (words.back() == "extra" ? "unexpected argument 'extra'\n"
                                    : json                  ? "unknown option '-json' (did you mean '--json'?)\n"
                                                            : "unknown option '-json'\n"));
        }
        const Outcome help = command({name, "-h"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind("usage: lunovis " + name, 0), 0u);
    }
}

TEST(Commands, HelpDocumentsEveryCommandAndItsOptions) {
    test::ScratchDirectory dir;
    const Outcome all = program("--help");
    EXPECT_EQ(all.status, 0);
    for (const char* word : {"--frontend", "summary", "hijri", "eclipses", "scan", "map", "starchart", "sky", "closeup",
                             "atlas", "COMMAND --help"})
        EXPECT_NE(all.out.find(word), std::string::npos) << word;

    struct Case {
        const char* command;
        std::vector<std::string> options;
    };
    for (const Case& c : {Case{"summary", {"--place", "--lat", "--lon", "--tz", "--height", "--summer", "--date", "--time",
                                           "--ut", "--criterion", "--topocentric", "--refraction", "--sunset", "--json"}},
                          Case{"scan", {"--threads", "--png", "--map", "--start-day", "--step", "--lat-min"}},
                          Case{"map", {"--resolution", "--csv", "--png", "--threads", "--criterion"}},
                          Case{"sky", {"--view", "--facing", "--zoom", "--magnitude", "--png"}},
                          Case{"atlas", {"--import", "--list"}}}) {
        const Outcome run = program(std::string(c.command) + " --help");
        EXPECT_EQ(run.status, 0) << c.command;
        EXPECT_EQ(run.out.rfind(std::string("usage: lunovis ") + c.command, 0), 0u) << run.out;
        for (const std::string& option : c.options) EXPECT_NE(run.out.find(option), std::string::npos) << option;
    }
    // The program reports a mistake in a command the same way.
    const Outcome wrong = program("summary --lat 91 --lon 0");
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, "lunovis summary: --lat: '91' is not a number from -90 to 90\n");
}

// The words of a text, in order, whatever its line breaks.
std::vector<std::string> wordsOf(const std::string& text) {
    std::istringstream in(text);
    return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// The help's lines longer than the width that are not one word alone.
std::vector<std::string> overlongLines(const std::string& help, std::size_t width) {
    std::vector<std::string> found;
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);)
        if (line.size() > width && wordsOf(line).size() > 1) found.push_back(line);
    return found;
}

// Every help the program prints (not to a terminal) fits 80 columns.
TEST(Commands, EveryHelpFitsEightyColumns) {
    test::ScratchDirectory dir;
    std::vector<std::string> helps{"--help"};
    for (const commands::Command* c : commands::allCommands()) helps.push_back(std::string(c->name) + " --help");
    for (const std::string& help : helps) {
        const Outcome run = program(help);
        EXPECT_EQ(run.status, 0) << help;
        EXPECT_EQ(overlongLines(run.out, 80), std::vector<std::string>{}) << help;
    }
}

// A narrower terminal breaks the same words into shorter lines; an option
// too wide for the column has its help on the next line.
TEST(Commands, TheHelpFillsTheWidthItIsGiven) {
    test::ScratchDirectory dir;
    const auto help = [](const std::vector<std::string>& words, std::size_t width) {
        std::ostringstream out, err;
        EXPECT_EQ(commands::runCommand(words, LUNOVIS_DATA_DIR, out, err, {}, commands::PreferencesSource::file, width), 0);
        return out.str();
    };
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--help"}, {"map", "--help"}}) {
        const std::string wide = help(words, 1000), narrow = help(words, 44);
        EXPECT_EQ(overlongLines(narrow, 44), std::vector<std::string>{}) << narrow;
        EXPECT_EQ(wordsOf(narrow), wordsOf(wide));
        EXPECT_GT(overlongLines(wide, 80).size(), 0u);
    }
    const std::string narrow = help({"--help"}, 44);
    EXPECT_NE(narrow.find("  --frontend headless|terminal|window\n"
                          "                      where the program is\n"),
              std::string::npos)
        << narrow;
    EXPECT_NE(narrow.find("  --png FILE          the last frame as a\n"
                          "                      PNG image\n"),
              std::string::npos);
}

TEST(Commands, ReadThePreferencesAndWriteNothing) {
    test::ScratchDirectory dir;
    const std::vector<std::string> summary = {"summary", "--lat", "21.5", "--lon", "39.75", "--date", "2024-03-11",
                                              "--time", "19:00", "--json"};
    // The factory criterion, and no file made.
    const Outcome factory = command(summary);
    ASSERT_EQ(factory.status, 0) << factory.err;
    EXPECT_NE(factory.out.find("\"criterion\":{\"id\":8,\"name\":\"Ilyas_C\"}"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(preferencesFileName));
    EXPECT_FALSE(std::filesystem::exists("TOWNS.DAT"));

    // Yallop and geocentric from DEFAULTS.LV, which stays as it was.
    test::Rig rig;
    applyFactoryDefaults(rig.state);
    applyAdvancedDefaults(rig.state);
    rig.state.prefs.criterion = 12;
    rig.state.prefs.topocentric = 0;
    const PreferencesRecord record = encodePreferences(rig.state.prefs, 2020);
    ASSERT_TRUE(platform::replaceFile(preferencesFileName, record));
    const Outcome saved = command(summary);
    EXPECT_NE(saved.out.find("\"criterion\":{\"id\":12,\"name\":\"Yallop/SS\"}"), std::string::npos) << saved.out;
    EXPECT_NE(saved.out.find("\"topocentric\":false"), std::string::npos);
    // Options override the file for the run only.
    std::vector<std::string> overridden = summary;
    overridden.insert(overridden.end(), {"--criterion", "8", "--topocentric"});
    const Outcome run = command(overridden);
    EXPECT_NE(run.out.find("\"criterion\":{\"id\":8,\"name\":\"Ilyas_C\"}"), std::string::npos);
    EXPECT_NE(run.out.find("\"topocentric\":true"), std::string::npos);
    const auto after = platform::readWholeFile(preferencesFileName);
    ASSERT_TRUE(after);
    EXPECT_TRUE(std::equal(after->begin(), after->end(), record.begin(), record.end()));
}

TEST(Commands, TheDefaultPlaceIsTheDefaultCityOfTheAtlas) {
    test::ScratchDirectory dir;
    // Without an atlas the factory city keeps its factory coordinates.
    const Outcome birmingham = command({"hijri", "--json", "--date", "2024-01-01"});
    ASSERT_EQ(birmingham.status, 0) << birmingham.err;
    EXPECT_NE(birmingham.out.find("\"name\":\"BIRMINGHAM\",\"latitude\":52.500000"), std::string::npos)
        << birmingham.out;
    // A town of the atlas by name, looked up in upper case.
    test::Rig rig;
    loadAtlas(rig.state);  // a new atlas with Greenwich
    const Outcome greenwich = command({"hijri", "--json", "--place", "greenwich", "--date", "2024-01-01"});
    EXPECT_NE(greenwich.out.find("\"name\":\"greenwich\",\"latitude\":51.533333"), std::string::npos)
        << greenwich.out;
    EXPECT_NE(greenwich.out.find("\"observesSummerTime\":true"), std::string::npos);
}

// Each eclipse row of the command's text is the row the screen writes.
TEST(Commands, EclipsesAreListedAsTheScreenListsThem) {
    test::ScratchDirectory dir;
    for (int year : {1999, 2024, 2100}) {
        test::Rig rig(std::to_string(year) + "{ENTER}");
        try {
            showEclipsesOfYear(rig.state);
        } catch (const platform::EndOfInput&) {
        }
        const Outcome run = command({"eclipses", std::to_string(year)});
        ASSERT_EQ(run.status, 0);
        std::istringstream lines(run.out);
        int rows = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(" Max eclipse: ", 0) != 0) continue;
            ++rows;
            bool shown = false;
            for (int r = 1; r <= 25; ++r) shown = shown || rig.row(r).find(line) != std::string::npos;
            EXPECT_TRUE(shown) << line;
        }
        EXPECT_GE(rows, 2) << year;
    }
    const Outcome json = command({"eclipses", "2024", "2025", "--json"});
    EXPECT_NE(json.out.find(
                  "{\"year\":2024,\"type\":\"solar\",\"greatestEclipse\":{\"utc\":\"2024-04-08T18:17:39Z\","
                  "\"td\":\"2024-04-08T18:18:54\",\"jde\":2460409.2631},\"kind\":\"centralTotal\","
                  "\"description\":\"central, total\",\"magnitude\":null,\"magnitudeStatus\":\"notGivenForThisKind\""),
              std::string::npos)
        << json.out;
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 8);  // four eclipses a year
}

}  // namespace
}  // namespace lunovis
