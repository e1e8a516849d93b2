// The kinds of SPLINE and ELLIPSE the curve tests run over.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "model/curves.h"

namespace arkivo::test {

struct SplineKind {
    std::string name;
    SplineCurve curve;
};

struct EllipseKind {
    std::string name;
    EllipseCurve curve;
};

// Builds a SplineCurve from degree, knots and control points. Flags default to 8, and the rational
// bit 4 is added whenever weights are given.
inline SplineCurve splineOf(int degree, std::vector<double> knots, std::vector<Point3> points,
                            std::vector<double> weights = {}, int flags = 8) {
    SplineCurve s;
    s.degree = degree;
    s.flags = flags | (weights.empty() ? 0 : 4);
    s.knots = std::move(knots);
    s.controlPoints = std::move(points);
    s.weights = std::move(weights);
    return s;
}

inline std::vector<SplineKind> splineKinds() {
    // h = √½ = cos 45°, the weight of each middle control point of a quadratic rational quarter
    // circle.
    const double h = std::sqrt(0.5);
    // Every kind keeps knot count = control points + degree + 1. For example, degree 1 has 6 knots
    // for 4 points, and the full circle has 12 knots for 9 points.
    std::vector<SplineKind> kinds = {
        {"degree 1", splineOf(1, {0, 0, 1, 2, 3, 3}, {{0, 0}, {10, 0}, {10, 5}, {-3, 8}})},
        {"degree 2, knots from 5", splineOf(2, {5, 5, 5, 6, 7, 7, 7}, {{0, 0}, {1, 2}, {3, 2}, {4, 0}})},
        {"degree 3", splineOf(3, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3},
                              {{0, 0, 2}, {20, 40, 2}, {50, -10, 2}, {80, 30, 2}, {90, 0, 2}, {120, 20, 2}})},
        {"degree 5, wiggly", splineOf(5, {0, 0, 0, 0, 0, 0, 1, 2, 2, 2, 2, 2, 2},
                                      {{0, 0}, {1, 30}, {2, -30}, {3, 30}, {4, -30}, {5, 30}, {6, 0}})},
        // y = 1000 t (t - 1/4) (t - 1/2) (t - 3/4) (t - 1): on its chord at
        // every quarter of its one span.
        {"degree 5, straight at its quarters",
         splineOf(5, {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1},
                  {{0, 0}, {2, 18.75}, {4, -40.625}, {6, 40.625}, {8, -18.75}, {10, 0}})},
        {"quarter circle", splineOf(2, {0, 0, 0, 1, 1, 1}, {{1, 0}, {1, 1}, {0, 1}}, {1, h, 1})},
        {"full circle", splineOf(2, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4},
                                 {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}},
                                 {1, h, 1, h, 1, h, 1, h, 1}, 1 | 8)},
        {"periodic", splineOf(3, {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7},
                              {{0, 0}, {40, -10}, {50, 30}, {10, 45}, {0, 0}, {40, -10}, {50, 30}}, {}, 1 | 2 | 8)},
        {"repeated inner knots", splineOf(3, {0, 0, 0, 0, 1, 1, 2, 2, 2, 3, 3, 3, 3},
                                          {{0, 0}, {3, 4}, {6, 0}, {9, 4}, {12, 0}, {15, 4}, {18, 0}, {21, 4},
                                           {24, 0}})},
        {"rational, knots far from 0",
         splineOf(3, {1000, 1000, 1000, 1000, 1000.5, 1001, 1001, 1001, 1001},
                  {{-5, 2}, {-2, 9}, {4, 9}, {7, 1}, {12, 4}}, {1, 3, 0.5, 2, 1})},
    };
    // Added after the list because splineOf takes no extrusion.
    SplineCurve below = splineOf(2, {0, 0, 0, 1, 1, 1}, {{-10, 0}, {-5, 5}, {0, 0}});
    below.extrusion = {0, 0, -1};
    kinds.push_back({"extrusion (0, 0, -1)", below});
    return kinds;
}

// Returns the first kind with that name, or a default SplineCurve if none matches.
inline SplineCurve splineKind(const std::string& name) {
    for (const SplineKind& k : splineKinds())
        if (k.name == name) return k.curve;
    return {};
}

// Start and end are ellipse parameters in radians. Only the z of the extrusion is set, +1 by
// default.
inline EllipseCurve ellipseOf(Point3 centre, Point3 major, double ratio, double start, double end,
                              double extrusionZ = 1) {
    EllipseCurve e;
    e.centre = centre;
    e.majorAxis = major;
    e.ratio = ratio;
    e.startParam = start;
    e.endParam = end;
    e.extrusion = {0, 0, extrusionZ};
    return e;
}

inline std::vector<EllipseKind> ellipseKinds() {
    const double turn = 2 * M_PI;
    // "across the start" runs from parameter 5 past 2π to 1, and "ratio 1" is a circle whose major
    // axis lies along y.
    return {
        {"full", ellipseOf({10, 20, 0}, {30, 0, 0}, 0.5, 0, turn)},
        {"partial", ellipseOf({10, 20, 0}, {30, 0, 0}, 0.5, 0.5, 2.5)},
        {"across the start", ellipseOf({0, 0, 0}, {30, 0, 0}, 0.3, 5, 1)},
        {"ratio 1", ellipseOf({-4, 0, 1.5}, {0, 12, 0}, 1, 1, 4)},
        {"rotated", ellipseOf({100, 50, 0}, {30, 40, 0}, 0.2, 0, turn)},
        {"extrusion (0, 0, -1)", ellipseOf({147.5, 137.5, 0}, {67.5, 0, 0}, 0.259259259259, 2.0261796611360516,
                                           7.4728948738744689, -1)},
    };
}

}  // namespace arkivo::test
