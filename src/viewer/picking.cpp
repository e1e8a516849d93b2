#include "viewer/picking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "model/angles.h"
#include "model/single.h"
#include "smoothing/geometry.h"
#include "viewer/drawing.h"

namespace arkivo {

namespace {

constexpr double kHighlightColour = 3;
constexpr float kReach = 10;  // pixels
constexpr float kTwoPiSingle = static_cast<float>(kTwoPi);

bool segmentHit(const ScreenRow& s, float X, float Y) {
    const float x1 = toSingle(s[scr::kX1]), y1 = toSingle(s[scr::kY1]);
    const float x2 = toSingle(s[scr::kX2]), y2 = toSingle(s[scr::kY2]);
    if (x1 == x2 && y1 == y2) return false;
    const float dx = x2 - x1, dy = y2 - y1;
    const float off = std::fabs(dy * (X - x1) - dx * (Y - y1)) / std::sqrt(dx * dx + dy * dy);
    if (!(off <= kReach)) return false;
    const bool flat = x1 != x2 && std::fabs(dy / dx) <= 1;
    if (flat) return (x1 < X && X < x2) || (x2 < X && X < x1);
    return (y1 < Y && Y < y2) || (y2 < Y && Y < y1);
}

// Distance from the centre pixel, and whether it lies on the outline.
bool nearOutline(const ScreenRow& s, float X, float Y) {
    const float dx = X - toSingle(s[scr::kCx]), dy = Y - toSingle(s[scr::kCy]);
    const float d = std::sqrt(dx * dx + dy * dy);
    const float r = toSingle(s[scr::kRadius]);
    return r - kReach < d && d < r + kReach;
}

bool arcHit(const ViewRow& row, const ScreenRow& s, float X, float Y) {
    if (!nearOutline(s, X, Y)) return false;
    const float t = screenAngle(toSingle(s[scr::kCx]), toSingle(s[scr::kCy]), X, Y);
    const float sa = toSingle(row[col::kStartAngle]), ea = toSingle(row[col::kEndAngle]);
    if (sa > ea) return (sa <= t && t <= kTwoPiSingle) || (0 <= t && t <= ea);
    if (sa >= 0) return sa <= t && t <= ea;
    return (sa + kTwoPiSingle <= t && t <= kTwoPiSingle) || (0 <= t && t <= ea);
}

bool hit(const ViewerState& vs, std::int64_t i, float X, float Y) {
    const ViewRow& r = vs.row(i);
    if (!(r[col::kFlag] >= 0) || r[col::kColour] != kConvertedColour || !convertedRow(vs, i))
        return false;
    const double kind = r[col::kKind];
    if (kind == kSegmentRow) return segmentHit(vs.screen(i), X, Y);
    if (kind == kArcRow) return arcHit(r, vs.screen(i), X, Y);
    if (kind == kCircleRow) return nearOutline(vs.screen(i), X, Y);
    return false;
}

// Where a row passes its kind's test, whatever the mouse's pixel: rows that
// fail now fail until they change.
bool pickable(const ViewerState& vs, std::int64_t i) {
    const ViewRow& r = vs.row(i);
    const double kind = r[col::kKind];
    return r[col::kFlag] >= 0 && r[col::kColour] == kConvertedColour && convertedRow(vs, i) &&
           (kind == kSegmentRow || kind == kArcRow || kind == kCircleRow);
}

// The pixels within which row i can be hit. The tests run in single
// precision: the slack covers their rounding, which grows with the size of
// the numbers (a segment's end may lie far off the canvas).
BoxGrid::Entry reachOf(const ViewerState& vs, std::int64_t i) {
    const ScreenRow& s = vs.screen(i);
    double left, top, right, bottom;
    if (vs.row(i)[col::kKind] == kSegmentRow) {
        const double x1 = toSingle(s[scr::kX1]), y1 = toSingle(s[scr::kY1]), x2 = toSingle(s[scr::kX2]), y2 = toSingle(s[scr::kY2]);
        left = std::min(x1, x2), right = std::max(x1, x2);
        top = std::min(y1, y2), bottom = std::max(y1, y2);
    } else {
        const double cx = toSingle(s[scr::kCx]), cy = toSingle(s[scr::kCy]), r = std::fabs(toSingle(s[scr::kRadius]));
        left = cx - r, right = cx + r, top = cy - r, bottom = cy + r;
    }
    const double most = std::max({std::fabs(left), std::fabs(right), std::fabs(top), std::fabs(bottom)});
    // A segment's line within the reach lies within √2 times it across the
    // segment's direction.
    const double slack = 2 * kReach + most / 65536;
    return {static_cast<std::uint32_t>(i), static_cast<float>(left - slack), static_cast<float>(top - slack),
            static_cast<float>(right + slack), static_cast<float>(bottom + slack)};
}

// Beyond this many rows changed since the index was made, making it anew
// costs less than testing them all at every pick.
constexpr std::size_t kMostChangedSinceIndex = 4096;

// The index over the rows as last drawn, made anew where the rows were drawn
// elsewhere since or too many of them changed; the rows changed since it was
// made, which it may place wrongly.
std::vector<std::int64_t> currentIndex(ViewerState& vs) {
    PickIndex& index = vs.pickIndex;
    std::optional<std::span<const std::int64_t>> changed;
    if (index.wholeTag != 0 && index.wholeTag == vs.drawn.wholeTag && index.rowCount == vs.rowCount)
        changed = vs.changes.since(index.changesAt);
    if (changed && changed->size() <= kMostChangedSinceIndex) return {changed->begin(), changed->end()};

    std::vector<BoxGrid::Entry> entries;
    for (std::int64_t i = 1; i < vs.rowCount; ++i)
        if (pickable(vs, i)) entries.push_back(reachOf(vs, i));
    index.grid.build(entries);
    index.wholeTag = vs.drawn.wholeTag;
    index.rowCount = vs.rowCount;
    index.changesAt = vs.changes.now();
    return {};
}

}  // namespace

std::int64_t firstHitInOrder(const ViewerState& vs, double X, double Y) {
    const float x = toSingle(X), y = toSingle(Y);
    for (std::int64_t i = 1; i < vs.rowCount; ++i)
        if (hit(vs, i, x, y)) return i;
    return 0;
}

std::int64_t firstHit(ViewerState& vs, double X, double Y) {
    // Positions in the index must be those drawn last, and its rows fit its
    // 32-bit numbers.
    const bool indexed = vs.drawn.wholeTag != 0 && vs.drawn.rowCount == vs.rowCount &&
                         vs.drawn.rows == vs.viewTable.data() && vs.drawn.screens == vs.screenTable.data() &&
                         vs.rowCount <= std::numeric_limits<std::uint32_t>::max();
    if (!indexed) return firstHitInOrder(vs, X, Y);
    const float x = toSingle(X), y = toSingle(Y);
    const std::vector<std::int64_t> changed = currentIndex(vs);
    std::int64_t first = std::numeric_limits<std::int64_t>::max();
    for (const std::int64_t i : changed)
        if (i >= 1 && i < first && i < vs.rowCount && hit(vs, i, x, y)) first = i;
    // Both lists ascend: merged, the first row found to hit is the first.
    const BoxGrid::Candidates c = vs.pickIndex.grid.at(x, y);
    auto a = c.inCell.begin(), b = c.everywhere.begin();
    while (a != c.inCell.end() || b != c.everywhere.end()) {
        std::int64_t i;
        if (b == c.everywhere.end() || (a != c.inCell.end() && *a < *b))
            i = *a++;
        else
            i = *b++;
        if (i >= first) break;
        if (hit(vs, i, x, y)) first = i;
    }
    return first == std::numeric_limits<std::int64_t>::max() ? 0 : first;
}

void remarkRows(ViewerState& vs) {
    const auto remark = [&](std::int64_t i) {
        const double colour = std::as_const(vs).row(i)[col::kColour];
        if (colour != kBackupColour && colour != kConvertedColour) vs.row(i)[col::kColour] = kConvertedColour;
    };
    // After a re-marking only the rows changed since can hold another colour.
    RemarkState& last = vs.remarked;
    std::optional<std::span<const std::int64_t>> changed;
    if (last.changesAt != 0 && last.rowCount == vs.rowCount && last.rows == vs.viewTable.data())
        changed = vs.changes.since(last.changesAt);
    if (changed) {
        // Re-marking adds to the log the span looks into.
        const std::vector<std::int64_t> rows(changed->begin(), changed->end());
        for (const std::int64_t i : rows)
            if (i >= 1 && i < vs.rowCount) remark(i);
    } else {
        for (std::int64_t i = 1; i < vs.rowCount; ++i) remark(i);
    }
    last = {vs.changes.now(), vs.rowCount, vs.viewTable.data()};
}

bool convertedRow(const ViewerState& vs, std::int64_t i) { return vs.row(i)[col::kFromBackup] != 1; }

void leftClickPick(ViewerState& vs, ViewerWindow& win, double X, double Y) {
    win.setSliderValue(0);
    vs.radiusBeforeSlider = 0;
    vs.selectedRow = 0;
    pickAt(vs, win, X, Y);
}

void pickAt(ViewerState& vs, ViewerWindow& win, double X, double Y) {
    remarkRows(vs);
    win.canvas().clear();
    refreshView(vs, win);

    if (const std::int64_t i = firstHit(vs, X, Y); i != 0) {
        highlightRow(vs, win, i);
        if (std::as_const(vs).row(i)[col::kKind] == kArcRow) vs.selectedRow = i;
    }

    win.canvas().clear();
    drawRows(vs, win.canvas());
}

float screenAngle(float cx, float cy, float px, float py) {
    const float dx = px - cx, dy = py - cy;
    if (dx == 0) {
        if (dy < 0) return toSingle(kHalfPi);
        if (dy > 0) return toSingle(kThreeHalfPi);
        return 0;
    }
    const float a = std::atan(std::fabs(dy / dx));
    if (dx > 0) {
        if (dy < 0) return a;
        if (dy > 0) return toSingle(kTwoPi - a);
        return 0;
    }
    if (dy < 0) return toSingle(kPi - a);
    if (dy > 0) return toSingle(kPi + a);
    return toSingle(kPi);
}

void highlightRow(ViewerState& vs, ViewerWindow& win, std::int64_t i) {
    vs.row(i)[col::kColour] = kHighlightColour;
    win.canvas().clear();
    drawRows(vs, win.canvas());
}

Notices adjustArc(ViewerState& vs, ViewerWindow& win, int v) {
    const std::int64_t i = vs.selectedRow;
    if (vs.radiusBeforeSlider == 0)
        vs.radiusBeforeSlider = toSingle(std::as_const(vs).row(i)[col::kRadius]);
    else if (v == 0)
        return {};
    // A selection always names an arc of the table; the guard keeps a stale
    // one from turning another kind of row into an arc.
    if (i <= 0 || i >= vs.rowCount || std::as_const(vs).row(i)[col::kKind] != kArcRow) return {};

    ViewRow& r = vs.row(i);
    const double before = vs.radiusBeforeSlider;
    const double R = before + before * v / 100;
    const TwoPointArc arc = circleThroughTwo(vs.session.primitives, r[col::kX1], r[col::kY1], r[col::kX2],
                                             r[col::kY2], r[col::kCx], r[col::kCy], R);
    Notices notices;
    for (; vs.session.primitives.samePointAngles > 0; --vs.session.primitives.samePointAngles)
        notices.push_back({"角度を計算する点が同一です。", "演算エラー"});
    r[col::kCx] = arc.cx;
    r[col::kCy] = arc.cy;
    r[col::kStartAngle] = arc.sa * kPi / 180;
    r[col::kEndAngle] = arc.ea * kPi / 180;
    // Below half the chord no circle passes through both ends: the arc
    // becomes the half circle over the chord.
    const double h = pointDistance(r[col::kX1], r[col::kY1], r[col::kX2], r[col::kY2]) / 2;
    r[col::kRadius] = toSingle(h) > toSingle(R) ? h : R;

    win.canvas().clear();
    refreshView(vs, win);
    return notices;
}

}  // namespace arkivo
