// Loading the backup (red) and the converted drawing (blue) into viewTable:
// the two passes over each file, the entity readers, the extents and the
// shift of the lower-left corner to the origin.
#pragma once

#include <string>

#include "dxf/line_reader.h"
#include "viewer/extents.h"
#include "viewer/notices.h"
#include "viewer/viewer_state.h"
#include "viewer/viewer_window.h"

namespace arkivo {

// The timer's loading after a run. `madeBackup` is the backup the last
// selection made, or empty when it made none: then the plain backup name of
// `srcPath` is read. What went wrong is returned for the window to show.
[[nodiscard]] Notices loadViewer(ViewerState& vs, ViewerWindow& win, const std::string& srcPath,
                                 const std::string& madeBackup);

// The files loadViewer reads for `srcPath`.
std::string viewerBackupPath(const std::string& srcPath, const std::string& madeBackup);
std::string viewerConvertedPath(const std::string& srcPath);

// Appends the items of one file from row rowCount on, in loadColour; a file
// that cannot be read or holds no ENTITIES adds nothing. Appends to `notices`
// what went wrong.
void loadDrawing(ViewerState& vs, const std::string& path, Notices& notices);

// Each starts just after the line naming its entity and returns just after
// the group code 0 line that ends it (the polyline reader: after "SEQEND").
void readPointEntity(ViewerState& vs, LineReader& in);
void readLineEntity(ViewerState& vs, LineReader& in);
void readArcEntity(ViewerState& vs, LineReader& in);
void readCircleEntity(ViewerState& vs, LineReader& in);
void skipTextEntity(ViewerState& vs, LineReader& in);
void readPolylineEntity(ViewerState& vs, LineReader& in);
// An LWPOLYLINE, read as lwpolylineToo asks: its points as the vertices of a
// POLYLINE with the same flags.
void readLwPolylineEntity(ViewerState& vs, LineReader& in);
void readViewerVertex(ViewerState& vs, LineReader& in);
void addPolylineSegments(ViewerState& vs);

// A point on a circle. A negative `angle` is brought to 0..2π first, and the
// caller's variable keeps the value so brought.
double arcPointX(double& angle, double r, double cx);
double arcPointY(double& angle, double r, double cy);
double arcLength(double sa, double ea, double r);

}  // namespace arkivo
