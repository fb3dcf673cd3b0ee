#include "ui/printing.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "ui/context.h"
#include "ui/dialogs.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"
#include "ui/prompts.h"

namespace lunovis {

namespace {

using platform::Colour;
namespace key = platform::key;

std::string escape(std::string_view command) {
    std::string sequence = "\x1b";
    sequence += command;
    return sequence;
}

// One screen dump: one printer job over the whole screen, with the keyboard
// watched between data bytes.
class Dump {
public:
    explicit Dump(UiContext& state) : state_(state), graphics_(state.machine.graphics), job_(state.machine.printer) {
        graphics_.setViewPort(0, 0, graphics_.getMaxX(), graphics_.getMaxY(), false);
    }

    int width() const { return graphics_.width(); }
    int height() const { return graphics_.height(); }

    void send(std::string_view bytes) { job_.send(bytes); }
    // The bytes sent so far handed to the printer.
    DumpResult finish() { return {job_.finish(), stopped_}; }

    // Sends an assembled data byte, unless a waiting key is ESC: then the dump
    // stops and false is returned.  Other keys are read and ignored.
    bool data(std::uint8_t byte) {
        if (state_.machine.keyPressed() && readCharacterKey(state_) == key::Esc) {
            stopped_ = true;
            return false;
        }
        job_.send(std::string_view(reinterpret_cast<const char*>(&byte), 1));
        return true;
    }

    // Eight pixels, the first in the most significant bit: rows top..top+7 of
    // a column, or columns left..left+7 of a row.  Any colour but 0 is black;
    // pixels beyond the screen are white.
    std::uint8_t columnByte(int x, int top) const { return pack([&](int i) { return black(x, top + i); }); }
    std::uint8_t rowByte(int left, int y) const { return pack([&](int i) { return black(left + i, y); }); }

private:
    bool black(int x, int y) const { return x < width() && y < height() && graphics_.getPixel(x, y) != 0; }
    template <typename Pixel>
    static std::uint8_t pack(Pixel pixel) {
        unsigned bits = 0;
        for (int i = 0; i < 8; ++i) bits = bits << 1 | (pixel(i) ? 1u : 0u);
        return static_cast<std::uint8_t>(bits);
    }

    UiContext& state_;
    platform::Graphics& graphics_;
    platform::Printer::Job job_;
    bool stopped_ = false;
};

// ESC "&a" x "h" y "V": a cursor position in decipoints.
std::string position(double x, double y) {
    char text[64];
    std::snprintf(text, sizeof text, "\x1b&a%.1fh%.1fV", x, y);
    return text;
}

// Asks for the printer and the orientation, and prints.
void chooseAndDump(UiContext& state) {
    auto& g = state.machine.graphics;
    g.outTextXY(0, 0, "[E]pson dot matrix printer  or  [H]P Laserjet/Deskjet ?");
    const std::optional<char> printer = readChoiceKey(state, 'E', 'H', 'X');
    g.clearViewPort();
    if (!printer) return;
    g.outTextXY(0, 0, "[P]ortrait  or  [L]andscape  ?");
    const std::optional<char> shape = readChoiceKey(state, 'P', 'L', 'X');
    g.clearViewPort();
    if (!shape) return;
    const int orientation = *shape == 'P' ? 0 : 1;
    const platform::PrintOutcome outcome =
        (*printer == 'E' ? dumpEpson(state, orientation == 0 ? 1 : 0, orientation) : dumpHP(state, orientation)).outcome;
    // The printer port reports what became of the dump.
    if (outcome != platform::PrintOutcome::Taken) {
        setBottomStrip(state);  // the dump took the whole screen as its viewport
        g.outTextXY(0, 0, outcome == platform::PrintOutcome::Busy ? "Printer still busy!"
                                                                   : "Printer did not take the dump!");
        state.machine.delay(1500);
        g.clearViewPort();
    }
}

}  // namespace

void printDialog(UiContext& state, bool printNow) {
    auto& g = state.machine.graphics;
    g.setColor(Colour::LightGrey);
    int pressed = 0;
    do {
        setBottomStrip(state);
        if (printNow) {
            pressed = 'P';
            printNow = false;
        } else {
            g.clearViewPort();
            g.outTextXY(0, 0, "[P]rint, SPACE BAR for menu...");
            pressed = upperCase(static_cast<char>(readCharacterKey(state)));
        }
        if (pressed == 'P') {
            g.clearViewPort();
            if (printerReady(state)) {
                chooseAndDump(state);
            } else {
                g.outTextXY(0, 0, "Printer not ready!");
                state.machine.delay(1500);
            }
        }
    } while (pressed != key::Space && pressed != key::Esc);
}

bool printerReady(UiContext& state) { return state.machine.printer.status() == platform::printerStatus::Ready; }

DumpResult dumpEpson(UiContext& state, int densityMode, int orientation) {
    Dump dump(state);
    const int width = dump.width(), height = dump.height();
    const bool portrait = orientation == 0;
    const int count = portrait ? width : height - 1;  // data bytes of a band
    const std::string bandStart = escape("*") + static_cast<char>(densityMode) + static_cast<char>(count & 0xFF) +
                                  static_cast<char>(count >> 8);
    // One band; false when the dump was stopped.
    auto band = [&](auto byteAt) {
        dump.send(bandStart);
        for (int i = 0; i < count; ++i)
            if (!dump.data(byteAt(i))) return false;
        dump.send("\r\n");
        return true;
    };
    dump.send(escape("A\x07"));  // line spacing 7/72 inch
    if (portrait) {
        for (int top = 0; top < height; top += 8)
            if (!band([&](int x) { return dump.columnByte(x, top); })) return dump.finish();
    } else {
        // The screen's left edge along the top of the paper, bottom row first.
        for (int left = 0; left < width - 2; left += 8)
            if (!band([&](int i) { return dump.rowByte(left, height - 2 - i); })) return dump.finish();
    }
    dump.send("\f");
    return dump.finish();
}

DumpResult dumpHP(UiContext& state, int orientation) {
    Dump dump(state);
    const int width = dump.width(), height = dump.height();
    int xasp = 0, yasp = 0;
    state.machine.graphics.getAspectRatio(xasp, yasp);
    const double aspect = static_cast<double>(xasp) / yasp;
    const bool portrait = orientation == 0;
    dump.send(escape("E") + escape("&l1H") + escape("&l0O") + escape("*p0X") + escape("*p0Y") + escape("*t") +
              (portrait ? "100R" : "75R"));
    // Portrait: one raster row per screen row; landscape: one per screen
    // column, from the right edge leftwards.
    const int rasterRows = portrait ? height : width;
    const int count = portrait ? width / 8 : (height + 7) / 8;
    const double x = portrait ? 690.0 : 750.0;
    double y = portrait ? 500.0 : 750.0;
    const double step = portrait ? 7.2 / aspect : 9.6 * aspect;
    const std::string rowStart = escape("*r1A") + escape("*b") + std::to_string(count) + "W";
    for (int row = 0; row < rasterRows; ++row) {
        dump.send(position(x, y));
        y += step;
        dump.send(rowStart);
        for (int i = 0; i < count; ++i) {
            const std::uint8_t byte = portrait ? dump.rowByte(8 * i, row) : dump.columnByte(width - 1 - row, 8 * i);
            if (!dump.data(byte)) return dump.finish();
        }
        dump.send(escape("*rB"));
    }
    // The printer's text settings back: Roman-8, 10-pitch 12-point Courier,
    // main paper tray.
    dump.send("\f");
    dump.send(escape("&l0") + escape("(8U") + escape("(sp10h12vsb3T") + escape("&l1H"));
    return dump.finish();
}

}  // namespace lunovis
