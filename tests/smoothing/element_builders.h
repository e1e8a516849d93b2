// Elements for the merging and grouping tests, built the way the fitting
// leaves them.
#pragma once

#include <cmath>
#include <vector>

#include "model/workspace.h"
#include "smoothing/geometry.h"

namespace arkivo::test {

// The arc of the circle (cx, cy, r) from `from` to `to` degrees, counter-clockwise.
inline Element arcOf(double cx, double cy, double r, double from, double to) {
    const double rad = 3.141592653589793 / 180;
    Element e;
    e.kind = 1;
    e.stX = cx + r * std::cos(from * rad);
    e.stY = cy + r * std::sin(from * rad);
    e.enX = cx + r * std::cos(to * rad);
    e.enY = cy + r * std::sin(to * rad);
    e.midX = cx + r * std::cos((from + to) / 2 * rad);
    e.midY = cy + r * std::sin((from + to) / 2 * rad);
    e.arc = {cx, cy, from, to, r, std::tan((to - from) / 4 * rad), r * 2 * kPi * (to - from) / 360};
    return e;
}

// `count` arcs of equal sweep covering `from` to `to` degrees.
inline std::vector<Element> arcsAlong(double cx, double cy, double r, double from, double to,
                                      int count) {
    std::vector<Element> out;
    for (int k = 0; k < count; ++k)
        out.push_back(arcOf(cx, cy, r, from + (to - from) * k / count,
                            from + (to - from) * (k + 1) / count));
    // Neighbours share their joints exactly, as the fitted chain does.
    for (std::size_t k = 1; k < out.size(); ++k) {
        out[k].stX = out[k - 1].enX;
        out[k].stY = out[k - 1].enY;
    }
    return out;
}

}  // namespace arkivo::test
