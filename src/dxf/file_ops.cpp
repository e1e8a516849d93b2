#include "dxf/file_ops.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <system_error>

namespace arkivo {

namespace fs = std::filesystem;

namespace {

// The file a write should replace: the target of a link, not the link itself.
fs::path writeTarget(const std::string& path) {
    std::error_code ec;
    const fs::path p(path);
    if (fs::is_symlink(fs::symlink_status(p, ec))) {
        const fs::path resolved = fs::canonical(p, ec);
        if (!ec) return resolved;
    }
    return p;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A fresh, exclusively created file next to `target` holding `content`, with
// `mode`. Hidden, so that a file manager does not show it in the moment it
// exists; not derived from the target's name, so that a name near the length
// limit still fits. Nothing is left behind on failure.
bool writeTemporaryBeside(const fs::path& target, std::string_view content, mode_t mode,
                          fs::path& tmp) {
    static std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << ".arkivo-" << std::hex << rng() << ".tmp";
        tmp = target.parent_path() / name.str();
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool ok = writeAll(fd, content) && ::fchmod(fd, mode) == 0;
        if (::close(fd) == 0 && ok) return true;
        ::unlink(tmp.c_str());
        return false;
    }
    return false;
}

// Puts `tmp` at `target` unless something has that name already. A hard link
// fails rather than replace; where the file system has none, a rename that
// refuses to replace does the same.
NewFile placeWithoutReplacing(const fs::path& tmp, const fs::path& target) {
    NewFile result = NewFile::Failed;
    if (::link(tmp.c_str(), target.c_str()) == 0) {
        result = NewFile::Made;
    } else if (errno == EEXIST) {
        result = NewFile::Taken;
    } else if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return NewFile::Made;
    } else if (errno == EEXIST) {
        result = NewFile::Taken;
    }
    ::unlink(tmp.c_str());
    return result;
}

// Reads until `size` bytes are in or the file ends; a read may return less
// than asked (more than 2 GB never comes in one).
bool readFully(int fd, char* into, std::size_t size, std::size_t& filled) {
    filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, into + filled, size - filled);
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

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path) {
    // Not blocking on open: a FIFO would wait for a writer before fstat could
    // tell it apart.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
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
    ::close(fd);
    if (!ok) return std::nullopt;
    content.resize(filled);
    return content;
}

bool replaceFile(const std::string& path, std::string_view content) {
    const fs::path target = writeTarget(path);
    // Keep the permissions of the file being replaced.
    struct stat st {};
    const mode_t mode = ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)
                            ? (st.st_mode & 07777)
                            : static_cast<mode_t>(0666 & ~currentUmask());
    fs::path tmp;
    if (!writeTemporaryBeside(target, content, mode, tmp)) return false;
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

NewFile copyToNewFile(const std::string& from, const std::string& to) {
    const auto content = readWholeFile(from);
    if (!content) return NewFile::Failed;
    struct stat st {};
    const mode_t mode = ::stat(from.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644;
    const fs::path target(to);
    fs::path tmp;
    if (!writeTemporaryBeside(target, *content, mode, tmp)) return NewFile::Failed;
    return placeWithoutReplacing(tmp, target);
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
