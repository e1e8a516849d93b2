// A file layer that remembers the calls that put files in place (so that a
// test sees every flush and rename, in order) and can make one kind of call
// fail as a full disk, a quota or a read-only file system would.
#pragma once

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "files/file_ops.h"

namespace arkivo::test {

class RecordingFileLayer : public FileLayer {
public:
    // Paths are recorded below `folder` ("." for the folder itself), and any
    // temporary file as "<tmp>".
    explicit RecordingFileLayer(std::string folder) : folder_(std::move(folder)) {}

    struct Fault {
        std::string call;      // "open", "write", "fsync", "rename", "link", ...
        std::string pathPart;  // fails only on paths holding this
        int error = EIO;
    };
    std::optional<Fault> fault;
    std::vector<std::string> calls;

    // The recorded calls of those kinds only, in order.
    std::vector<std::string> only(const std::vector<std::string>& kinds) const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            for (const auto& k : kinds)
                if (c.rfind(k + " ", 0) == 0) out.push_back(c);
        return out;
    }

    int open(const char* path, int flags, mode_t mode) override {
        if (fails("open", path)) return -1;
        const int fd = FileLayer::open(path, flags, mode);
        if (fd >= 0) paths_[fd] = path;
        record("open", path);
        return fd;
    }
    ssize_t read(int fd, void* into, std::size_t size) override {
        if (fails("read", paths_[fd])) return -1;
        return FileLayer::read(fd, into, size);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (fails("write", paths_[fd])) return -1;
        record("write", paths_[fd]);
        return FileLayer::write(fd, data, size);
    }
    int fsync(int fd) override {
        if (fails("fsync", paths_[fd])) return -1;
        record("fsync", paths_[fd]);
        return FileLayer::fsync(fd);
    }
    int close(int fd) override {
        const std::string path = paths_[fd];
        paths_.erase(fd);
        const int r = FileLayer::close(fd);
        if (fails("close", path)) return -1;
        return r;
    }
    int fchown(int fd, uid_t owner, gid_t group) override {
        if (fails("fchown", paths_[fd])) return -1;
        return FileLayer::fchown(fd, owner, group);
    }
    int fchmod(int fd, mode_t mode) override {
        if (fails("fchmod", paths_[fd])) return -1;
        return FileLayer::fchmod(fd, mode);
    }
    int futimens(int fd, const timespec times[2]) override {
        if (fails("futimens", paths_[fd])) return -1;
        return FileLayer::futimens(fd, times);
    }
    int rename(const char* from, const char* to) override {
        if (fails("rename", to)) return -1;
        record("rename", from, to);
        return FileLayer::rename(from, to);
    }
    int renameNoReplace(const char* from, const char* to) override {
        if (fails("renameNoReplace", to)) return -1;
        record("renameNoReplace", from, to);
        return FileLayer::renameNoReplace(from, to);
    }
    int link(const char* from, const char* to) override {
        if (fails("link", to)) return -1;
        record("link", from, to);
        return FileLayer::link(from, to);
    }
    int unlink(const char* path) override {
        if (fails("unlink", path)) return -1;
        record("unlink", path);
        return FileLayer::unlink(path);
    }

private:
    bool fails(const std::string& call, const std::string& path) const {
        if (!fault || fault->call != call || path.find(fault->pathPart) == std::string::npos) return false;
        errno = fault->error;
        return true;
    }
    std::string shown(std::string path) const {
        if (path == folder_) return ".";
        if (path.rfind(folder_ + "/", 0) == 0) path = path.substr(folder_.size() + 1);
        const auto slash = path.rfind('/');
        if (path.compare(slash == std::string::npos ? 0 : slash + 1, 8, ".arkivo-") == 0)
            path = path.substr(0, slash == std::string::npos ? 0 : slash + 1) + "<tmp>";
        return path;
    }
    void record(const std::string& call, const std::string& path, const std::string& to = "") {
        // Consecutive writes to one file are one step.
        std::string entry = call + " " + shown(path) + (to.empty() ? "" : " -> " + shown(to));
        if (call == "write" && !calls.empty() && calls.back() == entry) return;
        calls.push_back(std::move(entry));
    }

    std::string folder_;
    std::map<int, std::string> paths_;
};

}  // namespace arkivo::test
