// The viewer's working state: the table of both loaded drawings, the pixel
// positions of their last drawing, the loading state and the mapping.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

struct ViewerState {
    // Made next to the workspace whose vertex table the polyline reader shares.
    static std::unique_ptr<ViewerState> create(Workspace& ws);

    explicit ViewerState(Workspace& w) : ws(w) {}
    ViewerState(const ViewerState&) = delete;
    ViewerState& operator=(const ViewerState&) = delete;

    Workspace& ws;

    // Both tables grow with the drawings, row for row, from a first stretch
    // of cleared rows that always exists (the point row and the extents'
    // first row are read whatever was loaded).
    static constexpr std::size_t kFirstRows = 1024;
    std::vector<ViewRow> viewTable = std::vector<ViewRow>(kFirstRows);
    std::vector<ScreenRow> screenTable = std::vector<ScreenRow>(kFirstRows);
    std::int64_t rowCount = 0;

    std::int16_t loadColour = 0;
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
    std::int16_t siteiBai = 1;
    std::int16_t grcenterX = 0;
    std::int16_t grcenterY = 0;
    std::int16_t startX = 0;
    std::int16_t startY = 0;
    std::int16_t beforeX = 0;
    std::int16_t beforeY = 0;
    std::int16_t frameZoomArmed = 0;
    std::int16_t marginSteps = 0;

    // The arc adjuster: the picked arc (0 for none) and its radius before
    // the first slider change after the pick (0 until then).
    std::int64_t selectedRow = 0;
    float beforeR = 0;

    ViewRow& row(std::int64_t i) { return viewTable[static_cast<std::size_t>(i)]; }
    const ViewRow& row(std::int64_t i) const { return viewTable[static_cast<std::size_t>(i)]; }
    ScreenRow& screen(std::int64_t i) { return screenTable[static_cast<std::size_t>(i)]; }
    const ScreenRow& screen(std::int64_t i) const { return screenTable[static_cast<std::size_t>(i)]; }

    // Empties both tables back to their first stretch of rows.
    void clearTables() {
        viewTable.assign(kFirstRows, ViewRow{});
        screenTable.assign(kFirstRows, ScreenRow{});
    }
};

}  // namespace arkivo
