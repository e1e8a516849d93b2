// The viewer's working state: the table of both loaded drawings, the pixel
// positions of their last drawing, the loading state and the mapping.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "viewer/box_grid.h"

#include "model/workspace.h"

namespace arkivo {

inline constexpr int kViewCols = 17;
inline constexpr int kScreenCols = 8;

// Columns of a viewTable row.
namespace col {
inline constexpr int kFlag = 0;
inline constexpr int kKind = 1;
inline constexpr int kLayer = 2;
inline constexpr int kLinetype = 3;
inline constexpr int kColour = 4;
inline constexpr int kX1 = 5;
inline constexpr int kY1 = 6;
inline constexpr int kX2 = 7;
inline constexpr int kY2 = 8;
inline constexpr int kCx = 9;
inline constexpr int kCy = 10;
inline constexpr int kStartAngle = 11;  // radians
inline constexpr int kEndAngle = 12;
inline constexpr int kRadius = 13;
inline constexpr int kLength = 14;
inline constexpr int kIncline = 15;
// 1 for a row read from the backup file: such a row is never picked nor
// written back, whatever its colour number.
inline constexpr int kFromBackup = 16;
}  // namespace col

// Kinds of a row (column 1).
inline constexpr double kPointRow = 0;
inline constexpr double kSegmentRow = 1;
inline constexpr double kArcRow = 2;
inline constexpr double kCircleRow = 3;

// Colour numbers the loading gives.
inline constexpr std::int16_t kBackupColour = 1;     // red
inline constexpr std::int16_t kConvertedColour = 5;  // blue
inline constexpr double kNoColour = -1;              // an entity without group 62

using ViewRow = std::array<double, kViewCols>;
using ScreenRow = std::array<double, kScreenCols>;

// Columns of a ScreenRow: where the row was last drawn, in pixels.
namespace scr {
inline constexpr std::size_t kX1 = 1;  // a point, or the start of a segment or arc
inline constexpr std::size_t kY1 = 2;
inline constexpr std::size_t kX2 = 3;  // the end of a segment or arc
inline constexpr std::size_t kY2 = 4;
inline constexpr std::size_t kCx = 5;  // an arc's or circle's centre and radius
inline constexpr std::size_t kCy = 6;
inline constexpr std::size_t kRadius = 7;
}  // namespace scr

// The rows changed one at a time, in order, so that work over the whole
// table (drawing, re-marking, the pick's search) can be redone for those
// rows alone. A long run of changes counts as a change of everything.
class RowChanges {
public:
    static constexpr std::size_t kMostLogged = std::size_t{1} << 16;

    // Where the log stands: since() takes it later.
    std::uint64_t now() const { return next_; }
    void mark(std::int64_t i) {
        if (log_.size() >= kMostLogged) {
            everything();
            return;
        }
        log_.push_back(i);
        ++next_;
    }
    void everything() {
        log_.clear();
        wholeAt_ = logStart_ = ++next_;
    }
    // The rows changed after `at` (repeats possible, any may lie beyond the
    // rows in use); nothing when any row may have changed.
    std::optional<std::span<const std::int64_t>> since(std::uint64_t at) const {
        if (at < wholeAt_ || at > next_) return std::nullopt;
        return std::span<const std::int64_t>(log_).subspan(static_cast<std::size_t>(at - logStart_));
    }

private:
    std::vector<std::int64_t> log_;
    std::uint64_t logStart_ = 1;  // where log_[0] stands
    std::uint64_t next_ = 1;
    std::uint64_t wholeAt_ = 1;
};

// What the last pass over the rows drew: the screen positions it left hold
// for the rows unchanged since, as long as the mapping and the tables are
// the same.
struct DrawnPass {
    std::uint64_t tag = 0;  // 0: none
    // The whole table was drawn at this pass, or at a pass this one repeats.
    std::uint64_t wholeTag = 0;
    std::array<double, 4> mapping{};
    std::int64_t rowCount = 0;
    const ViewRow* rows = nullptr;
    const ScreenRow* screens = nullptr;
    std::uint64_t changesAt = 0;
    // Every row drawn gave one operation: operation i is row i.
    bool opPerRow = false;
};

// The rows a pick can hit, found by where they were drawn.
struct PickIndex {
    std::uint64_t wholeTag = 0;  // of the pass whose positions it holds; 0: none
    std::int64_t rowCount = 0;
    std::uint64_t changesAt = 0;
    BoxGrid grid;
};

// Where the last re-marking left every row blue or red.
struct RemarkState {
    std::uint64_t changesAt = 0;  // 0: never
    std::int64_t rowCount = 0;
    const ViewRow* rows = nullptr;
};

// The extents of rows 1 on, taken as a load writes each row: spares the
// load a pass over a table too large for the cache. Given up (inOrder false)
// when a row is rewritten or taken back.
struct ExtentsSoFar {
    bool inOrder = true;
    std::int64_t next = 0;  // the row expected next
    bool any = false;
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
};

struct ViewerState {
    // Made next to the conversions of the session, whose options it loads by.
    static std::unique_ptr<ViewerState> create(ConversionSession& session);

    explicit ViewerState(ConversionSession& s) : session(s) {}
    ViewerState(const ViewerState&) = delete;
    ViewerState& operator=(const ViewerState&) = delete;

    // The options a drawing is loaded by (LWPOLYLINE too, the table limit)
    // and the memory of the geometry routines the arc adjuster shares with
    // the conversions.
    ConversionSession& session;
    // The viewer's own reading: the vertices of the polyline being read and
    // the block references the entity being read stands in.
    PolylineReading reading;

    // Both tables grow with the drawings, row for row, from a first stretch
    // of cleared rows that always exists (the point row and the extents'
    // first row are read whatever was loaded).
    static constexpr std::size_t kFirstRows = 1024;
    std::vector<ViewRow> viewTable = std::vector<ViewRow>(kFirstRows);
    std::vector<ScreenRow> screenTable = std::vector<ScreenRow>(kFirstRows);
    std::int64_t rowCount = 0;

    std::int16_t loadColour = 0;
    ExtentsSoFar extentsSoFar;
    float extentW = 0;
    float extentH = 0;
    float originX = 0;
    float originY = 0;
    std::string correctedPath;
    // Never reset: the duplicate-vertex memory runs across polylines and files.
    float viewLastX = 0;
    float viewLastY = 0;

    // Mapping: the area the drawing is fitted into, and its scales.
    std::int16_t viewW = 0;
    std::int16_t viewH = 0;
    float viewScale = 0;
    float unitsPerPixel = 0;

    // Navigation: the last zoom's factor and centre ((0, 0): not zoomed),
    // the drag of a rectangle zoom (a start of 0 means none), and the margin
    // steps the coordinates hold.
    std::int16_t zoomFactor = 1;
    std::int16_t zoomCentreX = 0;
    std::int16_t zoomCentreY = 0;
    std::int16_t startX = 0;
    std::int16_t startY = 0;
    std::int16_t beforeX = 0;
    std::int16_t beforeY = 0;
    std::int16_t frameZoomArmed = 0;
    std::int16_t marginSteps = 0;

    // The arc adjuster: the picked arc (0 for none) and its radius before
    // the first slider change after the pick (0 until then).
    std::int64_t selectedRow = 0;
    float radiusBeforeSlider = 0;

    // Every row handed out for writing counts as changed.
    RowChanges changes;
    DrawnPass drawn;
    PickIndex pickIndex;
    RemarkState remarked;

    ViewRow& row(std::int64_t i) {
        changes.mark(i);
        return viewTable[static_cast<std::size_t>(i)];
    }
    const ViewRow& row(std::int64_t i) const { return viewTable[static_cast<std::size_t>(i)]; }
    ScreenRow& screen(std::int64_t i) {
        changes.mark(i);
        return screenTable[static_cast<std::size_t>(i)];
    }
    const ScreenRow& screen(std::int64_t i) const { return screenTable[static_cast<std::size_t>(i)]; }

    // Empties both tables back to their first stretch of rows.
    void clearTables() {
        viewTable.assign(kFirstRows, ViewRow{});
        screenTable.assign(kFirstRows, ScreenRow{});
        changes.everything();
    }
};

}  // namespace arkivo
