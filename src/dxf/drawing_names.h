// How a drawing's name is told apart: "dxf" and "bak" count in any capitals,
// since desktops and old CAD tools write "plan.DXF", "plan.Dxf" and "plan.dxf"
// for the same kind of file.
#pragma once

#include <string_view>

namespace arkivo {

// True when the last three characters of `path` are `letters` (lower case
// ASCII, such as "dxf") in any capitals.
bool endsWithAnyCase(std::string_view path, std::string_view letters);

}  // namespace arkivo
