/*
 * Turns shapes into DXF text in two ways. The row builders add one row of cells per LINE, ARC or
 * CIRCLE to ws.outLines, whose size checkCount limits, and outputDrawing later wraps those rows
 * between a fixed header and trailer. The put functions instead append one entity's lines straight
 * to a string, with numbers through formatCoordFix. Each entity ends with the "  0" of whatever
 * follows, so header, rows and trailer must be written in that order.
 */
#include "dxf/writer.h"

#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "model/number_text.h"
#include "model/angles.h"

namespace arkivo {

namespace {

constexpr std::string_view kEol = "\r\n";

// Ends on an open "  0": the first entity row starts with its name, and with no rows the trailer's
// ENDSEC follows it directly.
constexpr std::string_view kHeader[] = {
    "  0", "SECTION", "  2", "HEADER",
    "  9", "$EXTMIN", " 10", "0.000000", " 20", "0.000000",
    "  9", "$EXTMAX", " 10", "1540.000000", " 20", "1120.000000",
    "  9", "$LIMMIN", " 10", "0.000000", " 20", "0.000000",
    "  9", "$LIMMAX", " 10", "1540.000000", " 20", "1120.000000",
    "  0", "ENDSEC",
    "  0", "SECTION", "  2", "ENDTAB", "  0", "ENDSEC",
    "  0", "SECTION", "  2", "BLOCKS", "  0", "ENDSEC",
    "  0", "SECTION", "  2", "ENTITIES", "  0",
};

// Its first line completes the group code that the header or the last row leaves open.
constexpr std::string_view kTrailer[] = {"ENDSEC", "0", "ENDSEC", "  0", "EOF"};

void appendLine(std::string& out, std::string_view line) {
    out += line;
    out += kEol;
}

void appendLines(std::string& out, std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) appendLine(out, line);
}

// A row more, unless the drawing has grown past what the tables may hold.
void addRow(Workspace& ws, std::initializer_list<std::string_view> cells) {
    // The count is checked with the new row included, before the add.
    ws.checkCount(ws.outLines.size() + 1);
    ws.outLines.add(cells);
}

}  // namespace

// LINE row: 8 layer, 6 linetype, 62 colour, 10/20 start, 11/21 end, then the
// "  0" that precedes the next entity.
void addLineRow(Workspace& ws, double sx, double sy, double ex, double ey) {
    addRow(ws, {"LINE", "  8", "BASELAYER", "  6", "CONTINUOUS", " 62", "1",
                  " 10", formatCoord(sx), " 20", formatCoord(sy),
                  " 11", formatCoord(ex), " 21", formatCoord(ey), "  0"});
}

// ARC row: 10/20 centre, 40 radius, 50/51 angles in degrees; a full turn
// (0 to 360 either way round) is a CIRCLE row without the angles.
void addArcRow(Workspace& ws, double cx, double cy, double radius, double startDeg,
               double endDeg) {
    // The comparison is exact: 0 to 360 or 360 to 0 gives a CIRCLE, while 0 to 359.9 or 90 to 450
    // stays an ARC.
    const bool fullTurn = (startDeg == 0 && endDeg == 360) || (startDeg == 360 && endDeg == 0);
    if (fullTurn) {
        // The four empty cells keep the CIRCLE row at the eighteen cells of an ARC row.
        addRow(ws, {"CIRCLE", "  8", "BASELAYER", "  6", "CONTINUOUS", " 62", "1",
                      " 10", formatCoord(cx), " 20", formatCoord(cy),
                      " 40", formatCoord(radius), "", "", "", "", "  0"});
    } else {
        addRow(ws, {"ARC", "  8", "BASELAYER", "  6", "CONTINUOUS", " 62", "1",
                      " 10", formatCoord(cx), " 20", formatCoord(cy),
                      " 40", formatCoord(radius), " 50", formatCoord(startDeg),
                      " 51", formatCoord(endDeg), "  0"});
    }
}

void addShapeRow(Workspace& ws, const Shape& shape) {
    // A line reads v[0..3] as start and end; any other kind reads centre, radius, start and end
    // degrees from all five.
    const double(&v)[5] = shape.values;
    if (shape.kind == Shape::Line)
        addLineRow(ws, v[0], v[1], v[2], v[3]);
    else
        addArcRow(ws, v[0], v[1], v[2], v[3], v[4]);
}

void appendHeader(std::string& out) {
    for (std::string_view line : kHeader) appendLine(out, line);
}

void appendEntityRows(std::string& out, const Workspace& ws) { out += ws.outLines.text(); }

void appendTrailer(std::string& out) {
    for (std::string_view line : kTrailer) appendLine(out, line);
}

std::string outputDrawing(const Workspace& ws) {
    std::string text;
    // 1024 bytes cover header and trailer, so the text is allocated once.
    text.reserve(1024 + ws.outLines.text().size());
    appendHeader(text);
    appendEntityRows(text, ws);
    appendTrailer(text);
    return text;
}

// Corrected LINE: layer "1", colour "     1", 10/20 start, 11/21 end.
void putLineEntity(std::string& out, double sx, double sy, double ex, double ey) {
    // Unlike a row, this writes lines directly to out; the trailing "  0" opens the group code for
    // the next entity or the trailer.
    appendLines(out, {"LINE", "  8", "1", "  6", "CONTINUOUS", " 62", "     1"});
    appendLines(out, {" 10", formatCoordFix(sx), " 20", formatCoordFix(sy)});
    appendLines(out, {" 11", formatCoordFix(ex), " 21", formatCoordFix(ey), "  0"});
}

// Corrected CIRCLE: 10/20 centre, 40 radius.
void putCircleEntity(std::string& out, double cx, double cy, double radius) {
    appendLines(out, {"CIRCLE", "  8", "1", "  6", "CONTINUOUS", " 62", "     1"});
    appendLines(out, {" 10", formatCoordFix(cx), " 20", formatCoordFix(cy)});
    appendLines(out, {" 40", formatCoordFix(radius), "  0"});
}

// Corrected ARC: 10/20 centre, 40 radius, 50/51 angles, taken in radians and
// written in degrees.
void putArcEntity(std::string& out, double cx, double cy, double radius, double startRad,
                  double endRad) {
    appendLines(out, {"ARC", "  8", "1", "  6", "CONTINUOUS", " 62", "     1"});
    appendLines(out, {" 10", formatCoordFix(cx), " 20", formatCoordFix(cy)});
    appendLines(out, {" 40", formatCoordFix(radius)});
    // startRad * 180 / kPi: a start of kPi / 2 is written as 90 and one of kPi as 180.
    appendLines(out, {" 50", formatCoordFix(startRad * 180 / kPi)});
    appendLines(out, {" 51", formatCoordFix(endRad * 180 / kPi), "  0"});
}

}  // namespace arkivo
