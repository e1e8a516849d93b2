#include "viewer/loading.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

#include "dxf/blocks.h"
#include "dxf/drawing_names.h"
#include "dxf/entities_check.h"
#include "dxf/entity_reader.h"
#include "dxf/entity_walk.h"
#include "dxf/lwpolyline_points.h"
#include "files/file_ops.h"
#include "model/number_text.h"
#include "dxf/vertex_reading.h"
#include "model/angles.h"
#include "model/messages.h"
#include "model/single.h"
#include "smoothing/geometry.h"
#include "viewer/curve_rows.h"
#include "viewer/drawing.h"
#include "viewer/loading_memo.h"

namespace arkivo {

namespace {

// Row i of a table, made (cleared) when the table has none there yet. Only the
// rows needed are made: clearing rows ahead of the drawing costs a pass over
// memory the size of the table, and the vector doubles its capacity itself.
template <typename Row>
Row& madeRow(std::vector<Row>& table, std::int64_t i) {
    const auto at = static_cast<std::size_t>(i);
    if (table.size() == at)
        table.emplace_back();
    else if (table.size() < at)
        table.resize(at + 1);
    return table[at];
}

// The row the next item goes to.
ViewRow& nextRow(ViewerState& vs) {
    vs.reading.checkCount(vs.rowCount + 1);
    madeRow(vs.screenTable, vs.rowCount);
    return madeRow(vs.viewTable, vs.rowCount);
}

double fromBackup(const ViewerState& vs) { return vs.loadColour == kBackupColour ? 1 : 0; }

void commitRow(ViewerState& vs) {
    ViewRow& r = vs.row(vs.rowCount);
    r[col::kFromBackup] = fromBackup(vs);
    takeIntoExtents(vs.extentsSoFar, vs.rowCount, r);
    ++vs.rowCount;
}

using InclineMemo = Remembered<double>;
struct Memos {
    InclineMemo inclines;
    Remembered<std::array<double, 2>> cosineAndSine;
};
// Each thread its own, made on first use.
Memos& memos() {
    thread_local const auto made = std::make_unique<Memos>();
    return *made;
}

// chordAngle of a rise and run, which depends on the rise over the run alone.
double inclineOf(InclineMemo& memo, double rise, double run) {
    if (run == 0) return chordAngle(rise, run);
    return memo(rise / run, [&] { return chordAngle(rise, run); });
}

void setSegmentMeasures(ViewRow& r) {
    r[col::kLength] = pointDistance(r[col::kX1], r[col::kY1], r[col::kX2], r[col::kY2]);
    r[col::kIncline] = inclineOf(memos().inclines, r[col::kY2] - r[col::kY1], r[col::kX2] - r[col::kX1]);
}

void zeroColumns(ViewRow& r, int from, int to) {
    for (int c = from; c <= to; ++c) r[static_cast<std::size_t>(c)] = 0;
}

// The pairs of a LINE, ARC or CIRCLE that the shared readers pass over and a
// row keeps: layer, linetype and whether it has a colour of its own.
OtherPair keptPairs(const ViewerState& vs, ViewRow& r) {
    return [&vs, &r](double code, std::string_view value) {
        if (code == 8)
            r[col::kLayer] = readNumber(value);
        else if (code == 6)
            r[col::kLinetype] = readNumber(value);
        else if (code == 62)
            r[col::kColour] = vs.loadColour;
    };
}

// An entity read from a pair on is a row of its kind; one the file ends
// right after keeps the row as it was made.
void markKind(ViewRow& r, bool anyPair, double kind) {
    if (!anyPair) return;
    r[col::kFlag] = 0;
    r[col::kKind] = kind;
}

// The next row, read by one of the shared LINE, ARC and CIRCLE readers;
// cleared again when the reader leaves the entity out.
struct ShapeRow {
    ViewRow& row;
    std::optional<Shape> shape;
};
template <typename Read>
ShapeRow readShapeRow(ViewerState& vs, LineReader& in, double kind, Read read) {
    ViewRow& r = nextRow(vs);
    r[col::kColour] = kNoColour;
    const bool anyPair = !in.atEnd();
    std::optional<Shape> shape = read(vs.reading, in, keptPairs(vs, r));
    markKind(r, anyPair, kind);
    // An entity left out leaves no trace in the row it was read into.
    if (!shape) r = ViewRow{};
    return {r, shape};
}

// The viewer keeps the vertex before in single precision, across polylines.
class ViewerMemory {
public:
    struct State {
        float lastX, lastY;
    };
    explicit ViewerMemory(ViewerState& vs) : vs_(vs) {}
    State save() const { return {vs_.viewLastX, vs_.viewLastY}; }
    void restore(const State& s) {
        vs_.viewLastX = s.lastX;
        vs_.viewLastY = s.lastY;
    }
    void start() {}
    bool sameX(double x) const { return vs_.viewLastX == toSingle(x); }
    bool sameY(double y) const { return vs_.viewLastY == toSingle(y); }
    void keepX(double x) { vs_.viewLastX = toSingle(x); }
    void keepY(double y) { vs_.viewLastY = toSingle(y); }
    void bulgeRead(Vertex&, bool) {}

private:
    ViewerState& vs_;
};

using ViewerVertex = VertexReading<ViewerMemory>;

VertexEnd readOneVertex(ViewerState& vs, LineReader& in) {
    PolylineReading& ws = vs.reading;
    ViewerVertex v(ws, ViewerMemory(vs), ws.vertexCount == 0);
    return readVertexEntity(ws, in, v);
}

// Room for `count` more rows: the screen rows made (cleared) at once, the
// view rows only reserved, as each is written whole.
void makeRows(ViewerState& vs, std::int64_t count) {
    vs.reading.checkCount(vs.rowCount + count);
    const auto end = static_cast<std::size_t>(vs.rowCount + count);
    if (vs.screenTable.size() < end) vs.screenTable.resize(end);
    if (vs.viewTable.capacity() < end) vs.viewTable.reserve(std::max(end, 2 * vs.viewTable.capacity()));
}

// A row of a polyline's segment, after makeRows: written once, not cleared first.
void addSegmentRow(ViewerState& vs, InclineMemo& incline, ExtentsSoFar& extents, const Vertex& a, const Vertex& b) {
    takeSegmentIntoExtents(extents, vs.rowCount, a.x, a.y, b.x, b.y);
    const ViewRow r{0, kSegmentRow, 1, 1, static_cast<double>(vs.loadColour), a.x, a.y, b.x, b.y, 0, 0, 0, 0, 0,
                    pointDistance(a.x, a.y, b.x, b.y), inclineOf(incline, b.y - a.y, b.x - a.x), fromBackup(vs)};
    if (static_cast<std::size_t>(vs.rowCount) < vs.viewTable.size()) {
        vs.row(vs.rowCount) = r;
    } else {
        vs.changes.mark(vs.rowCount);
        vs.viewTable.push_back(r);
    }
    ++vs.rowCount;
}

void normaliseArcAngles(double& sa, double& ea) {
    if (ea == 0) ea = kTwoPi;
    if (sa < 0 && ea < 0) {
        if (sa < ea) sa = sa + kTwoPi;
        ea = ea + kTwoPi;
    }
    if (sa >= 0 && ea > 0 && sa > ea) sa = sa - kTwoPi;
    if (sa < 0 && ea > 0 && sa + kTwoPi < ea) sa = sa + kTwoPi;
    if (sa >= 0 && ea < 0) ea = ea + kTwoPi;
}

void bringIntoTurn(double& angle) {
    if (!(angle < 0)) return;
    angle = angle + kTwoPi;
    // Below a whole turn negative in the file: whole turns more.
    if (angle < 0) {
        angle = std::fmod(angle, kTwoPi);
        if (angle < 0) angle = angle + kTwoPi;
    }
}

}  // namespace

std::string viewerBackupPath(const std::string& srcPath, const std::string& madeBackup) {
    if (!madeBackup.empty()) return madeBackup;
    if (hasDxfEnding(srcPath)) return withEnding(srcPath, "bak");
    return srcPath;
}

std::string viewerConvertedPath(const std::string& srcPath) {
    // What the run wrote: the ".dxf" of a backup chosen as the source, else
    // the source itself.
    if (!hasBakEnding(srcPath)) return srcPath;
    const std::string stem = srcPath.substr(0, srcPath.size() - 3);
    if (pathExists(stem + "dxf")) return stem + "dxf";
    return stem + "DXF";
}

Notices loadViewer(ViewerState& vs, ViewerWindow& win, const std::string& srcPath,
                   const std::string& madeBackup) {
    Notices notices;
    vs.clearTables();
    vs.extentW = vs.extentH = vs.originX = vs.originY = 0;
    // A fresh table holds no margin, and the selection of the drawing before
    // must not adjust a row of this one.
    vs.marginSteps = 0;
    vs.selectedRow = 0;
    vs.radiusBeforeSlider = 0;

    if (srcPath.empty()) {
        win.hideViewer();
        return {{"ファイル名を指定してください。", "ファイル名がありません。"}};
    }
    win.showViewer();
    win.canvas().clear();
    vs.rowCount = 0;
    vs.extentsSoFar = {};

    vs.loadColour = kBackupColour;
    loadDrawing(vs, viewerBackupPath(srcPath, madeBackup), notices);

    vs.correctedPath = viewerConvertedPath(srcPath);
    vs.loadColour = kConvertedColour;
    loadDrawing(vs, vs.correctedPath, notices);

    if (!useExtentsSoFar(vs)) computeExtents(vs);
    refreshView(vs, win, BeforeDrawing::MoveToOrigin);
    win.showViewer();
    return notices;
}

namespace {
void loadEntities(ViewerState& vs, const std::string& path, std::string_view content, Notices& notices);
}  // namespace

void loadDrawing(ViewerState& vs, const std::string& path, Notices& notices) {
    const FileRead read = loadFile(path);
    const auto& content = read.content;
    if (!content) {
        notices.push_back({messages::cannotRead(path, read.error), messages::kReadFaultTitle});
        return;
    }
    if (EntitiesVerdict verdict = checkEntitiesIn(path, *content); verdict.outcome != EntitiesCheck::Found) {
        notices.push_back({std::move(verdict.message), messages::kReadFaultTitle});
        return;
    }
    // Read by the converter's options, into the viewer's own reading.
    PolylineReading& ws = vs.reading;
    ws.tableLimit = vs.session.options.tableLimit;
    // A drawing too large for the memory there is adds nothing; the other
    // drawing and the program go on.
    const std::int64_t rowsBefore = vs.rowCount;
    auto refuse = [&] {
        // Rows are read into cleared rows: what this file wrote must go.
        vs.rowCount = rowsBefore;
        std::fill(vs.viewTable.begin() + rowsBefore, vs.viewTable.end(), ViewRow{});
        notices.push_back({messages::tooLarge(path), messages::kReadFaultTitle});
    };
    try {
        loadEntities(vs, path, *content, notices);
    } catch (const DrawingTooLarge&) {
        refuse();
    } catch (const std::bad_alloc&) {
        refuse();
    }
    ws.endPolyline();
    ws.placements.clear();
}

namespace {

void loadEntities(ViewerState& vs, const std::string& path, std::string_view content, Notices& notices) {
    // Points first: a POINT takes row 0 whatever stands before it. A text
    // without the word has none, and is spared a walk over all of it.
    if (content.find("POINT") != std::string_view::npos) {
        LineReader points = LineReader::borrowing(content);
        forEachEntity(points, [&](std::string_view name) -> std::optional<ReaderEnd> {
            if (name != "POINT") return std::nullopt;
            readPointEntity(vs, points);
            return ReaderEnd::AtName;
        });
    }

    PolylineReading& ws = vs.reading;
    LineReader in = LineReader::borrowing(content);
    CurveRows curves;
    const bool curvesShown = CurveRows::shown(vs);
    forEachDrawnEntity(ws, in, [&](std::string_view name, LineReader& from) -> std::optional<ReaderEnd> {
        if (curvesShown && isCurveName(name)) {
            curves.take(ws, from, name);
            return ReaderEnd::AtName;
        }
        if (name == "POLYLINE") {
            readPolylineEntity(vs, from);
            return ReaderEnd::AtCode;
        }
        if (vs.session.options.lwpolylineToo && name == "LWPOLYLINE")
            readLwPolylineEntity(vs, from);
        else if (name == "LINE")
            readLineEntity(vs, from);
        else if (name == "ARC")
            readArcEntity(vs, from);
        else if (name == "CIRCLE")
            readCircleEntity(vs, from);
        else if (name == "TEXT")
            skipTextEntity(vs, from);
        else
            return std::nullopt;
        return ReaderEnd::AtName;
    });
    ws.placements.clear();
    curves.addRows(vs);
    if (ws.tooManyReferences) notices.push_back({messages::tooManyReferences(path), messages::kReadFaultTitle});
    if (!ws.referenceCycle.empty())
        notices.push_back({messages::referenceCycle(ws.referenceCycle, path), messages::kReadFaultTitle});
}

}  // namespace

void readPointEntity(ViewerState& vs, LineReader& in) {
    vs.rowCount = 0;
    ViewRow& r = vs.row(0);
    double code = 0;
    std::string_view value;
    while (nextCode(in, code)) {
        r[col::kFlag] = 0;
        r[col::kKind] = kPointRow;
        if (code == 0) {
            vs.rowCount = 1;
            break;
        }
        if (!in.next(value)) break;
        if (code == 8)
            r[col::kLayer] = readNumber(value);
        else if (code == 6)
            r[col::kLinetype] = readNumber(value);
        else if (code == 62)
            r[col::kColour] = vs.loadColour;
        else if (code == 10)
            r[col::kX1] = readNumber(value);
        else if (code == 20)
            r[col::kY1] = readNumber(value);
    }
    r[col::kX2] = r[col::kX1];
    r[col::kY2] = r[col::kY1];
    zeroColumns(r, col::kCx, col::kIncline);
    r[col::kFromBackup] = fromBackup(vs);
}

void readLineEntity(ViewerState& vs, LineReader& in) {
    const auto [r, line] = readShapeRow(vs, in, kSegmentRow, readLineValues);
    const double* v = line->values;
    r[col::kX1] = v[0];
    r[col::kY1] = v[1];
    r[col::kX2] = v[2];
    r[col::kY2] = v[3];
    zeroColumns(r, col::kCx, col::kRadius);
    setSegmentMeasures(r);
    commitRow(vs);
}

void readCircleEntity(ViewerState& vs, LineReader& in) {
    const auto [r, circle] = readShapeRow(vs, in, kCircleRow, readCircleValues);
    // Tilted, or made an ellipse by its block reference.
    if (!circle) return;
    const double cx = circle->values[0], cy = circle->values[1], radius = circle->values[2];
    r[col::kCx] = cx;
    r[col::kCy] = cy;
    r[col::kRadius] = radius;
    r[col::kX1] = cx - radius;
    r[col::kY1] = cy - radius;
    r[col::kX2] = cx + radius;
    r[col::kY2] = cy + radius;
    r[col::kStartAngle] = 0;
    r[col::kEndAngle] = 0;
    r[col::kLength] = radius * 2 * kPi;
    r[col::kIncline] = 0;
    commitRow(vs);
}

void readArcEntity(ViewerState& vs, LineReader& in) {
    const auto [r, arc] = readShapeRow(vs, in, kArcRow, readArcAsPlaced);
    if (!arc) return;
    const double* v = arc->values;
    r[col::kCx] = v[0];
    r[col::kCy] = v[1];
    r[col::kRadius] = v[2];
    double& sa = r[col::kStartAngle];
    double& ea = r[col::kEndAngle];
    sa = v[3] * kPi / 180;
    ea = v[4] * kPi / 180;
    normaliseArcAngles(sa, ea);
    const double radius = r[col::kRadius];
    r[col::kX1] = arcPointX(sa, radius, r[col::kCx]);
    r[col::kY1] = arcPointY(sa, radius, r[col::kCy]);
    r[col::kX2] = arcPointX(ea, radius, r[col::kCx]);
    r[col::kY2] = arcPointY(ea, radius, r[col::kCy]);
    r[col::kLength] = arcLength(sa, ea, radius);
    r[col::kIncline] = 0;
    commitRow(vs);
}

void skipTextEntity(ViewerState&, LineReader& in) {
    double code = 0;
    std::string_view value;
    while (nextCode(in, code))
        if (code == 0 || !in.next(value)) return;
}

void readPolylineEntity(ViewerState& vs, LineReader& in) {
    PolylineReading& ws = vs.reading;
    ws.endPolyline();

    const bool hasVertices = readPolylineStart(ws, in) == PolylineStart::Vertices;

    if (hasVertices) {
        while (!ws.seqEndRead && !in.atEnd()) {
            // The section ended inside the polyline: it adds nothing, and
            // nothing after it belongs to the drawing. Another entity that
            // starts inside it ends it unfinished, and is read as it stands.
            const VertexEnd end = readOneVertex(vs, in);
            if (end == VertexEnd::EndSec) {
                in.skipToEnd();
                break;
            }
            if (end == VertexEnd::OtherEntity) break;
        }
        if (ws.seqEndRead && polylineDrawable(ws)) addPolylineSegments(vs);
    }
    ws.endPolyline();
}

void readLwPolylineEntity(ViewerState& vs, LineReader& in) {
    PolylineReading& ws = vs.reading;
    ws.endPolyline();
    bool any = false;
    const bool ended = readLwPoints<ViewerVertex>(
        ws, in, [&](std::optional<ViewerVertex>& p, bool first) { p.emplace(ws, ViewerMemory(vs), first); },
        any);
    if (ended && polylineDrawable(ws)) addPolylineSegments(vs);
    ws.endPolyline();
}

void readViewerVertex(ViewerState& vs, LineReader& in) { readOneVertex(vs, in); }

void addPolylineSegments(ViewerState& vs) {
    const PolylineReading& ws = vs.reading;
    const std::int64_t n = ws.vertexCount;
    if (n < 2) return;
    const Vertex& first = ws.vertexList[0];
    const Vertex& last = ws.vertexList[static_cast<std::size_t>(n - 1)];
    const bool closing = ws.polyFlags == 1 && (first.x != last.x || first.y != last.y);
    makeRows(vs, n - 1 + (closing ? 1 : 0));
    InclineMemo& incline = memos().inclines;
    // Taken apart from the state, the extents may stay in registers.
    ExtentsSoFar extents = vs.extentsSoFar;
    for (std::int64_t i = 0; i + 1 < n; ++i)
        addSegmentRow(vs, incline, extents, ws.vertexList[static_cast<std::size_t>(i)],
                      ws.vertexList[static_cast<std::size_t>(i + 1)]);
    if (closing) addSegmentRow(vs, incline, extents, first, last);
    vs.extentsSoFar = extents;
}

double arcPointX(double& angle, double r, double cx) {
    bringIntoTurn(angle);
    return cx + r * memos().cosineAndSine(angle, [&] { return std::array{std::cos(angle), std::sin(angle)}; })[0];
}

double arcPointY(double& angle, double r, double cy) {
    bringIntoTurn(angle);
    return cy + r * memos().cosineAndSine(angle, [&] { return std::array{std::cos(angle), std::sin(angle)}; })[1];
}

double arcLength(double sa, double ea, double r) {
    if (sa > ea) return r * 2 * kPi * (ea - (sa - kTwoPi)) / kTwoPi;
    return r * 2 * kPi * (ea - sa) / kTwoPi;
}

}  // namespace arkivo
