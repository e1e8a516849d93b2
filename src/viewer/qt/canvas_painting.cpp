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

// The part of the segment inside `box`; false when none.
bool clipLine(QLineF& line, const QRectF& box) {
    const auto part = segmentWithin(line.x1(), line.y1(), line.x2(), line.y2(), box.left(), box.top(), box.right(),
                                    box.bottom());
    if (!part) return false;
    const auto [t0, t1] = *part;
    const double dx = line.dx(), dy = line.dy();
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

// Paints operations one by one with the pen of each, the curves and far lines
// shaped for `box` (the wanted part of the canvas, generous by two pixels).
class OpPainter {
public:
    OpPainter(QPainter& painter, const QRectF& box) : painter_(painter), box_(box) {
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setBrush(Qt::NoBrush);
        pen_.setCosmetic(true);
        painter_.setPen(pen_);
    }

    void paint(const DrawOp& op) {
        if (!finite(op)) return;
        if (!(op.colour == current_)) {
            current_ = op.colour;
            pen_.setColor(QColor(current_.red, current_.green, current_.blue));
            painter_.setPen(pen_);
        }
        switch (op.kind) {
            case DrawOp::Pixel:
                painter_.drawPoint(QPointF(op.x1, op.y1));
                break;
            case DrawOp::Line:
                line(op);
                break;
            case DrawOp::Circle:
                if (op.r >= 0) circle(op);
                break;
            case DrawOp::Arc:
                if (op.r >= 0) arc(op);
                break;
        }
    }

private:
    void line(const DrawOp& op) {
        QLineF line(op.x1, op.y1, op.x2, op.y2);
        const bool far =
            std::max({std::abs(op.x1), std::abs(op.y1), std::abs(op.x2), std::abs(op.y2)}) > kSafeCoordinate;
        if (far && !clipLine(line, box_)) return;
        painter_.drawLine(line);
    }

    void circle(const DrawOp& op) {
        const double r = op.r;
        if (r <= kDirectRadius)
            painter_.drawEllipse(QRectF(op.x1 - r, op.y1 - r, 2 * r, 2 * r));
        else
            paintLargeArc(painter_, op.x1, op.y1, r, 0, kTurn, box_);
    }

    void arc(const DrawOp& op) {
        const double r = op.r;
        // Equal ends draw the whole circle, as the desktop's arc does.
        double sweep = op.endRad - op.startRad;
        if (sweep <= 0) sweep += kTurn;
        if (r > kDirectRadius) {
            paintLargeArc(painter_, op.x1, op.y1, r, op.startRad, sweep, box_);
            return;
        }
        const QRectF rect(op.x1 - r, op.y1 - r, 2 * r, 2 * r);
        QPainterPath path;
        path.arcMoveTo(rect, toDegrees(op.startRad));
        path.arcTo(rect, toDegrees(op.startRad), toDegrees(sweep));
        painter_.drawPath(path);
    }

    QPainter& painter_;
    QRectF box_;
    QPen pen_{Qt::black, 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin};
    Rgb current_{0, 0, 0};
};

// A part of the canvas, generous by two pixels, so that a pen rounding
// outwards is not lost.
PixelBox wantedBox(const QRect& part) {
    const QRectF w = QRectF(part).adjusted(-2, -2, 2, 2);
    return {static_cast<float>(w.left()), static_cast<float>(w.top()), static_cast<float>(w.right()),
            static_cast<float>(w.bottom())};
}

}  // namespace

void paintDrawOps(QPainter& painter, const std::vector<DrawOp>& ops, const QRect& clip) {
    OpPainter out(painter, QRectF(clip).adjusted(-2, -2, 2, 2));
    const PixelBox wanted = wantedBox(clip);
    for (const DrawOp& op : ops)
        if (meets(boundsOf(op), wanted)) out.paint(op);
}

void paintDrawOps(QPainter& painter, DrawingList& list, const QRect& clip, const std::vector<QRect>& parts) {
    if (parts.empty()) return;
    std::vector<PixelBox> wanted;
    QRegion region;
    for (const QRect& part : parts) {
        wanted.push_back(wantedBox(part));
        region += part;
    }
    if (parts.size() > 1 || parts.front() != clip) painter.setClipRegion(region);
    OpPainter out(painter, QRectF(clip).adjusted(-2, -2, 2, 2));
    const std::vector<DrawOp>& ops = list.ops();
    for (const std::size_t i : list.opsMeeting(wanted, wantedBox(clip))) out.paint(ops[i]);
}

}  // namespace arkivo
