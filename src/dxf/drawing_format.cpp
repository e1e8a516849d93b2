/*
 * Tells a binary DXF apart by its leading sentinel text.
 */
#include "dxf/drawing_format.h"

namespace arkivo {

bool isBinaryDxf(std::string_view content) { return content.starts_with("AutoCAD Binary DXF"); }

}  // namespace arkivo
