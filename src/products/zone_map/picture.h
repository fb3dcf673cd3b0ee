// What the PNG and the SVG of a zone map draw beside the zones: the
// coastline, the graticule's labels, and outside the map the title block
// and the legend, in the colours and the lettering of the picture and in
// its layout.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "products/zone_map/projection.h"
#include "products/zone_map/zones.h"

namespace lunovis {

inline constexpr platform::Rgb ocean{236, 240, 244};  // off the globe
inline constexpr platform::Rgb coastColour{20, 20, 20};
inline constexpr platform::Rgb borderColour{150, 30, 90};
inline constexpr platform::Rgb gridColour{90, 90, 110};
inline constexpr platform::Rgb contourColour{60, 40, 120};
inline constexpr platform::Rgb textColour{0, 0, 0};
inline constexpr platform::Rgb boxColour{255, 255, 255};

// The coastline polylines of worldmap.dat, or the country borders of
// borders.dat in its format: (longitude, latitude) points.
using Coastline = std::vector<std::vector<std::pair<double, double>>>;
inline constexpr const char* bordersFileName = "borders.dat";
// Nothing when the file cannot be read.
std::optional<Coastline> readCoastline(const std::filesystem::path& path);

// The lettering of a picture: the screen's 8 x 8 font below 960 pixels
// across, its 8 x 16 font from there, each dot scale x scale pixels.
struct Lettering {
    int scale = 1;
    int glyph = 16;  // the font's height, dots
    int line() const { return (glyph + 2) * scale; }  // pixels
};
Lettering letteringOf(const ZoneMapView& view);
// The width of a text in pixels.
int textWidth(std::string_view s, const Lettering& l);

// A box of the picture: pixels from its top left corner.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool overlaps(const PixelBox& o) const {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
};

// A label of the map area: the top left corner of its text, on a box a
// dot of the lettering wider each side.
struct MapLabel {
    int x = 0, y = 0;  // pixels
    std::string text;
    platform::Rgb colour;
    PixelBox box(const Lettering& l) const { return {x - l.scale, y, textWidth(text, l) + 2 * l.scale, l.glyph * l.scale}; }
};
// Where a few columns of the map area (at 1/8, 3/8, 5/8 and 7/8 of its
// width) cross a contour: between two pixels, one above the other, whose
// quantities (quantityAt(x, y); NaN for none) lie on either side of a
// multiple of the contours' step, that multiple.
struct ContourCrossing {
    int x = 0, y = 0;  // pixels, the lower of the two pixels
    double value = 0;  // q or V
};
std::vector<ContourCrossing> contourCrossings(const ZoneMapView& area, double step,
                                              const std::function<float(int x, int y)>& quantityAt);
// The labels of a map area, none over another: the graticule's first
// (meridians below the line where it crosses the equator, or the middle of
// the region, parallels above the line at the left edge or the globe's
// central meridian), then the values of the contours centred on their
// crossings.  A label that would cover one placed before is moved a line
// down, else a line up, else left out.
std::vector<MapLabel> mapLabels(const ZoneMapView& area, const Projection& projection,
                                const std::vector<GraticuleLine>& lines, const std::vector<ContourCrossing>& contours,
                                const Lettering& lettering);

// The lines of the title block: the evening (or the evenings of panels,
// from the first), the conjunction in UT, the criterion, the moment it is
// judged at and the elevation assumed.
std::vector<std::string> zoneMapTitle(const VisibilityEvening& evening, int evenings = 1);

// The legend's entries: the zones of the criterion, in rows of columns
// from the top left corner (x, y) (pixels).
struct LegendLayout {
    int x = 0, y = 0, columns = 1, rowHeight = 0, columnWidth = 0, rows = 0;
};
// Where the parts of a picture go: the map areas of its panels one under
// the other, each under a strip with its caption when there are several
// (the view's map area, across the picture's width in the middle); beneath
// them, across the width, the title block and under it the legend.  The
// picture is the view's width wide.
struct ZoneMapLayout {
    int width = 0, height = 0;
    std::vector<PixelBox> maps, captions;  // no captions for a single map
    PixelBox title, legend;
    LegendLayout entries;
};
ZoneMapLayout zoneMapLayout(const ZoneMapView& view, const std::vector<ZoneStyle>& zones, std::size_t titleLines,
                            int panels = 1);

}  // namespace lunovis
