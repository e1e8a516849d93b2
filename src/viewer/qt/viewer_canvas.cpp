#include "viewer/qt/viewer_canvas.h"

#include <QPaintEvent>
#include <QPainter>

#include "viewer/qt/canvas_painting.h"

namespace arkivo {

ViewerCanvas::ViewerCanvas(QWidget* viewport) : QWidget(viewport) {
    setObjectName(QStringLiteral("Picture2"));
    // Every pixel comes from the cache: nothing underneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    shownRevision_ = list_.revision();
}

QRect ViewerCanvas::visiblePart() const {
    const QWidget* viewport = parentWidget();
    if (!viewport) return rect();
    return QRect(-pos(), viewport->size()).intersected(rect());
}

void ViewerCanvas::listChanged() {
    if (list_.revision() == shownRevision_) return;
    shownRevision_ = list_.revision();
    update(visiblePart());
}

void ViewerCanvas::clear() {
    list_.clear();
    listChanged();
}

void ViewerCanvas::setPixel(float x, float y, Rgb colour) {
    list_.setPixel(x, y, colour);
    listChanged();
}

void ViewerCanvas::line(float x1, float y1, float x2, float y2, Rgb colour) {
    list_.line(x1, y1, x2, y2, colour);
    listChanged();
}

void ViewerCanvas::circle(float cx, float cy, float r, Rgb colour) {
    list_.circle(cx, cy, r, colour);
    listChanged();
}

void ViewerCanvas::arc(float cx, float cy, float r, double startRad, double endRad, Rgb colour) {
    list_.arc(cx, cy, r, startRad, endRad, colour);
    listChanged();
}

void ViewerCanvas::beginPass() { list_.beginPass(); }

void ViewerCanvas::endPass() {
    list_.endPass();
    listChanged();
}

QRegion ViewerCanvas::bandRegion() const {
    // The edges only: the inside of a large rectangle needs no repainting.
    QRegion region;
    for (const QLineF& l : band_)
        region += QRectF(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1).toAlignedRect();
    return region;
}

void ViewerCanvas::setBandLine(int index, const QLineF& line) {
    if (index < 0 || index >= static_cast<int>(band_.size())) return;
    const QLineF before = band_[static_cast<std::size_t>(index)];
    if (before == line) return;
    band_[static_cast<std::size_t>(index)] = line;
    if (bandVisible_) {
        const auto edge = [](const QLineF& l) {
            return QRectF(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1).toAlignedRect();
        };
        update(QRegion(edge(before)) + edge(line));
    }
}

void ViewerCanvas::setBandVisible(bool visible) {
    if (visible == bandVisible_) return;
    bandVisible_ = visible;
    update(bandRegion());
}

void ViewerCanvas::hideBand() {
    const QRegion before = bandRegion();
    band_.fill(QLineF());
    const bool wasVisible = bandVisible_;
    bandVisible_ = false;
    if (wasVisible) update(before);
}

void ViewerCanvas::paintEvent(QPaintEvent* event) {
    const QRect visible = visiblePart();
    if (visible.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    const bool sameView = cacheValid_ && cacheRect_ == visible && cache_.devicePixelRatio() == ratio;
    if (!sameView || cacheRevision_ != list_.revision()) {
        const auto changed = sameView ? list_.changedSince(cacheRevision_) : std::nullopt;
        if (changed) {
            repaintCache(visible, *changed);
        } else {
            const QSize pixels = (QSizeF(visible.size()) * ratio).toSize();
            if (cache_.size() != pixels) cache_ = QImage(pixels, QImage::Format_RGB32);
            cache_.setDevicePixelRatio(ratio);
            cache_.fill(Qt::white);
            QPainter cachePainter(&cache_);
            cachePainter.translate(-visible.topLeft());
            paintDrawOps(cachePainter, list_.ops(), visible);
            ++replays_;
        }
        cacheRect_ = visible;
        cacheRevision_ = list_.revision();
        cacheValid_ = true;
    }

    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(visible.topLeft(), cache_);
    if (bandVisible_) {
        painter.setPen(QPen(Qt::black, 1));
        for (const QLineF& l : band_) painter.drawLine(l);
    }
}

void ViewerCanvas::repaintCache(const QRect& visible, const std::vector<PixelBox>& boxes) {
    // Each op is tested against every part: past a few parts, one rectangle
    // around them all costs less.
    constexpr std::size_t kMostParts = 8;
    std::vector<QRect> parts;
    QRectF around;
    for (const PixelBox& b : boxes) {
        const QRectF r = QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom)).normalized();
        around |= r;
        const QRect part = r.toAlignedRect().intersected(visible);
        if (!part.isEmpty()) parts.push_back(part);
    }
    if (parts.empty()) return;
    if (parts.size() > kMostParts) parts = {around.toAlignedRect().intersected(visible)};
    QPainter cachePainter(&cache_);
    cachePainter.translate(-visible.topLeft());
    for (const QRect& part : parts) cachePainter.fillRect(part, Qt::white);
    paintDrawOps(cachePainter, list_.ops(), visible, parts);
    ++partialRepaints_;
}

}  // namespace arkivo
