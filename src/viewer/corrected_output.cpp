#include "viewer/corrected_output.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "dxf/blocks.h"
#include "dxf/entity_walk.h"
#include "dxf/line_reader.h"
#include "dxf/pair_walk.h"
#include "model/angles.h"
#include "model/number_text.h"
#include "model/plane.h"
#include "viewer/loading.h"

#include "dxf/written_files.h"
#include "files/file_ops.h"
#include "files/links.h"
#include "dxf/writer.h"
#include "model/messages.h"
#include "viewer/drawing.h"
#include "viewer/picking.h"

namespace arkivo {

namespace {

// The colour a row will have after re-marking: the file is decided before
// the table is touched, so a refused write leaves the table as it was.
bool writtenRow(const ViewerState& vs, std::int64_t i) {
    const double colour = vs.row(i)[col::kColour];
    const bool blue = colour == kConvertedColour || (i >= 1 && colour != kBackupColour);
    return blue && convertedRow(vs, i);
}

// Where an ARC of the file stands, and the row the loading made of it.
struct FileArc {
    std::size_t after = 0;  // just after its name line
    bool placed = false;    // drawn by a block reference
    ViewRow loaded{};
};

// The ARC entities of the file in the order the loading met them, each read
// as the loading read it; those it made no row of are left out.
std::vector<FileArc> fileArcs(ConversionSession& session, std::string_view text) {
    ViewerState scratch(session);
    scratch.loadColour = kConvertedColour;
    std::vector<FileArc> arcs;
    // Its own walk: the converter's reading is left as its last pass left it.
    PolylineReading walk;
    LineReader in = LineReader::borrowing(text);
    forEachDrawnEntity(walk, in, [&](std::string_view name, LineReader& from) -> std::optional<ReaderEnd> {
        if (name != "ARC") return std::nullopt;
        FileArc arc{from.position(), !walk.placements.empty(), {}};
        const std::int64_t before = scratch.rowCount;
        readArcEntity(scratch, from);
        if (scratch.rowCount > before) {
            arc.loaded = std::as_const(scratch).row(before);
            arcs.push_back(arc);
        }
        return ReaderEnd::AtName;
    });
    return arcs;
}

// The value lines of an ARC's 10, 20, 40, 50 and 51, in that order; nothing
// when it lies in another plane than the world's, where these are not world values.
std::vector<std::pair<std::size_t, std::size_t>> arcValueLines(std::string_view text, std::size_t after) {
    std::vector<std::pair<std::size_t, std::size_t>> lines(5, {0, 0});
    Extrusion extrusion;
    PairWalk walk(text, after);
    Pair p;
    while (walk.next(p) && p.code != 0) {
        extrusion.take(p.code, readNumber(p.value));
        for (int i = 0, codes[] = {10, 20, 40, 50, 51}; i < 5; ++i)
            if (p.code == codes[i]) lines[i] = {p.valueStart, p.valueStart + p.value.size()};
    }
    if (extrusion.plane() != Plane::Drawing) return {};
    for (const auto& l : lines)
        if (l.second == 0) return {};
    return lines;
}

bool adjusted(const ViewRow& now, const ViewRow& loaded) {
    return now[col::kRadius] != loaded[col::kRadius] || now[col::kStartAngle] != loaded[col::kStartAngle] ||
           now[col::kEndAngle] != loaded[col::kEndAngle];
}

constexpr const char* kCannotWriteAdjustment = "修正した円弧をファイルに書き込めません。";
// Why the adjustments cannot be written into a file in the kept form.
constexpr const char* kFileChanged = "読み込んだ後にファイルが変更されています。";
constexpr const char* kPlacedArc = "ブロック参照で描かれた円弧です。";
constexpr const char* kOtherPlane = "図面と異なる平面の円弧です。";

// The kept file with the adjustments in it, or why they cannot be written
// (then nothing is).
struct KeptRewrite {
    std::string text;
    const char* fault = nullptr;
};

// A file in the kept form with the adjusted arcs rewritten in it: only the
// values of their centre, radius and angles change; every other line stays.
KeptRewrite keptCorrected(const ViewerState& vs, const std::string& text) {
    const std::vector<FileArc> arcs = fileArcs(vs.session, text);
    std::vector<std::int64_t> rows;
    for (std::int64_t i = 0; i < vs.rowCount; ++i) {
        const ViewRow& r = vs.row(i);
        if (r[col::kKind] == kArcRow && r[col::kFromBackup] == 0) rows.push_back(i);
    }
    // The file is no longer what was loaded: nothing can be matched.
    if (rows.size() != arcs.size()) return {{}, kFileChanged};
    const double margin = 20.0 * vs.marginSteps;
    std::string out;
    std::size_t at = 0;
    for (std::size_t k = 0; k < arcs.size(); ++k) {
        const ViewRow& r = vs.row(rows[k]);
        if (!adjusted(r, arcs[k].loaded)) continue;
        // A block's arc is drawn at every reference, in the block's own coordinates.
        if (arcs[k].placed) return {{}, kPlacedArc};
        const auto lines = arcValueLines(text, arcs[k].after);
        if (lines.empty()) return {{}, kOtherPlane};
        if (arcs[k].after < at) return {{}, kFileChanged};
        double start = r[col::kStartAngle] * 180 / kPi;
        if (start < 0) start += 360;
        const double values[5] = {r[col::kCx] + static_cast<double>(vs.originX) - margin,
                                  r[col::kCy] + static_cast<double>(vs.originY) - margin, r[col::kRadius], start,
                                  r[col::kEndAngle] * 180 / kPi};
        int order[5] = {0, 1, 2, 3, 4};
        std::sort(std::begin(order), std::end(order), [&](int a, int b) { return lines[a].first < lines[b].first; });
        for (int i : order) {
            out.append(text, at, lines[i].first - at);
            out += formatCoord(values[i]);
            at = lines[i].second;
        }
    }
    out.append(text, at);
    return {std::move(out)};
}

}  // namespace

std::string correctedDrawing(const ViewerState& vs) {
    // Margin steps moved every coordinate by 20 a step: taken off again.
    const double margin = 20.0 * vs.marginSteps;
    const auto x = [&](double v) { return v + static_cast<double>(vs.originX) - margin; };
    const auto y = [&](double v) { return v + static_cast<double>(vs.originY) - margin; };

    std::string out;
    appendHeader(out);
    for (std::int64_t i = 0; i < vs.rowCount; ++i) {
        if (!writtenRow(vs, i)) continue;
        const ViewRow& r = std::as_const(vs).row(i);
        const double kind = r[col::kKind];
        if (kind == kSegmentRow)
            putLineEntity(out, x(r[col::kX1]), y(r[col::kY1]), x(r[col::kX2]), y(r[col::kY2]));
        else if (kind == kArcRow)
            putArcEntity(out, x(r[col::kCx]), y(r[col::kCy]), r[col::kRadius],
                         r[col::kStartAngle], r[col::kEndAngle]);
        else if (kind == kCircleRow)
            putCircleEntity(out, x(r[col::kCx]), y(r[col::kCy]), r[col::kRadius]);
    }
    appendTrailer(out);
    return out;
}

CorrectedWrite writeCorrected(ViewerState& vs, ViewerWindow& win, SettingsStore& store) {
    const std::string& path = vs.correctedPath;
    // Root could replace a file nobody may write; the program does not.
    if (const int refusal = writeRefusal(path))
        return {{{messages::cannotWrite(path, refusal), messages::kWriteFaultTitle}}};
    // A file that keeps the rest of its drawing is changed only where arcs were adjusted.
    std::string header;
    appendHeader(header);
    const FileRead current = loadFile(path);
    const bool kept = current.content && !current.content->starts_with(header);
    KeptRewrite rewrite;
    if (kept) rewrite = keptCorrected(vs, *current.content);
    if (rewrite.fault)
        return {{{std::string(kCannotWriteAdjustment) + "\n" + path + "\n" + rewrite.fault, messages::kWriteFaultTitle}}};
    const FileWrite written = writeFile(path, kept ? std::move(rewrite.text) : correctedDrawing(vs));
    if (written.stamp) rememberWritten(store, *written.stamp);
    if (written.error != 0) return {{{messages::cannotWrite(path, written.error), messages::kWriteFaultTitle}}};
    remarkRows(vs);
    win.canvas().clear();
    refreshView(vs, win);
    return {{{"正常に" + path + "に上書きされました。", "修正完了", true}}, true};
}

}  // namespace arkivo
