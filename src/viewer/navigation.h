// Moving about the viewer's canvas: zooming in and out by whole steps, the
// rectangle zoom dragged with the mouse, fitting, scrolling and the margin
// steps around the drawing. Every decision is taken here; the window only
// reports its sizes and applies the ones it is given.
#pragma once

#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace arkivo {

// The viewer window as navigation sees it: the viewport, the canvas inside
// it, the scroll bars and the four lines of the drag rectangle `Line1`.
class NavigationWindow : public ViewerWindow {
public:
    virtual int viewportWidth() = 0;
    virtual int viewportHeight() = 0;
    virtual int canvasWidth() = 0;
    virtual int canvasHeight() = 0;
    // False when the canvas cannot take that size; it then keeps its own.
    virtual bool setCanvasSize(int width, int height) = 0;
    virtual void moveCanvas(int left, int top) = 0;

    // A maximum keeps the bar's position within it. Setting a position (or
    // having it kept within a maximum) runs that bar's change handler when
    // the position changes.
    virtual void setScrollMaxima(int horizontal, int vertical) = 0;
    virtual void setScrollSteps(int largeH, int smallH, int largeV, int smallV) = 0;
    virtual void setScrollPositions(int horizontal, int vertical) = 0;

    // `Line1` 0 to 3: the top, bottom, left and right edge, in canvas pixels,
    // drawn over the canvas and kept over its redraws.
    virtual void setBandLine(int index, int x1, int y1, int x2, int y2) = 0;
    virtual void setBandVisible(bool visible) = 0;
};

// The buttons along the bottom.
void zoomIn(ViewerState& vs, NavigationWindow& win);       // "拡大"
void zoomOut(ViewerState& vs, NavigationWindow& win);      // "縮小"
void armRectangleZoom(ViewerState& vs, NavigationWindow& win);  // "枠拡大"
void fitView(ViewerState& vs, NavigationWindow& win);      // "フィット"
void growMargin(ViewerState& vs, NavigationWindow& win);   // "領域拡大"
void shrinkMargin(ViewerState& vs, NavigationWindow& win); // "領域縮小"

// Scroll bar maxima, steps and positions from the canvas's size and place.
void setScrollBars(NavigationWindow& win);

// The scroll bars' change handlers.
void verticalScrolled(ViewerState& vs, NavigationWindow& win, int value);
void horizontalScrolled(ViewerState& vs, NavigationWindow& win, int value);

// The window coming to the front: the picture is drawn afresh.
void windowActivated(ViewerState& vs, NavigationWindow& win);

// The drag rectangle hidden and the drawing drawn afresh; no drag is left.
void clearBand(ViewerState& vs, NavigationWindow& win);
// Lines at 0 and invisible, nothing redrawn.
void hideBand(NavigationWindow& win);

// The mouse over the canvas, in canvas pixels. What is left for picking:
// a left click while no rectangle zoom is armed, or a drag released where
// it started.
struct PickRequest {
    bool wanted = false;
    float x = 0;
    float y = 0;
};
PickRequest canvasPressed(ViewerState& vs, NavigationWindow& win, bool leftButton, float x, float y);
void canvasMoved(ViewerState& vs, NavigationWindow& win, float x, float y);
PickRequest canvasReleased(ViewerState& vs, NavigationWindow& win, float x, float y);

}  // namespace arkivo
