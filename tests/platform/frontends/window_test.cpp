#include "platform/frontends/window.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/frontends/window_map.h"
#include "platform/machine.h"
#include "support/png_file.h"
#include "support/rig.h"

namespace lunovis::platform::window {
namespace {

TEST(WindowKeys, KeysArriveAsTheTerminalDeliversThem) {
    struct Case {
        SDL_Keycode code;
        Uint16 modifiers;
        std::optional<Key> key;
    };
    const Case cases[] = {
        {SDLK_UP, KMOD_NONE, Key::special(key::Up)},
        {SDLK_DOWN, KMOD_NONE, Key::special(key::Down)},
        {SDLK_LEFT, KMOD_NONE, Key::special(key::Left)},
        {SDLK_RIGHT, KMOD_SHIFT, Key::special(key::Right)},
        {SDLK_HOME, KMOD_NONE, Key::special(key::Home)},
        {SDLK_END, KMOD_NONE, Key::special(key::End)},
        {SDLK_PAGEUP, KMOD_NONE, Key::special(key::PgUp)},
        {SDLK_PAGEDOWN, KMOD_NONE, Key::special(key::PgDn)},
        {SDLK_INSERT, KMOD_NONE, Key::special(key::Ins)},
        {SDLK_DELETE, KMOD_NONE, Key::special(key::Del)},
        {SDLK_F1, KMOD_NONE, Key::special(59)},
        {SDLK_F5, KMOD_NONE, Key::special(63)},
        {SDLK_F10, KMOD_NONE, Key::special(68)},
        {SDLK_F11, KMOD_NONE, Key::special(key::F11)},
        {SDLK_F12, KMOD_NONE, Key::special(key::F12)},
        {SDLK_F13, KMOD_NONE, std::nullopt},
        {SDLK_ESCAPE, KMOD_NONE, Key::character(key::Esc)},
        {SDLK_BACKSPACE, KMOD_NONE, Key::character(key::Backspace)},
        {SDLK_TAB, KMOD_NONE, Key::character(key::Tab)},
        {SDLK_TAB, KMOD_SHIFT, Key::character(key::Tab)},
        {SDLK_RETURN, KMOD_NONE, Key::character(key::Enter)},
        {SDLK_KP_ENTER, KMOD_NUM, Key::character(key::Enter)},
        // The keypad without Num Lock is a second set of cursor keys.
        {SDLK_KP_8, KMOD_NONE, Key::special(key::Up)},
        {SDLK_KP_3, KMOD_NONE, Key::special(key::PgDn)},
        {SDLK_KP_0, KMOD_NONE, Key::special(key::Ins)},
        {SDLK_KP_PERIOD, KMOD_NONE, Key::special(key::Del)},
        {SDLK_KP_5, KMOD_NONE, std::nullopt},
        // With Num Lock, and for every printable key, the typed text is the key.
        {SDLK_KP_8, KMOD_NUM, std::nullopt},
        {SDLK_a, KMOD_NONE, std::nullopt},
        {SDLK_a, KMOD_SHIFT, std::nullopt},
        {SDLK_SPACE, KMOD_NONE, std::nullopt},
        {SDLK_1, KMOD_NONE, std::nullopt},
        // Control and a letter, as a terminal sends it.
        {SDLK_a, KMOD_LCTRL, Key::character(1)},
        {SDLK_z, KMOD_RCTRL, Key::character(26)},
        {SDLK_1, KMOD_LCTRL, std::nullopt},
        {SDLK_LSHIFT, KMOD_SHIFT, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyFromSdl(c.code, c.modifiers), c.key) << SDL_GetKeyName(c.code) << " modifiers " << c.modifiers;
}

TEST(WindowScale, WholeTimesTheScreenFits) {
    struct Case {
        int areaWidth, areaHeight, frameWidth, frameHeight, scale;
    };
    const Case cases[] = {
        {1920, 1040, 640, 400, 2},  // a full HD display has room for the doubled text screen
        {1366, 740, 640, 400, 1},   // a small laptop display only for the plain one
        {2560, 1400, 640, 400, 3},
        {1920, 1040, 800, 600, 1},
        {1280, 960, 640, 480, 2},
        {100, 100, 640, 400, 1},    // too small even once: still 1
        {0, 0, 640, 400, 1},
        {1280, 800, 0, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wholeScale(c.areaWidth, c.areaHeight, c.frameWidth, c.frameHeight), c.scale)
            << c.areaWidth << "x" << c.areaHeight << " for " << c.frameWidth << "x" << c.frameHeight;
}

TEST(WindowScale, TheScreenIsCentredAtAWholeScaleOrShrunkToFit) {
    struct Case {
        int areaWidth, areaHeight, frameWidth, frameHeight;
        Placement placement;
    };
    const Case cases[] = {
        {1280, 800, 640, 400, {0, 0, 1280, 800}},
        {1000, 600, 640, 400, {180, 100, 640, 400}},  // not 1.5 times: once, with black borders
        {1920, 1080, 640, 400, {320, 140, 1280, 800}},
        {1280, 800, 640, 480, {320, 160, 640, 480}},
        {1280, 1000, 640, 480, {0, 20, 1280, 960}},
        {300, 120, 640, 400, {54, 0, 192, 120}},      // smaller than the screen: shrunk, shape kept
        {320, 400, 640, 400, {0, 100, 320, 200}},
        {1, 1, 640, 400, {0, 0, 1, 1}},
        {0, 800, 640, 400, {}},                        // a minimised window
        {1280, 800, 0, 0, {}},
    };
    for (const Case& c : cases) {
        const Placement p = placeFrame(c.areaWidth, c.areaHeight, c.frameWidth, c.frameHeight);
        EXPECT_EQ(p, c.placement) << c.areaWidth << "x" << c.areaHeight << " for " << c.frameWidth << "x"
                                  << c.frameHeight << ": got " << p.x << "," << p.y << " " << p.width << "x"
                                  << p.height;
    }
}

// A variable of the environment taken away for a while.
class Unset {
public:
    explicit Unset(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) value_ = value;
        unsetenv(name);
    }
    ~Unset() {
        if (value_) setenv(name_, value_->c_str(), 1);
    }
    Unset(const Unset&) = delete;
    Unset& operator=(const Unset&) = delete;

private:
    const char* name_;
    std::optional<std::string> value_;
};

TEST(WindowOpen, WithoutADisplayNoInvisibleWindowOpens) {
    const Unset display("DISPLAY"), wayland("WAYLAND_DISPLAY"), driver("SDL_VIDEODRIVER");
    SDL_ClearHints();
    // SDL would fall back to its offscreen driver and the program would run
    // where no one can see it.
    try {
        const auto frontend = makeWindowFrontend();
        const std::string opened = SDL_GetCurrentVideoDriver();  // a display without X or Wayland
        EXPECT_NE(opened, "offscreen");
        EXPECT_NE(opened, "dummy");
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "cannot open a window: there is no display");
    }
}

// The program loads the window frontend's module only to open a window;
// without the module the window asked for is refused in one line, and the
// automatic choice goes on to the next frontend.
TEST(WindowModule, TheProgramOpensTheWindowFromItsModule) {
    struct Case {
        bool withModule;
        const char* environment;
        const char* options;
        int status;
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {true, "", "--frontend=window", 2, {"lunovis: cannot open a window: there is no display"}},
        {false, "", "--frontend=window", 2, {"lunovis: cannot load lunovis-window.so"}},
        {false, "DISPLAY=:0", "--screen=screen.txt", 0, {}},  // headless: the keys on standard input
    };
    for (const Case& c : cases) {
        test::ScratchDirectory dir;
        std::string program = LUNOVIS_BINARY;
        if (!c.withModule) {
            // A copy of the program with no module beside it or in a lib folder.
            std::filesystem::create_directory("bin");
            std::filesystem::copy_file(program, "bin/lunovis");
            program = (std::filesystem::current_path() / "bin/lunovis").string();
        }
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ") + c.environment +
                                    " " + program + " " + c.options + " </dev/null >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.options;
        std::vector<std::string> said = test::fileLines("err.txt");
        // The loader's reason follows the module's name.
        for (std::string& line : said)
            if (const auto end = line.find(".so: "); end != std::string::npos) line.resize(end + 3);
        EXPECT_EQ(said, c.said) << c.options;
        EXPECT_EQ(std::filesystem::exists("screen.txt"), c.status == 0) << c.options;
    }
}

// The window frontend end to end on SDL's offscreen video driver: events are
// put into SDL's queue as the desktop would, and the window's pixels are read
// back from its renderer (the software one, which keeps the last picture).
// The offscreen display is 1024 x 768, room for every screen once.
class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!open("none")) GTEST_SKIP() << "SDL has no offscreen video here: " << failure_;
    }
    void TearDown() override { close(); }

    // A fresh window with the named sound driver ("none": no sound device).
    bool open(const char* audioDriver) {
        close();
        // Set over whatever the environment says; SDL forgets them when it quits.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_RENDER_DRIVER, "software", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, audioDriver, SDL_HINT_OVERRIDE);
        try {
            frontend_ = makeWindowFrontend();
        } catch (const std::runtime_error& error) {
            failure_ = error.what();
            return false;
        }
        machine_.emplace(*frontend_, Clock(test::testMoment()));
        // The window announced itself when it was shown.
        SDL_Event shown;
        if (SDL_PeepEvents(&shown, 1, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1)
            window_ = SDL_GetWindowFromID(shown.window.windowID);
        return window_ != nullptr;
    }
    void close() {
        if (frontend_ && machine_) frontend_->finish(*machine_);
        machine_.reset();
        frontend_.reset();
        window_ = nullptr;
    }

    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    static void press(SDL_Keycode code, Uint16 modifiers = KMOD_NONE) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = code;
        event.key.keysym.mod = modifiers;
        push(event);
    }
    static void type(const char* utf8) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, utf8, sizeof event.text.text);
        push(event);
    }

    // What the window shows.
    Image shown() const {
        SDL_Renderer* renderer = SDL_GetRenderer(window_);
        Image image;
        SDL_GetRendererOutputSize(renderer, &image.width, &image.height);
        image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
        EXPECT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, image.pixels.data(), image.width * 3),
                  0)
            << SDL_GetError();
        return image;
    }

    Machine& machine() { return *machine_; }
    Frontend& frontend() { return *frontend_; }
    SDL_Window* window() const { return window_; }

private:
    std::unique_ptr<Frontend> frontend_;
    std::optional<Machine> machine_;
    SDL_Window* window_ = nullptr;
    std::string failure_;
};

// A frame as the window shows it at a whole scale: each pixel a square.
Image enlarged(const Image& frame, int scale) {
    Image result{frame.width * scale, frame.height * scale, {}};
    result.pixels.reserve(static_cast<std::size_t>(result.width * result.height));
    for (int y = 0; y < result.height; ++y)
        for (int x = 0; x < result.width; ++x) result.pixels.push_back(test::pixel(frame, x / scale, y / scale));
    return result;
}

TEST_F(WindowRun, TheTextScreenIsDrawnWithItsCursorAndEnlargedAWholeNumberOfTimes) {
    Console& console = machine().console;
    console.textBackground(Blue);
    console.clrScr();
    console.textColor(Yellow);
    console.gotoXY(3, 2);
    console.write("Moon \xF8 \xB1");
    const int cursorColumn = console.cursorColumn(), cursorRow = console.cursorRow();
    press(SDLK_RETURN);
    EXPECT_EQ(machine().readKey(), key::Enter);

    // The screen in the 8 x 16 font, and the cursor as the two lowest pixel
    // rows of its cell in the colour of that cell's text: light grey, as the
    // screen was cleared.
    Image expected = renderTextScreen(console);
    for (int y = cursorRow * 16 - 2; y < cursorRow * 16; ++y)
        for (int x = (cursorColumn - 1) * 8; x < cursorColumn * 8; ++x)
            expected.pixels[static_cast<std::size_t>(y * expected.width + x)] = pcColour(LightGrey);
    const Image once = shown();
    ASSERT_EQ(once.width, 640);
    ASSERT_EQ(once.height, 400);
    EXPECT_TRUE(once.pixels == expected.pixels);

    // Made larger, the window shows the screen twice as large, pixel for pixel.
    SDL_SetWindowSize(window(), 1300, 820);
    machine().delay(0);
    const Image twice = shown();
    ASSERT_EQ(twice.width, 1300);
    const Placement place = placeFrame(1300, 820, 640, 400);
    ASSERT_EQ(place, (Placement{10, 10, 1280, 800}));
    const Image doubled = enlarged(expected, 2);
    for (int y = 0; y < twice.height; ++y) {
        for (int x = 0; x < twice.width; ++x) {
            const bool inside = x >= 10 && x < 1290 && y >= 10 && y < 810;
            const Rgb want = inside ? test::pixel(doubled, x - 10, y - 10) : Rgb{0, 0, 0};
            ASSERT_EQ(test::pixel(twice, x, y), want) << x << "," << y;
        }
    }
}

TEST_F(WindowRun, GraphicsScreensAreShownPixelForPixelInAWindowOfTheirSize) {
    Graphics& graphics = machine().graphics;
    int driverNumber = driver::Detect, modeNumber = 0;
    graphics.initGraph(driverNumber, modeNumber);
    ASSERT_EQ(graphics.width(), 640);
    ASSERT_EQ(graphics.height(), 480);
    graphics.setColor(LightGreen);
    graphics.line(0, 0, 639, 479);
    graphics.putPixel(320, 17, White);  // a star
    graphics.putPixel(639, 0, Yellow);
    // The window low on the display moves up as far as the taller screen needs.
    SDL_SetWindowPosition(window(), 100, 500);
    machine().delay(0);
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(window(), &width, &height);
    SDL_GetWindowPosition(window(), &x, &y);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 768 - 480);
    const Image picture = shown();
    EXPECT_EQ(picture.height, 480);
    EXPECT_TRUE(picture.pixels == renderGraphics(graphics).pixels);

    // Back in text mode the window is the text screen's size again.
    graphics.closeGraph();
    machine().delay(0);
    SDL_GetWindowSize(window(), &width, &height);
    EXPECT_EQ(height, 400);
}

TEST_F(WindowRun, PollsShowTheScreenAsTheWorkGoesOn) {
    Console& console = machine().console;
    EXPECT_FALSE(machine().keyPressed());
    console.textBackground(Red);
    console.clrScr();
    // Polls show the screen again once a frame's time has passed.
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_FALSE(machine().keyPressed());
    EXPECT_EQ(test::pixel(shown(), 320, 200), pcColour(Red));

    type("q");
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    EXPECT_TRUE(machine().keyPressed());
    EXPECT_EQ(machine().readKey(), 'q');
}

TEST_F(WindowRun, KeysArriveAsTheProgramReadsThemAndF12SavesTheScreen) {
    test::ScratchDirectory dir;
    machine().console.write("saved");
    press(SDLK_DOWN);
    press(SDLK_a);  // the letter itself arrives as text
    type("a");
    type("\xC3\xA9\xE2\x82\xAC" "1");  // e acute, a euro sign the code page lacks, 1
    press(SDLK_F12);
    press(SDLK_KP_9);
    press(SDLK_F1);
    press(SDLK_c, KMOD_LCTRL);
    press(SDLK_ESCAPE);
    for (const int code : std::initializer_list<int>{0, key::Down, 'a', 130, '1', 0, key::PgUp, 0, key::F1, 3, key::Esc})
        EXPECT_EQ(machine().readKey(), code);

    // F12 never reached the program: it saved what the screen showed.
    const auto saved = test::readPng("lunovis-0001.png");
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->pixels == renderFrame(machine()).pixels);
    EXPECT_NE(std::string(SDL_GetWindowTitle(window())).find("lunovis-0001.png"), std::string::npos);
}

TEST_F(WindowRun, ClosingTheWindowEndsTheRunWhereverTheProgramIs) {
    const std::function<void(Machine&)> waits[] = {
        [](Machine& m) { m.readKey(); },
        [](Machine& m) { m.keyPressed(); },
        [](Machine& m) { m.delay(5000); },
    };
    for (const auto& wait : waits) {
        ASSERT_TRUE(open("none"));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        push(quit);
        std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a poll looks once a frame's time has passed
        EXPECT_THROW(wait(machine()), EndOfInput);
        // And it stays over.
        EXPECT_THROW(machine().readKey(), EndOfInput);
    }
}

TEST_F(WindowRun, TheTonePlaysThroughTheSoundDevice) {
    machine().sound(440);  // without a sound device: nothing
    machine().noSound();

    test::ScratchDirectory dir;
    // SDL's disk driver writes what the sound device plays to a file.
    setenv("SDL_DISKAUDIOFILE", (dir.path() / "tone.raw").c_str(), 1);
    const bool opened = open("disk");
    unsetenv("SDL_DISKAUDIOFILE");
    ASSERT_TRUE(opened);
    machine().delay(100);
    machine().sound(440);
    machine().delay(400);
    machine().noSound();
    machine().delay(100);
    close();

    std::ifstream file(dir.path() / "tone.raw", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    std::vector<Sint16> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // Silence, then a square wave, then silence again.
    long sounding = 0, rises = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0) ++sounding;
        if (i > 0 && samples[i - 1] < 0 && samples[i] > 0) ++rises;
    }
    ASSERT_GT(sounding, 44100 / 10) << "the tone did not sound";
    ASSERT_EQ(samples.front(), 0);
    ASSERT_EQ(samples.back(), 0);
    EXPECT_NEAR(static_cast<double>(rises) * 44100 / static_cast<double>(sounding), 440, 10);
}

}  // namespace
}  // namespace lunovis::platform::window
