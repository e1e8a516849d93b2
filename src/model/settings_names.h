// Where the settings live: applications, sections and keys, as every store
// and every earlier version of the program names them.
#pragma once

namespace arkivo::settings {

// Conditions, options, last folder, viewer window.
inline constexpr const char* kConditionsApp = "Kurvane";
// The main window's place.
inline constexpr const char* kWindowApp = "Merovan";

inline constexpr const char* kConditionsSection = "jouken";
inline constexpr const char* kRad = "rad";
inline constexpr const char* kOffset = "offset";
inline constexpr const char* kLine = "line";
inline constexpr const char* kLim = "lim";
// "最大偏差" in mm: "0" leaves every arc as fitted; absent reads 1.
inline constexpr const char* kMaxDeviation = "maxDeviation";

inline constexpr const char* kFlagSection = "Flg";
inline constexpr const char* kViewerOption = "del";
inline constexpr const char* kLwpolylineOption = "lwpolyline";  // "1": smooth LWPOLYLINE too
inline constexpr const char* kFewestOption = "fewest";  // "1": fewest elements within the maximum deviation
inline constexpr const char* kCurvesOption = "curves";  // "1": SPLINE and ELLIPSE converted too
inline constexpr const char* kAsPolylinesOption = "asPolylines";  // "1": each path written as one polyline
inline constexpr const char* kKeepDrawingOption = "keep";       // "1": keep the rest of the drawing

inline constexpr const char* kPlaceSection = "Place";
inline constexpr const char* kHelpFolder = "help";

inline constexpr const char* kPathSection = "Path";
inline constexpr const char* kLastFolder = "initName";

// The files the program wrote last, one "<size> <mtime ns> <path>" a line:
// an application of its own, so that the headless converter, which keeps
// them too, never rewrites the file of the window's conditions.
inline constexpr const char* kWrittenApp = "Written";
inline constexpr const char* kWrittenSection = "Files";
inline constexpr const char* kWrittenFiles = "recent";

inline constexpr const char* kStartupSection = "Startup";
inline constexpr const char* kTop = "Top";
inline constexpr const char* kLeft = "Left";

inline constexpr const char* kViewerPositionSection = "Position";
inline constexpr const char* kViewerLeft = "z_xposition";
inline constexpr const char* kViewerTop = "z_yposition";
inline constexpr const char* kViewerFormSection = "Form";
inline constexpr const char* kViewerWidth = "z_width";
inline constexpr const char* kViewerHeight = "z_height";
inline constexpr const char* kViewerSetSection = "Set";
inline constexpr const char* kGridWidth = "Grid";

}  // namespace arkivo::settings
