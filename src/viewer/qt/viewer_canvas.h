// The canvas `Picture2`: a white picture area inside the viewport that may be
// far larger than it. What has been drawn is kept as a list of operations and
// painted for the exposed part only; the pixels of the visible part are
// cached, so an expose or the drag rectangle over them costs no replay.
#pragma once

#include <QImage>
#include <QLineF>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

#include "viewer/canvas.h"
#include "viewer/drawing_list.h"

namespace arkivo {

class ViewerCanvas : public QWidget, public Canvas {
    Q_OBJECT
public:
    explicit ViewerCanvas(QWidget* viewport);

    void clear() override;
    void setPixel(float x, float y, Rgb colour) override;
    void line(float x1, float y1, float x2, float y2, Rgb colour) override;
    void circle(float cx, float cy, float r, Rgb colour) override;
    void arc(float cx, float cy, float r, double startRad, double endRad, Rgb colour) override;
    void beginPass() override;
    void endPass() override;
    void tagPass(std::uint64_t tag) override { list_.tagPass(tag); }
    bool resumePass(std::uint64_t tag, std::size_t ops) override;
    void redrawAt(std::size_t op) override { list_.redrawAt(op); }

    const DrawingList& drawing() const { return list_; }

    // The four lines of the drag rectangle, drawn over the picture.
    void setBandLine(int index, const QLineF& line);
    void setBandVisible(bool visible);
    void hideBand();

    // How often the whole list has been painted into the cache, and how
    // often only the part of it where the picture changed.
    int replays() const { return replays_; }
    int partialRepaints() const { return partialRepaints_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect visiblePart() const;
    void listChanged();
    QRegion bandRegion() const;
    void repaintCache(const QRect& visible, const std::vector<PixelBox>& boxes);

    DrawingList list_;
    std::uint64_t shownRevision_ = 0;
    bool clearPending_ = false;
    bool inPass_ = false;
    QImage cache_;
    QRect cacheRect_;
    std::uint64_t cacheRevision_ = 0;
    bool cacheValid_ = false;
    int replays_ = 0;
    int partialRepaints_ = 0;
    std::array<QLineF, 4> band_{};
    bool bandVisible_ = false;
};

}  // namespace arkivo
