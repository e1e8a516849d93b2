// What the viewer's routines need of the viewer window: showing and hiding
// it, its canvas, the grid controls, the slider and where the canvas lies in the
// viewport. The Qt window implements it; the tests use a recording stand-in.
#pragma once

#include <string>

#include "viewer/canvas.h"

namespace arkivo {

class ViewerWindow {
public:
    virtual ~ViewerWindow() = default;

    virtual void showViewer() = 0;
    virtual void hideViewer() = 0;
    virtual Canvas& canvas() = 0;

    // The grid width box ("方眼巾") and the grid button ("表示" / "消去").
    virtual std::string gridWidthText() = 0;
    virtual void setGridWidthText(const std::string& text) = 0;
    virtual std::string gridButtonCaption() = 0;
    virtual void setGridButtonCaption(const std::string& caption) = 0;

    // The arc adjuster's slider "Slider1". Setting a new value runs the
    // slider's change handler, as the user's moving it does. A window
    // without the adjuster keeps it at 0.
    virtual int sliderValue() { return 0; }
    virtual void setSliderValue(int) {}

    // The canvas's left and top inside the viewport: 0 or negative.
    virtual int canvasLeft() = 0;
    virtual int canvasTop() = 0;
};

}  // namespace arkivo
