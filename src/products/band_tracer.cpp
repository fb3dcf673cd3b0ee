#include "products/band_tracer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace lunovis {

namespace {

// A boundary never lies on a place itself: that much of the edge is kept
// clear at either end, so that every place is inside its own band.
constexpr double edgeMargin = 0.001;

// The kinds of points: the grid's places, the crossings of its west-east
// and south-north edges, and the meeting points inside its cells.
constexpr unsigned placeKind = 0, rowEdgeKind = 1, columnEdgeKind = 2, meetingKind = 3;
// The crossings of an edge, or the meeting points of a cell; an edge
// across more bands than that (a jump of the quantity, at the date line)
// has no contours.
constexpr unsigned indicesPerPoint = 1024;
constexpr std::uint64_t bandsPerPoint = 4096;

// Whether b lies on the straight line from a to c and may be left out: not
// where the line would span more than 90 degrees of longitude, which some
// readers would take the short way round, across the antimeridian.
bool collinear(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
    return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) == 0 && std::fabs(c.x - a.x) <= 90;
}

// The ring without the points that lie on a straight line between their
// neighbours (the border's places, mostly).
OutlineRing withoutStraightPoints(const std::deque<OutlinePoint>& points) {
    OutlineRing out;
    out.reserve(points.size());
    for (const OutlinePoint& p : points) {
        while (out.size() >= 2 && collinear(out[out.size() - 2], out.back(), p)) out.pop_back();
        out.push_back(p);
    }
    while (out.size() >= 3 && collinear(out[out.size() - 2], out.back(), out.front())) out.pop_back();
    std::size_t first = 0;
    while (out.size() - first >= 3 && collinear(out.back(), out[first], out[first + 1])) ++first;
    out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(first));
    return out;
}

}  // namespace

double BandLimits::limit(int band) const {
    if (step > 0) return (band + 1) * step;
    return limits[static_cast<std::size_t>(band)];
}

int BandLimits::bandOf(double quantity) const {
    if (step > 0) return static_cast<int>(std::floor(quantity / step));
    return static_cast<int>(std::count_if(limits.begin(), limits.end(), [&](double l) { return quantity < l; }));
}

bool BandLimits::holds(int band, double quantity) const {
    if (step > 0) return band * step <= quantity && quantity <= (band + 1) * step;
    if (band < 0 || static_cast<std::size_t>(band) > limits.size()) return false;
    const auto b = static_cast<std::size_t>(band);
    return (b == 0 || quantity <= limits[b - 1]) && (b == limits.size() || quantity >= limits[b]);
}

BandTracer::BandTracer(std::vector<double> xs, BandLimits limits, Mode mode, BandMeasure measure)
    : xs_(std::move(xs)), limits_(std::move(limits)), mode_(mode), measure_(std::move(measure)) {}

std::uint64_t BandTracer::key(std::size_t row, std::size_t column, unsigned kind, unsigned index) const {
    return ((row * xs_.size() + column) * 4 + kind) * indicesPerPoint + index;
}

void BandTracer::crossings(const BandedPlace& a, const BandedPlace& b, OutlinePoint pa, OutlinePoint pb,
                           std::uint64_t base, std::vector<Crossing>& out) const {
    out.clear();
    double last = 0;
    const auto at = [&](double t, unsigned index, int after) {
        // Kept off the ends, and after the crossing before it.
        t = std::clamp(t, std::min(1 - edgeMargin, std::max(edgeMargin, index ? last + edgeMargin / 8 : 0.0)),
                       1 - edgeMargin);
        last = t;
        out.push_back({{base + index, {pa.x + (pb.x - pa.x) * t, pa.y + (pb.y - pa.y) * t}}, after});
    };
    if (std::isnan(a.quantity) || std::isnan(b.quantity) || a.quantity == b.quantity) {
        const int k = measure_ ? measure_(a.band, b.band) : -1;
        const double ma = k >= 0 ? a.measures[static_cast<std::size_t>(k)] : 0,
                     mb = k >= 0 ? b.measures[static_cast<std::size_t>(k)] : 0;
        at(std::isnan(ma) || std::isnan(mb) || ma == mb ? 0.5 : ma / (ma - mb), 0, b.band);
        return;
    }
    // Each limit between the two bands where the quantity crosses it.
    if (std::abs(b.band - a.band) >= static_cast<int>(indicesPerPoint)) return;
    const int direction = b.band > a.band ? 1 : -1;
    unsigned index = 0;
    for (int band = a.band; band != b.band; band += direction) {
        const double limit = limits_.limit(std::min(band, band + direction));
        at((limit - a.quantity) / (b.quantity - a.quantity), index++, band + direction);
    }
}

void BandTracer::segment(int band, const Point& from, const Point& to) {
    const std::uint64_t b = static_cast<std::uint64_t>(band) & (bandsPerPoint - 1);
    const std::uint64_t start = from.key * bandsPerPoint + b, end = to.key * bandsPerPoint + b;
    const auto before = ends_.find(start), after = starts_.find(end);
    if (before != ends_.end() && after != starts_.end()) {
        const std::size_t e = before->second, s = after->second;
        ends_.erase(before);
        starts_.erase(after);
        if (e == s) return close(chains_[e]);
        // Join the shorter chain onto the longer.
        Chain &head = chains_[e], &tail = chains_[s];
        if (head.points.size() >= tail.points.size()) {
            head.points.insert(head.points.end(), tail.points.begin(), tail.points.end());
            head.end = tail.end;
            ends_[head.end] = e;
            tail = Chain{};
            free_.push_back(s);
        } else {
            tail.points.insert(tail.points.begin(), head.points.begin(), head.points.end());
            tail.start = head.start;
            starts_[tail.start] = s;
            head = Chain{};
            free_.push_back(e);
        }
        return;
    }
    if (before != ends_.end()) {
        const std::size_t e = before->second;
        ends_.erase(before);
        chains_[e].points.push_back(to.at);
        chains_[e].end = end;
        ends_[end] = e;
        return;
    }
    if (after != starts_.end()) {
        const std::size_t s = after->second;
        starts_.erase(after);
        chains_[s].points.push_front(from.at);
        chains_[s].start = start;
        starts_[start] = s;
        return;
    }
    std::size_t c = chains_.size();
    if (free_.empty()) chains_.emplace_back();
    else {
        c = free_.back();
        free_.pop_back();
    }
    chains_[c] = Chain{{from.at, to.at}, start, end, band, true};
    starts_[start] = c;
    ends_[end] = c;
}

void BandTracer::close(Chain& chain) {
    OutlineRing ring = withoutStraightPoints(chain.points);
    if (ring.size() >= 3) rings_[chain.band].push_back(std::move(ring));
    free_.push_back(static_cast<std::size_t>(&chain - chains_.data()));
    chain = Chain{};
}

void BandTracer::walk(std::span<const Crossing> along, int startBand, bool reversed, std::vector<Crossing>& out) {
    if (!reversed) {
        out.insert(out.end(), along.begin(), along.end());
        return;
    }
    for (std::size_t k = along.size(); k-- > 0;) out.push_back({along[k].point, k ? along[k - 1].after : startBand});
}

void BandTracer::border(const Point& from, const Point& to, int fromBand, int startBand,
                        std::span<const Crossing> along, bool reversed) {
    scratch_.clear();
    walk(along, startBand, reversed, scratch_);
    Point previous = from;
    int band = fromBand;
    for (const Crossing& c : scratch_) {
        segment(band, previous, c.point);
        previous = c.point;
        band = c.after;
    }
    segment(band, previous, to);
}

void BandTracer::addRow(double y, std::span<const BandedPlace> row) {
    const std::size_t columns = xs_.size();
    if (columns < 2 || row.size() != columns) return;
    above_.assign(row.begin(), row.end());
    aboveEdges_.resize(columns - 1);
    for (std::size_t j = 0; j + 1 < columns; ++j) {
        aboveEdges_[j].clear();
        if (row[j].band != row[j + 1].band)
            crossings(row[j], row[j + 1], {xs_[j], y}, {xs_[j + 1], y}, key(rows_, j, rowEdgeKind), aboveEdges_[j]);
    }
    const auto place = [&](std::size_t r, std::size_t j, double py) { return Point{key(r, j, placeKind), {xs_[j], py}}; };
    if (rows_ == 0) {
        if (mode_ == Mode::zones)
            for (std::size_t j = 0; j + 1 < columns; ++j)
                border(place(0, j, y), place(0, j + 1, y), row[j].band, row[j].band, aboveEdges_[j], false);
    } else {
        // The cells between the row below and this one, west to east.
        const std::size_t i = rows_ - 1;
        std::vector<Crossing> west, east;
        if (below_[0].band != above_[0].band)
            crossings(below_[0], above_[0], {xs_[0], lastY_}, {xs_[0], y}, key(i, 0, columnEdgeKind), west);
        if (mode_ == Mode::zones)
            border(place(i + 1, 0, y), place(i, 0, lastY_), above_[0].band, below_[0].band, west, true);
        for (std::size_t j = 0; j + 1 < columns; ++j) {
            east.clear();
            if (below_[j + 1].band != above_[j + 1].band)
                crossings(below_[j + 1], above_[j + 1], {xs_[j + 1], lastY_}, {xs_[j + 1], y},
                          key(i, j + 1, columnEdgeKind), east);
            cell(j, west, east);
            std::swap(west, east);
        }
        if (mode_ == Mode::zones)
            border(place(i, columns - 1, lastY_), place(i + 1, columns - 1, y), below_[columns - 1].band,
                   below_[columns - 1].band, west, false);
    }
    std::swap(below_, above_);
    std::swap(belowEdges_, aboveEdges_);
    lastY_ = y;
    ++rows_;
}

void BandTracer::finish() {
    const std::size_t columns = xs_.size();
    if (mode_ != Mode::zones || rows_ < 2 || columns < 2) return;
    const std::size_t i = rows_ - 1;
    const auto place = [&](std::size_t j) { return Point{key(i, j, placeKind), {xs_[j], lastY_}}; };
    for (std::size_t j = columns - 1; j-- > 0;)
        border(place(j + 1), place(j), below_[j + 1].band, below_[j].band, belowEdges_[j], true);
}

void BandTracer::cell(std::size_t j, std::span<const Crossing> west, std::span<const Crossing> east) {
    // Corners counter-clockwise from the south-west.
    const std::array<const BandedPlace*, 4> corner = {&below_[j], &below_[j + 1], &above_[j + 1], &above_[j]};
    const int band = corner[0]->band;
    if (corner[1]->band == band && corner[2]->band == band && corner[3]->band == band) return;
    bool allQuantities = true;
    double sum = 0;
    for (const BandedPlace* c : corner) {
        allQuantities = allQuantities && !std::isnan(c->quantity);
        sum += c->quantity;
    }
    if (mode_ == Mode::contours) {
        const auto [low, high] = std::minmax({corner[0]->band, corner[1]->band, corner[2]->band, corner[3]->band});
        if (!allQuantities || high - low >= static_cast<int>(indicesPerPoint)) return;
    }

    // The points where the border of the cell changes band, counter-clockwise,
    // each with the band beyond it.
    std::vector<Crossing>& p = scratch_;
    p.clear();
    walk(belowEdges_[j], corner[0]->band, false, p);
    walk(east, corner[1]->band, false, p);
    walk(aboveEdges_[j], corner[3]->band, true, p);
    walk(west, corner[0]->band, true, p);

    // The band at the centre decides a saddle: that of the corners' mean
    // quantity, or that of most corners.
    int centre = 0;
    if (allQuantities) centre = limits_.bandOf(sum / 4);
    else {
        int best = 0;
        for (const BandedPlace* c : corner) {
            int count = 0;
            for (const BandedPlace* d : corner) count += d->band == c->band;
            if (count > best || (count == best && c->band < centre)) {
                best = count;
                centre = c->band;
            }
        }
    }

    // Cut off, one after another, a stretch of the border whose neighbours
    // on both sides are of one band (those not of the centre's band first),
    // by a line across the cell between its ends.
    while (p.size() >= 2) {
        const std::size_t n = p.size();
        std::size_t cut = n;
        for (std::size_t m = 0; m < n; ++m) {
            if (p[(m + n - 1) % n].after != p[(m + 1) % n].after) continue;
            if (cut == n) cut = m;
            if (p[m].after != centre) {
                cut = m;
                break;
            }
        }
        if (cut == n) break;
        const Point a = p[cut].point, b = p[(cut + 1) % n].point;
        const int inner = p[cut].after, outer = p[(cut + n - 1) % n].after;
        if (mode_ == Mode::zones || inner > outer) segment(inner, b, a);
        if (mode_ == Mode::zones || outer > inner) segment(outer, a, b);
        const std::size_t second = (cut + 1) % n;
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(std::max(cut, second)));
        p.erase(p.begin() + static_cast<std::ptrdiff_t>(std::min(cut, second)));
    }
    if (p.empty() || mode_ != Mode::zones) return;
    // Three bands or more meet: each stretch left joined to the centre of
    // the points (inside the part of the cell left, which is convex).
    OutlinePoint middle;
    for (const Crossing& c : p) {
        middle.x += c.point.at.x / static_cast<double>(p.size());
        middle.y += c.point.at.y / static_cast<double>(p.size());
    }
    const std::size_t n = p.size();
    for (std::size_t m = 0; m < n; ++m) {
        const Point meeting{key(rows_ - 1, j, meetingKind, static_cast<unsigned>(m)), middle};
        segment(p[m].after, p[(m + 1) % n].point, meeting);
        segment(p[m].after, meeting, p[m].point);
    }
}

std::vector<std::pair<int, OutlineRing>> BandTracer::openLines() const {
    std::vector<std::pair<int, OutlineRing>> lines;
    for (const Chain& c : chains_)
        if (c.open) lines.emplace_back(c.band, OutlineRing(c.points.begin(), c.points.end()));
    return lines;
}

}  // namespace lunovis
