/*
 * Checks how command-line words become the program's options when no command is named. The words
 * pass through the command-line parser first and its remaining arguments go to readOptions, as two
 * steps behind one helper. A usage error from either step becomes an empty result with a message,
 * so the tests can treat refusal as an ordinary value.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include "app/commands/commands.h"

namespace lunovis {
namespace {

// The program's options of a command line without a command; nothing, with
// the error, when the line is not understood.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    try {
        const commands::CommandLine line = commands::parseCommandLine(args);
        // Every line given to this helper must be free of a command; a recognised one fails the
        // test even if its options are readable.
        EXPECT_EQ(line.command, nullptr);
        return readOptions(line.arguments);
    } catch (const commands::UsageError& e) {
        error = e.message;
        return std::nullopt;
    }
}

// For lines expected to be valid; the error text is dropped, and an empty result is the only sign
// of refusal.
std::optional<Options> parse(std::vector<std::string> args) {
    std::string error;
    return parseOptions(args, error);
}

TEST(Options, ReadsEveryOption) {
    const auto o = parse({"S", "--frontend=headless", "--keys={UP}x", "--clock=2001-02-03T04:05:06", "--screen=s.txt",
                          "--png=p.png", "--trace=t", "--data-dir=d", "--adapter=ega", "--printer=|lp -o raw"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->firstArgument, "S");
    EXPECT_EQ(o->frontend, FrontendKind::Headless);
    EXPECT_EQ(o->keys, "{UP}x");
    // The clock text has no fraction, so the last part of the time is 0.
    EXPECT_EQ(o->clock, (platform::DateTime{2001, 2, 3, 4, 5, 6, 0}));
    EXPECT_EQ(o->screen, std::filesystem::path("s.txt"));
    EXPECT_EQ(o->png, std::filesystem::path("p.png"));
    EXPECT_EQ(o->trace, std::filesystem::path("t"));
    EXPECT_EQ(o->dataDirectory, std::filesystem::path("d"));
    EXPECT_EQ(o->adapter, platform::Adapter::Ega);
    // The bar and the blanks of a printer value must come through unchanged.
    EXPECT_EQ(o->printer, "|lp -o raw");
}

TEST(Options, AdaptersByName) {
    const std::pair<const char*, platform::Adapter> cases[] = {{"vga", platform::Adapter::Vga},
                                                                {"ega", platform::Adapter::Ega},
                                                                {"cga", platform::Adapter::Cga},
                                                                {"herc", platform::Adapter::Hercules}};
    for (const auto& [name, adapter] : cases) EXPECT_EQ(parse({std::string("--adapter=") + name})->adapter, adapter);
    // With no option given the adapter is VGA.
    EXPECT_EQ(parse({})->adapter, platform::Adapter::Vga);
}

TEST(Options, FrontendsByName) {
    const std::pair<const char*, FrontendKind> cases[] = {{"headless", FrontendKind::Headless},
                                                          {"terminal", FrontendKind::Terminal},
                                                          {"window", FrontendKind::Window}};
    for (const auto& [name, kind] : cases) EXPECT_EQ(parse({std::string("--frontend=") + name})->frontend, kind);
    // Automatic has no name in the table above; it is what results when the option is absent.
    EXPECT_EQ(parse({})->frontend, FrontendKind::Automatic);
}

// A value may follow its option after "=" or as the next word.
TEST(Options, ValuesAfterAnEqualsSignOrAsTheNextWord) {
    // The word after --keys is taken as its value, so "h" is the first free word and becomes the
    // first argument.
    const auto o = parse({"--frontend", "headless", "--keys", "{SPACE}X", "h", "--adapter", "cga", "--printer=out.prn"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frontend, FrontendKind::Headless);
    EXPECT_EQ(o->keys, "{SPACE}X");
    EXPECT_EQ(o->firstArgument, "h");
    EXPECT_EQ(o->adapter, platform::Adapter::Cga);
    EXPECT_EQ(o->printer, "out.prn");
    // Any other single letter is the first argument too (detection decides).
    EXPECT_EQ(parse({"x"})->firstArgument, "x");
}

TEST(Options, RefusesWhatItDoesNotKnow) {
    // The lines cover unknown values and options, a date that does not exist, two free words, a
    // missing value, a value where --version takes none, and a misspelt command. The last has a
    // real command, but an option stands before it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--adapter=mda"}, {"--frontend=paper"}, {"--clock=2001-02-30T00:00:00"},
          {"--colour"}, {"s", "h"}, {"--frontend"}, {"--version=2"}, {"-x"}, {"sumary"}, {"--frontend=headless", "summary"}}) {
        std::string error;
        EXPECT_FALSE(parseOptions(args, error)) << args.front();
        // A refusal has to come with a message, not just an empty result.
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace lunovis
