#include "scan/criterion_chart.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "program/state.h"
#include "scan/world_map.h"
#include "base/calendar.h"
#include "ui/format.h"
#include "ui/graphics_screen.h"

namespace lunovis {

namespace {

using platform::Colour;
using platform::Point;

constexpr Criterion lastCharted = yallopCriterion;

// The axes of a criterion's chart: the horizontal quantity x and the
// vertical one y, their whole-number ranges and tick steps.
struct ChartAxes {
    const char* xTitle;
    int xMin, xMax, xStep;
    const char* yTitle;
    int yMin, yMax, yStep;
};
constexpr std::array<ChartAxes, lastCharted + 1> chartAxes{{
    {"", 0, 1, 1, "", 0, 1, 1},  // Babylonian: no chart
    {"Lag (min)", 30, 60, 5, "Alt-geo", 0, 25, 5},
    {"Rel Azi", 0, 25, 5, "Alt-geo", 0, 15, 1},
    {"Rel Azi", 0, 20, 5, "Alt-geo", 0, 15, 1},
    {"Rel Azi", 0, 20, 5, "Alt-geo", 0, 15, 1},
    {"Crescent width (arcmin)", 0, 4, 1, "Alt-geo", 0, 15, 1},
    {"Elong", 0, 40, 5, "Alt-geo", 0, 15, 1},
    {"Latitude (Abs)", 0, 60, 5, "Lag(min)", 0, 90, 5},
    {"Rel Azi", 0, 40, 5, "Alt-geo", 0, 15, 1},
    {"Rel Azi", 0, 20, 5, "Alt-topo", 0, 15, 1},
    {"Rel Azi", 0, 25, 5, "Alt-topo", 0, 15, 1},
    {"Crescent width (arcmin)", 0, 4, 1, "Alt-topo", 0, 15, 1},
    {"Crescent width (arcmin)", 0, 4, 1, "Alt-geo", 0, 15, 1},
}};

using boundary::polynomial;

// Yallop's class line k (A 0 .. D 3) at the crescent width u.
double yallopLine(double u, std::size_t k) {
    return polynomial(boundary::yallopWidthTerm, u) + boundary::yallopClassLines[k];
}

// The values of the criterion's boundary curves at u; a curve that is not
// drawn there is left out.
struct CurvePoint {
    double value;
    int line;  // which line of the criterion: SAAO lower 0, upper 1; Yallop A 0 .. D 3
};
std::vector<CurvePoint> curvePoints(Criterion criterion, double u) {
    switch (criterion) {
    case fotheringhamCriterion: return {{polynomial(boundary::fotheringham, u), 0}};
    case maunderCriterion: return {{polynomial(boundary::maunder, u), 0}};
    case indianSchochCriterion: return {{polynomial(boundary::indianSchoch, u), 0}};
    case bruinCriterion:
        return u > 0.25 ? std::vector<CurvePoint>{{polynomial(boundary::bruin, u), 0}} : std::vector<CurvePoint>{};
    case ilyasACriterion:
        return u > 10 ? std::vector<CurvePoint>{{polynomial(boundary::ilyasA, u), 0}} : std::vector<CurvePoint>{};
    case ilyasBCriterion: return {{polynomial(boundary::ilyasB, u), 0}};
    case ilyasCCriterion: return {{polynomial(boundary::ilyasC, u), 0}};
    case saaoCriterion: return {{polynomial(boundary::saaoLower, u), 0}, {polynomial(boundary::saaoUpper, u), 1}};
    case yallopCriterion: {
        std::vector<CurvePoint> points;
        for (std::size_t k = 0; k < boundary::yallopClassLines.size(); ++k) {
            const double value = yallopLine(u, k);
            if (value > 0) points.push_back({value, static_cast<int>(k)});
        }
        return points;
    }
    default: return {};
    }
}

void blackBar(platform::Graphics& g, int left, int top, int right, int bottom) {
    g.setFillStyle(platform::FillStyle::Solid, Colour::Black);
    g.bar(left, top, right, bottom);
}

int rounded(double value) { return static_cast<int>(RoundEven(value)); }

// The legend texts of a criterion.
struct LegendTexts {
    const char* title;
    const char* subject;  // Yallop's and RGO 67's are made from the settings
    int titleDx, subjectDx;
};
constexpr std::array<LegendTexts, lastCharted + 1> legendTexts{{
    {"Criterion: BABYLONIAN ", "Age>24h & Lag>48m", -50, -50},
    {"Criterion: IBN TARIQ ", "Moon Alt at sunset/Lag", -35, -45},
    {"Criterion: FOTHERINGHAM", "Moon Alt at sunset/Rel azi", -35, -50},
    {"Criterion: MAUNDER ", "Moon Alt at sunset/Rel azi", -10, -50},
    {"Criterion: INDIAN/SCHOCH ", "Moon Alt at sunset/Rel azi", -40, -50},
    {"Criterion: BRUIN ", "Moon Alt_sunset/Cres Width", -15, -55},
    {"Criterion: ILYAS_A ", "Moon Alt at sunset/Elong", -15, -50},
    {"Criterion: ILYAS_B ", "Moonset Lag/Latitude", -15, -25},
    {"Criterion: ILYAS_C ", "Moon Alt at sunset/Rel Azi", -15, -50},
    {"Criterion: RGO SHEET 67", "", -40, -50},
    {"Criterion: SAAO ", "Moon alt at sunset/Rel Azi", 0, -50},
    {"Criterion: SHAUKAT ", "Moon Alt_sunset/Cres Width", -15, -55},
    {"Criterion: YALLOP ", "", -15, -55},
}};

// One line of a split-screen legend, relative to (q, r), with the symbol of
// a class 5 pixels left of its text and 4 below its top (0: no symbol).
struct Note {
    int dx, dy;
    std::string text;
    int symbol = 0;
};

std::vector<Note> lineNotes(int first) {
    return {{-50, first, "Sunset: zenith angle=90"},
            {-50, first + 10, "Above line: visible"},
            {-50, first + 20, "Below line: not visible"}};
}

std::string subjectLine(Criterion criterion, YallopMoment yallopMoment, Real48 chartAltitude, Real48 maxRelAzimuth) {
    if (criterion == rgoCriterion)
        return "Rel azi<" + fixedText(maxRelAzimuth, 0, 3) + " & " + "Alt>" + fixedText(chartAltitude, 0, 2) + "  ";
    if (criterion == yallopCriterion) {
        if (yallopMoment == YallopMoment::bestTime) return "Rel Alt at best time/Width";
        if (yallopMoment == YallopMoment::sunFiveDown) return "Rel Alt when sun -5\xF8/Width";
        return "Rel Alt at sunset/Width";
    }
    return legendTexts[criterion].subject;
}

std::vector<Note> splitNotes(Criterion criterion, YallopMoment yallopMoment) {
    switch (criterion) {
    case ibnTariqCriterion: case fotheringhamCriterion: case maunderCriterion: case indianSchochCriterion:
    case ilyasACriterion: case ilyasCCriterion:
        return lineNotes(10);
    case bruinCriterion: return lineNotes(20);
    case ilyasBCriterion:
        return {{-50, 0, "(Uncertain at lat>50 deg)"}, {-50, 20, "Above line: visible"},
                {-50, 30, "Below line: not visible"}};
    case rgoCriterion: return {{-50, 0, "Sunset=apparent sunset"}, {-50, 10, "On line: optimum sighting"}};
    case saaoCriterion:
        return {{-50, 0, "Altitude to lower limb"},
                {-50, 10, "Sunset=apparent sunset"},
                {-50, 20, "Above upper line: visible", 1},
                {-50, 30, "Between lines: improbable", 4},
                {-50, 40, "Below lower line: imposs"}};
    case shaukatCriterion:
        return {{-50, 10, "Altitude to lower limb"},
                {-50, 20, "Sunset=apparent sunset"},
                {-50, 30, "Above line: visible"},
                {-50, 40, "Below line: not visible"}};
    case yallopCriterion: {
        std::string moment = "Sunset= apparent sunset";
        if (yallopMoment == YallopMoment::bestTime) moment = "Best time= sunset+(4/9)*lag";
        if (yallopMoment == YallopMoment::sunFiveDown) moment = "When sun is at -5 degrees";
        return {{-55, 5, moment},
                {-55, 20, "Above line..."},
                {-55, 30, "A:easily visible", 1},
                {-55, 40, "B:vis if perfect condition", 2},
                {-55, 50, "C:optical aid to find moon", 3},
                {-55, 60, "D:vis with optical aid only", 4},
                {-55, 70, "Below line D:not visible"}};
    }
    default: return {};
    }
}

// A text with the symbol of its class 5 pixels to the left and 4 below its top.
void keyLine(State& state, int x, int y, const std::string& text, int symbol) {
    state.machine.graphics.outTextXY(x, y, text);
    if (symbol != 0) plotMarker(state, x - 5, y + 4, Colour::Yellow, symbol);
}

}  // namespace

void drawCriterionChart(State& state, int left, int top, int width, int height, Criterion criterion,
                        Real48 chartAltitude) {
    if (criterion == babylonianCriterion || criterion > lastCharted) return;
    auto& g = state.machine.graphics;
    const ChartAxes& a = chartAxes[criterion];
    g.setLineStyle(platform::LineStyle::Solid, 1);
    g.setColor(Colour::Yellow);
    const int bottom = top + height;
    g.rectangle(left, top, left + width, bottom);
    const Real48 sx = static_cast<double>(width) / (a.xMax - a.xMin);
    const Real48 sy = static_cast<double>(height) / (a.yMax - a.yMin);
    const auto at = [&](double u, double v) {
        return Point{left + rounded(sx * (u - a.xMin)), bottom - rounded(sy * (v - a.yMin))};
    };

    const std::string xMax = std::to_string(a.xMax), xMin = std::to_string(a.xMin);
    const std::string yMax = std::to_string(a.yMax), yMin = std::to_string(a.yMin);
    g.outTextXY(left + width - g.textWidth(xMax) / 2, bottom + 8, xMax);
    g.outTextXY(left - g.textWidth(xMin) / 2, bottom + 8, xMin);
    g.outTextXY(left - g.textWidth(yMax), top, yMax);
    g.outTextXY(left - g.textWidth(yMin), bottom - g.textHeight(yMin) / 2, yMin);

    const bool lowTitle = criterion == bruinCriterion || criterion == shaukatCriterion || criterion == yallopCriterion;
    const int xTitleWidth = g.textWidth(a.xTitle), titleHeight = g.textHeight(a.xTitle);
    const int tx = left + (width - xTitleWidth) / 2, ty = bottom + (lowTitle ? 16 : 4);
    blackBar(g, tx, ty, tx + xTitleWidth, ty + titleHeight);
    g.outTextXY(tx, ty, a.xTitle);
    g.setTextDirection(platform::TextDirection::Vertical);
    const int yTitleWidth = g.textWidth(a.yTitle);
    const int vx = left - 4, vy = top + (height - yTitleWidth) / 2;
    blackBar(g, vx - g.textHeight(a.yTitle), vy, vx, vy + yTitleWidth);
    g.outTextXY(vx, vy, a.yTitle);
    g.setTextDirection(platform::TextDirection::Horizontal);

    for (int u = a.xMin; u <= a.xMax; ++u) {
        if (u % a.xStep != 0) continue;
        const int x = at(u, a.yMin).x;
        g.line(x, bottom, x, bottom - 3);
    }
    for (int v = a.yMin; v <= a.yMax; ++v) {
        if (v % a.yStep != 0) continue;
        const int y = at(a.xMin, v).y;
        g.line(left, y, left + 2, y);
    }

    const bool colour = state.colourMonitor();
    const int lineColour = colour ? Colour::LightRed : Colour::Yellow;
    const int secondLineColour = colour ? Colour::LightMagenta : Colour::Yellow;
    g.setColor(lineColour);
    const auto segment = [&](Point p, Point q) { g.line(p.x, p.y, q.x, q.y); };
    switch (criterion) {
    case ibnTariqCriterion:
        segment(at(40, 15), at(48, 11.25));
        segment(at(48, 11.25), at(60, 11.25));
        return;
    case shaukatCriterion:
        segment(at(0, 12.7), at(0.8787, 3.4));
        segment(at(0.8787, 3.4), at(4, 3.4));
        return;
    case rgoCriterion: {
        const Point optimum = at(0, chartAltitude);
        segment(optimum, at(0, a.yMax));
        g.circle(optimum.x, optimum.y, 3);
        return;
    }
    default: break;
    }
    // The curves are plotted column by column, not clipped to the frame.
    for (int i = 0; i <= width; ++i) {
        const double u = i * static_cast<double>(a.xMax - a.xMin) / width;
        for (const CurvePoint& p : curvePoints(criterion, u))
            g.putPixel(left + i, bottom - rounded(sy * p.value),
                       p.line == 1 && criterion == saaoCriterion ? secondLineColour : lineColour);
    }
    if (criterion == yallopCriterion) {
        g.setColor(Colour::White);
        const double u = static_cast<double>(a.xMax - a.xMin) / width;  // column 1
        constexpr std::array<int, 4> shift = {0, 0, -1, 3};
        for (std::size_t k = 0; k < boundary::yallopClassLines.size(); ++k)
            g.outTextXY(left, bottom - rounded(sy * yallopLine(u, k)) + shift[k],
                        std::string(1, static_cast<char>('A' + k)));
    }
}

SplitPanelLayout splitPanelLayout(int maxY) {
    constexpr int tallScreen = 479, shortScreen = 299;
    if (maxY >= tallScreen) return {};
    SplitPanelLayout layout;
    layout.titleY = 48;
    if (maxY <= shortScreen) {
        layout.chart = false;
        return layout;
    }
    // From the chart's top to the notes: the frame, its range labels and a
    // low axis title; the notes take 80 lines and end above the "Scan
    // terminated" line, 90 lines above the bottom.
    constexpr int belowFrame = 28, notesHeight = 80, aboveTerminated = 2;
    layout.chartTop = 68;
    layout.chartHeight = maxY - 90 - aboveTerminated - notesHeight - belowFrame - layout.chartTop;
    layout.notesY = layout.chartTop + layout.chartHeight + belowFrame;
    return layout;
}

void drawCriterionLegend(State& state, Criterion criterion, Real48 chartAltitude, Real48 maxRelAzimuth) {
    if (criterion > lastCharted) return;
    auto& g = state.machine.graphics;
    const LegendTexts& texts = legendTexts[criterion];
    const std::string title = texts.title;
    const YallopMoment moment = yallopMomentOf(state.prefs.yallopMoment);
    const std::string subject = subjectLine(criterion, moment, chartAltitude, maxRelAzimuth);
    const int maxX = g.getMaxX();

    if (state.prefs.mapType == fullFlatMap) {
        const auto length = static_cast<int>(title.size() + subject.size() + 2);
        g.outTextXY(maxX - 8 * length, 15, title + "- " + subject);
        g.setColor(Colour::Yellow);
        if (criterion == saaoCriterion) {
            blackBar(g, 1, 30, 400, 40);
            keyLine(state, 7, 30, "Easily visible (solid)", 1);
            keyLine(state, 200, 30, "Visibility improbable (dotted)", 4);
        }
        if (criterion == yallopCriterion) {
            blackBar(g, 1, 30, 450, 50);
            keyLine(state, 7, 30, "A:easily visible", 1);
            keyLine(state, 7, 40, "B:vis if perfect condition", 2);
            keyLine(state, 230, 30, "C:optical aid to find moon", 3);
            keyLine(state, 230, 40, "D:vis with optical aid only", 4);
        }
        return;
    }
    const SplitPanelLayout layout = splitPanelLayout(g.getMaxY());
    const int q = maxX - 160, r = layout.notesY;
    g.outTextXY(q + texts.titleDx, layout.titleY, title);
    g.setColor(Colour::Yellow);
    g.outTextXY(q + texts.subjectDx, layout.titleY + 10, subject);
    if (!layout.chart) return;
    for (const Note& note : splitNotes(criterion, moment))
        keyLine(state, q + note.dx, r + note.dy, note.text, note.symbol);
}

}  // namespace lunovis
