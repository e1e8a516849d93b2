// What a folder holds, name by name: the kind of each entry, its mode, owner
// and group, and a SHA-256 of a file's content (the device numbers of a
// device, the target of a link), so that a test proves nothing but the files
// it names changed.
#pragma once

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "files.h"
#include "sha256.h"

namespace arkivo::test {

inline std::string entryState(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "gone";
    char mode[16];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    const std::string owner = " " + std::string(mode) + " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
    if (S_ISREG(st.st_mode)) return "file" + owner + " " + sha256Hex(readFile(path));
    if (S_ISLNK(st.st_mode)) return "link -> " + std::filesystem::read_symlink(path).string();
    if (S_ISDIR(st.st_mode)) return "folder" + owner;
    if (S_ISFIFO(st.st_mode)) return "fifo" + owner;
    const std::string kind = S_ISCHR(st.st_mode) ? "char device " : S_ISBLK(st.st_mode) ? "block device " : "other ";
    return kind + std::to_string(major(st.st_rdev)) + ":" + std::to_string(minor(st.st_rdev)) + owner;
}

// Every entry of `folder` (not below it) by name.
inline std::map<std::string, std::string> folderState(const std::string& folder) {
    std::map<std::string, std::string> state;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        state[e.path().filename().string()] = entryState(e.path().string());
    return state;
}

// The names that are new, gone or different between two states.
inline std::set<std::string> changedEntries(const std::map<std::string, std::string>& before,
                                            const std::map<std::string, std::string>& after) {
    std::set<std::string> changed;
    for (const auto& [name, state] : after) {
        const auto it = before.find(name);
        if (it == before.end() || it->second != state) changed.insert(name);
    }
    for (const auto& [name, state] : before)
        if (!after.count(name)) changed.insert(name);
    return changed;
}

}  // namespace arkivo::test
