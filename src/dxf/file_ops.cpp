#include "dxf/file_ops.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A fresh, exclusively created file next to `target`, open for writing.
// Hidden, so that a file manager does not show it in the moment it exists.
std::FILE* createTemporaryBeside(const fs::path& target, fs::path& tmp) {
    static std::mt19937_64 rng{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Not derived from the target's name: a name near the length limit
        // must still get its backup.
        std::ostringstream name;
        name << ".arkivo-" << std::hex << rng() << ".tmp";
        tmp = target.parent_path() / name.str();
        // "x": fail rather than reuse a name that exists already.
        if (std::FILE* f = std::fopen(tmp.c_str(), "wbx")) return f;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

bool moveInto(const fs::path& tmp, const fs::path& target) {
    std::error_code ec;
    fs::rename(tmp, target, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> readWholeFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return content;
}

bool replaceFile(const std::string& path, std::string_view content) {
    const fs::path target = writeTarget(path);
    fs::path tmp;
    std::FILE* f = createTemporaryBeside(target, tmp);
    if (!f) return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), f) == content.size();
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        fs::remove(tmp, ec);
        return false;
    }
    // Keep the permissions of the file being replaced.
    const auto st = fs::status(target, ec);
    if (!ec && fs::is_regular_file(st)) fs::permissions(tmp, st.permissions(), ec);
    return moveInto(tmp, target);
}

bool copyToNewFile(const std::string& from, const std::string& to) {
    const fs::path target(to);
    fs::path tmp;
    std::FILE* f = createTemporaryBeside(target, tmp);
    if (!f) return false;
    std::fclose(f);
    std::error_code ec;
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return moveInto(tmp, target);
}

bool pathExists(const std::string& path) {
    std::error_code ec;
    // A dangling link is a name that exists too: it must not be written through.
    return fs::exists(fs::symlink_status(path, ec));
}

}  // namespace arkivo
