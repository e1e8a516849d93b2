// The unit a drawing declares: $INSUNITS of its HEADER section.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arkivo {

// The declared code; nullopt when the header has no $INSUNITS (or the
// drawing no header). A value that is no whole number reads as -1, a code
// no unit has.
std::optional<int> declaredUnitCode(std::string_view text);

// The same of the drawing at `path`; nullopt too when it cannot be read.
std::optional<int> declaredUnitCodeOf(const std::string& path);

}  // namespace arkivo
