// The bash completion (tools/completion/lunovis.bash) as bash runs it: the
// script sourced, its function called with the words typed so far, what it
// offers against what the program takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/rig.h"

namespace lunovis {
namespace {

// What the completion offers for the words, the last one being completed.
std::vector<std::string> offered(const std::vector<std::string>& words) {
    {
        std::ofstream script("complete.sh");
        script << "source '" LUNOVIS_SOURCE_DIR "/tools/completion/lunovis.bash'\n"
               << "COMP_WORDS=('" LUNOVIS_BINARY "'";
        for (const std::string& word : words) script << " '" << word << "'";
        script << ")\nCOMP_CWORD=" << words.size() << "\n_lunovis\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
    }
    EXPECT_EQ(std::system("bash complete.sh >offered.txt 2>&1"), 0);
    std::ifstream in("offered.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    std::ranges::sort(lines);
    return lines;
}

TEST(Completion, OffersCommandsOptionsAndTheirValues) {
    test::ScratchDirectory dir;
    std::ofstream("out.png") << "";
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> offered;  // sorted
    };
    const Case cases[] = {
        {{"su"}, {"summary"}},
        {{"--fr"}, {"--frontend"}},
        {{"--frontend", ""}, {"headless", "terminal", "window"}},
        {{"--adapter", "e"}, {"ega"}},
        // After an option's value, the program's options again.
        {{"--frontend", "headless", "--k"}, {"--keys"}},
        // --option=value, which bash splits at the "=".
        {{"--frontend", "=", "te"}, {"terminal"}},
        {{"--frontend", "="}, {"headless", "terminal", "window"}},
        // The first word s, S, h or H: the program's options.
        {{"s", "--fr"}, {"--frontend"}},
        // A command's options, also after a switch.
        {{"summary", "--js"}, {"--json"}},
        {{"summary", "--json", "--da"}, {"--data-dir", "--date"}},
        {{"summary", "--yallop", ""}, {"best", "minus5", "sunset"}},
        // Placeholders are not offered; a file name where one is taken.
        {{"summary", "--criterion", ""}, {}},
        {{"summary", "--lat", ""}, {}},
        {{"map", "--places", "g"}, {"gazetteer"}},
        {{"map", "--png", "ou"}, {"out.png"}},
        {{"map", "--places", "ou"}, {"out.png"}},
        {{"frobnicate", "--"}, {}},
    };
    for (const Case& c : cases) {
        std::string typed;
        for (const std::string& word : c.words) typed += " " + word;
        EXPECT_EQ(offered(c.words), c.offered) << "lunovis" << typed << "<TAB>";
    }
    // The first word: every command, and only the commands.
    const std::vector<std::string> first = offered({""});
    for (const char* command : {"summary", "hijri", "map", "atlas", "serve"})
        EXPECT_NE(std::ranges::find(first, command), first.end()) << command;
    EXPECT_EQ(std::ranges::count_if(first, [](const std::string& w) { return w.starts_with("-"); }), 0);
}

}  // namespace
}  // namespace lunovis
