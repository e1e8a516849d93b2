// Whole-file reading and all-or-nothing writing: a file is replaced or created
// only once its new content is complete, so a failed write leaves it as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arkivo {

// The whole content; nullopt when the path is not a readable file.
std::optional<std::string> readWholeFile(const std::string& path);

// Writes `content` to a temporary file in the folder of `path` and renames it
// over `path`. A symbolic link is followed, so the file it names is replaced.
// On failure nothing is left behind and `path` is untouched.
bool replaceFile(const std::string& path, std::string_view content);

// Copies `from` to the new file `to` the same way: `to` appears complete or
// not at all.
bool copyToNewFile(const std::string& from, const std::string& to);

// True when anything (file, folder, link) has that name.
bool pathExists(const std::string& path);

}  // namespace arkivo
