/*
 * Sorts items by the grid cells their boxes overlap, in a compressed layout: build counts each
 * cell's items, turns the counts into start offsets, then fills one flat item array, so each
 * cell's items, and each row's run of cells, lie side by side. fitCells must run first, since it
 * sets the corner, cell size and grid dimensions that gridded and both queries read. Boxes that
 * gridded refuses, or every box when no grid is fitted, go to a list that each query returns
 * whole.
 */
#include "viewer/box_grid.h"

#include <algorithm>
#include <cmath>

namespace arkivo {

namespace {

// An item filling more cells than this is cheaper tested at every point.
constexpr double kMostCellsPerItem = 256;
// Far beyond any canvas: such a box would stretch the grid.
constexpr float kFarthest = 1 << 24;

// A NaN coordinate fails every comparison, so such a box is refused too.
bool finiteBox(const BoxGrid::Entry& e) {
    return e.left >= -kFarthest && e.top >= -kFarthest && e.right <= kFarthest && e.bottom <= kFarthest &&
           e.left <= e.right && e.top <= e.bottom;
}

}  // namespace

void BoxGrid::reset() {
    columns_ = rows_ = 0;
    starts_.clear();
    items_.clear();
    everywhere_.clear();
}

// The grid's corner and cell size from the finite boxes; no cells when none.
void BoxGrid::fitCells(const std::vector<Entry>& entries) {
    double minX = 0, minY = 0, maxX = 0, maxY = 0, sides = 0;
    std::size_t finite = 0;
    for (const Entry& e : entries) {
        if (!finiteBox(e)) continue;
        // The first finite box seeds the bounds, so the zero starting values never widen them.
        if (finite == 0) minX = e.left, minY = e.top, maxX = e.right, maxY = e.bottom;
        minX = std::min<double>(minX, e.left);
        minY = std::min<double>(minY, e.top);
        maxX = std::max<double>(maxX, e.right);
        maxY = std::max<double>(maxY, e.bottom);
        sides += (static_cast<double>(e.right) - e.left) + (static_cast<double>(e.bottom) - e.top);
        ++finite;
    }
    if (finite == 0) return;
    // About the size of a box: each box then fills a few cells. No more
    // cells than a few per item.
    const double width = maxX - minX + 1, height = maxY - minY + 1;
    const double most = 4.0 * static_cast<double>(finite) + 1024;
    // The mean half perimeter of the boxes, raised so cells stay at most a few per item. For boxes
    // (0,0,10,10) and (90,0,100,10): sides 40 over 2 boxes gives 10; width 101 and height 11 give
    // about 1.04 and 0.1, so the cell is 10, with 11 columns and 2 rows.
    cell_ = std::max({1.0, sides / (2.0 * static_cast<double>(finite)), std::sqrt(width * height / most),
                      std::max(width, height) / most});
    left_ = minX;
    top_ = minY;
    columns_ = static_cast<std::int64_t>(width / cell_) + 1;
    rows_ = static_cast<std::int64_t>(height / cell_) + 1;
}

bool BoxGrid::gridded(const Entry& e, Span& s) const {
    if (!finiteBox(e)) return false;
    // Each box's left and top are at least the grid's corner, so its first cells are never
    // negative; its last cells are clamped against rounding at the far edge.
    s = Span{static_cast<std::int64_t>((e.left - left_) / cell_), static_cast<std::int64_t>((e.top - top_) / cell_),
             std::min(columns_ - 1, static_cast<std::int64_t>((e.right - left_) / cell_)),
             std::min(rows_ - 1, static_cast<std::int64_t>((e.bottom - top_) / cell_))};
    return static_cast<double>(s.x1 - s.x0 + 1) * static_cast<double>(s.y1 - s.y0 + 1) <= kMostCellsPerItem;
}

void BoxGrid::build(const std::vector<Entry>& entries) {
    reset();
    fitCells(entries);
    if (columns_ == 0) {
        for (const Entry& e : entries) everywhere_.push_back(e.item);
        return;
    }
    // One slot beyond the cells, so starts_ ends with the total and cell c's items always run from
    // starts_[c] to starts_[c + 1].
    std::vector<std::size_t> counts(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
    Span s{};
    for (const Entry& e : entries) {
        if (!gridded(e, s)) continue;
        for (std::int64_t y = s.y0; y <= s.y1; ++y)
            for (std::int64_t x = s.x0; x <= s.x1; ++x) ++counts[static_cast<std::size_t>(y * columns_ + x)];
    }
    starts_.assign(counts.size(), 0);
    std::size_t total = 0;
    for (std::size_t c = 0; c < counts.size(); ++c) {
        starts_[c] = total;
        total += counts[c];
    }
    items_.resize(total);
    // Write positions per cell; entries are walked in their given order, so each cell's list keeps
    // ascending item order.
    std::vector<std::size_t> fill(starts_.begin(), starts_.end());
    for (const Entry& e : entries) {
        if (!gridded(e, s)) {
            everywhere_.push_back(e.item);
            continue;
        }
        for (std::int64_t y = s.y0; y <= s.y1; ++y)
            for (std::int64_t x = s.x0; x <= s.x1; ++x)
                items_[fill[static_cast<std::size_t>(y * columns_ + x)]++] = e.item;
    }
}

BoxGrid::Candidates BoxGrid::at(float x, float y) const {
    Candidates c{{}, everywhere_};
    if (columns_ == 0 || !std::isfinite(x) || !std::isfinite(y)) return c;
    // Floor rather than truncation, so points just left of or above the grid land at -1 and are
    // refused.
    const double gx = std::floor((x - left_) / cell_), gy = std::floor((y - top_) / cell_);
    if (gx < 0 || gy < 0 || gx >= static_cast<double>(columns_) || gy >= static_cast<double>(rows_)) return c;
    const auto cell = static_cast<std::size_t>(static_cast<std::int64_t>(gy) * columns_ + static_cast<std::int64_t>(gx));
    c.inCell = std::span<const std::uint32_t>(items_).subspan(starts_[cell], starts_[cell + 1] - starts_[cell]);
    return c;
}

void BoxGrid::collect(float left, float top, float right, float bottom, std::vector<std::uint32_t>& out) const {
    out.insert(out.end(), everywhere_.begin(), everywhere_.end());
    // An inverted box, or one with a NaN edge, fails this and gets only the everywhere list.
    if (columns_ == 0 || !(left <= right && top <= bottom)) return;
    // Clamped in double: a box far off the grid reaches no cell.
    const double x0 = std::max(0.0, std::floor((left - left_) / cell_));
    const double y0 = std::max(0.0, std::floor((top - top_) / cell_));
    const double x1 = std::min(static_cast<double>(columns_ - 1), std::floor((right - left_) / cell_));
    const double y1 = std::min(static_cast<double>(rows_ - 1), std::floor((bottom - top_) / cell_));
    if (!(x0 <= x1 && y0 <= y1)) return;
    for (auto y = static_cast<std::int64_t>(y0); y <= static_cast<std::int64_t>(y1); ++y) {
        const auto row = static_cast<std::size_t>(y * columns_);
        // Cells x0 to x1 of one row are adjacent in items_, so one copy takes them all; an item
        // covering several of them is appended once per cell.
        const std::size_t from = starts_[row + static_cast<std::size_t>(x0)];
        const std::size_t to = starts_[row + static_cast<std::size_t>(x1) + 1];
        out.insert(out.end(), items_.begin() + static_cast<std::ptrdiff_t>(from),
                   items_.begin() + static_cast<std::ptrdiff_t>(to));
    }
}

}  // namespace arkivo
