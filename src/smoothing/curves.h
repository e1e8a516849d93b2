// The exact SPLINE and ELLIPSE curves evaluated in double precision, and
// flattened into points whose polyline keeps within a tolerance of them.
// Both entities hold world coordinates, so what they evaluate to is where
// they are drawn: an extrusion of (0, 0, -1) turns an ellipse's minor axis
// (it runs clockwise as the world sees it) but moves no point.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "model/curves.h"

namespace arkivo {

// How large a curve is, and how far from the origin it reaches: what sets
// the finest difference its double-precision points can tell.
struct CurveExtent {
    double size = 0;   // the diagonal of the box around it
    double reach = 0;  // the largest magnitude of a coordinate
};

class SplinePath {
public:
    // nullopt when checkSpline finds a fault. A spline of fit points only is
    // the cubic through them (see fit_points.h).
    static std::optional<SplinePath> build(const SplineCurve& spline);

    int degree() const { return degree_; }
    const std::vector<double>& knots() const { return knots_; }
    std::size_t controlCount() const { return net_.size(); }
    // Of the control points, which hold the curve.
    CurveExtent extent() const;
    // The parameter range as stored: knots[degree] to knots[control count].
    double start() const { return knots_[static_cast<std::size_t>(degree_)]; }
    double end() const { return knots_[net_.size()]; }
    // The point at u, taken into [start, end] first (de Boor's algorithm,
    // in homogeneous coordinates; no allocation).
    Point3 at(double u) const;
    // The same on a known span: knots[span] <= u <= knots[span + 1], that
    // span not empty.
    Point3 atSpan(double u, std::size_t span) const;

private:
    struct Weighted {
        double x, y, z, w;
    };
    SplinePath() = default;
    std::size_t spanOf(double u) const;

    int degree_ = 0;
    bool rational_ = false;  // a weight other than 1
    std::vector<double> knots_;
    std::vector<Weighted> net_;  // control points times their weights, and the weights
};

class EllipsePath {
public:
    // nullopt when checkEllipse finds a fault.
    static std::optional<EllipsePath> build(const EllipseCurve& ellipse);

    double start() const { return start_; }
    double end() const { return end_; }  // start + span
    bool full() const { return full_; }
    // centre + cos t · major + sin t · minor, minor = ratio · (n × major)
    // with n the unit extrusion.
    Point3 at(double t) const;
    CurveExtent extent() const;

private:
    EllipsePath() = default;
    Point3 centre_, major_, minor_;
    double start_ = 0;
    double end_ = 0;
    bool full_ = false;
};

// Points along the curve in its order, the first at its start and the last
// at its end (equal for a closed one), such that the polyline through them
// keeps within `tol` of the curve in the drawing plane; no point repeats the
// one before (a curve of one point gives it twice). `points` is overwritten (its room is kept for the next curve),
// and empty on a fault. Every knot span is cut into degree + 1 pieces (one
// for degree 1; an ellipse into eighths of a turn) that are halved
// until the midpoint and the quarter points of each lie within `tol` of its
// chord. A tolerance finer than what the doubles of the points tell apart
// (1e-9 of the curve's size plus 1e-13 of its reach) is raised to that.
//
// Faults: BadTolerance; the curve's own (checkSpline, checkEllipse); Tilted
// when the extrusion is not (0, 0, ±1); OutOfPlane when the heights of the
// points taken spread more than the tolerance.
CurveFault flattenSpline(const SplineCurve& spline, double tol, std::vector<Point3>& points);
CurveFault flattenEllipse(const EllipseCurve& ellipse, double tol, std::vector<Point3>& points);
// The same for built paths, with the plane told by the extrusion.
CurveFault flattenPath(const SplinePath& path, const Extrusion& extrusion, double tol,
                       std::vector<Point3>& points);
CurveFault flattenPath(const EllipsePath& path, const Extrusion& extrusion, double tol,
                       std::vector<Point3>& points);

}  // namespace arkivo
