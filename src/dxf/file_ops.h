// Whole-file reading and all-or-nothing writing: a file is replaced or created
// only once its new content is complete, so a failed write leaves it as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arkivo {

// The whole content of a regular file (a link to one counts); nullopt for
// anything else, so that a FIFO or a device never blocks or floods the reader.
std::optional<std::string> readWholeFile(const std::string& path);

// Writes `content` to a temporary file in the folder of `path` and renames it
// over `path`. A symbolic link is followed, so the file it names is replaced.
// On failure nothing is left behind and `path` is untouched.
bool replaceFile(const std::string& path, std::string_view content);

enum class NewFile {
    Made,    // `to` holds the copy
    Taken,   // something has that name (perhaps made meanwhile): left alone
    Failed,  // not made; nothing left behind
};

// Copies `from` to `to`, which must not exist: an existing file of that name,
// even one made by another program a moment earlier, is never replaced. `to`
// appears complete or not at all.
NewFile copyToNewFile(const std::string& from, const std::string& to);

// True when anything (file, folder, link, dangling link) has that name.
bool pathExists(const std::string& path);

// True when both name the same existing file, through links or not.
bool sameFile(const std::string& a, const std::string& b);

// True for an existing file that nobody may write to: its write bits are all
// off. Root could write it all the same; the program does not.
bool writeProtected(const std::string& path);

}  // namespace arkivo
