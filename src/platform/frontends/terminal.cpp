#include "platform/frontends/terminal.h"

#include "platform/frontends/screenshot.h"
#include "platform/frontends/terminal_graphics.h"
#include "platform/frontends/terminal_map.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "platform/machine.h"
#include "platform/render.h"

namespace lunovis::platform {

namespace {

using SteadyClock = std::chrono::steady_clock;
constexpr auto framePeriod = std::chrono::milliseconds(16);  // presents at most ~60 times a second
constexpr int pollMilliseconds = 50;
constexpr std::size_t keyBufferSize = 16;

// Whether the terminal is in curses mode; read by the signal handlers.
volatile std::sig_atomic_t cursesActive = 0;

void restoreTerminal() {
    if (!cursesActive) return;
    cursesActive = 0;
    endwin();
}

void restoreAtExit() { restoreTerminal(); }

// The signals whose default course ends the program (all but those that
// are ignored by default, stop or continue it, and the two that cannot be
// caught): the terminal is restored, then the signal takes that course so
// the exit status tells what happened.
constexpr std::array endingSignals{SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,   SIGABRT, SIGBUS,  SIGFPE,
                                   SIGILL,  SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,   SIGTRAP, SIGSYS,  SIGXCPU,
                                   SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO, SIGSTKFLT, SIGPWR};
std::array<struct sigaction, NSIG> previousActions{};
std::array<bool, NSIG> handled{};

bool endsTheProgram(int signal) {
    return std::find(endingSignals.begin(), endingSignals.end(), signal) != endingSignals.end() ||
           (signal >= SIGRTMIN && signal <= SIGRTMAX);
}

void onEndingSignal(int signal) {
    restoreTerminal();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal) {
        const auto i = static_cast<std::size_t>(signal);
        handled[i] = false;
        if (!endsTheProgram(signal) || sigaction(signal, nullptr, &previousActions[i]) != 0) continue;
        // A signal ignored from the start (nohup) stays ignored.
        if (previousActions[i].sa_handler == SIG_IGN) continue;
        handled[i] = sigaction(signal, &action, nullptr) == 0;
    }
}

void removeSignalHandlers() {
    for (int signal = 1; signal < NSIG; ++signal) {
        const auto i = static_cast<std::size_t>(signal);
        if (handled[i]) sigaction(signal, &previousActions[i], nullptr);
    }
}

class TerminalFrontend : public Frontend {
public:
    TerminalFrontend();
    ~TerminalFrontend() override { restore(); }
    TerminalFrontend(const TerminalFrontend&) = delete;
    TerminalFrontend& operator=(const TerminalFrontend&) = delete;

    Key waitKey(const Machine& machine) override;
    bool keyWaiting(const Machine& machine) override;
    void pause(const Machine& machine, int milliseconds) override;
    void sound(int hertz) override {
        if (screen_ && hertz > 0) beep();
    }
    void noSound() override {}
    bool finish(const Machine& machine) override;

private:
    void present(const Machine& machine);
    void presentText(const Machine& machine);
    void presentGraphics(const Machine& machine);
    void drawCell(int column, int row, Cell cell);
    short pairFor(short foreground, short background);
    void showCursor(bool visible);
    bool poll(const Machine& machine, int milliseconds);
    void restore();

    SCREEN* screen_ = nullptr;
    int colours_ = 0;                         // 16, 8 or 0 (none)
    std::array<short, 256> pairs_{};          // colour pair of foreground * 16 + background; 0 = none yet
    int nextPair_ = 1;
    bool greyOnBlackIsDefault_ = false;
    std::array<Cell, Console::columns * Console::rows> shown_{};
    bool drawn_ = false;                      // shown_ is what the terminal shows
    std::string shownRequest_;                // the enlarge request on show, if any
    std::string lastScreenshot_;              // what the last F12 saved, for the graphics hint
    int cursorVisible_ = -1;
    SteadyClock::time_point lastPresent_{};
    std::deque<Key> keys_;                    // read from the terminal, not yet taken
};

TerminalFrontend::TerminalFrontend() {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
        throw std::runtime_error("the terminal frontend needs a terminal on standard input and output");
    // Only the character set: numbers keep being written the same way.
    std::setlocale(LC_CTYPE, "");
    installSignalHandlers();
    screen_ = newterm(nullptr, stdout, stdin);
    cursesActive = screen_ != nullptr;
    // A terminal that cannot place the cursor cannot show a screen.
    const char* cursorAddress = screen_ ? tigetstr("cup") : nullptr;
    if (!cursorAddress || cursorAddress == reinterpret_cast<char*>(std::intptr_t{-1})) {
        restore();
        const char* name = std::getenv("TERM");
        throw std::runtime_error(std::string("cannot use the terminal of type \"") + (name ? name : "") + "\"");
    }
    static const bool atExitHooked = std::atexit(restoreAtExit) == 0;
    (void)atExitHooked;

    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    set_escdelay(25);
    if (has_colors() && start_color() == OK) {
        if (COLORS >= 16 && COLOR_PAIRS > 256)
            colours_ = 16;
        else if (COLORS >= 8)
            colours_ = 8;
        // The PC's own colours, light grey on black, take the default pair.
        greyOnBlackIsDefault_ = colours_ && assume_default_colors(COLOR_WHITE, COLOR_BLACK) == OK;
    }
}

void TerminalFrontend::restore() {
    restoreTerminal();
    removeSignalHandlers();
    if (screen_) delscreen(screen_);
    screen_ = nullptr;
}

short TerminalFrontend::pairFor(short foreground, short background) {
    if (greyOnBlackIsDefault_ && foreground == COLOR_WHITE && background == COLOR_BLACK) return 0;
    short& pair = pairs_[static_cast<std::size_t>(foreground * 16 + background)];
    if (pair == 0 && nextPair_ < COLOR_PAIRS && nextPair_ <= 256 &&
        init_pair(static_cast<short>(nextPair_), foreground, background) == OK)
        pair = static_cast<short>(nextPair_++);
    return pair;  // when the terminal runs out of pairs: its default colours
}

void TerminalFrontend::drawCell(int column, int row, Cell cell) {
    const terminal::CellStyle style = terminal::cellStyle(cell.attr, colours_);
    attr_t attrs = A_NORMAL;
    if (style.bold) attrs |= A_BOLD;
    if (style.reverse) attrs |= A_REVERSE;
    const short pair = colours_ ? pairFor(style.foreground, style.background) : 0;
    const wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), L'\0'};
    cchar_t glyph;
    setcchar(&glyph, text, attrs, pair, nullptr);
    mvadd_wch(row - 1, column - 1, &glyph);  // the bottom right corner reports an error, yet is drawn
}

void TerminalFrontend::showCursor(bool visible) {
    if (cursorVisible_ == int{visible}) return;
    curs_set(visible ? 1 : 0);
    cursorVisible_ = visible;
}

void TerminalFrontend::present(const Machine& machine) {
    lastPresent_ = SteadyClock::now();
    if (machine.graphics.isOpen())
        presentGraphics(machine);
    else
        presentText(machine);
}

// The graphics screen in half-block cells over the whole terminal, and on its
// last row how to get the screen at full resolution.
void TerminalFrontend::presentGraphics(const Machine& machine) {
    const int width = getmaxx(stdscr), height = getmaxy(stdscr);
    const int pictureRows = std::max(height - 1, 0);
    const Graphics& graphics = machine.graphics;
    const auto cells = terminal::halfBlockCells(renderFrame(machine), graphics.paletteColour(graphics.getBkColor()),
                                                width, pictureRows, colours_ != 0);
    for (int row = 1; row <= pictureRows; ++row)
        for (int column = 1; column <= width; ++column)
            drawCell(column, row, cells[static_cast<std::size_t>((row - 1) * width + column - 1)]);
    std::string hint = "F12 saves the full-resolution screen as a PNG file";
    if (!lastScreenshot_.empty()) hint += " (" + lastScreenshot_ + ")";
    attrset(A_NORMAL);
    color_set(0, nullptr);
    mvaddnstr(height - 1, 0, hint.c_str(), width);
    clrtoeol();
    showCursor(false);
    refresh();
    // The text screen is drawn afresh when it comes back.
    drawn_ = false;
    shownRequest_.clear();
}

void TerminalFrontend::presentText(const Machine& machine) {
    const int width = getmaxx(stdscr), height = getmaxy(stdscr);
    if (width < Console::columns || height < Console::rows) {
        const std::string request = "Please enlarge the terminal to at least 80 x 25 (now " + std::to_string(width) +
                                    " x " + std::to_string(height) + ")";
        if (request != shownRequest_) {
            erase();
            mvaddstr(0, 0, request.c_str());  // wraps on a narrow terminal
            showCursor(false);
            refresh();
            shownRequest_ = request;
        }
        drawn_ = false;
        return;
    }
    if (!drawn_) erase();
    const Console& console = machine.console;
    for (int row = 1; row <= Console::rows; ++row) {
        for (int column = 1; column <= Console::columns; ++column) {
            const Cell& cell = console.cell(column, row);
            Cell& shown = shown_[static_cast<std::size_t>((row - 1) * Console::columns + column - 1)];
            if (drawn_ && shown == cell) continue;
            drawCell(column, row, cell);
            shown = cell;
        }
    }
    drawn_ = true;
    shownRequest_.clear();
    const int column = console.cursorColumn(), row = console.cursorRow();
    const bool inside = column >= 1 && column <= Console::columns && row >= 1 && row <= Console::rows;
    if (inside) move(row - 1, column - 1);
    showCursor(inside);
    refresh();
}

// Takes what the terminal reports within the given time; false when nothing came.
bool TerminalFrontend::poll(const Machine& machine, int milliseconds) {
    timeout(milliseconds);
    wint_t code = 0;
    const int result = get_wch(&code);
    if (result == ERR) return false;
    const bool functionKey = result == KEY_CODE_YES;
    if (functionKey && code == KEY_RESIZE) {
        drawn_ = false;
        shownRequest_.clear();
        present(machine);
        return true;
    }
    const auto k = terminal::keyFromTerminal(functionKey, static_cast<int>(code));
    if (k == Key::special(key::F12)) {
        const auto saved = saveScreenshot(machine);
        lastScreenshot_ = saved ? "saved " + saved->string() : "could not save";
        clearok(stdscr, TRUE);  // a message on standard error may have landed on the screen
        present(machine);
    } else if (k && keys_.size() < keyBufferSize) {
        keys_.push_back(*k);
    }
    return true;
}

Key TerminalFrontend::waitKey(const Machine& machine) {
    if (!screen_) throw EndOfInput{};  // the terminal is handed back already
    present(machine);
    int earlyReturns = 0;
    while (keys_.empty()) {
        const auto start = SteadyClock::now();
        const bool answered = poll(machine, pollMilliseconds);
        // A read that fails at once, again and again, means the terminal has gone.
        if (!answered && SteadyClock::now() - start < std::chrono::milliseconds(pollMilliseconds / 2)) {
            if (++earlyReturns > 20) throw EndOfInput{};
        } else {
            earlyReturns = 0;
        }
    }
    const Key k = keys_.front();
    keys_.pop_front();
    return k;
}

bool TerminalFrontend::keyWaiting(const Machine& machine) {
    if (!screen_) return false;
    if (SteadyClock::now() - lastPresent_ >= framePeriod) present(machine);
    while (keys_.empty() && poll(machine, 0)) {
    }
    return !keys_.empty();
}

void TerminalFrontend::pause(const Machine& machine, int milliseconds) {
    if (!screen_) return;
    present(machine);
    const auto end = SteadyClock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - SteadyClock::now()).count();
        if (left <= 0) break;
        // Keys typed meanwhile wait for the program to read them.
        poll(machine, static_cast<int>(std::min<long long>(left, pollMilliseconds)));
    }
}

bool TerminalFrontend::finish(const Machine& machine) {
    if (!screen_) return true;
    present(machine);
    restore();
    return true;
}

}  // namespace

std::unique_ptr<Frontend> makeTerminalFrontend() { return std::make_unique<TerminalFrontend>(); }

}  // namespace lunovis::platform

lunovis::platform::Frontend* lunovisOpenTerminal() { return lunovis::platform::makeTerminalFrontend().release(); }
