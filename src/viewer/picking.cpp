#include "viewer/picking.h"

#include <cmath>

#include "model/angles.h"
#include "platform/toolkit.h"
#include "smoothing/geometry.h"
#include "viewer/drawing.h"

namespace arkivo {

namespace {

constexpr double kHighlightColour = 3;
constexpr float kReach = 10;  // pixels
constexpr float kTwoPiSingle = static_cast<float>(kTwoPi);

float single(double v) { return static_cast<float>(v); }

bool segmentHit(const ScreenRow& s, float X, float Y) {
    const float x1 = single(s[1]), y1 = single(s[2]);
    const float x2 = single(s[3]), y2 = single(s[4]);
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
    const float dx = X - single(s[5]), dy = Y - single(s[6]);
    const float d = std::sqrt(dx * dx + dy * dy);
    const float r = single(s[7]);
    return r - kReach < d && d < r + kReach;
}

bool arcHit(const ViewRow& row, const ScreenRow& s, float X, float Y) {
    if (!nearOutline(s, X, Y)) return false;
    const float t = screenAngle(single(s[5]), single(s[6]), X, Y);
    const float sa = single(row[col::kStartAngle]), ea = single(row[col::kEndAngle]);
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

}  // namespace

void remarkRows(ViewerState& vs) {
    for (std::int64_t i = 1; i < vs.rowCount; ++i)
        if (vs.row(i)[col::kColour] != kBackupColour) vs.row(i)[col::kColour] = kConvertedColour;
}

bool convertedRow(const ViewerState& vs, std::int64_t i) { return vs.row(i)[col::kFromBackup] != 1; }

void leftClickPick(ViewerState& vs, ViewerWindow& win, double X, double Y) {
    win.setSliderValue(0);
    vs.beforeR = 0;
    vs.selectedRow = 0;
    pickAt(vs, win, X, Y);
}

void pickAt(ViewerState& vs, ViewerWindow& win, double X, double Y) {
    remarkRows(vs);
    win.canvas().clear();
    refreshView(vs, win);

    const float x = single(X), y = single(Y);
    for (std::int64_t i = 1; i < vs.rowCount; ++i) {
        if (!hit(vs, i, x, y)) continue;
        presLine(vs, win, i);
        if (vs.row(i)[col::kKind] == kArcRow) vs.selectedRow = i;
        break;
    }

    win.canvas().clear();
    Syuturyoku(vs, win.canvas());
}

float screenAngle(float cx, float cy, float px, float py) {
    const float dx = px - cx, dy = py - cy;
    if (dx == 0) {
        if (dy < 0) return single(kHalfPi);
        if (dy > 0) return single(kThreeHalfPi);
        return 0;
    }
    const float a = std::atan(std::fabs(dy / dx));
    if (dx > 0) {
        if (dy < 0) return a;
        if (dy > 0) return single(kTwoPi - a);
        return 0;
    }
    if (dy < 0) return single(kPi - a);
    if (dy > 0) return single(kPi + a);
    return single(kPi);
}

void presLine(ViewerState& vs, ViewerWindow& win, std::int64_t i) {
    vs.row(i)[col::kColour] = kHighlightColour;
    win.canvas().clear();
    Syuturyoku(vs, win.canvas());
}

void adjustArc(ViewerState& vs, ViewerWindow& win, int v) {
    const std::int64_t i = vs.selectedRow;
    if (vs.beforeR == 0)
        vs.beforeR = single(vs.row(i)[col::kRadius]);
    else if (v == 0)
        return;
    // A selection always names an arc of the table; the guard keeps a stale
    // one from turning another kind of row into an arc.
    if (i <= 0 || i >= vs.rowCount || vs.row(i)[col::kKind] != kArcRow) return;

    ViewRow& r = vs.row(i);
    const double before = vs.beforeR;
    const double R = before + before * v / 100;
    const TwoPointArc arc = circleThroughTwo(vs.ws.primitives, r[col::kX1], r[col::kY1], r[col::kX2],
                                             r[col::kY2], r[col::kCx], r[col::kCy], R);
    for (; vs.ws.primitives.samePointAngles > 0; --vs.ws.primitives.samePointAngles)
        vs.ws.toolkit.messageBox("角度を計算する点が同一です。", "演算エラー");
    r[col::kCx] = arc.cx;
    r[col::kCy] = arc.cy;
    r[col::kStartAngle] = arc.sa * kPi / 180;
    r[col::kEndAngle] = arc.ea * kPi / 180;
    // Below half the chord no circle passes through both ends: the arc
    // becomes the half circle over the chord.
    const double h = pointDistance(r[col::kX1], r[col::kY1], r[col::kX2], r[col::kY2]) / 2;
    r[col::kRadius] = single(h) > single(R) ? h : R;

    win.canvas().clear();
    refreshView(vs, win);
}

}  // namespace arkivo
