#include "viewer/loading.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <optional>
#include <string_view>

#include "dxf/blocks.h"
#include "dxf/drawing_names.h"
#include "dxf/entities_check.h"
#include "dxf/entity_reader.h"
#include "dxf/entity_walk.h"
#include "dxf/lwpolyline_points.h"
#include "dxf/file_ops.h"
#include "model/number_text.h"
#include "dxf/vertex_reading.h"
#include "model/angles.h"
#include "model/messages.h"
#include "model/plane.h"
#include "model/single.h"
#include "platform/toolkit.h"
#include "smoothing/geometry.h"
#include "viewer/drawing.h"

namespace arkivo {

namespace {


// Row i of a table, made (cleared) when the table has none there yet. Only
// the rows needed are made: clearing rows ahead of the drawing costs a pass
// over memory the size of the table, and the vector doubles its capacity
// on its own.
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
    vs.ws.checkCount(vs.rowCount + 1);
    madeRow(vs.screenTable, vs.rowCount);
    return madeRow(vs.viewTable, vs.rowCount);
}

double fromBackup(const ViewerState& vs) { return vs.loadColour == kBackupColour ? 1 : 0; }

void commitRow(ViewerState& vs) {
    vs.row(vs.rowCount)[col::kFromBackup] = fromBackup(vs);
    ++vs.rowCount;
}

void setSegmentMeasures(ViewRow& r) {
    r[col::kLength] = pointDistance(r[col::kX1], r[col::kY1], r[col::kX2], r[col::kY2]);
    r[col::kIncline] = chordAngle(r[col::kY2] - r[col::kY1], r[col::kX2] - r[col::kX1]);
}

void zeroColumns(ViewRow& r, int from, int to) {
    for (int c = from; c <= to; ++c) r[static_cast<std::size_t>(c)] = 0;
}

// Reads the pairs of one LINE, ARC or CIRCLE up to its code 0, with the
// layer, linetype and colour codes they share; `take` keeps the others. The
// plane its extrusion gives (a LINE's points are the world's whatever it says).
template <typename Take>
Plane readEntityPairs(ViewerState& vs, LineReader& in, ViewRow& r, double kind, Take take) {
    double code = 0;
    std::string_view value;
    Extrusion extrusion;
    while (nextCode(in, code)) {
        r[col::kFlag] = 0;
        r[col::kKind] = kind;
        if (code == 0 || !in.next(value)) return extrusion.plane();
        if (code >= 210 && code <= 230) {
            extrusion.take(code, readNumber(value));
            continue;
        }
        if (code == 8)
            r[col::kLayer] = readNumber(value);
        else if (code == 6)
            r[col::kLinetype] = readNumber(value);
        else if (code == 62)
            r[col::kColour] = vs.loadColour;
        else
            take(code, value);
    }
    return extrusion.plane();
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
    ViewerVertex v(vs.ws, ViewerMemory(vs), vs.ws.vertexCount == 0);
    return readVertexEntity(vs.ws, in, v);
}

void addSegmentRow(ViewerState& vs, const Vertex& a, const Vertex& b) {
    ViewRow& r = nextRow(vs);
    r[col::kFlag] = 0;
    r[col::kKind] = kSegmentRow;
    r[col::kLayer] = 1;
    r[col::kLinetype] = 1;
    r[col::kColour] = vs.loadColour;
    r[col::kX1] = a.x;
    r[col::kY1] = a.y;
    r[col::kX2] = b.x;
    r[col::kY2] = b.y;
    zeroColumns(r, col::kCx, col::kRadius);
    setSegmentMeasures(r);
    commitRow(vs);
}

void resetVertices(Workspace& ws) {
    // Everything this reader wrote lies at or below vertexCount.
    ws.clearVertexList(std::max<std::int64_t>(ws.vertexCount, 0) + 1);
    ws.vertexCount = 0;
    ws.polyFlags = 0;
    ws.seqEndRead = false;
    ws.polylineCurved = false;
    ws.polylineMirrored = false;
}


// An entity a placement leaves out must leave no trace in the row it was read into.
void dropRow(ViewRow& r) { r = ViewRow{}; }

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

// Whether the arc held from `sa` to `ea` (radians, counter-clockwise, through
// angle 0 when sa > ea) passes the direction `at` (0 to 2π).
bool arcPasses(double sa, double ea, double at) {
    if (sa > ea) return at >= sa || at <= ea;
    if (ea - sa >= kTwoPi) return true;
    double a = at;
    if (a < sa) a += std::ceil((sa - a) / kTwoPi) * kTwoPi;
    return a <= ea;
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

void loadViewer(ViewerState& vs, ViewerWindow& win, const std::string& srcPath,
                const std::string& madeBackup) {
    Toolkit& tk = vs.ws.toolkit;
    vs.clearTables();
    vs.extentW = vs.extentH = vs.originX = vs.originY = 0;
    // A fresh table holds no margin, and the selection of the drawing before
    // must not adjust a row of this one.
    vs.marginSteps = 0;
    vs.selectedRow = 0;
    vs.radiusBeforeSlider = 0;

    if (srcPath.empty()) {
        tk.messageBox("ファイル名を指定してください。", "ファイル名がありません。");
        win.hideViewer();
        return;
    }
    win.showViewer();
    win.canvas().clear();
    vs.rowCount = 0;

    vs.loadColour = kBackupColour;
    loadDrawing(vs, viewerBackupPath(srcPath, madeBackup));

    vs.correctedPath = viewerConvertedPath(srcPath);
    vs.loadColour = kConvertedColour;
    loadDrawing(vs, vs.correctedPath);

    computeExtents(vs);
    moveToOrigin(vs);
    refreshView(vs, win);
    win.showViewer();
}

namespace {
void loadEntities(ViewerState& vs, const std::string& path, std::string_view content);
}  // namespace

void loadDrawing(ViewerState& vs, const std::string& path) {
    Toolkit& tk = vs.ws.toolkit;
    const FileRead read = loadFile(path);
    const auto& content = read.content;
    if (!content) {
        tk.messageBox(messages::cannotRead(path, read.error), messages::kReadFaultTitle);
        return;
    }
    if (const EntitiesVerdict verdict = checkEntitiesIn(path, *content);
        verdict.outcome != EntitiesCheck::Found) {
        tk.messageBox(verdict.message, messages::kReadFaultTitle);
        return;
    }
    // A drawing too large for the memory there is adds nothing; the other
    // drawing and the program go on.
    const std::int64_t rowsBefore = vs.rowCount;
    auto refuse = [&] {
        // Rows are read into cleared rows: what this file wrote must go.
        vs.rowCount = rowsBefore;
        std::fill(vs.viewTable.begin() + rowsBefore, vs.viewTable.end(), ViewRow{});
        tk.messageBox(messages::tooLarge(path), messages::kReadFaultTitle);
    };
    try {
        loadEntities(vs, path, *content);
    } catch (const DrawingTooLarge&) {
        refuse();
    } catch (const std::bad_alloc&) {
        refuse();
    }
    resetVertices(vs.ws);
    vs.ws.placements.clear();
}

namespace {

void loadEntities(ViewerState& vs, const std::string& path, std::string_view content) {
    Toolkit& tk = vs.ws.toolkit;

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

    LineReader in = LineReader::borrowing(content);
    forEachDrawnEntity(vs.ws, in, [&](std::string_view name, LineReader& from) -> std::optional<ReaderEnd> {
        if (name == "POLYLINE") {
            readPolylineEntity(vs, from);
            return ReaderEnd::AtCode;
        }
        if (vs.ws.lwpolylineToo && name == "LWPOLYLINE")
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
    vs.ws.placements.clear();
    if (vs.ws.tooManyReferences) tk.messageBox(messages::tooManyReferences(path), messages::kReadFaultTitle);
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
    ViewRow& r = nextRow(vs);
    r[col::kColour] = kNoColour;
    readEntityPairs(vs, in, r, kSegmentRow, [&](double code, std::string_view value) {
        if (code == 10)
            r[col::kX1] = readNumber(value);
        else if (code == 20)
            r[col::kY1] = readNumber(value);
        else if (code == 11)
            r[col::kX2] = readNumber(value);
        else if (code == 21)
            r[col::kY2] = readNumber(value);
    });
    if (!vs.ws.placements.empty()) {
        placePoint(vs.ws.placements, r[col::kX1], r[col::kY1]);
        placePoint(vs.ws.placements, r[col::kX2], r[col::kY2]);
    }
    zeroColumns(r, col::kCx, col::kRadius);
    setSegmentMeasures(r);
    commitRow(vs);
}

void readCircleEntity(ViewerState& vs, LineReader& in) {
    ViewRow& r = nextRow(vs);
    r[col::kColour] = kNoColour;
    const Plane plane = readEntityPairs(vs, in, r, kCircleRow, [&](double code, std::string_view value) {
        if (code == 10)
            r[col::kCx] = readNumber(value);
        else if (code == 20)
            r[col::kCy] = readNumber(value);
        else if (code == 40)
            r[col::kRadius] = readNumber(value);
    });
    if (plane == Plane::Tilted) {
        dropRow(r);
        return;
    }
    if (plane == Plane::Mirrored) r[col::kCx] = negated(r[col::kCx]);
    if (!vs.ws.placements.empty() &&
        !placeCircle(vs.ws.placements, r[col::kCx], r[col::kCy], r[col::kRadius])) {
        dropRow(r);
        return;
    }
    const double cx = r[col::kCx], cy = r[col::kCy], radius = r[col::kRadius];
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
    ViewRow& r = nextRow(vs);
    r[col::kColour] = kNoColour;
    // A placement turns the angles as written, in degrees.
    double startDeg = 0, endDeg = 0;
    const Plane plane = readEntityPairs(vs, in, r, kArcRow, [&](double code, std::string_view value) {
        if (code == 10)
            r[col::kCx] = readNumber(value);
        else if (code == 20)
            r[col::kCy] = readNumber(value);
        else if (code == 40)
            r[col::kRadius] = readNumber(value);
        else if (code == 50)
            r[col::kStartAngle] = (startDeg = readNumber(value)) * kPi / 180;
        else if (code == 51)
            r[col::kEndAngle] = (endDeg = readNumber(value)) * kPi / 180;
    });
    if (plane == Plane::Tilted) {
        dropRow(r);
        return;
    }
    if (plane == Plane::Mirrored) {
        mirrorArc(r[col::kCx], startDeg, endDeg);
        r[col::kStartAngle] = startDeg * kPi / 180;
        r[col::kEndAngle] = endDeg * kPi / 180;
    }
    if (!vs.ws.placements.empty()) {
        if (!placeArc(vs.ws.placements, r[col::kCx], r[col::kCy], r[col::kRadius], startDeg, endDeg)) {
            dropRow(r);
            return;
        }
        r[col::kStartAngle] = startDeg * kPi / 180;
        r[col::kEndAngle] = endDeg * kPi / 180;
    }
    double& sa = r[col::kStartAngle];
    double& ea = r[col::kEndAngle];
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
    Workspace& ws = vs.ws;
    resetVertices(ws);

    const bool hasVertices = readPolylineStart(ws, in) == PolylineStart::Vertices;

    if (hasVertices) {
        while (!ws.seqEndRead && !in.atEnd()) {
            // The section ended inside the polyline: it adds nothing, and
            // nothing after it belongs to the drawing.
            if (readOneVertex(vs, in) == VertexEnd::EndSec) {
                in.skipToEnd();
                break;
            }
        }
        if (ws.seqEndRead && polylineDrawable(ws)) addPolylineSegments(vs);
    }
    resetVertices(ws);
}

void readLwPolylineEntity(ViewerState& vs, LineReader& in) {
    Workspace& ws = vs.ws;
    resetVertices(ws);
    bool any = false;
    const bool ended = readLwPoints<ViewerVertex>(
        ws, in, [&](std::optional<ViewerVertex>& p, bool first) { p.emplace(ws, ViewerMemory(vs), first); },
        any);
    if (ended && polylineDrawable(ws)) addPolylineSegments(vs);
    resetVertices(ws);
}

void readViewerVertex(ViewerState& vs, LineReader& in) { readOneVertex(vs, in); }

void addPolylineSegments(ViewerState& vs) {
    const Workspace& ws = vs.ws;
    const std::int64_t n = ws.vertexCount;
    for (std::int64_t i = 0; i + 1 < n; ++i)
        addSegmentRow(vs, ws.vertexList[static_cast<std::size_t>(i)],
                      ws.vertexList[static_cast<std::size_t>(i + 1)]);
    if (ws.polyFlags == 1 && n >= 2) {
        const Vertex& first = ws.vertexList[0];
        const Vertex& last = ws.vertexList[static_cast<std::size_t>(n - 1)];
        if (first.x != last.x || first.y != last.y) addSegmentRow(vs, first, last);
    }
}

double arcPointX(double& angle, double r, double cx) {
    bringIntoTurn(angle);
    return cx + r * std::cos(angle);
}

double arcPointY(double& angle, double r, double cy) {
    bringIntoTurn(angle);
    return cy + r * std::sin(angle);
}

double arcLength(double sa, double ea, double r) {
    if (sa > ea) return r * 2 * kPi * (ea - (sa - kTwoPi)) / kTwoPi;
    return r * 2 * kPi * (ea - sa) / kTwoPi;
}

void computeExtents(ViewerState& vs) {
    const ViewRow& first = vs.row(1);
    float maxX = toSingle(first[col::kX1]), minX = maxX;
    float maxY = toSingle(first[col::kY1]), minY = maxY;
    auto takeX = [&](double value) {
        const float x = toSingle(value);
        if (x > maxX) maxX = x;
        if (x < minX) minX = x;
    };
    auto takeY = [&](double value) {
        const float y = toSingle(value);
        if (y > maxY) maxY = y;
        if (y < minY) minY = y;
    };
    for (std::int64_t i = 1; i < vs.rowCount; ++i) {
        const ViewRow& r = vs.row(i);
        takeX(r[col::kX1]);
        takeX(r[col::kX2]);
        takeY(r[col::kY1]);
        takeY(r[col::kY2]);
        // An arc may bulge past both its ends; by its ends alone, a drawing
        // whose edge is an arc would be cut off at the edge of the view.
        if (r[col::kKind] == kArcRow) {
            const double cx = r[col::kCx], cy = r[col::kCy], radius = r[col::kRadius];
            if (arcPasses(r[col::kStartAngle], r[col::kEndAngle], 0)) takeX(cx + radius);
            if (arcPasses(r[col::kStartAngle], r[col::kEndAngle], kHalfPi)) takeY(cy + radius);
            if (arcPasses(r[col::kStartAngle], r[col::kEndAngle], kPi)) takeX(cx - radius);
            if (arcPasses(r[col::kStartAngle], r[col::kEndAngle], kThreeHalfPi)) takeY(cy - radius);
        }
    }
    vs.extentW = maxX - minX;
    vs.extentH = maxY - minY;
    vs.originX = minX;
    vs.originY = minY;
}

void moveToOrigin(ViewerState& vs) {
    const double ox = vs.originX, oy = vs.originY;
    for (std::int64_t i = 0; i < vs.rowCount; ++i) {
        ViewRow& r = vs.row(i);
        r[col::kX1] -= ox;
        r[col::kY1] -= oy;
        r[col::kX2] -= ox;
        r[col::kY2] -= oy;
        const double kind = r[col::kKind];
        if (kind == kArcRow || kind == kCircleRow) {
            r[col::kCx] -= ox;
            r[col::kCy] -= oy;
        }
    }
}

}  // namespace arkivo
