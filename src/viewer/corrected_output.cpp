#include "viewer/corrected_output.h"

#include <cerrno>
#include <utility>

#include "dxf/written_files.h"
#include "dxf/file_ops.h"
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
    if (writeProtected(path)) return {{{messages::cannotWrite(path, EACCES), messages::kWriteFaultTitle}}};
    const FileWrite written = writeFile(path, correctedDrawing(vs));
    if (written.stamp) rememberWritten(store, *written.stamp);
    if (written.error != 0) return {{{messages::cannotWrite(path, written.error), messages::kWriteFaultTitle}}};
    remarkRows(vs);
    win.canvas().clear();
    refreshView(vs, win);
    return {{{"正常に" + path + "に上書きされました。", "修正完了", true}}, true};
}

}  // namespace arkivo
