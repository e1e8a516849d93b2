// Items with boxes on the canvas, sorted by the cells of a grid: which items
// a pixel may lie in, found without looking at the others.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace arkivo {

class BoxGrid {
public:
    struct Entry {
        std::uint32_t item;
        float left, top, right, bottom;
    };
    // The items offered for a point, each list in ascending order.
    struct Candidates {
        std::span<const std::uint32_t> inCell;
        std::span<const std::uint32_t> everywhere;
    };

    // `entries` in ascending order of item. A box that is not finite, lies
    // far beyond any canvas or would fill too many cells is offered for
    // every point.
    void build(const std::vector<Entry>& entries);
    void reset();

    // Every item whose box holds (x, y) is among these.
    Candidates at(float x, float y) const;

    // Appends every item whose box meets the box from (left, top) to
    // (right, bottom), some of them more than once, with others.
    void collect(float left, float top, float right, float bottom, std::vector<std::uint32_t>& out) const;

private:
    struct Span {
        std::int64_t x0, y0, x1, y1;
    };
    void fitCells(const std::vector<Entry>& entries);
    // The cells an entry fills; false for one offered everywhere.
    bool gridded(const Entry& e, Span& s) const;

    double left_ = 0, top_ = 0, cell_ = 1;
    std::int64_t columns_ = 0, rows_ = 0;
    std::vector<std::size_t> starts_;  // per cell, into items_; one more at the end
    std::vector<std::uint32_t> items_;
    std::vector<std::uint32_t> everywhere_;
};

}  // namespace arkivo
