// The outlines of the bands of a grid by marching squares: every place of
// the grid carries a band (a zone, or the step of a quantity it falls in)
// and, where it has one, the continuous quantity the bands are limits of.
// Between two neighbouring places of different bands the boundary lies
// where the quantity, interpolated linearly between them, crosses each
// limit in between; where either place has no quantity, where another
// measure the two bands are told apart by crosses zero (the Moon's age for
// the conjunction, say); else half-way between them.  Inside a cell of four places the points where its edges change
// band are joined by straight lines (a saddle resolved by the band of the
// corners' mean, or by most corners without a quantity; three bands
// meeting at the points' centre).
//
// Rows come from the south and are linked into closed rings as they come:
// memory follows the row in hand, the open lines along it and the rings
// finished.  Each band's rings have the band on their left: outer rings
// counter-clockwise, holes clockwise (longitude east, latitude north).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <deque>
#include <map>
#include <span>
#include <unordered_map>
#include <vector>

namespace lunovis {

struct OutlinePoint {
    double x = 0, y = 0;  // longitude, latitude
};
// A ring's points, the first not repeated at the end; or an open line.
using OutlineRing = std::vector<OutlinePoint>;

// The limits between consecutive bands: band b lies between limit(b - 1)
// and limit(b).  Either a decreasing list (band 0 the highest quantities,
// above the first limit) or a step (band k the quantities from k step to
// (k + 1) step).
struct BandLimits {
    std::vector<double> limits;
    double step = 0;
    // The limit between band b and band b + 1.
    double limit(int band) const;
    // The band of a quantity.
    int bandOf(double quantity) const;
    // Whether a quantity may stand for a place of the band: within its
    // limits, either included (which one belongs to the band is the rule
    // of whoever gave the band).
    bool holds(int band, double quantity) const;
};

// A place of the grid: its band, the quantity (NaN where there is none),
// and the measures whose sign tells some bands apart (NaN where unknown).
struct BandedPlace {
    int band = 0;
    double quantity = 0;
    std::array<double, 2> measures = {std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::quiet_NaN()};
};
// The measure (an index in BandedPlace::measures) whose zero is the
// boundary between two bands without a quantity between them; -1 for none.
using BandMeasure = std::function<int(int band, int otherBand)>;

class BandTracer {
public:
    enum class Mode {
        zones,     // every band's area as rings, the grid's border closing them
        contours,  // the lines between bands only, where all four corners have a quantity; the higher band on the left
    };
    // xs: the longitudes of the grid's columns, west to east.
    BandTracer(std::vector<double> xs, BandLimits limits, Mode mode, BandMeasure measure = {});
    // The next row from the south: one place for each column.
    void addRow(double y, std::span<const BandedPlace> row);
    // After the last row: the northern border.
    void finish();

    const BandLimits& limits() const { return limits_; }
    // The closed rings of each band, in the order they were closed.
    const std::map<int, std::vector<OutlineRing>>& rings() const { return rings_; }
    // The lines left open (contours that leave the grid or meet a place
    // without a quantity), each with its band (the higher one).
    std::vector<std::pair<int, OutlineRing>> openLines() const;

    struct Point {
        std::uint64_t key;  // one key for each point of the grid's edges and cells
        OutlinePoint at;
    };
    struct Crossing {
        Point point;
        int after;  // the band beyond it, from the edge's west or south end
    };
    struct Chain {
        std::deque<OutlinePoint> points;
        std::uint64_t start = 0, end = 0;
        int band = 0;
        bool open = false;
    };

private:
    // The crossings of the edge from a to b (west to east, south to north),
    // places of different bands.
    void crossings(const BandedPlace& a, const BandedPlace& b, OutlinePoint pa, OutlinePoint pb, std::uint64_t key,
                   std::vector<Crossing>& out) const;
    std::uint64_t key(std::size_t row, std::size_t column, unsigned kind, unsigned index = 0) const;
    // The crossings of an edge in the order they are met, each with the
    // band beyond it: from the edge's start (west or south, whose band is
    // startBand), or from its other end.
    static void walk(std::span<const Crossing> along, int startBand, bool reversed, std::vector<Crossing>& out);
    void cell(std::size_t column, std::span<const Crossing> west, std::span<const Crossing> east);
    // The stretch of the grid's border from one place to the next, the
    // grid on its left.
    void border(const Point& from, const Point& to, int fromBand, int startBand, std::span<const Crossing> along,
                bool reversed);
    // A segment with the band on its left.
    void segment(int band, const Point& from, const Point& to);
    void close(Chain& chain);

    std::vector<double> xs_;
    BandLimits limits_;
    Mode mode_;
    BandMeasure measure_;
    std::size_t rows_ = 0;  // rows added
    double lastY_ = 0;
    std::vector<BandedPlace> below_, above_;
    std::vector<std::vector<Crossing>> belowEdges_, aboveEdges_;  // the crossings of each row's edges
    std::vector<Crossing> scratch_;
    std::vector<Chain> chains_;
    std::vector<std::size_t> free_;
    std::unordered_map<std::uint64_t, std::size_t> starts_, ends_;
    std::map<int, std::vector<OutlineRing>> rings_;
};

}  // namespace lunovis
