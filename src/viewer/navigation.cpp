#include "viewer/navigation.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "model/number_text.h"
#include "viewer/drawing.h"

namespace arkivo {

namespace {

constexpr double kMarginStep = 20;

// A canvas size as the 16-bit value it is kept in, or nothing when it does
// not fit.
std::optional<std::int16_t> canvasSize(double v) {
    const double r = roundHalfEven(v);
    if (!(r >= 1 && r <= 32767)) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::int16_t toInt16(double v) {
    const double r = roundHalfEven(v);
    if (!(r > -32768)) return -32768;
    if (!(r < 32767)) return 32767;
    return static_cast<std::int16_t>(r);
}

int toInt(double v) {
    const double r = roundHalfEven(v);
    if (!(r > -2147483647.0)) return -2147483647;
    if (!(r < 2147483647.0)) return 2147483647;
    return static_cast<int>(r);
}

// A canvas offset inside the viewport: never beyond either end of the canvas.
double clampOffset(double offset, int canvas, int viewport) {
    if (offset > 0) offset = 0;
    const double least = -(static_cast<double>(canvas) - viewport);
    if (offset < least) offset = least;
    return offset;
}

void clearAndRefresh(ViewerState& vs, NavigationWindow& win) {
    win.canvas().clear();
    refreshView(vs, win);
}

// The canvas pixel at the middle of the viewport.
void takeCentre(ViewerState& vs, NavigationWindow& win) {
    vs.zoomCentreX = toInt16(-win.canvasLeft() + win.viewportWidth() / 2.0);
    vs.zoomCentreY = toInt16(-win.canvasTop() + win.viewportHeight() / 2.0);
}

// Gives the canvas the new size and the mapping area with it. A size beyond
// 16 bits or one the canvas refuses changes nothing.
bool resizeCanvas(ViewerState& vs, NavigationWindow& win, double width, double height) {
    const auto h = canvasSize(height);
    const auto w = canvasSize(width);
    if (!h || !w) return false;
    if (!win.setCanvasSize(*w, *h)) return false;
    vs.viewH = *h;
    vs.viewW = *w;
    return true;
}

// Puts canvas pixel (cx, cy) scaled by `factor` in the middle of the
// viewport, as far as the canvas reaches.
void centreCanvas(NavigationWindow& win, double cx, double cy, double factor) {
    const int vpW = win.viewportWidth(), vpH = win.viewportHeight();
    const double top = clampOffset(-(cy * factor) + vpH / 2.0, win.canvasHeight(), vpH);
    const double left = clampOffset(-(cx * factor) + vpW / 2.0, win.canvasWidth(), vpW);
    win.moveCanvas(toInt(left), toInt(top));
}

void abandonZoom(ViewerState& vs, NavigationWindow& win) {
    clearAndRefresh(vs, win);
    vs.frameZoomArmed = 0;
}

void shiftCoordinates(ViewerState& vs, double by) {
    for (std::int64_t i = 0; i < vs.rowCount; ++i) {
        ViewRow& r = vs.row(i);
        const double kind = r[col::kKind];
        const int last = kind == kArcRow || kind == kCircleRow ? col::kCy : col::kY2;
        for (int c = col::kX1; c <= last; ++c) r[static_cast<std::size_t>(c)] += by;
    }
}

void resetGridButton(NavigationWindow& win) { win.setGridButtonCaption(kGridShow); }

// The drag rectangle from (x1, y1) to (x2, y2): top, bottom, left, right.
void placeBand(NavigationWindow& win, int x1, int y1, int x2, int y2) {
    win.setBandLine(0, x1, y1, x2, y1);
    win.setBandLine(1, x1, y2, x2, y2);
    win.setBandLine(2, x1, y1, x1, y2);
    win.setBandLine(3, x2, y1, x2, y2);
}

// The zoom into the rectangle released at (x, y). Returns the pixel to pick
// at when the rectangle is a mere click.
PickRequest rectangleZoom(ViewerState& vs, NavigationWindow& win, double x, double y) {
    vs.frameZoomArmed = 0;
    const double X = roundHalfEven(x), Y = roundHalfEven(y);
    const double xmin = std::min<double>(vs.startX, X), xmax = std::max<double>(vs.startX, X);
    const double ymin = std::min<double>(vs.startY, Y), ymax = std::max<double>(vs.startY, Y);
    const double w = xmax - xmin, h = ymax - ymin;
    // A rectangle without width or height has no proportions to zoom by: it
    // is a click where the drag started.
    if (w == 0 || h == 0) {
        const PickRequest pick{true, static_cast<float>(vs.startX), static_cast<float>(vs.startY)};
        clearBand(vs, win);
        return pick;
    }

    const int vpW = win.viewportWidth(), vpH = win.viewportHeight();
    const int canvasW = win.canvasWidth(), canvasH = win.canvasHeight();
    const double ratio = static_cast<float>(h / w) >= static_cast<float>(static_cast<double>(vpH) / vpW)
                             ? canvasH / h
                             : canvasW / w;
    const std::int16_t beforeFactor = vs.zoomFactor;
    const std::int16_t beforeCentreX = vs.zoomCentreX, beforeCentreY = vs.zoomCentreY;
    // A factor that rounds below 1 (a stale one left by the zoom steps
    // dividing a small ratio) zooms nothing either.
    const double factor = std::floor(ratio / vs.zoomFactor + 0.5);
    vs.zoomFactor = factor < 1 ? std::int16_t{1} : toInt16(factor);
    if (vs.zoomFactor == 1) {
        clearBand(vs, win);
        vs.frameZoomArmed = 0;
        vs.zoomCentreX = vs.zoomCentreY = 0;
        return {};
    }

    vs.zoomCentreX = toInt16(std::floor((xmin + xmax) / 2 + 0.5));
    vs.zoomCentreY = toInt16(std::floor((ymin + ymax) / 2 + 0.5));
    if (!resizeCanvas(vs, win, static_cast<double>(canvasW) * vs.zoomFactor,
                      static_cast<double>(canvasH) * vs.zoomFactor)) {
        // Nothing was zoomed: the next rectangle is measured as before.
        vs.zoomFactor = beforeFactor;
        vs.zoomCentreX = beforeCentreX;
        vs.zoomCentreY = beforeCentreY;
        clearBand(vs, win);
        vs.frameZoomArmed = 0;
        return {};
    }
    centreCanvas(win, vs.zoomCentreX, vs.zoomCentreY, vs.zoomFactor);
    setScrollBars(win);
    vs.startX = vs.startY = 0;
    clearBand(vs, win);
    return {};
}

}  // namespace

void zoomIn(ViewerState& vs, NavigationWindow& win) {
    resetGridButton(win);
    const std::int16_t beforeFactor = vs.zoomFactor;
    const std::int16_t beforeCentreX = vs.zoomCentreX, beforeCentreY = vs.zoomCentreY;
    const int vpH = win.viewportHeight();
    const double m = std::floor(static_cast<double>(win.canvasHeight()) / vpH + 0.5);
    double n = m;
    if ((vs.zoomCentreX == 0 && vs.zoomCentreY == 0) || m == 1) {
        vs.zoomFactor = 2;
        n = 2;
    }
    if (n > 15) return;
    takeCentre(vs, win);
    if (vs.zoomFactor == 1) {
        vs.frameZoomArmed = 0;
        vs.zoomCentreX = vs.zoomCentreY = 0;
        return;
    }
    if (!resizeCanvas(vs, win, win.canvasWidth() / n * (n + 1), win.canvasHeight() / n * (n + 1))) {
        // Nothing was zoomed: the state stays that of the canvas as it is.
        vs.zoomFactor = beforeFactor;
        vs.zoomCentreX = beforeCentreX;
        vs.zoomCentreY = beforeCentreY;
        abandonZoom(vs, win);
        return;
    }
    centreCanvas(win, vs.zoomCentreX / n, vs.zoomCentreY / n, n + 1);
    setScrollBars(win);
    clearAndRefresh(vs, win);
}

void zoomOut(ViewerState& vs, NavigationWindow& win) {
    resetGridButton(win);
    if (vs.zoomCentreX == 0 || vs.zoomCentreY == 0) return;
    takeCentre(vs, win);
    if (vs.zoomFactor == 1) {
        vs.frameZoomArmed = 0;
        vs.zoomCentreX = vs.zoomCentreY = 0;
        return;
    }
    const int vpW = win.viewportWidth(), vpH = win.viewportHeight();
    const double n = std::floor(static_cast<double>(win.canvasHeight()) / vpH - 0.5);
    double newW = vpW, newH = vpH;
    if (n != 0) {
        newH = static_cast<double>(win.canvasHeight()) * n / (n + 1);
        newW = static_cast<double>(win.canvasWidth()) * n / (n + 1);
    }
    if (2.0 * vpH >= roundHalfEven(newH)) {
        vs.frameZoomArmed = 0;
        fitView(vs, win);
        return;
    }
    if (!resizeCanvas(vs, win, newW, newH)) {
        abandonZoom(vs, win);
        return;
    }
    centreCanvas(win, vs.zoomCentreX / (n + 1), vs.zoomCentreY / (n + 1), n);
    setScrollBars(win);
    clearAndRefresh(vs, win);
}

void armRectangleZoom(ViewerState& vs, NavigationWindow& win) {
    resetGridButton(win);
    vs.frameZoomArmed = 1;
    clearAndRefresh(vs, win);
}

void fitView(ViewerState& vs, NavigationWindow& win) {
    resetGridButton(win);
    win.setScrollMaxima(0, 0);
    vs.viewH = toInt16(win.viewportHeight());
    vs.viewW = toInt16(win.viewportWidth());
    win.setCanvasSize(vs.viewW, vs.viewH);
    win.moveCanvas(0, 0);

    vs.frameZoomArmed = 0;
    vs.startX = vs.startY = 0;
    vs.zoomFactor = 1;
    clearAndRefresh(vs, win);

    if (vs.marginSteps == 0) return;  // the same picture again
    shiftCoordinates(vs, -kMarginStep * vs.marginSteps);
    vs.extentW -= static_cast<float>(40 * vs.marginSteps);
    vs.extentH -= static_cast<float>(40 * vs.marginSteps);
    vs.marginSteps = 0;
    clearAndRefresh(vs, win);
}

void growMargin(ViewerState& vs, NavigationWindow& win) {
    resetGridButton(win);
    if (vs.marginSteps == 32767) return;  // the count would wrap
    shiftCoordinates(vs, kMarginStep);
    vs.extentW += 40;
    vs.extentH += 40;
    ++vs.marginSteps;
    clearAndRefresh(vs, win);
}

void shrinkMargin(ViewerState& vs, NavigationWindow& win) {
    resetGridButton(win);
    if (vs.marginSteps <= 0) {
        clearAndRefresh(vs, win);
        return;
    }
    --vs.marginSteps;
    shiftCoordinates(vs, -kMarginStep);
    vs.extentW -= 40;
    vs.extentH -= 40;
    clearAndRefresh(vs, win);
}

void setScrollBars(NavigationWindow& win) {
    // Read before a new maximum may move the canvas through a handler.
    const int left = win.canvasLeft(), top = win.canvasTop();
    const int maxH = win.canvasWidth() - win.viewportWidth();
    const int maxV = win.canvasHeight() - win.viewportHeight();
    win.setScrollMaxima(maxH, maxV);
    win.setScrollSteps(toInt(maxH / 20.0), toInt(maxH / 100.0), toInt(maxV / 20.0), toInt(maxV / 100.0));
    win.setScrollPositions(-left, -top);
}

void verticalScrolled(ViewerState& vs, NavigationWindow& win, int value) {
    win.moveCanvas(win.canvasLeft(), -value);
    updateMapping(vs);
    drawRows(vs, win.canvas());
}

void horizontalScrolled(ViewerState& vs, NavigationWindow& win, int value) {
    win.moveCanvas(-value, win.canvasTop());
    win.canvas().clear();
    updateMapping(vs);
    drawRows(vs, win.canvas());
}

void windowActivated(ViewerState& vs, NavigationWindow& win) {
    hideBand(win);
    win.canvas().clear();
    drawRows(vs, win.canvas());
}

void hideBand(NavigationWindow& win) {
    placeBand(win, 0, 0, 0, 0);
    win.setBandVisible(false);
}

void clearBand(ViewerState& vs, NavigationWindow& win) {
    hideBand(win);
    clearAndRefresh(vs, win);
    vs.startX = vs.startY = 0;
}

PickRequest canvasPressed(ViewerState& vs, NavigationWindow& win, bool leftButton, float x, float y) {
    resetGridButton(win);
    if (!leftButton) return {};
    if (vs.frameZoomArmed != 1) return {true, x, y};
    vs.startX = toInt16(x);
    vs.startY = toInt16(y);
    return {};
}

void canvasMoved(ViewerState& vs, NavigationWindow& win, float x, float y) {
    if (vs.frameZoomArmed != 1 || vs.startX == 0 || vs.startY == 0) return;
    const double left = -win.canvasLeft(), top = -win.canvasTop();
    const double right = left + win.viewportWidth(), bottom = top + win.viewportHeight();
    double X = x, Y = y;
    if (X > right || X < left) return;
    const bool outside = Y > bottom || Y < top;
    if (Y > bottom) Y = bottom;
    if (Y < top) Y = top;
    if (!outside && vs.beforeX != 0) placeBand(win, vs.startX, vs.startY, vs.beforeX, vs.beforeY);
    win.setBandVisible(true);
    // The drawing itself has not changed since it was last drawn: only the
    // lines over it move, so it is not drawn again.
    vs.beforeX = toInt16(X);
    vs.beforeY = toInt16(Y);
}

PickRequest canvasReleased(ViewerState& vs, NavigationWindow& win, float x, float y) {
    if (vs.frameZoomArmed != 1 || vs.startX == 0 || vs.startY == 0) return {};
    if (roundHalfEven(x) == vs.startX && roundHalfEven(y) == vs.startY) {
        vs.frameZoomArmed = 0;
        clearBand(vs, win);
        return {true, x, y};
    }
    return rectangleZoom(vs, win, x, y);
}

}  // namespace arkivo
