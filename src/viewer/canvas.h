// The picture area the viewer draws on, as the drawing routines see it:
// pixels, x to the right and y downward, a solid pen one pixel wide. Clearing
// empties it; drawing adds to it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arkivo {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void clear() = 0;
    virtual void setPixel(float x, float y, Rgb colour) = 0;
    virtual void line(float x1, float y1, float x2, float y2, Rgb colour) = 0;
    virtual void circle(float cx, float cy, float r, Rgb colour) = 0;
    // Counter-clockwise as seen on the screen from `startRad` to `endRad`,
    // angle 0 pointing right and a quarter turn pointing up; an end below the
    // start runs through angle 0.
    virtual void arc(float cx, float cy, float r, double startRad, double endRad, Rgb colour) = 0;

    // Around one full drawing of the rows. A canvas that keeps what was drawn
    // may drop a pass that repeats the one just before it: drawing the same
    // rows again over themselves changes no pixel.
    virtual void beginPass() {}
    virtual void endPass() {}

    // Names the pass just ended, so that it can be resumed.
    virtual void tagPass(std::uint64_t) {}
    // Right after a clear that took away nothing but the pass tagged `tag`,
    // of `ops` operations: begins a pass holding those operations again, as
    // though they had been drawn anew. Until endPass, redrawAt(k) makes the
    // next drawing operation replace operation k instead of adding one.
    // False, with nothing done, where the canvas cannot.
    virtual bool resumePass(std::uint64_t /*tag*/, std::size_t /*ops*/) { return false; }
    virtual void redrawAt(std::size_t) {}
};

}  // namespace arkivo
