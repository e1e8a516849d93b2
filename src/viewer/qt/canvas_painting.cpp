#include "viewer/qt/canvas_painting.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arkivo {

namespace {

constexpr double kTurn = 2 * std::numbers::pi;

// Up to this radius QPainter strokes circles and arcs itself. A larger one
// (a zoomed canvas, or a nearly straight arc) is drawn as short chords over
// its visible part only: Qt would flatten the whole curve, and its fixed-point
// rasteriser cannot take a centre millions of pixels away.
constexpr double kDirectRadius = 2048;

// Coordinates beyond this are clipped before a line reaches QPainter.
constexpr double kSafeCoordinate = 1 << 20;

bool finite(const DrawOp& op) {
    return std::isfinite(op.x1) && std::isfinite(op.y1) && std::isfinite(op.x2) &&
           std::isfinite(op.y2) && std::isfinite(op.r) && std::isfinite(op.startRad) &&
           std::isfinite(op.endRad);
}

double toDegrees(double rad) { return rad * 180 / std::numbers::pi; }

// Liang-Barsky: the part of the segment inside `box`; false when none.
bool clipLine(QLineF& line, const QRectF& box) {
    double t0 = 0, t1 = 1;
    const double dx = line.dx(), dy = line.dy();
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {line.x1() - box.left(), box.right() - line.x1(), line.y1() - box.top(),
                         box.bottom() - line.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const QPointF a = line.p1();
    line = QLineF(a.x() + t0 * dx, a.y() + t0 * dy, a.x() + t1 * dx, a.y() + t1 * dy);
    return true;
}

// A point of the circle at a counter-clockwise screen angle (y downward).
QPointF onCircle(double cx, double cy, double r, double angle) {
    return {cx + r * std::cos(angle), cy - r * std::sin(angle)};
}

// The arc from `start` over `sweep` (radians, counter-clockwise on the screen)
// as chords no farther than a quarter pixel from the curve, over the parts
// that lie inside `box`.
void paintLargeArc(QPainter& painter, double cx, double cy, double r, double start, double sweep,
                   const QRectF& box) {
    // Where the circle crosses the box's edges, relative to `start`.
    std::vector<double> cuts{0, sweep};
    auto cut = [&](double angle) {
        double rel = std::fmod(angle - start, kTurn);
        if (rel < 0) rel += kTurn;
        if (rel < sweep) cuts.push_back(rel);
    };
    for (const double x : {box.left(), box.right()}) {
        const double c = (x - cx) / r;
        if (std::abs(c) <= 1) {
            const double a = std::acos(c);
            cut(a);
            cut(-a);
        }
    }
    for (const double y : {box.top(), box.bottom()}) {
        const double s = (cy - y) / r;
        if (std::abs(s) <= 1) {
            const double a = std::asin(s);
            cut(a);
            cut(std::numbers::pi - a);
        }
    }
    std::sort(cuts.begin(), cuts.end());

    const double step = std::sqrt(2 / r);
    QPolygonF chords;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double from = cuts[i], to = cuts[i + 1];
        if (to <= from) continue;
        if (!box.contains(onCircle(cx, cy, r, start + (from + to) / 2))) continue;
        const int n = std::max(1, static_cast<int>(std::ceil((to - from) / step)));
        chords.clear();
        for (int k = 0; k <= n; ++k) chords << onCircle(cx, cy, r, start + from + (to - from) * k / n);
        painter.drawPolyline(chords);
    }
}

}  // namespace

void paintDrawOps(QPainter& painter, const std::vector<DrawOp>& ops, const QRect& clip) {
    paintDrawOps(painter, ops, clip, {clip});
}

void paintDrawOps(QPainter& painter, const std::vector<DrawOp>& ops, const QRect& clip,
                  const std::vector<QRect>& parts) {
    if (parts.empty()) return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QPen pen(Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setCosmetic(true);
    painter.setPen(pen);
    Rgb current{0, 0, 0};

    // Generous by two pixels, so that a pen rounding outwards is not lost.
    const QRectF box = QRectF(clip).adjusted(-2, -2, 2, 2);
    std::vector<PixelBox> wanted;
    QRegion region;
    for (const QRect& part : parts) {
        const QRectF w = QRectF(part).adjusted(-2, -2, 2, 2);
        wanted.push_back({static_cast<float>(w.left()), static_cast<float>(w.top()),
                          static_cast<float>(w.right()), static_cast<float>(w.bottom())});
        region += part;
    }
    if (parts.size() > 1 || parts.front() != clip) painter.setClipRegion(region);
    const auto reaches = [&](const PixelBox& b) {
        for (const PixelBox& w : wanted)
            if (!(b.right < w.left || b.left > w.right || b.bottom < w.top || b.top > w.bottom)) return true;
        return false;
    };

    for (const DrawOp& op : ops) {
        if (!reaches(boundsOf(op))) continue;
        if (!finite(op)) continue;
        if (!(op.colour == current)) {
            current = op.colour;
            pen.setColor(QColor(current.red, current.green, current.blue));
            painter.setPen(pen);
        }
        switch (op.kind) {
            case DrawOp::Pixel:
                painter.drawPoint(QPointF(op.x1, op.y1));
                break;
            case DrawOp::Line: {
                QLineF line(op.x1, op.y1, op.x2, op.y2);
                const bool far = std::max({std::abs(op.x1), std::abs(op.y1), std::abs(op.x2),
                                           std::abs(op.y2)}) > kSafeCoordinate;
                if (far && !clipLine(line, box)) break;
                painter.drawLine(line);
                break;
            }
            case DrawOp::Circle: {
                const double r = op.r;
                if (r < 0) break;
                if (r <= kDirectRadius)
                    painter.drawEllipse(QRectF(op.x1 - r, op.y1 - r, 2 * r, 2 * r));
                else
                    paintLargeArc(painter, op.x1, op.y1, r, 0, kTurn, box);
                break;
            }
            case DrawOp::Arc: {
                const double r = op.r;
                if (r < 0) break;
                // Equal ends draw the whole circle, as the desktop's arc does.
                double sweep = op.endRad - op.startRad;
                if (sweep <= 0) sweep += kTurn;
                if (r <= kDirectRadius) {
                    const QRectF rect(op.x1 - r, op.y1 - r, 2 * r, 2 * r);
                    QPainterPath path;
                    path.arcMoveTo(rect, toDegrees(op.startRad));
                    path.arcTo(rect, toDegrees(op.startRad), toDegrees(sweep));
                    painter.drawPath(path);
                } else {
                    paintLargeArc(painter, op.x1, op.y1, r, op.startRad, sweep, box);
                }
                break;
            }
        }
    }
}

}  // namespace arkivo
