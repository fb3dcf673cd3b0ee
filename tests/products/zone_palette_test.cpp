// The zones' colours as readers with normal and with dichromatic vision
// see them: protanopia, deuteranopia and tritanopia simulated by the
// matrices of Machado, Oliveira and Fernandes (2009) at severity 1, applied
// to linear sRGB, the colours compared by CIEDE2000 (Sharma, Wu and Dalal
// 2005) in CIELAB under D65.

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "products/zone_map.h"

namespace lunovis {
namespace {

using platform::Rgb;
using Matrix = std::array<std::array<double, 3>, 3>;

struct Vision {
    const char* name;
    Matrix simulation;
};
constexpr std::array<Vision, 4> visions = {{
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
}};

struct Lab {
    double l, a, b;
};

double linear(std::uint8_t v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}
std::uint8_t encoded(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055)));
}

// The colour as the vision sees it, back in sRGB.
Rgb seen(Rgb c, const Vision& v) {
    const std::array<double, 3> in = {linear(c.r), linear(c.g), linear(c.b)};
    std::array<double, 3> out{};
    for (std::size_t i = 0; i < 3; ++i)
        for (std::size_t j = 0; j < 3; ++j) out[i] += v.simulation[i][j] * in[j];
    return {encoded(out[0]), encoded(out[1]), encoded(out[2])};
}

Lab labOf(Rgb c) {
    const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : t * 24389 / 27 / 116 + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double ciede2000(const Lab& p, const Lab& q) {
    constexpr double deg = std::numbers::pi / 180;
    const double c7 = std::pow((std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2, 7);
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p.a, a2 = (1 + g) * q.a;
    const double c1 = std::hypot(a1, p.b), c2 = std::hypot(a2, q.b);
    const auto hue = [](double b, double a) {
        const double h = std::atan2(b, a) / deg;
        return h < 0 ? h + 360 : h;
    };
    const double h1 = c1 == 0 ? 0 : hue(p.b, a1), h2 = c2 == 0 ? 0 : hue(q.b, a2);
    double dh = c1 * c2 == 0 ? 0 : h2 - h1;
    if (dh > 180) dh -= 360;
    if (dh < -180) dh += 360;
    const double dL = q.l - p.l, dC = c2 - c1, dH = 2 * std::sqrt(c1 * c2) * std::sin(dh / 2 * deg);
    const double lMean = (p.l + q.l) / 2, cMean = (c1 + c2) / 2;
    double hMean = h1 + h2;
    if (c1 * c2 != 0) hMean = std::fabs(h1 - h2) <= 180 ? hMean / 2 : hMean < 360 ? (hMean + 360) / 2 : (hMean - 360) / 2;
    const double t = 1 - 0.17 * std::cos((hMean - 30) * deg) + 0.24 * std::cos(2 * hMean * deg) +
                     0.32 * std::cos((3 * hMean + 6) * deg) - 0.20 * std::cos((4 * hMean - 63) * deg);
    const double cm7 = std::pow(cMean, 7);
    const double rc = 2 * std::sqrt(cm7 / (cm7 + std::pow(25.0, 7)));
    const double rt = -std::sin(60 * std::exp(-std::pow((hMean - 275) / 25, 2)) * deg) * rc;
    const double sl = 1 + 0.015 * (lMean - 50) * (lMean - 50) / std::sqrt(20 + (lMean - 50) * (lMean - 50));
    const double sc = 1 + 0.045 * cMean, sh = 1 + 0.015 * cMean * t;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * dC / sc * dH / sh);
}

// The measure itself, on pairs of Sharma, Wu and Dalal's test data.
TEST(ZonePalette, Ciede2000OfThePublishedPairs) {
    const struct {
        Lab p, q;
        double difference;
    } pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const auto& c : pairs) EXPECT_NEAR(ciede2000(c.p, c.q), c.difference, 1e-4);
}

// Zones that can touch stay apart for every vision: those that follow each
// other in the order (the classes run into each other, the last into the
// zones of no sighting, those into the causes), and the causes against
// each other and the criterion's own zones of no sighting, of every zone
// set the maps draw.
TEST(ZonePalette, TouchingZonesApartForEveryVision) {
    for (const Criterion criterion : {yallopCriterion, odehCriterion, saaoCriterion, babylonianCriterion})
        for (const bool morning : {false, true}) {
            if (morning && !criterionEntry(criterion).morning) continue;
            const std::vector<ZoneStyle> zones = zoneStyles(criterion, morning);
            const std::size_t causes = zones.size() - 3;
            std::vector<std::pair<std::size_t, std::size_t>> touching;
            for (std::size_t k = 0; k + 1 < zones.size(); ++k) touching.emplace_back(k, k + 1);
            for (std::size_t c = causes; c < zones.size(); ++c)
                for (std::size_t k = 0; k < c; ++k)
                    if (zones[k].visibility == 0) touching.emplace_back(k, c);
            for (const Vision& v : visions)
                for (const auto& [i, j] : touching) {
                    const double difference = ciede2000(labOf(seen(zones[i].colour, v)), labOf(seen(zones[j].colour, v)));
                    EXPECT_GE(difference, 10) << criterion << (morning ? " morning " : " evening ") << v.name << ": "
                                              << zones[i].key << " and " << zones[j].key;
                }
        }
}

// The legend letters each class on its swatch; the letter stays readable
// (4.5:1) for every vision.  The most visible class is the most salient:
// the darkest of the classes and the farthest from the quiet colour of the
// criterion's "not visible".
TEST(ZonePalette, KeysReadableAndTheBestClassSalient) {
    for (const Criterion criterion : {yallopCriterion, odehCriterion, saaoCriterion, babylonianCriterion}) {
        SCOPED_TRACE(int(criterion));
        const std::vector<ZoneStyle> zones = zoneStyles(criterion);
        for (const ZoneStyle& z : zones) {
            if (z.key.size() != 1) continue;
            for (const Vision& v : visions)
                EXPECT_GE(contrastRatio(seen(keyColourOn(z.colour), v), seen(z.colour, v)), 4.5) << z.key << " " << v.name;
        }
        const auto quiet = std::find_if(zones.begin(), zones.end(), [](const ZoneStyle& z) { return z.visibility == 0; });
        ASSERT_NE(quiet, zones.end());
        const Lab best = labOf(zones.front().colour), notVisible = labOf(quiet->colour);
        for (const ZoneStyle& z : zones) {
            if (z.visibility <= 1) continue;
            EXPECT_LT(best.l, labOf(z.colour).l) << z.key;
            EXPECT_GT(ciede2000(best, notVisible), ciede2000(labOf(z.colour), notVisible)) << z.key;
        }
    }
}

}  // namespace
}  // namespace lunovis
