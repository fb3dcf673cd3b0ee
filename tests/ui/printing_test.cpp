/*
 * Runs the Epson and HP screen dumps, and the dialog that starts them, and compares the bytes that
 * reach the printer with streams assembled independently here. The stream builders take the record
 * count, the record length and a function giving the data bytes, so a test only has to describe
 * its picture. PrintRig supplies an opened graphics screen, scripted keys and a printer file in a
 * scratch directory that is read back afterwards. The dialog tests also compare the message strip,
 * either when the dialog returns or as it stood during a recorded wait.
 */
#include "ui/printing.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "platform/files.h"
#include "support/graphics_rig.h"

namespace lunovis {
namespace {

using platform::Adapter;

// The data byte of a dump at (band or raster row, index within it).
using DataAt = std::function<std::uint8_t(int record, int index)>;
// A pixel in the background black leaves its bit clear, so an untouched screen sends zero data
// bytes.
const DataAt blank = [](int, int) { return std::uint8_t{0}; };
DataAt filled(std::uint8_t value) {
    return [value](int, int) { return value; };
}

// What an Epson dump sends: bands of count data bytes.
std::string epsonStream(int density, int bands, int count, const DataAt& data) {
    // The literal is split because A is a hex digit: written in one piece, the escape would run on
    // and swallow it. The E in hpStream is split off for the same reason.
    std::string s = "\x1b" "A\x07";
    for (int band = 0; band < bands; ++band) {
        s += "\x1b*";
        s += static_cast<char>(density);
        // The count goes low byte first: 640 gives 128 then 2, and 479 gives 223 then 1.
        s += static_cast<char>(count % 256);
        s += static_cast<char>(count / 256);
        for (int i = 0; i < count; ++i) s += static_cast<char>(data(band, i));
        s += "\r\n";
    }
    return s + "\f";
}

// What an HP dump sends: raster rows of count bytes, the k-th positioned at
// x, y0 + k * step.
std::string hpStream(bool portrait, int rows, int count, double x, double y0, double step, const DataAt& data) {
    // The leading and closing sequences are the same for both orientations; only the resolution
    // differs, 100 dots per inch in portrait and 75 in landscape.
    std::string s = "\x1b" "E\x1b&l1H\x1b&l0O\x1b*p0X\x1b*p0Y\x1b*t";
    s += portrait ? "100R" : "75R";
    for (int row = 0; row < rows; ++row) {
        char position[64];
        // The position is computed from the row number and then rounded to one decimal, so
        // rounding does not add up down the page. A dump that summed rounded steps would drift
        // away from this text.
        std::snprintf(position, sizeof position, "\x1b&a%.1fh%.1fV", x, y0 + row * step);
        s += position;
        s += "\x1b*r1A\x1b*b" + std::to_string(count) + "W";
        for (int i = 0; i < count; ++i) s += static_cast<char>(data(row, i));
        s += "\x1b*rB";
    }
    return s + "\f\x1b&l0\x1b(8U\x1b(sp10h12vsb3T\x1b&l1H";
}

// A file that cannot be read gives an empty string, the same as an empty file, so tests that
// expect no output need no file to exist.
std::string contents(const char* path) {
    const auto bytes = platform::readWholeFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// A graphics screen whose printer port is a file (or what the test names)
// in a fresh working directory.
struct PrintRig : test::Rig {
    // The scratch directory is a member, so it exists before this body runs and sets up the
    // printer. Relative printer names therefore depend on that order.
    explicit PrintRig(std::string_view script = "", Adapter adapter = Adapter::Vga, std::string printer = "lpt.prn")
        : Rig(script, test::testMoment(), adapter) {
        machine.printer = platform::Printer(std::move(printer));
        test::openDetected(*this);
    }
    // Reads the default file name whatever printer the rig was given, so with another printer it
    // shows that nothing strayed into the default file.
    std::string printed() const { return contents("lpt.prn"); }

    test::ScratchDirectory dir;
};

// Gives the four dumps one call shape, so a table can loop over them and name the failing one.
struct Dump {
    const char* name;
    std::function<DumpResult(State&)> run;
};
// In the Epson calls the second argument is 1 for portrait and 0 for landscape, which is also the
// density byte expected in their streams.
const Dump epsonPortrait{"Epson portrait", [](State& s) { return dumpEpson(s, 1, 0); }};
const Dump epsonLandscape{"Epson landscape", [](State& s) { return dumpEpson(s, 0, 1); }};
const Dump hpPortrait{"HP portrait", [](State& s) { return dumpHP(s, 0); }};
const Dump hpLandscape{"HP landscape", [](State& s) { return dumpHP(s, 1); }};

TEST(ScreenDump, BlankVgaScreenStreams) {
    // The sizes follow from 640 by 480 pixels at eight to a byte. Epson portrait has 480 / 8 = 60
    // bands of 640 columns, and landscape 640 / 8 = 80 bands. HP portrait has 480 rows of 640 / 8
    // = 80 bytes, and landscape 640 rows of 480 / 8 = 60. At 720 decipoints to the inch, the row
    // steps are 720 / 100 = 7.2 and 720 / 75 = 9.6.
    const std::pair<Dump, std::string> cases[] = {
        {epsonPortrait, epsonStream(1, 60, 640, blank)},
        {epsonLandscape, epsonStream(0, 80, 479, blank)},
        {hpPortrait, hpStream(true, 480, 80, 690, 500, 7.2, blank)},
        {hpLandscape, hpStream(false, 640, 60, 750, 750, 9.6, blank)},
    };
    for (const auto& [dump, expected] : cases) {
        // A new rig per case gives each dump its own printer file, so the whole file can be
        // compared.
        PrintRig rig;
        const DumpResult result = dump.run(rig.state);
        EXPECT_EQ(rig.printed(), expected) << dump.name;
        EXPECT_EQ(result.outcome, platform::PrintOutcome::Taken) << dump.name;
        EXPECT_FALSE(result.stoppedByEsc) << dump.name;
    }
}

TEST(ScreenDump, SetPixelsLandInTheirBits) {
    using Bytes = std::map<std::pair<int, int>, std::uint8_t>;  // (record, index) -> byte
    // Positions missing from the map read as zero, so a case lists just its non-zero bytes and a
    // stray bit anywhere else still fails. For example, pixel (100,10) in HP landscape is row 639
    // - 100 = 539, byte 10 / 8 = 1, bit 7 - 2 = 5, hence 0x20.
    auto at = [](const Bytes& bytes) {
        return [bytes](int record, int index) {
            const auto found = bytes.find({record, index});
            return found == bytes.end() ? std::uint8_t{0} : found->second;
        };
    };
    // Pixels (0,0), (5,3), (100,10), (639,479), (7,478), (6,478); any colour
    // but black prints.
    const std::pair<Dump, std::string> cases[] = {
        {epsonPortrait,  // band row / 8, column x, bit 7 - row % 8
         epsonStream(1, 60, 640, at({{{0, 0}, 0x80}, {{0, 5}, 0x10}, {{1, 100}, 0x20}, {{59, 639}, 0x01},
                                     {{59, 7}, 0x02}, {{59, 6}, 0x02}}))},
        {epsonLandscape,  // band x / 8, index 478 - y, bit 7 - x % 8; row 479 is left out
         epsonStream(0, 80, 479, at({{{0, 478}, 0x80}, {{0, 475}, 0x04}, {{12, 468}, 0x08}, {{0, 0}, 0x03}}))},
        {hpPortrait,  // raster row y, byte x / 8, bit 7 - x % 8
         hpStream(true, 480, 80, 690, 500, 7.2,
                  at({{{0, 0}, 0x80}, {{3, 0}, 0x04}, {{10, 12}, 0x08}, {{479, 79}, 0x01}, {{478, 0}, 0x03}}))},
        {hpLandscape,  // raster row 639 - x, byte y / 8, bit 7 - y % 8
         hpStream(false, 640, 60, 750, 750, 9.6,
                  at({{{639, 0}, 0x80}, {{634, 0}, 0x10}, {{539, 1}, 0x20}, {{0, 59}, 0x01}, {{632, 59}, 0x02},
                      {{633, 59}, 0x02}}))},
    };
    for (const auto& [dump, expected] : cases) {
        PrintRig rig;
        auto& g = rig.machine.graphics;
        g.putPixel(0, 0, platform::White);
        g.putPixel(5, 3, platform::Blue);
        g.putPixel(100, 10, platform::DarkGrey);
        g.putPixel(639, 479, platform::Yellow);
        // This pixel and the next are neighbours that share one byte when eight pixels run along
        // x, giving 0x03. In Epson portrait they fall in separate columns, giving 0x02 twice.
        g.putPixel(7, 478, platform::Red);
        g.putPixel(6, 478, platform::Red);
        // Set after the pixels are drawn, so their coordinates still count from the corner of the
        // screen.
        g.setViewPort(200, 200, 300, 300, true);  // the dump uses the whole screen
        dump.run(rig.state);
        EXPECT_EQ(rig.printed(), expected) << dump.name;
    }
}

TEST(ScreenDump, EgaScreenPadsWithWhiteAndStepsByTheAspect) {
    // EGA pixels are taller than wide, so portrait rows are spread by dividing by the aspect.
    // Landscape rows follow x instead, so their step shrinks to 9.6 * 0.775 = 7.44.
    const double step = 7.2 / 0.775;  // about 9.29 decipoints
    struct Case {
        Dump dump;
        std::string expected;
        // The second row's position is spelled out as literal text, so the check does not rest on
        // the formatting in hpStream.
        std::string secondRow;  // as it reads
    };
    // 350 lines do not divide by eight: 43 full groups leave six lines for the 44th. Those six set
    // bits 7 to 2, giving 0xFC, and the two positions past the screen edge stay clear.
    const Case cases[] = {
        {epsonPortrait,  // 350 rows: the last band holds rows 344..351
         epsonStream(1, 44, 640, [](int band, int) { return static_cast<std::uint8_t>(band == 43 ? 0xFC : 0xFF); }), ""},
        {epsonLandscape, epsonStream(0, 80, 349, filled(0xFF)), ""},
        {hpPortrait, hpStream(true, 350, 80, 690, 500, step, filled(0xFF)), "\x1b*rB\x1b&a690.0h509.3V\x1b*r1A"},
        {hpLandscape,
         hpStream(false, 640, 44, 750, 750, 9.6 * 0.775, [](int, int i) { return static_cast<std::uint8_t>(i == 43 ? 0xFC : 0xFF); }),
         "\x1b*rB\x1b&a750.0h757.4V\x1b*r1A"},
    };
    for (const auto& [dump, expected, secondRow] : cases) {
        PrintRig rig("", Adapter::Ega);
        auto& g = rig.machine.graphics;
        ASSERT_EQ(g.height(), 350);
        // The fill covers the whole screen in a colour other than black, so every real pixel
        // prints and only the padding is zero.
        g.setFillStyle(platform::FillStyle::Solid, platform::LightGreen);
        g.bar(0, 0, g.getMaxX(), g.getMaxY());
        dump.run(rig.state);
        EXPECT_EQ(rig.printed(), expected) << dump.name;
        EXPECT_NE(rig.printed().find(secondRow), std::string::npos) << dump.name;
    }
}

TEST(ScreenDump, EscStopsBeforeTheByteAndTheNextDumpRunsToTheEnd) {
    struct Case {
        Dump dump;
        std::string start;  // everything before the first data byte
        std::string full;
    };
    // The Epson landscape start is built with an explicit length of 8 because its density byte is
    // zero, and a plain C string would end there.
    const Case cases[] = {
        {epsonPortrait, "\x1b" "A\x07\x1b*\x01\x80\x02", epsonStream(1, 60, 640, blank)},
        {epsonLandscape, std::string("\x1b" "A\x07\x1b*\x00\xdf\x01", 8), epsonStream(0, 80, 479, blank)},
        {hpPortrait, "\x1b" "E\x1b&l1H\x1b&l0O\x1b*p0X\x1b*p0Y\x1b*t100R\x1b&a690.0h500.0V\x1b*r1A\x1b*b80W",
         hpStream(true, 480, 80, 690, 500, 7.2, blank)},
        {hpLandscape, "\x1b" "E\x1b&l1H\x1b&l0O\x1b*p0X\x1b*p0Y\x1b*t75R\x1b&a750.0h750.0V\x1b*r1A\x1b*b60W",
         hpStream(false, 640, 60, 750, 750, 9.6, blank)},
    };
    for (const auto& [dump, start, full] : cases) {
        // Other keys are read and ignored; the ESC waits at the third data byte.
        PrintRig rig("{NOW}a{NOW}{F1}{NOW}{ESC}");
        EXPECT_TRUE(dump.run(rig.state).stoppedByEsc) << dump.name;
        // The keyboard is polled before a data byte is sent. The letter and F1 are used up ahead
        // of the first two bytes, and ESC is met ahead of the third, so two zero bytes are out and
        // no closing sequence follows.
        const std::string stopped = start + std::string(2, '\0');
        EXPECT_EQ(rig.printed(), stopped) << dump.name;
        EXPECT_FALSE(dump.run(rig.state).stoppedByEsc) << dump.name;
        // The second dump is appended to the cut-off one, and the ESC already read does not stop
        // it.
        EXPECT_EQ(rig.printed(), stopped + full) << dump.name;
    }
}

TEST(PrintDialog, KeysChooseTheDump) {
    struct Case {
        const char* keys;
        bool printNow;
        std::string printed;
    };
    // With printNow set the dialog opens at the printer question; otherwise it waits at the prompt
    // for P, as in xPHL, where x is ignored. After a dump or an ESC at a question it returns to
    // the prompt, which SPACE or ESC leaves. In EPPEP the middle P starts the second dump.
    const Case cases[] = {
        {"EP{SPACE}", true, epsonStream(1, 60, 640, blank)},
        {"el{SPACE}", true, epsonStream(0, 80, 479, blank)},
        {"hp{ESC}", true, hpStream(true, 480, 80, 690, 500, 7.2, blank)},
        {"xPHL{SPACE}", false, hpStream(false, 640, 60, 750, 750, 9.6, blank)},
        {"{ENTER}E{ENTER}{DOWN}P{SPACE}", true, epsonStream(1, 60, 640, blank)},  // ENTER chooses nothing
        {"EPPEP{SPACE}", true, epsonStream(1, 60, 640, blank) + epsonStream(1, 60, 640, blank)},
        {"{ESC}{SPACE}", true, ""},   // ESC at the printer question
        {"H{ESC}{SPACE}", true, ""},  // ESC at the orientation question
        {"{DOWN}{F1}{ESC}", false, ""},  // extended codes are not letters
    };
    for (const auto& c : cases) {
        PrintRig rig(c.keys);
        printDialog(rig.state, c.printNow);
        EXPECT_EQ(rig.printed(), c.printed) << c.keys;
        // No key may be left over, which shows that the dialog ended on the last key of the script
        // and not earlier.
        EXPECT_EQ(rig.frontend.keysLeft(), 0u) << c.keys;
        EXPECT_EQ(test::stripRows(rig.machine.graphics),
                  test::stripWith(rig.machine.graphics, "[P]rint, SPACE BAR for menu..."))
            << c.keys;
    }
}

TEST(PrintDialog, AsksInTheStrip) {
    // The keys run out at the question.
    const std::pair<const char*, const char*> cases[] = {
        {"", "[E]pson dot matrix printer  or  [H]P Laserjet/Deskjet ?"},
        {"E", "[P]ortrait  or  [L]andscape  ?"},
    };
    for (const auto& [keys, question] : cases) {
        PrintRig rig(keys);
        // Running out of keys throws out of the dialog while the question is still displayed, so
        // the strip can be examined at that moment.
        EXPECT_THROW(printDialog(rig.state, true), platform::EndOfInput);
        EXPECT_EQ(test::stripRows(rig.machine.graphics), test::stripWith(rig.machine.graphics, question)) << keys;
    }
}

TEST(PrintDialog, PrinterNotReady) {
    // One case has no printer name and the other names a file in a directory that does not exist.
    for (const char* printer : {"", "missing/lpt.prn"}) {
        PrintRig rig("EH{SPACE}", Adapter::Vga, printer);
        EXPECT_FALSE(printerReady(rig.state));
        printDialog(rig.state, true);
        // No printer question: E and H are nothing at the prompt.
        ASSERT_EQ(rig.frontend.waits.size(), 1u) << printer;
        EXPECT_EQ(rig.frontend.waits[0].milliseconds, 1500);
        // By now the prompt has replaced the message, so the message is checked in the graphics
        // recorded with the wait.
        const auto& g = rig.machine.graphics;
        EXPECT_EQ(test::stripRows(g, rig.frontend.waits[0].graphics), test::stripWith(g, "Printer not ready!"))
            << printer;
        EXPECT_EQ(rig.printed(), "");
    }
}

// A printer that is ready but fails the job, or a command still running
// at the bound, is told on the strip; the prompt then returns.
TEST(PrintDialog, APrinterThatDoesNotTakeTheDumpIsTold) {
    // All three pass the readiness check and fail later: the first command exits with an error,
    // /dev/full opens but refuses the data, and the sleep outlasts the time the dialog allows.
    const std::pair<const char*, const char*> cases[] = {
        {"|false", "Printer did not take the dump!"},
        {"/dev/full", "Printer did not take the dump!"},
        {"|sleep 5", "Printer still busy!"},
    };
    for (const auto& [printer, said] : cases) {
        SCOPED_TRACE(printer);
        PrintRig rig("EP{SPACE}", Adapter::Vga, printer);
        ASSERT_TRUE(printerReady(rig.state));
        printDialog(rig.state, true);
        // An assertion that ends the test, since the entry is indexed right after it.
        ASSERT_EQ(rig.frontend.waits.size(), 1u);
        EXPECT_EQ(rig.frontend.waits[0].milliseconds, 1500);
        const auto& g = rig.machine.graphics;
        EXPECT_EQ(test::stripRows(g, rig.frontend.waits[0].graphics), test::stripWith(g, said));
        EXPECT_EQ(test::stripRows(g), test::stripWith(g, "[P]rint, SPACE BAR for menu..."));
    }
}

TEST(PrintDialog, PipePrinterReceivesTheDump) {
    PrintRig rig("HL{SPACE}", Adapter::Vga, "|cat > out.bin");
    EXPECT_TRUE(printerReady(rig.state));
    printDialog(rig.state, true);
    // The file is read as soon as the dialog returns, so this also relies on the piped command
    // having finished by then.
    EXPECT_EQ(contents("out.bin"), hpStream(false, 640, 60, 750, 750, 9.6, blank));
}

}  // namespace
}  // namespace lunovis
