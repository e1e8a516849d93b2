/*
 * Works out which pixels one canvas operation may paint. boundsOf gives the whole box. coverOf
 * splits lines and curves into short pieces, each with a slightly padded box. mayTouch answers for
 * a single box with a finer test than box overlap. Every box is widened by the pen's pixel and by
 * a margin for float rounding far from the origin, so the answers lean toward "may touch";
 * non-finite values and negative radii fall back to the whole box.
 */
#include "viewer/draw_op.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arkivo {

std::optional<std::pair<double, double>> segmentWithin(double x1, double y1, double x2, double y2, double left,
                                                      double top, double right, double bottom) {
    // t0 and t1 bound the kept part: an edge the segment enters (p < 0) raises t0, an edge it
    // leaves lowers t1. Example: (0,0)–(10,0) against left 2, right 5, top −1, bottom 1 gives t0 =
    // −2 / −10 = 0.2 and t1 = 5 / 10 = 0.5, so (0.2, 0.5).
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - left, right - x1, y1 - top, bottom - y1};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: wholly outside when the start lies beyond it, otherwise this edge
        // bounds nothing.
        if (p[i] == 0) {
            if (q[i] < 0) return std::nullopt;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return std::nullopt;
    }
    return std::pair(t0, t1);
}

PixelBox boundsOf(const DrawOp& op) {
    switch (op.kind) {
        case DrawOp::Pixel:
            // The pen's pixel spans [x, x + 1), so one pixel of slack on each side gives x − 1 to
            // x + 2.
            return {op.x1 - 1, op.y1 - 1, op.x1 + 2, op.y1 + 2};
        case DrawOp::Line:
            return {std::min(op.x1, op.x2) - 1, std::min(op.y1, op.y2) - 1,
                    std::max(op.x1, op.x2) + 2, std::max(op.y1, op.y2) + 2};
        case DrawOp::Circle:
        case DrawOp::Arc:
            break;
    }
    // Arcs take the whole circle's box, so the box never depends on the angles.
    return {op.x1 - op.r - 1, op.y1 - op.r - 1, op.x1 + op.r + 2, op.y1 + op.r + 2};
}

namespace {

constexpr double kTurn = 2 * std::numbers::pi;
// The pieces a long operation is covered by: about this long, and no more
// than kMostPieces of them.
constexpr double kPieceLength = 16;
constexpr double kMostPieces = 128;

int piecesFor(double length) {
    // Example: a length of 100 gives ceil(6.25) = 7 pieces; 5000 would give 313 and is held to
    // 128; a length of 0 still gives one.
    return static_cast<int>(std::clamp(std::ceil(length / kPieceLength), 1.0, kMostPieces));
}

// Generous as boundsOf is, by `more` pixels besides.
PixelBox pieceBox(double left, double top, double right, double bottom, double more) {
    return {static_cast<float>(left - 1 - more), static_cast<float>(top - 1 - more),
            static_cast<float>(right + 2 + more), static_cast<float>(bottom + 2 + more)};
}

void coverLine(const DrawOp& op, std::vector<PixelBox>& out) {
    const double x1 = op.x1, y1 = op.y1, dx = static_cast<double>(op.x2) - x1, dy = static_cast<double>(op.y2) - y1;
    // Measured along the longer axis, which is never more than the true length.
    const int n = piecesFor(std::max(std::abs(dx), std::abs(dy)));
    for (int k = 0; k < n; ++k) {
        const double a = static_cast<double>(k) / n, b = static_cast<double>(k + 1) / n;
        const double xa = x1 + a * dx, xb = x1 + b * dx, ya = y1 + a * dy, yb = y1 + b * dy;
        // Rounding of the piece's ends, far from the origin.
        const double more = 1e-6 * std::max({std::abs(xa), std::abs(xb), std::abs(ya), std::abs(yb)});
        out.push_back(pieceBox(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), more));
    }
}

void coverCurve(const DrawOp& op, std::vector<PixelBox>& out) {
    const double r = op.r, cx = op.x1, cy = op.y1;
    double start = 0, sweep = kTurn;
    if (op.kind == DrawOp::Arc) {
        start = op.startRad;
        sweep = op.endRad - op.startRad;
        // An end at or below the start wraps through angle 0, so equal angles sweep a full turn
        // here.
        if (sweep <= 0) sweep += kTurn;
        sweep = std::min(sweep, kTurn);
    }
    const int n = piecesFor(r * sweep);
    const double step = sweep / n;
    // A piece bulges past its chord by its sagitta; the painter's curves
    // stray from the circle by a small part of the radius.
    const double more = r * (1 - std::cos(step / 2)) + r * 1e-3 + 1e-6 * (std::abs(cx) + std::abs(cy) + r);
    for (int k = 0; k < n; ++k) {
        const double a = start + k * step, b = start + (k + 1) * step;
        // y is subtracted because canvas y runs down while angles turn counter-clockwise on
        // screen.
        const double xa = cx + r * std::cos(a), ya = cy - r * std::sin(a);
        const double xb = cx + r * std::cos(b), yb = cy - r * std::sin(b);
        out.push_back(pieceBox(std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb), more));
    }
}

// Whether the segment comes within `more` pixels of the box.
bool lineNear(double x1, double y1, double x2, double y2, const PixelBox& b, double more) {
    return segmentWithin(x1, y1, x2, y2, b.left - more, b.top - more, b.right + more, b.bottom + more).has_value();
}

// Whether the circle comes within `more` pixels of the box.
bool circleNear(double cx, double cy, double r, const PixelBox& b, double more) {
    // The box's nearest point must lie within r + more of the centre and its farthest corner at
    // least r − more away. A box wholly inside the circle's hole, or wholly outside the circle, is
    // refused.
    const double nearX = std::clamp(cx, static_cast<double>(b.left), static_cast<double>(b.right));
    const double nearY = std::clamp(cy, static_cast<double>(b.top), static_cast<double>(b.bottom));
    const double farX = std::max(std::abs(cx - b.left), std::abs(cx - b.right));
    const double farY = std::max(std::abs(cy - b.top), std::abs(cy - b.bottom));
    return std::hypot(nearX - cx, nearY - cy) <= r + more && std::hypot(farX, farY) >= r - more;
}

}  // namespace

bool mayTouch(const DrawOp& op, const PixelBox& box) {
    if (!meets(boundsOf(op), box)) return false;
    const double x1 = op.x1, y1 = op.y1, r = op.r;
    // The pen's reach and rounding, as in boundsOf and coverOf.
    const double more = 2 + 1e-6 * (std::abs(x1) + std::abs(y1) + std::abs(r) + std::abs(op.x2) + std::abs(op.y2));
    switch (op.kind) {
        case DrawOp::Pixel:
            return true;
        case DrawOp::Line:
            // Non-finite coordinates make the margin non-finite and cannot be judged, so they
            // count as touching.
            return !std::isfinite(more) || lineNear(x1, y1, op.x2, op.y2, box, more);
        case DrawOp::Circle:
        case DrawOp::Arc:
            break;
    }
    // A negative radius is likewise left to the box test; curves get an extra r × 1e-3 for the
    // painter's stray from the true circle.
    return !std::isfinite(more) || r < 0 || circleNear(x1, y1, r, box, more + r * 1e-3);
}

std::vector<PixelBox> coverOf(const DrawOp& op) {
    const bool finite = std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) &&
                        std::isfinite(op.y2) && std::isfinite(op.r) && std::isfinite(op.startRad) &&
                        std::isfinite(op.endRad);
    std::vector<PixelBox> out;
    // One whole box where pieces cannot be computed: non-finite values, a single pixel, or a
    // negative radius.
    if (!finite || op.kind == DrawOp::Pixel || ((op.kind == DrawOp::Circle || op.kind == DrawOp::Arc) && op.r < 0))
        out.push_back(boundsOf(op));
    else if (op.kind == DrawOp::Line)
        coverLine(op, out);
    else
        coverCurve(op, out);
    // No piece reaches past the whole.
    const PixelBox all = boundsOf(op);
    // Piece padding can push past the whole box; clipping keeps every piece inside it.
    for (PixelBox& b : out) {
        b.left = std::max(b.left, all.left);
        b.top = std::max(b.top, all.top);
        b.right = std::min(b.right, all.right);
        b.bottom = std::min(b.bottom, all.bottom);
    }
    return out;
}

}  // namespace arkivo
