#include "files/links.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "files/file_ops.h"

namespace arkivo {

namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinks = 40;  // where the system, too, gives up with ELOOP

// The names of `path` onto `todo`, the first one last (popped first).
void pushNames(std::vector<std::string>& todo, const fs::path& path) {
    std::vector<std::string> names;
    for (const fs::path& name : path.relative_path()) names.push_back(name.string());
    todo.insert(todo.end(), names.rbegin(), names.rend());
}

// A planted link in a shared folder would let anyone aim the program's write
// at any file: followed only where the link's owner is the caller or owns
// the folder too.
bool mayFollow(const fs::path& folder, const struct stat& link) {
    struct stat f {};
    if (::stat(folder.c_str(), &f) != 0) return false;
    const bool shared = (f.st_mode & S_ISVTX) && (f.st_mode & S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == f.st_uid;
}

// A link of /proc to a pipe or a socket (as /dev/stdout leads to) has a
// text that names no file: only the system reaches what it stands for. Nobody
// plants a link there.
bool reachedOnlyByTheSystem(const fs::path& folder, const fs::path& link) {
    struct statfs fsInfo {};
    if (::statfs(folder.c_str(), &fsInfo) != 0 || fsInfo.f_type != PROC_SUPER_MAGIC) return false;
    struct stat st {};
    return ::stat(link.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// The start of a walk: the root, or the real current folder.
fs::path startOf(const fs::path& path, int& error) {
    if (path.is_absolute()) return "/";
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    error = ec.value();
    return cwd;
}

}  // namespace

ResolvedPath resolveLinks(const std::string& path) {
    if (path.empty()) return {{}, ENOENT};
    int error = 0;
    fs::path at = startOf(path, error);  // always a real folder, free of links
    if (error) return {{}, error};
    std::vector<std::string> todo;
    pushNames(todo, path);
    for (int links = 0; !todo.empty();) {
        const std::string name = todo.back();
        todo.pop_back();
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            at = at.parent_path();
            continue;
        }
        const fs::path next = at / name;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            if (errno == ENOENT && todo.empty()) return {next.string(), 0};
            return {{}, errno};
        }
        if (S_ISLNK(st.st_mode)) {
            if (++links > kMaxLinks) return {{}, ELOOP};
            if (!mayFollow(at, st)) return {{}, EACCES};
            if (todo.empty() && reachedOnlyByTheSystem(at, next)) return {next.string(), 0};
            std::error_code ec;
            const fs::path text = fs::read_symlink(next, ec);
            if (ec) return {{}, ec.value()};
            if (text.is_absolute()) at = "/";
            pushNames(todo, text);
            continue;
        }
        if (!S_ISDIR(st.st_mode) && !todo.empty()) return {{}, ENOTDIR};
        at = next;
    }
    return {at.string(), 0};
}

int writeRefusal(const std::string& path) {
    const ResolvedPath target = resolveLinks(path);
    if (target.error) return target.error;
    // Root could replace a file nobody may write; the program does not.
    return writeProtected(target.path) ? EACCES : 0;
}

}  // namespace arkivo
