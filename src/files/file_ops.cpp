#include "files/file_ops.h"

#include "files/links.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <new>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace arkivo {

namespace fs = std::filesystem;

int FileLayer::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileLayer::read(int fd, void* into, std::size_t size) { return ::read(fd, into, size); }
ssize_t FileLayer::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileLayer::fsync(int fd) { return ::fsync(fd); }
int FileLayer::close(int fd) { return ::close(fd); }
int FileLayer::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }
int FileLayer::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int FileLayer::futimens(int fd, const timespec times[2]) { return ::futimens(fd, times); }
int FileLayer::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileLayer::renameNoReplace(const char* from, const char* to) {
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}
int FileLayer::link(const char* from, const char* to) { return ::link(from, to); }
int FileLayer::unlink(const char* path) { return ::unlink(path); }

namespace {

FileLayer systemLayer;
FileLayer* currentLayer = &systemLayer;

FileLayer& sys() { return *currentLayer; }

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

std::int64_t nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp stampFrom(const fs::path& path, const struct stat& st) {
    std::error_code ec;
    fs::path where = fs::canonical(path, ec);
    if (ec) where = fs::absolute(path, ec).lexically_normal();
    return {where.string(), static_cast<std::uint64_t>(st.st_size), nanoseconds(st.st_mtim)};
}

bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = sys().write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The host name as it may stand in a file name.
const std::string& hostTag() {
    static const std::string tag = [] {
        std::array<char, 256> name{};
        if (::gethostname(name.data(), name.size() - 1) != 0) name[0] = '\0';
        std::string t;
        for (const char* c = name.data(); *c; ++c)
            t += std::isalnum(static_cast<unsigned char>(*c)) || *c == '.' || *c == '-' ? *c : '_';
        return t.empty() ? std::string("localhost") : t;
    }();
    return tag;
}

constexpr std::string_view kTempPrefix = ".arkivo-";
constexpr std::string_view kTempSuffix = ".tmp";

// ".arkivo-<host>-<pid>-<hex>.tmp": hidden, so that a file manager does not
// show it in the moment it exists; not derived from the target's name, so that
// a name near the length limit still fits.
std::string temporaryName(long pid, std::uint64_t random) {
    char tail[64];
    std::snprintf(tail, sizeof tail, "-%ld-%016llx", pid, static_cast<unsigned long long>(random));
    return std::string(kTempPrefix) + hostTag() + tail + std::string(kTempSuffix);
}

// The writer of a temporary file of this host, or nothing for any other name.
std::optional<long> writerOf(std::string_view name) {
    const std::string mine = std::string(kTempPrefix) + hostTag() + "-";
    if (!name.starts_with(mine) || !name.ends_with(kTempSuffix)) return std::nullopt;
    // Only "<pid>-<hex>" may follow: a longer host name with ours in front of
    // it leaves more than that.
    std::string_view rest = name.substr(mine.size(), name.size() - mine.size() - kTempSuffix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 9) return std::nullopt;
    long pid = 0;
    for (char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    const std::string_view hex = rest.substr(dash + 1);
    if (hex.empty() || hex.size() > 16) return std::nullopt;
    for (char c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    return pid;
}

// Removes what killed writers of this host left in `folder`. Another host's
// files may belong to a writer at work over a network share: never touched.
void removeLeftovers(const fs::path& folder) {
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    const long self = static_cast<long>(::getpid());
    while (const dirent* e = ::readdir(d)) {
        const auto pid = writerOf(e->d_name);
        if (!pid || *pid == self || *pid <= 0) continue;
        if (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st {};
        const fs::path leftover = folder / e->d_name;
        if (::lstat(leftover.c_str(), &st) == 0 && S_ISREG(st.st_mode)) sys().unlink(leftover.c_str());
    }
    ::closedir(d);
}

// A folder whose entries changed, flushed so that a power cut keeps the
// change. A file system that cannot flush a folder says EINVAL: nothing to do.
int flushFolder(const fs::path& folder) {
    const int fd = sys().open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0) return errno;
    int error = sys().fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
    sys().close(fd);
    return error;
}

// What a new file takes over from the one it replaces or copies.
struct Inherited {
    mode_t mode = 0;
    std::optional<std::pair<uid_t, gid_t>> owner;
    std::optional<std::array<timespec, 2>> times;  // access, modification
};

// A fresh, exclusively created file next to `target` holding `content`, on
// the disk; `written` is its state. Nothing is left behind on failure.
int writeTemporaryBeside(const fs::path& target, std::string_view content, const Inherited& from,
                         fs::path& tmp, struct stat& written) {
    static std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        tmp = folderOf(target) / temporaryName(static_cast<long>(::getpid()), rng());
        const int fd = sys().open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        int error = writeAll(fd, content) ? 0 : errno;
        // Owner first: a change of owner clears the set-id bits of the mode.
        // Only root may give a file away; anyone else keeps it as their own.
        if (!error && from.owner) sys().fchown(fd, from.owner->first, from.owner->second);
        if (!error && sys().fchmod(fd, from.mode) != 0) error = errno;
        if (!error && from.times && sys().futimens(fd, from.times->data()) != 0) error = errno;
        if (!error && sys().fsync(fd) != 0) error = errno;
        if (!error && ::fstat(fd, &written) != 0) error = errno;
        if (sys().close(fd) != 0 && !error) error = errno;
        if (!error) return 0;
        sys().unlink(tmp.c_str());
        return error;
    }
    return EEXIST;
}

// Puts `tmp` at `target` unless something has that name already. A hard link
// fails rather than replace; where the file system has none, a rename that
// refuses to replace does the same.
FileCopy placeWithoutReplacing(const fs::path& tmp, const fs::path& target) {
    FileCopy result;
    if (sys().link(tmp.c_str(), target.c_str()) == 0) {
        result.outcome = NewFile::Made;
    } else if (errno == EEXIST) {
        result.outcome = NewFile::Taken;
    } else if (sys().renameNoReplace(tmp.c_str(), target.c_str()) == 0) {
        return {NewFile::Made, 0};
    } else {
        result = {errno == EEXIST ? NewFile::Taken : NewFile::Failed, errno};
    }
    sys().unlink(tmp.c_str());
    return result;
}

// Reads until `size` bytes are in or the file ends; a read may return less
// than asked (more than 2 GB never comes in one).
bool readFully(int fd, char* into, std::size_t size, std::size_t& filled) {
    filled = 0;
    while (filled < size) {
        const ssize_t n = sys().read(fd, into + filled, size - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    return true;
}

// A string of `size` bytes for a file's content. A large one is backed by
// 2 MB pages where the kernel has them to give (transparent huge pages):
// faulting in 80 MB page by page took most of the time of reading it, longer
// than converting it. Only advice: without them nothing changes.
std::string contentBuffer(std::size_t size) {
    std::string content;
    constexpr std::size_t kLarge = std::size_t{8} << 20;
    if (size >= kLarge) {
        content.reserve(size);
        constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
        const auto begin = reinterpret_cast<std::uintptr_t>(content.data());
        const std::uintptr_t from = (begin + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t to = (begin + size) & ~(kHugePage - 1);
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    content.resize(size);
    return content;
}

// The content of a regular file and its state when it was read.
FileRead readRegular(const std::string& path, struct stat& st) {
    // Not blocking on open: a FIFO would wait for a writer before fstat could
    // tell it apart.
    const int fd = sys().open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return {std::nullopt, errno};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int error = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        sys().close(fd);
        return {std::nullopt, error};
    }
    // Read straight into a string of the size the file has. A file that grew
    // meanwhile is read on in pieces; growing the whole string to find that
    // out would copy every byte once more.
    std::string content = contentBuffer(static_cast<std::size_t>(st.st_size));
    std::size_t filled = 0;
    bool ok = readFully(fd, content.data(), content.size(), filled);
    if (ok && filled == content.size()) {
        char more[65536];
        std::size_t got = 0;
        while ((ok = readFully(fd, more, sizeof more, got)) && got > 0) {
            content.append(more, got);
            filled += got;
        }
    }
    const int error = ok ? 0 : errno;
    sys().close(fd);
    if (!ok) return {std::nullopt, error};
    content.resize(filled);
    return {std::move(content), 0};
}

// Replaces the regular file `target` (a path free of links), or creates it.
FileWrite replaceWhole(const fs::path& target, std::string_view content) {
    Inherited keep;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        keep.mode = st.st_mode & 07777;
        keep.owner = {st.st_uid, st.st_gid};
    } else {
        keep.mode = static_cast<mode_t>(0666 & ~currentUmask());
    }
    removeLeftovers(folderOf(target));
    fs::path tmp;
    struct stat written {};
    if (const int error = writeTemporaryBeside(target, content, keep, tmp, written)) return {error, {}};
    if (sys().rename(tmp.c_str(), target.c_str()) != 0) {
        const int error = errno;
        sys().unlink(tmp.c_str());
        return {error, {}};
    }
    return {flushFolder(folderOf(target)), stampFrom(target, written)};
}

// A device or a FIFO: written as it is. A FIFO nobody reads yet is refused
// (ENXIO) rather than wait without end.
FileWrite writeThrough(const std::string& path, std::string_view content) {
    const int fd = sys().open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
    if (fd < 0) return {errno, {}};
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Made a regular file meanwhile: not to be written over in place.
        sys().close(fd);
        return replaceWhole(path, content);
    }
    // From here a full pipe waits for its reader.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    int error = writeAll(fd, content) ? 0 : errno;
    if (sys().close(fd) != 0 && !error) error = errno;
    return {error, {}};
}

}  // namespace

FileLayerScope::FileLayerScope(FileLayer& layer) : previous_(currentLayer) { currentLayer = &layer; }
FileLayerScope::~FileLayerScope() { currentLayer = previous_; }

std::string temporaryNameFor(long pid) { return temporaryName(pid, 0x5eed); }

std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return stampFrom(path, st);
}

FileRead loadFile(const std::string& path) {
    struct stat st {};
    try {
        return readRegular(path, st);
    } catch (const std::bad_alloc&) {
        // A drawing larger than the memory there is: a read fault with its reason.
        return {std::nullopt, ENOMEM};
    }
}

std::optional<std::string> readWholeFile(const std::string& path) { return loadFile(path).content; }

FileWrite writeFile(const std::string& path, std::string_view content) {
    // The links are followed here, not by the system: the file at their end
    // is replaced and they stay.
    const ResolvedPath target = resolveLinks(path);
    if (target.error) return {target.error, {}};
    struct stat st {};
    if (::stat(target.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        if (S_ISDIR(st.st_mode)) return {EISDIR, {}};
        return writeThrough(target.path, content);
    }
    return replaceWhole(target.path, content);
}

FileWrite writeOpenFile(int fd, std::string_view content) {
    return {writeAll(fd, content) ? 0 : errno, {}};
}

bool replaceFile(const std::string& path, std::string_view content) {
    return writeFile(path, content).error == 0;
}

FileCopy copyToNewFile(const std::string& from, const std::string& to) {
    struct stat st {};
    FileRead original = readRegular(from, st);
    if (!original.content) return {NewFile::Failed, original.error};
    const Inherited keep{static_cast<mode_t>(st.st_mode & 07777), std::pair{st.st_uid, st.st_gid},
                         std::array<timespec, 2>{st.st_atim, st.st_mtim}};
    const fs::path target(to);
    removeLeftovers(folderOf(target));
    fs::path tmp;
    struct stat written {};
    if (const int error = writeTemporaryBeside(target, *original.content, keep, tmp, written))
        return {NewFile::Failed, error};
    const FileCopy placed = placeWithoutReplacing(tmp, target);
    if (placed.outcome != NewFile::Made) return placed;
    // A backup that a power cut may take away is no backup.
    if (const int error = flushFolder(folderOf(target))) {
        sys().unlink(target.c_str());
        return {NewFile::Failed, error};
    }
    return placed;
}

bool removeDuplicateCopy(const std::string& copy, const std::string& original) {
    struct stat st {};
    if (::lstat(copy.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto kept = readWholeFile(copy);
    const auto now = readWholeFile(original);
    if (!kept || !now || *kept != *now) return false;
    return sys().unlink(copy.c_str()) == 0;
}

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

bool writeProtected(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0;
}

}  // namespace arkivo
