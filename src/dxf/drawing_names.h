// What a drawing's name decides: which files are drawings or backups, and
// the names of a backup and of a converted drawing. The endings are compared
// in any capitals, so that "plan.Dxf" is backed up like "plan.dxf".
#pragma once

#include <string>

namespace arkivo {

// The last three characters are "dxf" (or "bak") in any capitals.
bool hasDxfEnding(const std::string& path);
bool hasBakEnding(const std::string& path);

// `path` with its last three characters replaced by `ending`.
std::string withEnding(const std::string& path, const char* ending);

}  // namespace arkivo
