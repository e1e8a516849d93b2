// Arkivo reads ASCII drawings only. A binary DXF would read as text without a
// single entity name, so it is told apart by the sentinel it starts with.
#pragma once

#include <string_view>

namespace arkivo {

bool isBinaryDxf(std::string_view content);

}  // namespace arkivo
