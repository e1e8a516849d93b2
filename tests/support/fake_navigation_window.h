// A viewer window stand-in for navigation tests: a viewport and a canvas as
// plain numbers, scroll bars that keep their position within their maximum
// and run the core's change handlers as the real bars do, and the four lines
// of the drag rectangle.
#pragma once

#include <algorithm>
#include <array>
#include <string>

#include "fake_viewer_window.h"
#include "viewer/navigation.h"

namespace arkivo::test {

// One line of the drag rectangle as the last setBandLine call for it gave it; the defaulted
// equality lets a test compare a whole line in one expectation.
struct BandLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const BandLine&, const BandLine&) = default;
};

class FakeNavigationWindow : public NavigationWindow {
public:
    explicit FakeNavigationWindow(ViewerState& state) : vs(state) {}

    void showViewer() override { visible = true; }
    void hideViewer() override { visible = false; }
    Canvas& canvas() override { return paper; }
    std::string gridWidthText() override { return gridWidth; }
    void setGridWidthText(const std::string& t) override { gridWidth = t; }
    std::string gridButtonCaption() override { return gridButton; }
    void setGridButtonCaption(const std::string& c) override { gridButton = c; }
    int canvasLeft() override { return left; }
    int canvasTop() override { return top; }

    int viewportWidth() override { return viewportW; }
    int viewportHeight() override { return viewportH; }
    int canvasWidth() override { return width; }
    int canvasHeight() override { return height; }
    // A size over `largestCanvas` in either direction is refused and leaves width and height as
    // they were; a test lowers `largestCanvas` to make the core meet a refused size.
    bool setCanvasSize(int w, int h) override {
        if (w > largestCanvas || h > largestCanvas) return false;
        width = w;
        height = h;
        return true;
    }
    void moveCanvas(int l, int t) override {
        left = l;
        top = t;
    }
    // After the maxima change, each position is pulled into the new range through
    // setScrollPositions, so the change handlers run as when a real bar shrinks: posH 300 with a
    // new maximum of 120 becomes 120, and horizontalScrolled gets 120. A negative maximum counts
    // as 0.
    void setScrollMaxima(int h, int v) override {
        maxH = h;
        maxV = v;
        setScrollPositions(std::min(posH, std::max(0, h)), std::min(posV, std::max(0, v)));
    }
    void setScrollSteps(int lh, int sh, int lv, int sv) override {
        largeH = lh;
        smallH = sh;
        largeV = lv;
        smallV = sv;
    }
    // A handler runs only for a bar whose clamped position really differs. The new value is stored
    // in posH or posV before the call, so a handler that reads the position back sees it. The
    // horizontal bar is always handled before the vertical one.
    void setScrollPositions(int h, int v) override {
        h = std::clamp(h, 0, std::max(0, maxH));
        v = std::clamp(v, 0, std::max(0, maxV));
        if (h != posH) horizontalScrolled(vs, *this, posH = h);
        if (v != posV) verticalScrolled(vs, *this, posV = v);
    }
    void setBandLine(int i, int x1, int y1, int x2, int y2) override {
        // `i` is not checked, so only 0 to 3 belong here.
        band[static_cast<std::size_t>(i)] = {x1, y1, x2, y2};
    }
    void setBandVisible(bool v) override { bandVisible = v; }

    // An unzoomed canvas as large as the viewport.
    void fitted(int w, int h) {
        // The size is also copied into the state's 16-bit view fields, so the core starts from a
        // view that matches the window.
        viewportW = width = w;
        viewportH = height = h;
        vs.viewW = static_cast<std::int16_t>(w);
        vs.viewH = static_cast<std::int16_t>(h);
    }

    // The state the scroll handlers are given; it must outlive this window.
    ViewerState& vs;
    RecordingCanvas paper;
    std::string gridWidth = "1";
    std::string gridButton = "表示";
    bool visible = false;
    int viewportW = 0, viewportH = 0;
    int left = 0, top = 0, width = 0, height = 0;
    int largestCanvas = 32767;
    // Scroll maxima and positions; each position stays within 0 and its maximum.
    int maxH = 0, maxV = 0, posH = 0, posV = 0;
    int largeH = 0, smallH = 0, largeV = 0, smallV = 0;
    std::array<BandLine, 4> band{};
    bool bandVisible = false;
};

}  // namespace arkivo::test
