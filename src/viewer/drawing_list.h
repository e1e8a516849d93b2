// What has been drawn on the canvas since it was last cleared, kept as a list
// of operations in drawing order, so that any part of the canvas can be
// painted again at any time without a bitmap of the canvas's size.
#pragma once

#include <cstdint>
#include <vector>

#include "viewer/canvas.h"

namespace arkivo {

struct DrawOp {
    enum Kind : std::uint8_t { Pixel, Line, Circle, Arc };

    // Arcs: start and end angle, radians.
    double startRad = 0;
    double endRad = 0;
    // Pixel and line: (x1, y1), line end (x2, y2); circle and arc: centre (x1, y1), radius r.
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, r = 0;
    Kind kind = Pixel;
    Rgb colour;
};
static_assert(sizeof(DrawOp) == 40, "DrawOp is compared byte for byte: it must have no padding");

// The part of the canvas an operation may touch, in canvas pixels. A pixel
// covers [x, x + 1); the box is generous by one pixel on every side.
struct PixelBox {
    float left, top, right, bottom;
};
PixelBox boundsOf(const DrawOp& op);

class DrawingList : public Canvas {
public:
    void clear() override;
    void setPixel(float x, float y, Rgb colour) override;
    void line(float x1, float y1, float x2, float y2, Rgb colour) override;
    void circle(float cx, float cy, float r, Rgb colour) override;
    void arc(float cx, float cy, float r, double startRad, double endRad, Rgb colour) override;
    void beginPass() override;
    void endPass() override;

    const std::vector<DrawOp>& ops() const { return ops_; }

    // Changes whenever the picture may have changed; a pass that repeated
    // the one before it leaves it as it was.
    std::uint64_t revision() const { return revision_; }

private:
    void add(const DrawOp& op);

    std::vector<DrawOp> ops_;
    std::uint64_t revision_ = 0;
    bool inPass_ = false;
    std::size_t passStart_ = 0;
    // The last kept pass, as long as nothing has been drawn after it.
    bool lastPassAtEnd_ = false;
    std::size_t lastPassStart_ = 0;
};

}  // namespace arkivo
