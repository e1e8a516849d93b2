// A viewer window stand-in for tests: a canvas that records every operation
// as drawn (no pass is ever dropped), grid controls and the slider as plain
// values, and a count of showings and hidings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "viewer/canvas.h"
#include "viewer/drawing_list.h"
#include "viewer/viewer_window.h"

namespace arkivo::test {

class RecordingCanvas : public Canvas {
public:
    void clear() override {
        ++clears;
        ops.clear();
    }
    void setPixel(float x, float y, Rgb c) override { list_.setPixel(x, y, c), take(); }
    void line(float x1, float y1, float x2, float y2, Rgb c) override {
        list_.line(x1, y1, x2, y2, c);
        take();
    }
    void circle(float cx, float cy, float r, Rgb c) override {
        list_.circle(cx, cy, r, c);
        take();
    }
    void arc(float cx, float cy, float r, double sa, double ea, Rgb c) override {
        list_.arc(cx, cy, r, sa, ea, c);
        take();
    }
    void beginPass() override { ++passes; }

    std::vector<DrawOp> ops;  // since the last clear
    int clears = 0;
    int passes = 0;

private:
    // The list builds the operation; only the last one is kept here.
    void take() {
        ops.push_back(list_.ops().back());
        list_.clear();
    }
    DrawingList list_;
};

class FakeViewerWindow : public ViewerWindow {
public:
    void showViewer() override {
        ++shown;
        visible = true;
    }
    void hideViewer() override {
        ++hidden;
        visible = false;
    }
    Canvas& canvas() override { return paper; }
    std::string gridWidthText() override { return gridWidth; }
    void setGridWidthText(const std::string& t) override { gridWidth = t; }
    std::string gridButtonCaption() override { return gridButton; }
    void setGridButtonCaption(const std::string& c) override { gridButton = c; }
    int sliderValue() override { return slider; }
    void setSliderValue(int v) override {
        if (v == slider) return;
        slider = v;
        if (sliderChanged) sliderChanged(v);
    }
    int canvasLeft() override { return left; }
    int canvasTop() override { return top; }

    RecordingCanvas paper;
    std::string gridWidth = "1";
    std::string gridButton = "表示";
    int slider = 0;
    // The slider's change handler, as the window connects it.
    std::function<void(int)> sliderChanged;
    int left = 0;
    int top = 0;
    int shown = 0;
    int hidden = 0;
    bool visible = false;
};

}  // namespace arkivo::test
