/*
 * Draws the orientation marks over the disc. drawMoonGrid sets the ticks at the limb, has
 * drawSelenographicGrid walk the parallels and meridians, and ends with the legend. Each position
 * of the net goes through plotSelenographicDot, which applies the librations and drops points
 * facing away. Colour and line style belong to the graphics object and carry over from one step to
 * the next.
 */
#include "closeup/moon_grid.h"

#include <algorithm>
#include <cmath>

#include "astro/coordinates.h"
#include "platform/console.h"
#include "base/calendar.h"

namespace lunovis {

namespace {

using platform::Colour;

constexpr double vanishing = 1E-10;
constexpr int tickLength = 12;

int rounded(double value) { return static_cast<int>(RoundEven(value)); }

// A tick from the limb outwards in the direction (s, c) (y upwards): solid
// towards it, dotted towards the opposite side.
void drawTicks(platform::Graphics& g, int radius, int cx, int cy, double angle) {
    const double s = std::sin(angle), c = std::cos(angle);
    const int outer = radius + tickLength;
    g.setLineStyle(platform::LineStyle::Solid);
    g.line(rounded(cx + radius * s), rounded(cy - radius * c), rounded(cx + outer * s), rounded(cy - outer * c));
    g.setLineStyle(platform::LineStyle::Dotted);
    g.line(rounded(cx - radius * s), rounded(cy + radius * c), rounded(cx - outer * s), rounded(cy + outer * c));
}

// The zero test comes first, so a step of 0 divides nothing and switches that family of lines off.
bool multipleOf(int value, int step) { return step != 0 && value % step == 0; }

}  // namespace

void drawDottedCircle(platform::Graphics& g, double cx, double cy, Real48 radius, int colour) {
    for (int i = 1; i <= 1080; ++i) {
        // Steps of a third of a degree: up to a radius of about 171 pixels, neighbouring dots are
        // less than a pixel apart.
        const double theta = i / 3.0 * radiansPerDegree;
        g.putPixel(rounded(cx + radius * std::sin(theta)), rounded(cy + radius * std::cos(theta)), colour);
    }
}

void plotSelenographicDot(platform::Graphics& g, int cx, int cy, int latitude, int longitude, int radius, double b,
                          double m, double rot) {
    const double beta = latitude * radiansPerDegree;
    const double lambda = longitude * radiansPerDegree + m;
    const double cosBeta = std::cos(beta), sinBeta = std::sin(beta), cosLambda = std::cos(lambda);
    double rho = std::sqrt(sinBeta * sinBeta + cosBeta * cosBeta * cosLambda * cosLambda);
    if (std::fabs(rho) <= vanishing) return;
    // arcCos yields 0 to pi, whose sine is not negative, so southern points carry their sign in
    // rho. rho * sin(a) is then sinBeta in both hemispheres, and rho * cos(a) the depth towards
    // the viewer.
    if (beta < 0) rho = -rho;
    const double a = arcCos(std::clamp(cosBeta * cosLambda / rho, -1.0, 1.0));
    if (rho * std::cos(a - b) < 0) return;  // the hidden side
    const double x = radius * cosBeta * std::sin(lambda);
    // Tilting by b is a subtraction of angles: at latitude 0 and lambda 0, a is 0, so b = 0.1 and
    // radius 200 put y about 20 pixels below the centre.
    const double y = radius * rho * std::sin(a - b);
    if (std::fabs(x) <= vanishing) return;
    const double d = std::sqrt(x * x + y * y);
    const double theta = quadrantAngle(y, x) + rot;
    g.putPixel(cx + rounded(d * std::cos(theta)), cy - rounded(d * std::sin(theta)), Colour::LightRed);
}

void drawSelenographicGrid(platform::Graphics& g, int cx, int cy, int meridianStep, int parallelStep, int radius,
                           double b, double m, double rot) {
    g.setColor(Colour::LightRed);
    if (g.getMaxX() == 639 && g.getMaxY() == 479)
        g.circle(cx, cy, radius + 1);
    else
        drawDottedCircle(g, cx, cy, radius + 1, Colour::LightRed);
    for (int latitude = -60; latitude <= 60; ++latitude) {
        if (!multipleOf(latitude, parallelStep)) continue;
        // Runs past 90 degrees because libration can bring points beyond the mean limb into view.
        for (int longitude = -120; longitude <= 120; longitude += 2)
            plotSelenographicDot(g, cx, cy, latitude, longitude, radius, b, m, rot);
    }
    for (int longitude = -90; longitude <= 90; ++longitude) {
        if (!multipleOf(longitude, meridianStep)) continue;
        for (int latitude = -90; latitude <= 90; latitude += 2)
            plotSelenographicDot(g, cx, cy, latitude, longitude, radius, b, m, rot);
    }
}

void drawMoonGrid(platform::Graphics& g, int radius, int cx, int cy, double q, double p, double b, double l) {
    g.setColor(Colour::LightGreen);
    drawTicks(g, radius, cx, cy, q);
    g.setColor(Colour::LightRed);
    drawTicks(g, radius, cx, cy, q - p);
    // The ticks measure their angle clockwise from the top, the grid turns anticlockwise, hence p
    // - q here against q - p above.
    drawSelenographicGrid(g, cx, cy, 30, 30, radius, b, -l, p - q);

    const int maxX = g.getMaxX(), maxY = g.getMaxY();
    const int x = maxX - g.textWidth("Apparent Centre");
    // drawTicks leaves the dotted style set, so the legend has to restore the solid one.
    g.setLineStyle(platform::LineStyle::Solid);
    g.setColor(Colour::LightGreen);
    g.circle(x - 8, maxY - 44, 2);
    g.outTextXY(x, maxY - 48, "Apparent centre");
    g.outTextXY(x, maxY - 68, "Celestial N-S");
    g.line(x - 10, maxY - 64, x - 4, maxY - 68);
    g.setColor(Colour::LightRed);
    g.circle(x - 8, maxY - 34, 2);
    g.outTextXY(x, maxY - 38, "Mean centre");
    g.outTextXY(x, maxY - 58, "Rotational N-S");
    g.line(x - 10, maxY - 54, x - 4, maxY - 58);
}

}  // namespace lunovis
