// What has been drawn on the canvas since it was last cleared, kept as a list
// of operations in drawing order, so that any part of the canvas can be
// painted again at any time without a bitmap of the canvas's size.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "viewer/box_grid.h"
#include "viewer/canvas.h"
#include "viewer/draw_op.h"

namespace arkivo {

class DrawingList : public Canvas {
public:
    // How far a change may be repaired by repainting boxes of the canvas.
    // More changed operations than this are repainted as a whole.
    static constexpr std::size_t kMostChangedOps = 256;

    void clear() override;
    void setPixel(float x, float y, Rgb colour) override;
    void line(float x1, float y1, float x2, float y2, Rgb colour) override;
    void circle(float cx, float cy, float r, Rgb colour) override;
    void arc(float cx, float cy, float r, double startRad, double endRad, Rgb colour) override;
    void beginPass() override;
    void endPass() override;
    void tagPass(std::uint64_t tag) override;
    bool resumePass(std::uint64_t tag, std::size_t ops) override;
    void redrawAt(std::size_t op) override;

    const std::vector<DrawOp>& ops() const { return ops_; }

    // Changes whenever the picture may have changed; a pass that repeated
    // the one before it leaves it as it was.
    std::uint64_t revision() const { return revision_; }

    // The parts of the canvas whose pixels may differ between the picture at
    // `revision` and the picture now; nothing when the whole may differ. A
    // clear followed by a pass that draws the rows as before, or with a few
    // of them changed, so changes only where those few lie.
    std::optional<std::vector<PixelBox>> changedSince(std::uint64_t revision) const;

    // The operations, in drawing order, that may touch any of `boxes`, which
    // lie within `within` (the part of the canvas shown). Found through an
    // index over the boxes of the operations that meet `within`, made here
    // for another `within` or when the list has changed too much since.
    std::vector<std::size_t> opsMeeting(const std::vector<PixelBox>& boxes, const PixelBox& within);

private:
    void add(const DrawOp& op);
    void changed(bool everything);
    // The pieces of the canvas `op` may touch, as changed at this revision.
    void logCover(const DrawOp& op);
    void compareWithShelf();
    void endResumedPass();
    void makeIndex(const PixelBox& within);
    void shelfTaken(const std::vector<std::size_t>& differing);
    void unindexed(std::size_t op);

    // Past this many operations replaced or added since the index was made,
    // making it anew costs less than testing them all at every repaint.
    static constexpr std::size_t kMostUnindexed = 4096;
    bool settleCleared(std::uint64_t clearedAt);

    std::vector<DrawOp> ops_;
    std::uint64_t revision_ = 0;
    bool inPass_ = false;
    std::size_t passStart_ = 0;
    // The last kept pass, as long as nothing has been drawn after it.
    bool lastPassAtEnd_ = false;
    std::size_t lastPassStart_ = 0;
    std::uint64_t lastPassTag_ = 0;

    // A resumed pass: its length, the operation the next drawing replaces,
    // and each operation replaced with what it was before.
    bool resumed_ = false;
    std::size_t resumedLength_ = 0;
    std::size_t replacing_ = SIZE_MAX;
    std::vector<std::pair<std::size_t, DrawOp>> replaced_;

    // What the last clear took away, while nothing but a pass has been drawn
    // since: the pass drawn next is compared with the pass it held.
    std::vector<DrawOp> shelf_;
    bool shelved_ = false;
    bool shelfPassAtEnd_ = false;
    std::size_t shelfPassStart_ = 0;
    std::uint64_t shelfPassTag_ = 0;

    // The boxes of each change of revision since `changesFrom_`, or a change
    // of the whole canvas (a clear, a long pass).
    struct Change {
        std::uint64_t revision;
        PixelBox box;
        bool whole;
    };
    std::vector<Change> changes_;
    std::uint64_t changesFrom_ = 0;
    // Revisions that only a clear made, whose picture a pass then took back:
    // a picture at one of them is repainted as a whole.
    std::vector<std::uint64_t> passing_;

    // Which list the index holds the boxes of (operations or shelf; they
    // trade places at a clear and a resumed pass), how many of its first
    // operations, and which of those were replaced since.
    enum class Indexed : std::uint8_t { Nothing, Ops, Shelf };
    Indexed indexed_ = Indexed::Nothing;
    std::size_t indexedCount_ = 0;
    PixelBox indexedWithin_{};
    std::vector<std::size_t> replacedSinceIndex_;
    BoxGrid index_;
};

}  // namespace arkivo
