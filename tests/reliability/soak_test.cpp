// The soak: the program driven by a seeded random stream of keys that
// reaches every screen of the main menu, weighted towards the keys each
// screen takes, with ESC and SPACE often enough to come back, in a working
// directory of its own with the data files.  The program must never crash,
// trip a sanitizer, leak (the sanitizer build checks at exit) or hang: every
// key is answered (the next key read, poll or wait comes) within a second of
// processor time.  After every run the preferences and the atlas must read
// back whole.
//
// Each seed is one test.  LUNOVIS_SOAK_KEYS sets the keys per seed and
// LUNOVIS_SOAK_SEED is added to the seed numbers; tools/soak.sh runs the
// long soak with them.  A seed replays exactly: the program's clock is fixed.
// With LUNOVIS_SOAK_SCRIPTS naming a folder, the keys of every run of the
// program are written there as a key script, seed-S-run-R.keys, which the
// headless frontend replays (tools/corpus.sh records screens with them).
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "program/state.h"
#include "platform/files.h"
#include "platform/frontend.h"
#include "platform/machine.h"
#include "settings/atlas.h"
#include "settings/preferences.h"
#include "app/mainmenu.h"
#include "support/data_files.h"
#include "support/rig.h"

namespace lunovis {
namespace {

// A key and how a key script writes it.
struct ScriptKey {
    std::string text;
    platform::Key key;
};

// The keys of a key script one by one.
std::vector<ScriptKey> alphabet(std::string_view script) {
    std::vector<ScriptKey> keys;
    for (std::size_t at = 0; at < script.size();) {
        const std::size_t length = script[at] == '{' ? script.find('}', at) - at + 1 : 1;
        const std::string text(script.substr(at, length));
        keys.push_back({text, test::keys(text).front().key});
        at += length;
    }
    return keys;
}

// The keys each screen of the main menu takes beyond those of its prompts.
// A new screen gets its line here.
struct ScreenKeys {
    int entry;
    std::string_view name;
    std::string_view keys;
};
constexpr std::array screenKeys{
    ScreenKeys{1, "summary tables", "{ENTER}{ENTER}hH{F1}+=-{HOME}{END}{PGUP}{PGDN}{INS}{DEL}"},
    ScreenKeys{2, "star chart", "MmCcLlP+=-{HOME}{END}{PGUP}{PGDN}{INS}{DEL}"},
    ScreenKeys{3, "local sky", "NESWVvCLAP{UP}{DOWN}{LEFT}{RIGHT}XxYyZzDd{F1}{F4}{F10}Mm+-{HOME}{PGDN}{DEL}"},
    ScreenKeys{4, "Moon close-up", "CNGLlP+=-{HOME}{END}{PGUP}{PGDN}{INS}{DEL}"},
    ScreenKeys{5, "global scan", "1122MmNBPGgEYC{UP}{DOWN}{LEFT}{RIGHT}"},
    ScreenKeys{6, "eclipses", "{ENTER}{ENTER}2024{ENTER}"},
    ScreenKeys{7, "atlas", "12345ADCVX{UP}{DOWN}{PGUP}{PGDN}{ENTER}"},
    ScreenKeys{8, "preferences", "{SPACE}{SPACE}D"},
    ScreenKeys{9, "advanced options", "{SPACE}{SPACE}D"},
};

// What the prompts of every screen take: numbers, names, answers, editing.
constexpr std::string_view promptKeys =
    "0123456789-.+ABCEGHILMNORSTUWYZaenrsyCNSWEYN {BS}";
// The main menu: the entries, the cursor keys and the way out.
constexpr std::string_view menuKeys = "123456789{UP}{DOWN}{LEFT}{RIGHT}{ENTER}";

std::int64_t threadCpuNanoseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

std::int64_t wallNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A frontend that makes up the keys as a user might type them: on the main
// menu an entry, in a screen mostly its own keys and the prompts' keys, and
// now and then ESC or SPACE.  A poll sees a key waiting now and then, as a
// user stops the global scan.  It measures how long the program works
// between two of its calls.
class SoakFrontend : public platform::Frontend {
public:
    SoakFrontend(unsigned seed, long keys) : random_(seed), keysLeft_(keys) {
        for (const auto& screen : screenKeys) screens_.push_back(alphabet(screen.keys));
        prompts_ = alphabet(promptKeys);
        menu_ = alphabet(menuKeys);
        answered();
    }

    platform::Key waitKey(const platform::Machine& machine) override {
        answered();
        if (keysLeft_ <= 0) throw platform::EndOfInput{};
        --keysLeft_;
        ++keysSent;
        const ScriptKey& chosen = choose(machine);
        sentScript += (keyWaiting_ ? "{NOW}" : "") + chosen.text;
        keyWaiting_ = false;
        recent_.push_back(chosen.text);
        if (recent_.size() > 60) recent_.pop_front();
        started();
        return chosen.key;
    }
    bool keyWaiting(const platform::Machine&) override {
        answered();
        if (!keyWaiting_ && keysLeft_ > 0) keyWaiting_ = std::uniform_int_distribution<int>(0, 299)(random_) == 0;
        started();
        return keyWaiting_;
    }
    void pause(const platform::Machine&, int) override {
        answered();
        started();
    }
    void sound(int) override {}
    void noSound() override {}
    bool finish(const platform::Machine&) override { return true; }

    bool keysLeft() const { return keysLeft_ > 0; }
    // The keys last sent, as a key script.
    std::string recentKeys() const {
        std::string script;
        for (const auto& k : recent_) script += k;
        return script;
    }

    long keysSent = 0;
    std::string sentScript;  // the keys sent since it was last emptied, as a key script
    long keysInGraphics = 0;  // sent while a graphics screen was shown
    std::array<long, screenKeys.size() + 1> keysInScreen{};  // by the entry last chosen; 0 the menu and unknown
    std::array<int, screenKeys.size() + 1> entriesChosen{};  // by entry number
    std::int64_t longestAnswerCpu = 0;                       // nanoseconds
    std::atomic<std::int64_t> workingSinceWall{0};           // when the program last got control; 0 while it waits

private:
    void started() {
        cpuAtStart_ = threadCpuNanoseconds();
        workingSinceWall = wallNanoseconds();
    }
    void answered() {
        if (cpuAtStart_) longestAnswerCpu = std::max(longestAnswerCpu, threadCpuNanoseconds() - cpuAtStart_);
        workingSinceWall = 0;
    }

    static bool onMainMenu(const platform::Machine& machine) {
        return !machine.graphics.isOpen() && machine.console.screenText().find("Use cursor keys or 1-9") != std::string::npos;
    }

    const ScriptKey& pick(const std::vector<ScriptKey>& keys) {
        return keys[std::uniform_int_distribution<std::size_t>(0, keys.size() - 1)(random_)];
    }

    const ScriptKey& choose(const platform::Machine& machine) {
        static const ScriptKey esc{"{ESC}", platform::Key::character(platform::key::Esc)};
        static const ScriptKey space{"{SPACE}", platform::Key::character(platform::key::Space)};
        static const ScriptKey enter{"{ENTER}", platform::Key::character(platform::key::Enter)};
        static const ScriptKey exit{"X", platform::Key::character('X')};
        const int roll = std::uniform_int_distribution<int>(0, 999)(random_);
        if (onMainMenu(machine)) {
            if (roll < 3) return exit;
            const ScriptKey& k = pick(menu_);
            const char c = k.text.size() == 1 ? k.text[0] : 0;
            screen_ = c >= '1' && c <= '9' ? c - '0' : 0;
            if (screen_) ++entriesChosen[static_cast<std::size_t>(screen_)];
            return k;
        }
        ++keysInScreen[static_cast<std::size_t>(screen_)];
        // The atlas has a menu of its own; its way out is taken one time in five.
        if (roll < 200 && machine.console.screenText().find("Use cursor keys or 1-4") != std::string::npos) return exit;
        if (roll < 30) return esc;
        if (roll < 50) return space;
        // A graphics screen takes its own keys; ENTER answers the prompts.
        const bool graphics = machine.graphics.isOpen();
        if (graphics) ++keysInGraphics;
        if (roll < (graphics ? 60 : 350)) return enter;
        const int screenShare = graphics ? 900 : 650;
        if (roll < screenShare && screen_ > 0) return pick(screens_[static_cast<std::size_t>(screen_ - 1)]);
        if (roll < screenShare)
            return pick(screens_[std::uniform_int_distribution<std::size_t>(0, screens_.size() - 1)(random_)]);
        return pick(prompts_);
    }

    std::mt19937 random_;
    long keysLeft_;
    bool keyWaiting_ = false;
    int screen_ = 0;  // the entry last chosen on the menu; 0 not known
    std::vector<std::vector<ScriptKey>> screens_;
    std::vector<ScriptKey> prompts_, menu_;
    std::deque<std::string> recent_;
    std::int64_t cpuAtStart_ = 0;
};

long environmentNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

// Ends the process with the keys last sent when the program has not come
// back for a long time, however busy the machine is.  (It reads the
// frontend only then, while the program is stuck and leaves it alone.)
class Watchdog {
public:
    Watchdog(const SoakFrontend& frontend, unsigned seed) : thread_([this, &frontend, seed] {
        constexpr std::int64_t limit = 120'000'000'000;  // two minutes of wall time
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const std::int64_t since = frontend.workingSinceWall;
            if (since && wallNanoseconds() - since > limit) {
                std::fprintf(stderr, "soak seed %u: no answer for two minutes after key %ld; the last keys: %s\n", seed,
                             frontend.keysSent, frontend.recentKeys().c_str());
                std::abort();
            }
        }
    }) {}
    ~Watchdog() {
        stop_ = true;
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The preferences and the atlas as the next start of the program reads them:
// whole records, a count within the atlas, no temporary file left over.
void expectFilesReadable() {
    const auto preferences = platform::readWholeFile(preferencesFileName);
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->size(), preferencesRecordSize);
    if (const auto atlas = platform::readWholeFile(atlasFileName)) {
        ASSERT_GE(atlas->size(), townRecordSize);
        const int count = static_cast<std::int16_t>((*atlas)[0] | (*atlas)[1] << 8);
        EXPECT_GE(count, 0);
        EXPECT_LE(count, maxTowns);
        EXPECT_EQ(atlas->size(), (static_cast<std::size_t>(count) + 1) * townRecordSize);
    }
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".DAT."), std::string::npos) << entry.path();
}

class Soak : public testing::TestWithParam<int> {};

TEST_P(Soak, RandomKeysReachEveryScreenAndNeverBreakTheProgram) {
    const auto seed = static_cast<unsigned>(GetParam() + environmentNumber("LUNOVIS_SOAK_SEED", 0));
    const long keys = environmentNumber("LUNOVIS_SOAK_KEYS", 3000);
    SCOPED_TRACE("soak seed " + std::to_string(seed));
    test::ScratchDirectory dir;
    for (const char* name : {"STARDATA.DAT", "BRIGHTST.DAT", "consteln.dat", "worldmap.dat", "moonface.dat", "magmodel.dat"})
        std::filesystem::copy_file(test::dataFile(name), name);

    const char* scripts = std::getenv("LUNOVIS_SOAK_SCRIPTS");
    const std::filesystem::path scriptFolder =
        scripts && *scripts ? std::filesystem::absolute(scripts) : std::filesystem::path{};
    SoakFrontend frontend(seed, keys);
    const Watchdog watchdog(frontend, seed);
    int runs = 0;
    const auto start = std::chrono::steady_clock::now();
    while (frontend.keysLeft()) {
        platform::Machine machine(frontend, platform::Clock(test::testMoment()));
        State state(machine);
        ++runs;
        try {
            runProgram(state);
        } catch (const platform::EndOfInput&) {
        }
        if (!scriptFolder.empty()) {
            const auto name = scriptFolder / ("seed-" + std::to_string(seed) + "-run-" + std::to_string(runs) + ".keys");
            std::ofstream(name, std::ios::binary) << frontend.sentScript;
        }
        frontend.sentScript.clear();
        expectFilesReadable();
        if (testing::Test::HasFailure()) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    std::string entries;
    for (const auto& screen : screenKeys) {
        const int chosen = frontend.entriesChosen[static_cast<std::size_t>(screen.entry)];
        char counts[48];
        std::snprintf(counts, sizeof counts, " %d:%d/%ld", screen.entry, chosen,
                      frontend.keysInScreen[static_cast<std::size_t>(screen.entry)]);
        entries += counts;
        EXPECT_GT(chosen, 0) << "the " << screen.name << " were never reached";
    }
    std::printf("soak seed %u: %ld keys (%ld on graphics screens), %d runs, %.1f s, longest answer %.3f s of processor "
                "time, entries chosen/keys in them%s\n",
                seed, frontend.keysSent, frontend.keysInGraphics, runs, seconds,
                static_cast<double>(frontend.longestAnswerCpu) / 1e9, entries.c_str());
    EXPECT_EQ(frontend.keysSent, keys);
    EXPECT_LT(frontend.longestAnswerCpu, 1'000'000'000) << "a key took longer than a second to answer; the last keys: "
                                                          << frontend.recentKeys();
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak, testing::Range(1, 5));

}  // namespace
}  // namespace lunovis
