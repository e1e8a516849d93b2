// The working state of a conversion: the reader's polyline, the smoothing's
// tables, the conditions, the run's options and the primitives' memory.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/conditions.h"
#include "model/length_units.h"
#include "model/placement.h"
#include "model/shape.h"

namespace arkivo {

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
    std::int64_t firstSeg = 0;
    std::int64_t segSpan = 0;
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

// What the geometry primitives remember and meet. The three-point circle
// keeps what it cannot work out from its last result, and so does the arc mid
// point, as long as the program runs; the faults are counted for the app:
// coincident points of a three-point circle (the run retries with a shorter
// target) and every angle asked between equal points, each one shown as
// "角度を計算する点が同一です。".
struct Primitives {
    ThreePointArc lastCircle;
    ArcMidPoint lastMidPoint;
    bool coincidentPoints = false;
    long samePointAngles = 0;
};

// The options a conversion is made with: taken as a value when it starts,
// so that nothing one run changes or leaves behind reaches the next.
struct ConversionOptions {
    // LWPOLYLINE entities are smoothed too.
    bool lwpolylineToo = false;
    // The output keeps the rest of the source drawing: only the polylines
    // change, in their places.
    bool keepDrawing = false;
    // "最大偏差" in mm, 0 for off.
    double maxDeviation = 0;
    // The unit the drawing's lengths are taken in for one run, whatever it
    // declares: a code of its header's table, 0 for none (drawing units
    // read as mm); nullopt follows the declaration.
    std::optional<int> units;
    // "最少要素で近似する", with a maximum deviation above 0.
    bool fewest = false;
    // "スプラインと楕円も変換する", with a maximum deviation above 0.
    bool curves = false;
    // "経路をポリラインで書く": each converted path is written as one polyline.
    bool asPolylines = false;
    // The most entries a table may hold before the drawing is refused as too
    // large; tests set a small one.
    std::int64_t tableLimit = std::numeric_limits<std::int64_t>::max() / 4;
};

// What outlives one conversion: the options the user chose, and the
// primitives' remembered results. The three-point circle and the arc mid
// point answer a degenerate call with their last result, and that result may
// come from the run before or from the viewer's arc adjuster: the documented
// conversion gives the bytes it gives only with that memory kept for as long
// as the program runs.
struct ConversionSession {
    ConversionOptions options;
    Primitives primitives;
};

// Output rows held as the text they become: one row per entity, its lines
// each ended with CR LF, empty cells left out. Written once and read once, a
// row costs no more memory than its bytes in the output file.
class OutputRows {
public:
    std::int64_t size() const { return static_cast<std::int64_t>(ends_.size()); }
    void clear();
    // Appends a row of the given cells; an empty cell is no line.
    void add(std::initializer_list<std::string_view> cells);
    // Every row, as written into the ENTITIES section.
    std::string_view text() const { return text_; }
    // The lines of row `r`, without their line ends.
    std::vector<std::string_view> cells(std::int64_t r) const;

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

// Refuses a drawing whose tables would pass `limit` entries (or the memory
// there is): the app says "図面が大きすぎます。". Thrown by the readers and
// the row builders, caught where a run or a loading starts.
struct DrawingTooLarge {};

// Entry `i` of a table that grows with the drawing: every entry up to it
// exists and new ones read as cleared.
template <typename T>
T& grownTo(std::vector<T>& table, std::int64_t i) {
    const auto need = static_cast<std::size_t>(i) + 1;
    if (table.size() < need) table.resize(std::max(need, table.size() * 2));
    return table[static_cast<std::size_t>(i)];
}

// The reader's state of the polyline being read: its vertices, what its
// group 70 and plane make of it, the vertex before, and the block references
// the entity being read stands in. The converter and the viewer each own one.
struct PolylineReading {
    PolylineReading() = default;
    PolylineReading(const PolylineReading&) = delete;
    PolylineReading& operator=(const PolylineReading&) = delete;

    // Grows with the polyline; entries past vertexCount read as cleared.
    std::vector<Vertex> vertexList;
    std::int64_t vertexCount = 0;

    // The most entries a table may hold before the drawing is refused as too
    // large; tests set a small one.
    std::int64_t tableLimit = std::numeric_limits<std::int64_t>::max() / 4;

    // 1 for a closed polyline (bit 1 of its group 70), else 0: the other
    // bits (linetype generation, curve and spline fit) do not open or close it.
    std::int16_t polyFlags = 0;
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
    // The block met inside itself, which refuses the drawing; empty when none.
    std::string referenceCycle;
    // A vertex of the polyline being read had a non-zero bulge.
    bool polylineCurved = false;
    // The polyline just read was left out: its block reference would have
    // made ellipses of its arcs, it is a mesh, or it lies in a tilted plane.
    bool polylineLeftOut = false;
    // The polyline being read is a path in the drawing plane (no mesh, not
    // tilted), and whether it is seen from below: its x and bulges flip.
    bool polylineIsPath = true;
    bool polylineMirrored = false;

    // Reader state that outlives one polyline.
    bool seqEndRead = false;
    std::int16_t bulgeCount = 0;
    double lastX = 0;
    double lastY = 0;

    // Counts one more entry of a table, refusing the drawing past tableLimit.
    void checkCount(std::int64_t count) const {
        if (count > tableLimit) throw DrawingTooLarge{};
    }

    // Clearing zeroes every entry below `upTo` (default: the whole table).
    // Callers that know how far a table was written pass that bound, so that
    // a drawing of many small polylines does not wipe megabytes per polyline.
    void clearVertexList(std::int64_t upTo = std::numeric_limits<std::int64_t>::max());
    // Clears every vertex written since the last polyline, and whether one
    // had a bulge.
    void clearVertices();
    // Leaves the polyline state as a fresh reader has it, ready for the next
    // polyline; the block references and the pass's counts stay.
    void endPolyline();
};

// The tables the smoothing fills for one polyline. A stage may read an entry
// past a counter and expects it cleared: the smoothing clears what the
// polyline before wrote when it starts on the next.
struct SmoothingTables {
    SmoothingTables() = default;
    SmoothingTables(const SmoothingTables&) = delete;
    SmoothingTables& operator=(const SmoothingTables&) = delete;

    std::vector<Chord> chordList;
    std::vector<Element> segList;
    std::int64_t segCount = 0;  // shared by chordList and segList

    std::vector<Element> mergedList;
    std::int64_t mergedCount = 0;

    std::vector<Element> finalList;
    std::int64_t finalCount = 0;

    // What the last polyline was written as, and how many of its elements
    // the shape guard fitted again from their stretch of source (each noted).
    std::vector<OutputPiece> polylineOutput;
    int guardReplaced = 0;
    std::vector<RefitNote> polylineRefits;

    // The point table of the run being merged into one arc, rebuilt for each
    // run rather than allocated afresh.
    std::vector<RunPoint> runPoints;

    // Room in every table for a polyline of `vertices` vertices.
    void makeRoomFor(std::int64_t vertices);
    // Before a polyline of `vertices` vertices is converted: clears what the
    // polyline converted before wrote, and the counts.
    void startPolyline(std::int64_t vertices);

    void clearMergedList(std::int64_t upTo = std::numeric_limits<std::int64_t>::max());
    void clearFinalList(std::int64_t upTo = std::numeric_limits<std::int64_t>::max());

private:
    // The vertices of the polyline converted last, which bound what it wrote.
    std::int64_t convertedVertices_ = 0;
};

// A conversion's state: the reader's, the smoothing's, and what the run
// sets and collects.
struct Workspace : PolylineReading, SmoothingTables {
    static std::unique_ptr<Workspace> create();
    // A run's own state, made with the options it was started with.
    static std::unique_ptr<Workspace> forRun(const ConversionOptions& options);

    Workspace() = default;
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    OutputRows outLines;

    Conditions conditions;

    // The geometry primitives' memory and faults.
    Primitives primitives;

    // LWPOLYLINE entities are smoothed too (an option, off by default).
    bool lwpolylineToo = false;
    // The output keeps the rest of the source drawing: only the polylines
    // change, in their places (an option, off by default).
    bool keepDrawing = false;
    // "最大偏差" in drawing units, 0 for off: an output element that strays
    // farther from the stretch of the polyline it replaces, either way, is
    // fitted again. The run takes it from the options' mm into `units`.
    double maxDeviation = 0;
    // The unit of the drawing's lengths.
    DrawingUnits units;
    // "最少要素で近似する": with a maximum deviation above 0, every polyline is
    // fitted from its vertices with the fewest lines and arcs, no stages.
    bool fewest = false;
    // "スプラインと楕円も変換する": SPLINE and ELLIPSE entities become the
    // fewest lines and arcs within the maximum deviation too.
    bool curves = false;
    // "経路をポリラインで書く": each converted path becomes one polyline of
    // its elements' ends and bulges, in the path's order and direction.
    bool asPolylines = false;

    // Curves are converted only with a limit to keep; a choice stored
    // without one stays unused.
    bool convertsCurves() const { return curves && maxDeviation > 0; }

    // Room in the vertex table and every smoothing table for a polyline of
    // `vertices` vertices.
    void makeRoomFor(std::int64_t vertices);
};

}  // namespace arkivo
