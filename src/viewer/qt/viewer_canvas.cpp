/*
 * Keeps the pixels of the canvas's visible part in an image and repaints as little of it as the
 * drawing list allows. Each drawing call records into the list and, outside a pass, calls
 * listChanged. listChanged asks the list for the boxes changed since the revision last shown, then
 * schedules a repaint of just those parts, or of the whole visible part when the list cannot say
 * which changed. paintEvent brings the cache up to the list's revision, either by repainting the
 * changed parts or by replaying the whole list, and copies only the exposed rectangles onto the
 * widget, with the drag rectangle drawn on top. shownRevision_ tracks what repaints were asked
 * for; cacheRevision_ tracks what the cache holds.
 */
#include "viewer/qt/viewer_canvas.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <tuple>

#include "viewer/qt/canvas_painting.h"

namespace arkivo {

namespace {

// The parts of the visible rectangle the boxes cover. Past many parts, one
// rectangle around them all costs less.
std::vector<QRect> partsOf(const std::vector<PixelBox>& boxes, const QRect& visible) {
    // Past this many distinct parts, the list gives way to one rectangle around every box, clipped
    // to the visible part.
    constexpr std::size_t kMostParts = 1024;
    std::vector<QRect> parts;
    QRectF around;
    for (const PixelBox& b : boxes) {
        // normalized lets a box whose right lies left of its left still cover its pixels; around
        // grows by every box, even those outside the visible part.
        const QRectF r = QRectF(QPointF(b.left, b.top), QPointF(b.right, b.bottom)).normalized();
        around |= r;
        // toAlignedRect rounds outward to whole pixels, so a box from 2.5 to 4.2 covers pixels 2
        // to 4; parts wholly outside the visible part are dropped here.
        const QRect part = r.toAlignedRect().intersected(visible);
        if (!part.isEmpty()) parts.push_back(part);
    }
    // An operation changed in colour only gives the same parts twice.
    std::sort(parts.begin(), parts.end(), [](const QRect& a, const QRect& b) {
        return std::tuple(a.top(), a.left(), a.bottom(), a.right()) < std::tuple(b.top(), b.left(), b.bottom(), b.right());
    });
    // unique removes only neighbouring repeats, hence the sort before it; parts that overlap but
    // differ are all kept.
    parts.erase(std::unique(parts.begin(), parts.end()), parts.end());
    // With 1025 parts or more the result is a single rectangle, which may cover pixels none of the
    // boxes touch.
    if (parts.size() > kMostParts) parts = {around.toAlignedRect().intersected(visible)};
    return parts;
}

}  // namespace

ViewerCanvas::ViewerCanvas(QWidget* viewport) : QWidget(viewport) {
    setObjectName(QStringLiteral("Picture2"));
    // Every pixel comes from the cache: nothing underneath needs painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Starting at the list's current revision means the first listChanged reacts only to changes
    // made after construction.
    shownRevision_ = list_.revision();
}

// pos() is 0 or negative when scrolled, so -pos() is the canvas point at the viewport's top-left:
// at pos (-100, -40) in a 300×200 viewport the visible part is (100, 40, 300, 200), cut to the
// canvas's own rect.
QRect ViewerCanvas::visiblePart() const {
    const QWidget* viewport = parentWidget();
    if (!viewport) return rect();
    return QRect(-pos(), viewport->size()).intersected(rect());
}

void ViewerCanvas::listChanged() {
    // Nothing new since the last scheduled repaint: nothing to ask for.
    if (list_.revision() == shownRevision_) return;
    // The list is asked before shownRevision_ moves on; no answer means it cannot tell which boxes
    // changed.
    const auto boxes = list_.changedSince(shownRevision_);
    const QRect visible = visiblePart();
    shownRevision_ = list_.revision();
    if (!boxes) {
        update(visible);
        return;
    }
    QRegion region;
    // The parts are already cut to the visible part, so a change wholly off screen asks for no
    // repaint.
    for (const QRect& part : partsOf(*boxes, visible)) region += part;
    if (!region.isEmpty()) update(region);
}

void ViewerCanvas::clear() {
    list_.clear();
    inPass_ = false;
    // The rows drawn next may give back the picture but for a few boxes: the
    // repaint waits for them, or for the events after this one.
    if (clearPending_) return;
    // Several clears before the event loop runs share one queued listChanged.
    clearPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The flag drops before listChanged, so a clear made after this point queues a call of
            // its own.
            clearPending_ = false;
            listChanged();
        },
        Qt::QueuedConnection);
}

void ViewerCanvas::setPixel(float x, float y, Rgb colour) {
    list_.setPixel(x, y, colour);
    // Within a pass the list records no change until the pass ends.
    if (!inPass_) listChanged();
}

void ViewerCanvas::line(float x1, float y1, float x2, float y2, Rgb colour) {
    list_.line(x1, y1, x2, y2, colour);
    if (!inPass_) listChanged();
}

void ViewerCanvas::circle(float cx, float cy, float r, Rgb colour) {
    list_.circle(cx, cy, r, colour);
    if (!inPass_) listChanged();
}

void ViewerCanvas::arc(float cx, float cy, float r, double startRad, double endRad, Rgb colour) {
    list_.arc(cx, cy, r, startRad, endRad, colour);
    if (!inPass_) listChanged();
}

bool ViewerCanvas::resumePass(std::uint64_t tag, std::size_t ops) {
    // inPass_ follows the list's answer: when it refuses to resume, each drawing call that follows
    // reports its change at once.
    inPass_ = list_.resumePass(tag, ops);
    return inPass_;
}

void ViewerCanvas::beginPass() {
    list_.beginPass();
    inPass_ = true;
}

void ViewerCanvas::endPass() {
    list_.endPass();
    inPass_ = false;
    // Called after the list has ended the pass, so the pass's changes are visible to changedSince.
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
    // An unchanged line asks for no repaint; while the band is hidden, a changed line is stored
    // without one.
    if (before == line) return;
    band_[static_cast<std::size_t>(index)] = line;
    if (bandVisible_) {
        const auto edge = [](const QLineF& l) {
            return QRectF(l.p1(), l.p2()).normalized().adjusted(-1, -1, 1, 1).toAlignedRect();
        };
        // The old line's pixels are repainted too, so the cached picture replaces it.
        update(QRegion(edge(before)) + edge(line));
    }
}

void ViewerCanvas::setBandVisible(bool visible) {
    if (visible == bandVisible_) return;
    bandVisible_ = visible;
    update(bandRegion());
}

void ViewerCanvas::hideBand() {
    // Taken before the lines are reset, since afterwards the region would lie around the origin
    // only.
    const QRegion before = bandRegion();
    band_.fill(QLineF());
    const bool wasVisible = bandVisible_;
    bandVisible_ = false;
    if (wasVisible) update(before);
}

void ViewerCanvas::paintEvent(QPaintEvent* event) {
    const QRect visible = visiblePart();
    // A canvas scrolled wholly out of view paints nothing and leaves the cache as it is.
    if (visible.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    // Patching needs the cache to cover the same visible rectangle at the same device pixel ratio;
    // after a scroll, resize or ratio change the whole list is replayed.
    const bool sameView = cacheValid_ && cacheRect_ == visible && cache_.devicePixelRatio() == ratio;
    if (!sameView || cacheRevision_ != list_.revision()) {
        const auto changed = sameView ? list_.changedSince(cacheRevision_) : std::nullopt;
        if (changed) {
            repaintCache(visible, *changed);
        } else {
            // The cache holds device pixels: a 400×300 visible part at ratio 1.5 needs a 600×450
            // image; a new image is made only when that size changes.
            const QSize pixels = (QSizeF(visible.size()) * ratio).toSize();
            if (cache_.size() != pixels) cache_ = QImage(pixels, QImage::Format_RGB32);
            cache_.setDevicePixelRatio(ratio);
            cache_.fill(Qt::white);
            QPainter cachePainter(&cache_);
            // The translation lets operations be drawn in canvas coordinates.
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
    // Only the parts asked for are copied: a pick changes a few pixels of a
    // large view.
    for (const QRect& r : event->region()) {
        const QRect part = r.intersected(visible);
        if (part.isEmpty()) continue;
        // The source is in the cache's device pixels: with visible at (100, 40), ratio 2 and part
        // (150, 60, 10, 10), the source is (100, 40, 20, 20).
        const QRectF source(QPointF(part.topLeft() - visible.topLeft()) * ratio, QSizeF(part.size()) * ratio);
        painter.drawImage(QRectF(part), cache_, source);
    }
    // The band goes onto the widget only, never into the cache, so moving it needs no replay; the
    // clip keeps it inside the exposed region.
    if (bandVisible_) {
        painter.setPen(QPen(Qt::black, 1));
        for (const QLineF& l : band_) painter.drawLine(l);
    }
}

// Each changed part is filled white, then the operations the list's index offers for it are drawn,
// shaped as for the whole visible part so the pixels match a full replay.
void ViewerCanvas::repaintCache(const QRect& visible, const std::vector<PixelBox>& boxes) {
    const std::vector<QRect> parts = partsOf(boxes, visible);
    // With no part on screen the cache is left unchanged, and paintEvent still counts it as up to
    // date.
    if (parts.empty()) return;
    QPainter cachePainter(&cache_);
    cachePainter.translate(-visible.topLeft());
    for (const QRect& part : parts) cachePainter.fillRect(part, Qt::white);
    paintDrawOps(cachePainter, list_, visible, parts);
    ++partialRepaints_;
}

}  // namespace arkivo
