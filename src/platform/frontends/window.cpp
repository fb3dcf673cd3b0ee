#include "platform/frontends/window.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/cp437.h"
#include "platform/frontends/screenshot.h"
#include "platform/frontends/window_map.h"
#include "platform/machine.h"
#include "platform/render.h"

namespace lunovis::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto framePeriod = std::chrono::milliseconds(16);  // presents at most ~60 times a second
constexpr int waitMilliseconds = 100;  // how long one wait for events lasts before looking again
constexpr std::size_t keyBufferSize = 16;
constexpr int preferredScale = 2;
constexpr const char* title = "Lunovis";

// The square wave of the tone, filled in by the sound device's thread.
struct Tone {
    std::atomic<int> hertz{0};
    int sampleRate = 0;
    double phase = 0;  // in periods, 0..1

    static void fill(void* self, Uint8* stream, int length) {
        auto& tone = *static_cast<Tone*>(self);
        auto* samples = reinterpret_cast<Sint16*>(stream);
        const double step = static_cast<double>(tone.hertz.load()) / tone.sampleRate;
        for (int i = 0; i < length / 2; ++i) {
            samples[i] = static_cast<Sint16>(step > 0 ? (tone.phase < 0.5 ? 4000 : -4000) : 0);
            tone.phase += step;
            tone.phase -= std::floor(tone.phase);
        }
    }
};

// Runs work with standard error going nowhere: the display and sound
// libraries under SDL complain there about a display or sound device that is
// not there, which SDL reports itself (and which for the sound only means
// that the tone is silent).
template <typename Work>
auto withStandardErrorQuiet(Work work) {
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
    const auto result = work();
    if (saved >= 0) {
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    return result;
}

class WindowFrontend : public Frontend {
public:
    WindowFrontend();
    ~WindowFrontend() override { release(); }
    WindowFrontend(const WindowFrontend&) = delete;
    WindowFrontend& operator=(const WindowFrontend&) = delete;

    Key waitKey(const Machine& machine) override;
    bool keyWaiting(const Machine& machine) override;
    void pause(const Machine& machine, int milliseconds) override;
    void sound(int hertz) override;
    void noSound() override;
    bool finish(const Machine&) override {
        release();
        return true;
    }

private:
    void present(const Machine& machine);
    void fitWindow(int frameWidth, int frameHeight);
    // Takes the events that have come, waiting up to the given time for the first.
    void takeEvents(const Machine& machine, int milliseconds);
    void take(const Machine& machine, const SDL_Event& event);
    void push(Key k);
    // Ends the run once the window has been closed.
    void checkOpen() const {
        if (closed_) throw EndOfInput{};
    }
    void release();

    bool videoStarted_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int textureWidth_ = 0, textureHeight_ = 0;
    int frameWidth_ = Console::columns * 8, frameHeight_ = Console::rows * 16;  // the screen the window is sized for
    SDL_AudioDeviceID audio_ = 0;
    Tone tone_;
    bool closed_ = false;
    bool exposed_ = false;  // the window wants drawing again
    SteadyClock::time_point lastPresent_{};
    std::deque<Key> keys_;  // typed, not yet taken
};

WindowFrontend::WindowFrontend() {
    if (withStandardErrorQuiet([] { return SDL_Init(SDL_INIT_VIDEO); }) != 0)
        throw std::runtime_error(std::string("cannot open a window: ") + SDL_GetError());
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that draw where no one can
    // see; those only when asked for by name (SDL_VIDEODRIVER).
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
        release();
        throw std::runtime_error("cannot open a window: there is no display");
    }
    SDL_Rect room{0, 0, frameWidth_ * preferredScale, frameHeight_ * preferredScale};
    SDL_GetDisplayUsableBounds(0, &room);
    const int scale = std::min(preferredScale, window::wholeScale(room.w, room.h, frameWidth_, frameHeight_));
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, frameWidth_ * scale,
                               frameHeight_ * scale, SDL_WINDOW_RESIZABLE);
    renderer_ = window_ ? SDL_CreateRenderer(window_, -1, 0) : nullptr;
    if (!renderer_) {
        const std::string reason = SDL_GetError();
        release();
        throw std::runtime_error("cannot open a window: " + reason);
    }
    SDL_StartTextInput();

    // Without a sound device the tone is silent.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec wanted{}, got{};
        wanted.freq = 44100;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 512;
        wanted.callback = Tone::fill;
        wanted.userdata = &tone_;
        audio_ = withStandardErrorQuiet(
            [&] { return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE); });
        tone_.sampleRate = got.freq;
    }
}

void WindowFrontend::release() {
    if (audio_) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoStarted_) SDL_Quit();
    videoStarted_ = false;
    closed_ = true;
}

// A window sized for one screen size is sized anew for another at the same
// scale, as far as the display has room, and moved as far as it must to stay
// on the display.
void WindowFrontend::fitWindow(int frameWidth, int frameHeight) {
    const int previousWidth = frameWidth_, previousHeight = frameHeight_;
    frameWidth_ = frameWidth;
    frameHeight_ = frameHeight;
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) return;
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(window_, &width, &height);
    SDL_GetWindowPosition(window_, &x, &y);
    SDL_Rect room{x, y, width, height};  // when the display does not tell: the room the window has
    SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &room);
    const int scale = std::min(window::wholeScale(width, height, previousWidth, previousHeight),
                               window::wholeScale(room.w, room.h, frameWidth, frameHeight));
    width = frameWidth * scale;
    height = frameHeight * scale;
    SDL_SetWindowSize(window_, width, height);
    const int left = std::max(room.x, std::min(x, room.x + room.w - width));
    const int top = std::max(room.y, std::min(y, room.y + room.h - height));
    if (left != x || top != y) SDL_SetWindowPosition(window_, left, top);
}

void WindowFrontend::present(const Machine& machine) {
    lastPresent_ = SteadyClock::now();
    exposed_ = false;
    Image frame = renderFrame(machine);
    // The text cursor: an underline in the colour of the text under it.
    const Console& console = machine.console;
    const int column = console.cursorColumn(), row = console.cursorRow();
    if (!machine.graphics.isOpen() && column >= 1 && column <= Console::columns && row >= 1 && row <= Console::rows) {
        const Rgb colour = pcColour(console.cell(column, row).attr & 0x0F);
        for (int y = row * 16 - 2; y < row * 16; ++y)
            std::fill_n(&frame.pixels[static_cast<std::size_t>(y * frame.width + (column - 1) * 8)], 8, colour);
    }

    if (frame.width != frameWidth_ || frame.height != frameHeight_) fitWindow(frame.width, frame.height);
    if (!texture_ || frame.width != textureWidth_ || frame.height != textureHeight_) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, frame.width,
                                     frame.height);
        // Enlarged, every pixel stays a sharp square.
        if (texture_) SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        textureWidth_ = frame.width;
        textureHeight_ = frame.height;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (texture_) {
        static_assert(sizeof(Rgb) == 3, "an image row is packed RGB bytes");
        SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 3);
        int width = 0, height = 0;
        SDL_GetRendererOutputSize(renderer_, &width, &height);
        const auto place = window::placeFrame(width, height, frame.width, frame.height);
        const SDL_Rect target{place.x, place.y, place.width, place.height};
        SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    }
    SDL_RenderPresent(renderer_);
}

void WindowFrontend::push(Key k) {
    if (keys_.size() < keyBufferSize) keys_.push_back(k);
}

void WindowFrontend::take(const Machine& machine, const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed_ = true;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            exposed_ = true;
        break;
    case SDL_KEYDOWN: {
        const auto k = window::keyFromSdl(event.key.keysym.sym, event.key.keysym.mod);
        if (k != Key::special(key::F12)) {
            if (k) push(*k);
        } else if (!event.key.repeat) {
            const auto saved = saveScreenshot(machine);
            const std::string note = saved ? "saved " + saved->string() : "could not save the screen";
            SDL_SetWindowTitle(window_, (std::string(title) + " - " + note).c_str());
        }
        break;
    }
    case SDL_TEXTINPUT:
        for (char c : utf8ToCp437(event.text.text)) push(Key::character(static_cast<std::uint8_t>(c)));
        break;
    default:
        break;
    }
}

void WindowFrontend::takeEvents(const Machine& machine, int milliseconds) {
    SDL_Event event;
    if (!(milliseconds > 0 ? SDL_WaitEventTimeout(&event, milliseconds) : SDL_PollEvent(&event))) return;
    do take(machine, event);
    while (SDL_PollEvent(&event));
    if (exposed_ && !closed_) present(machine);
}

Key WindowFrontend::waitKey(const Machine& machine) {
    checkOpen();
    present(machine);
    while (keys_.empty()) {
        takeEvents(machine, waitMilliseconds);
        checkOpen();
    }
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
}

bool WindowFrontend::keyWaiting(const Machine& machine) {
    checkOpen();
    if (keys_.empty() && SteadyClock::now() - lastPresent_ >= framePeriod) {
        present(machine);
        takeEvents(machine, 0);
        checkOpen();
    }
    return !keys_.empty();
}

void WindowFrontend::pause(const Machine& machine, int milliseconds) {
    checkOpen();
    present(machine);
    const auto end = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
        if (left <= 0) break;
        // Keys typed meanwhile wait for the program to read them.
        takeEvents(machine, static_cast<int>(std::min<long long>(left, waitMilliseconds)));
        checkOpen();
    }
}

void WindowFrontend::sound(int hertz) {
    if (hertz <= 0) return noSound();
    if (!audio_) return;
    tone_.hertz = hertz;
    SDL_PauseAudioDevice(audio_, 0);
}

void WindowFrontend::noSound() {
    if (!audio_) return;
    tone_.hertz = 0;
    SDL_PauseAudioDevice(audio_, 1);
}

}  // namespace

std::unique_ptr<Frontend> makeWindowFrontend() { return std::make_unique<WindowFrontend>(); }

}  // namespace lunovis::platform

lunovis::platform::Frontend* lunovisOpenWindow() { return lunovis::platform::makeWindowFrontend().release(); }
