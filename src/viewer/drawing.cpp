/*
 * Maps the viewer's table of rows onto the canvas, draws them, and records each row's canvas
 * position in the screen table. drawRows is the main path. When the canvas, the table storage and
 * the mapping are unchanged, it replays the last pass with only the changed rows replaced;
 * otherwise it draws every row in a fresh pass. Either way it stores in vs.drawn what the next
 * call needs to decide. The single-row drawers paint outside any pass and mark the row changed.
 * refreshView runs updateMapping before drawing, and toggleGrid paints a grid and then redraws.
 */
#include "viewer/drawing.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "model/angles.h"
#include "model/number_text.h"
#include "model/single.h"
#include "viewer/extents.h"

namespace arkivo {

namespace {

constexpr const char* kGridFaultTitle = "グラフエラー";
constexpr int kGridLineLength = 1000;
constexpr Rgb kGridColour{255, 255, 0};

// The scale and the centring margins of the current mapping: drawing units
// to canvas pixels.
struct Mapping {
    double scale;
    double marginX;
    double marginY;
    double viewH;

    explicit Mapping(const ViewerState& vs)
        : scale(vs.viewScale),
          marginX(roundHalfEven((vs.viewW - static_cast<double>(vs.extentW) * scale) / 2)),
          marginY(roundHalfEven((vs.viewH - static_cast<double>(vs.extentH) * scale) / 2)),
          viewH(vs.viewH) {}

    float px(double x) const { return toSingle(x * scale + marginX); }
    // Drawing y runs up and canvas y runs down, so y is measured from the bottom edge.
    float py(double y) const { return toSingle(viewH - y * scale - marginY); }
    float length(double r) const { return toSingle(r * scale); }
};

// sameBits compares these bit for bit, so any change of scale or margin, however small, rules out
// a replay.
std::array<double, 4> keyOf(const Mapping& m) { return {m.scale, m.marginX, m.marginY, m.viewH}; }

bool sameBits(const std::array<double, 4>& a, const std::array<double, 4>& b) {
    return std::memcmp(a.data(), b.data(), sizeof a) == 0;
}

// Only these kinds give exactly one canvas operation in drawRow; any other row draws nothing,
// which would put operation indices out of step with row indices.
bool drawnKind(double kind) {
    return kind == kPointRow || kind == kSegmentRow || kind == kArcRow || kind == kCircleRow;
}

// Passes are told apart across every state and canvas.
std::uint64_t newPassTag() {
    // Starts at 0 and hands out 1 first, so a tag of 0 is left to mean that no pass was drawn.
    static std::uint64_t last = 0;
    return ++last;
}

// Adjusted arcs may hold a negative angle; it is drawn a turn further on.
double drawnAngle(double a) { return a < 0 ? a + kTwoPi : a; }

void drawPointRowWith(ViewerState& vs, Canvas& canvas, std::int64_t i, const Mapping& m) {
    const ViewRow& r = std::as_const(vs).row(i);
    ScreenRow& s = vs.screenTable[static_cast<std::size_t>(i)];
    // The position is stored as it is drawn, so the screen table matches what the canvas holds.
    const float x = m.px(r[col::kX1]), y = m.py(r[col::kY1]);
    s[scr::kX1] = x;
    s[scr::kY1] = y;
    canvas.setPixel(x, y, pointColour(r[col::kColour]));
}

void drawLineRowWith(ViewerState& vs, Canvas& canvas, std::int64_t i, const Mapping& m) {
    const ViewRow& r = std::as_const(vs).row(i);
    ScreenRow& s = vs.screenTable[static_cast<std::size_t>(i)];
    const float x1 = m.px(r[col::kX1]), y1 = m.py(r[col::kY1]);
    const float x2 = m.px(r[col::kX2]), y2 = m.py(r[col::kY2]);
    s[scr::kX1] = x1;
    s[scr::kY1] = y1;
    s[scr::kX2] = x2;
    s[scr::kY2] = y2;
    canvas.line(x1, y1, x2, y2, lineColour(r[col::kColour]));
}

void drawCircleRowWith(ViewerState& vs, Canvas& canvas, std::int64_t i, const Mapping& m) {
    const ViewRow& r = std::as_const(vs).row(i);
    ScreenRow& s = vs.screenTable[static_cast<std::size_t>(i)];
    const float cx = m.px(r[col::kCx]), cy = m.py(r[col::kCy]);
    const float radius = m.length(r[col::kRadius]);
    s[scr::kCx] = cx;
    s[scr::kCy] = cy;
    s[scr::kRadius] = radius;
    canvas.circle(cx, cy, radius, lineColour(r[col::kColour]));
}

void drawArcRowWith(ViewerState& vs, Canvas& canvas, std::int64_t i, const Mapping& m) {
    const ViewRow& r = std::as_const(vs).row(i);
    ScreenRow& s = vs.screenTable[static_cast<std::size_t>(i)];
    const float cx = m.px(r[col::kCx]), cy = m.py(r[col::kCy]);
    const float radius = m.length(r[col::kRadius]);
    // Arc rows keep their end points in canvas terms as well as their centre and radius.
    s[scr::kX1] = m.px(r[col::kX1]);
    s[scr::kY1] = m.py(r[col::kY1]);
    s[scr::kX2] = m.px(r[col::kX2]);
    s[scr::kY2] = m.py(r[col::kY2]);
    s[scr::kCx] = cx;
    s[scr::kCy] = cy;
    s[scr::kRadius] = radius;
    canvas.arc(cx, cy, radius, drawnAngle(r[col::kStartAngle]), drawnAngle(r[col::kEndAngle]),
               lineColour(r[col::kColour]));
}

}  // namespace

Rgb lineColour(double n) {
    // Exact matches only: a colour number of 1.5 is black here, while pointColour first rounds it
    // to 2 and gives yellow.
    if (n == 1) return {255, 0, 0};
    if (n == 2) return {255, 255, 0};
    if (n == 3) return {0, 255, 0};
    if (n == 4) return {0, 255, 255};
    if (n == 5) return {0, 0, 255};
    if (n == 6) return {255, 0, 255};
    return {0, 0, 0};
}

Rgb pointColour(double colourNumber) {
    const double n = roundHalfEven(colourNumber);
    if (n == 1) return {255, 0, 0};
    if (n == 2) return {255, 255, 0};
    if (n == 3) return {0, 255, 0};
    // For points, 4 is blue and 5 is navy, where lines give cyan and blue.
    if (n == 4) return {0, 0, 255};
    if (n == 5) return {0, 0, 128};
    if (n == 6) return {255, 0, 255};
    return {0, 0, 0};
}

void updateMapping(ViewerState& vs) {
    // With no width there is no ratio to fit, so the previous scale is kept.
    if (vs.extentW == 0) return;
    const float drawingRatio = vs.extentH / vs.extentW;
    const float areaRatio = static_cast<float>(vs.viewH) / static_cast<float>(vs.viewW);
    // A drawing that is taller in proportion than the view is fitted by height, otherwise by
    // width, with 10% room. Example: a view of 800×600 and an extent of 100×50 give 0.5 < 0.75, so
    // scale = 800 / 110 ≈ 7.27 and unitsPerPixel = 100 / 800 = 0.125, the latter without the 10%.
    if (drawingRatio > areaRatio) {
        vs.viewScale = toSingle(vs.viewH / (static_cast<double>(vs.extentH) * 1.1));
        vs.unitsPerPixel = toSingle(static_cast<double>(vs.extentH) / vs.viewH);
    } else {
        vs.viewScale = toSingle(vs.viewW / (static_cast<double>(vs.extentW) * 1.1));
        vs.unitsPerPixel = toSingle(static_cast<double>(vs.extentW) / vs.viewW);
    }
}

void refreshView(ViewerState& vs, ViewerWindow& win, BeforeDrawing before) {
    updateMapping(vs);
    win.showViewer();
    drawRows(vs, win.canvas(), before);
}

namespace {

void drawRow(ViewerState& vs, Canvas& canvas, std::int64_t i, const Mapping& m) {
    const double kind = std::as_const(vs).row(i)[col::kKind];
    if (kind == kPointRow)
        drawPointRowWith(vs, canvas, i, m);
    else if (kind == kSegmentRow)
        drawLineRowWith(vs, canvas, i, m);
    else if (kind == kArcRow)
        drawArcRowWith(vs, canvas, i, m);
    else if (kind == kCircleRow)
        drawCircleRowWith(vs, canvas, i, m);
}

// The last pass again with only the rows changed since drawn anew, where
// the canvas still holds that pass and every row gives one operation.
bool redrawChangedRows(ViewerState& vs, Canvas& canvas, const Mapping& m) {
    const DrawnPass& last = vs.drawn;
    // A replay needs a tagged last pass, one operation per row so that operation k is row k, the
    // same row count and table storage, and a bit-identical mapping. Any difference means the
    // canvas's operations no longer line up with the rows.
    if (last.tag == 0 || !last.opPerRow || last.rowCount != vs.rowCount || last.rows != vs.viewTable.data() ||
        last.screens != vs.screenTable.data() || !sameBits(last.mapping, keyOf(m)))
        return false;
    const auto changed = vs.changes.since(last.changesAt);
    // Without a list of changes since that pass, there is no knowing which rows to redraw.
    if (!changed) return false;
    // A changed row that now draws nothing would leave its old operation standing, so such a
    // change forces a full pass.
    for (const std::int64_t i : *changed)
        if (i >= 0 && i < vs.rowCount && !drawnKind(std::as_const(vs).row(i)[col::kKind])) return false;
    // The canvas refuses when it cannot resume that pass; nothing has been drawn yet, so falling
    // back to a full pass loses nothing.
    if (!canvas.resumePass(last.tag, static_cast<std::size_t>(vs.rowCount))) return false;
    for (const std::int64_t i : *changed) {
        if (i < 0 || i >= vs.rowCount) continue;
        // Operation i is row i, so the row's new operation replaces its old one.
        canvas.redrawAt(static_cast<std::size_t>(i));
        drawRow(vs, canvas, i, m);
    }
    canvas.endPass();
    return true;
}

}  // namespace

void drawRows(ViewerState& vs, Canvas& canvas, BeforeDrawing before) {
    // Nothing a routine reads changes during the pass: the margins each
    // would compute afresh are computed once.
    const Mapping m(vs);
    // Moving to the origin rewrites every row, so all rows are marked changed and a replay is
    // never tried.
    const bool moving = before == BeforeDrawing::MoveToOrigin;
    DrawnPass pass;
    if (!moving && redrawChangedRows(vs, canvas, m)) {
        // A replay keeps the tag of the whole pass it resumed; a fresh pass becomes its own whole
        // tag below.
        pass.wholeTag = vs.drawn.wholeTag;
        pass.opPerRow = true;
    } else {
        if (moving) vs.changes.everything();
        const double originX = vs.originX, originY = vs.originY;
        canvas.beginPass();
        bool opPerRow = true;
        for (std::int64_t i = 0; i < vs.rowCount; ++i) {
            ViewRow& r = vs.viewTable[static_cast<std::size_t>(i)];
            if (moving) moveRowToOrigin(r, originX, originY);
            // A single row of another kind makes this pass unusable for later replays.
            opPerRow = opPerRow && drawnKind(r[col::kKind]);
            drawRow(vs, canvas, i, m);
        }
        canvas.endPass();
        pass.opPerRow = opPerRow;
    }
    pass.tag = newPassTag();
    if (pass.wholeTag == 0) pass.wholeTag = pass.tag;
    pass.mapping = keyOf(m);
    pass.rowCount = vs.rowCount;
    pass.rows = vs.viewTable.data();
    pass.screens = vs.screenTable.data();
    // The change counter as it stands now, so the next call asks only for changes made after this
    // pass.
    pass.changesAt = vs.changes.now();
    vs.drawn = pass;
    // Tagged after endPass, since the canvas names the pass that has just ended.
    canvas.tagPass(pass.tag);
}

// A row drawn on its own leaves its pixel positions outside any pass.
void drawPointRow(ViewerState& vs, Canvas& canvas, std::int64_t i) {
    // Uses the mapping as it stands; marking the row makes the next replay replace its operation,
    // so its pixels do not stay outside the pass.
    drawPointRowWith(vs, canvas, i, Mapping(vs));
    vs.changes.mark(i);
}

void drawLineRow(ViewerState& vs, Canvas& canvas, std::int64_t i) {
    drawLineRowWith(vs, canvas, i, Mapping(vs));
    vs.changes.mark(i);
}

void drawCircleRow(ViewerState& vs, Canvas& canvas, std::int64_t i) {
    drawCircleRowWith(vs, canvas, i, Mapping(vs));
    vs.changes.mark(i);
}

void drawArcRow(ViewerState& vs, Canvas& canvas, std::int64_t i) {
    drawArcRowWith(vs, canvas, i, Mapping(vs));
    vs.changes.mark(i);
}


Notices toggleGrid(ViewerState& vs, ViewerWindow& win) {
    const float v = toSingle(readNumber(win.gridWidthText()));
    // A width outside 0.2 to 1 resets the field to 1 and returns a notice; nothing is drawn.
    if (v < 0.2f || v > 1) {
        win.setGridWidthText("1");
        return {{"0.2ミリ以上１ミリ以下を指定してください。", kGridFaultTitle}};
    }

    Canvas& canvas = win.canvas();
    // The button reads "hide" while the grid is shown: pressing it clears the canvas, and the
    // refresh below redraws the rows alone.
    if (win.gridButtonCaption() == kGridHide) {
        win.setGridButtonCaption(kGridShow);
        canvas.clear();
    } else {
        win.setGridButtonCaption(kGridHide);
        // Before any mapping there is no scale to space the grid by: as
        // useless as a grid finer than a pixel.
        double spacing = 0;
        if (vs.unitsPerPixel != 0) {
            const float perPixel = v / vs.unitsPerPixel;
            // Spacing in pixels, rounded to one decimal and then half-even to a whole pixel.
            // Example: 0.3 at 0.125 units per pixel is 2.4; floor(24.5) / 10 = 2.4, which rounds
            // to 2.
            spacing = roundHalfEven(std::floor(perPixel * 10.0 + 0.5) / 10);
        }
        if (!(spacing > 0) || !std::isfinite(spacing)) {
            win.setGridButtonCaption(kGridShow);
            return {{"表示画面が大きすぎます。", kGridFaultTitle}};
        }
        const float left = static_cast<float>(-win.canvasLeft());
        const float top = static_cast<float>(-win.canvasTop());
        for (double k = 1;; ++k) {
            const float y = toSingle(k * spacing);
            canvas.line(left, y, left + kGridLineLength, y, kGridColour);
            // The test comes after the line is drawn, so one line at or past the view's edge is
            // still drawn; each line is 1000 pixels long.
            if (k * spacing >= vs.viewH) break;
        }
        for (double k = 1;; ++k) {
            const float x = toSingle(k * spacing);
            canvas.line(x, top, x, top + kGridLineLength, kGridColour);
            if (k * spacing >= vs.viewW) break;
        }
    }
    // The rows are drawn again over the grid, or over the cleared canvas when the grid was hidden.
    refreshView(vs, win);
    return {};
}

}  // namespace arkivo
