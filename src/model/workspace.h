// The one working state of a conversion: records, fixed tables, counters,
// conditions, run flags and the result records of the geometry routines.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/conditions.h"
#include "model/placement.h"
#include "model/shape.h"

namespace arkivo {

class Toolkit;

struct Vertex {
    double x = 0;
    double y = 0;
    double bulge = 0;
};

struct ArcGeom {
    double cx = 0;
    double cy = 0;
    double sa = 0;  // degrees
    double ea = 0;  // degrees, counter-clockwise from sa
    double ra = 0;
    double bulge = 0;
    double arcLen = 0;
};

inline constexpr std::int16_t kLineKind = 0;
inline constexpr std::int16_t kArcKind = 1;

struct Element {
    std::int16_t kind = kLineKind;
    double stX = 0;
    double stY = 0;
    double midX = 0;
    double midY = 0;
    double enX = 0;
    double enY = 0;
    ArcGeom arc;
    // The source segments it stands for: `segSpan` of them from `firstSeg`
    // on, wrapping round a closed polyline.
    std::int16_t firstSeg = 0;
    std::int16_t segSpan = 0;
};

// One straight segment of the chain being fitted.
struct Chord {
    double stX = 0;
    double stY = 0;
    double enX = 0;
    double enY = 0;
    double len = 0;
    double backBulge = 0;
    double foreBulge = 0;
    double bulge = 0;
};

// One entry of the point table of a run of elements: a point of the run, its
// distance value for choosing the middle point, and its position along the path.
struct RunPoint {
    double x = 0;
    double y = 0;
    double dist = 0;
    double pos = 0;
};

inline constexpr std::int16_t kCounterClockwise = 0;
inline constexpr std::int16_t kClockwise = 1;
inline constexpr std::int16_t kCollinear = -1;

struct ThreePointArc {
    double cx = 0;
    double cy = 0;
    double sa = 0;  // radians
    double ea = 0;  // radians
    double sweep = 0;
    double ra = 0;
    std::int16_t turn = 0;  // kCounterClockwise, kClockwise or kCollinear
    double bulge = 0;
};

struct TwoPointArc {
    double cx = 0;
    double cy = 0;
    double sa = 0;  // degrees
    double ea = 0;
};

struct ArcMidPoint {
    double x = 0;
    double y = 0;
};

struct BulgeArc {
    double cx = 0;
    double cy = 0;
    double sa = 0;  // degrees
    double ea = 0;
    double ra = 0;
    double midX = 0;
    double midY = 0;
};

inline constexpr int kVertexCapacity = 3001;   // indices 0..3000
inline constexpr int kElementCapacity = 5001;  // indices 0..5000
inline constexpr int kOutRowCapacity = 5001;
inline constexpr int kOutCells = 18;
inline constexpr int kMaxVertices = 3000;
inline constexpr int kMaxElements = 3000;
inline constexpr int kMaxOutRows = 5000;
inline constexpr int kRunPointCapacity = 3 * kElementCapacity;  // three points an element

using OutRow = std::array<std::string, kOutCells>;

struct Workspace {
    // Allocated once at full capacity; the tables are too large for the stack.
    static std::unique_ptr<Workspace> create(Toolkit& toolkit);

    explicit Workspace(Toolkit& tk) : toolkit(tk) {}
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    Toolkit& toolkit;

    std::array<Vertex, kVertexCapacity> vertexList{};
    std::int16_t vertexCount = 0;

    std::array<Chord, kVertexCapacity> chordList{};
    std::array<Element, kElementCapacity> segList{};
    std::int16_t segCount = 0;  // shared by chordList and segList

    std::array<Element, kElementCapacity> mergedList{};
    std::int16_t mergedCount = 0;

    std::array<Element, kElementCapacity> finalList{};
    std::int16_t finalCount = 0;

    std::array<OutRow, kOutRowCapacity> outLines{};
    std::int16_t outCount = 0;

    // What the last polyline was written as, and how many of its elements
    // the shape guard wrote as their stretch of source instead.
    std::vector<OutputPiece> polylineOutput;
    int guardReplaced = 0;

    // The point table of the run being merged into one arc, rebuilt for each
    // run rather than allocated afresh.
    std::array<RunPoint, kRunPointCapacity> runPoints{};

    Conditions conditions;

    // Run flags.
    std::int16_t samePointFlag = 0;
    std::int16_t polyFlags = 0;
    // LWPOLYLINE entities are smoothed too (an option, off by default).
    bool lwpolylineToo = false;
    // "最大偏差" in mm, 0 for off: an output element that strays farther from
    // the stretch of the polyline it replaces is written as that stretch.
    double maxDeviation = 0;
    // The drawing ended inside a polyline, neither by its SEQEND nor by an
    // ENDSEC: a cut file, whose conversion would lose that polyline.
    bool sourceCut = false;

    // The block references the entity being read stands in, outermost first;
    // empty for an entity of the ENTITIES section.
    Placements placements;
    // Cells placed plus block entities visited in this pass, and whether
    // that went past the bound that keeps a hostile drawing from running long.
    long referenceWork = 0;
    // Block references of the ENTITIES section met in this pass.
    long referencesMet = 0;
    bool tooManyReferences = false;
    // A vertex of the polyline being read had a non-zero bulge.
    bool polylineCurved = false;
    // The polyline just read was left out: its block reference would have
    // made ellipses of its arcs.
    bool polylineLeftOut = false;

    // Polyline reader state that outlives one polyline.
    std::int16_t seqEndSeen = 0;
    std::int16_t bulgeCount = 0;
    double lastX = 0;
    double lastY = 0;

    // Result records, overwritten by every call of their routine.
    ThreePointArc threePointArc;
    TwoPointArc twoPointArc;
    ArcMidPoint arcMidPoint;
    BulgeArc bulgeArc;

    // Clearing zeroes every entry below `upTo` (default: the whole table).
    // Callers that know how far a table was written pass that bound, so that
    // a drawing of many small polylines does not wipe megabytes per polyline.
    void clearVertexList(int upTo = kVertexCapacity);
    void clearMergedList(int upTo = kElementCapacity);
    void clearFinalList(int upTo = kElementCapacity);
    void clearOutLines(int upTo = kOutRowCapacity);
    // Clears every row written since the table was last cleared: rows are
    // written from the top, so those below outCount and any beyond it up to
    // the first clear row. A run clears this way before each attempt, which
    // costs a small drawing no pass over the whole table.
    void clearWrittenOutLines();
};

}  // namespace arkivo
