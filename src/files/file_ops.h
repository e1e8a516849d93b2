// Whole-file reading and all-or-nothing writing: a file is replaced or created
// only once its new content is complete and on the disk, so a failed write, a
// killed program or a power cut leaves it as it was.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace arkivo {

// Why a read or a write failed: an errno value, or kNotRegularFile for a file
// the program does not read (a FIFO, a device); 0 when nothing failed.
inline constexpr int kNotRegularFile = -1;

// One state of a regular file: its canonical path, size and modification time.
// A file whose stamp is unchanged has, in practice, not been written since.
struct FileStamp {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file `path` names now (through links).
std::optional<FileStamp> stampOf(const std::string& path);

struct FileRead {
    std::optional<std::string> content;
    int error = 0;  // when there is no content
};

// The whole content of a regular file (a link to one counts); nothing for
// anything else, so that a FIFO or a device never blocks or floods the reader.
FileRead loadFile(const std::string& path);
std::optional<std::string> readWholeFile(const std::string& path);

struct FileWrite {
    int error = 0;
    std::optional<FileStamp> stamp;  // the regular file that now holds the content
};

// Puts `content` at `path`. A regular file (or a new one) is replaced whole:
// the content goes to a temporary file beside it, is flushed to the disk and
// renamed over it, keeping its owner, group and mode. A symbolic link stays;
// the file it names (as resolveLinks finds it) is replaced; a loop of links
// or a link the program does not follow fails. Anything else that is there
// (a device, a FIFO, a link to one) is written straight through and never
// replaced. On failure nothing is left behind and a replaced file is untouched.
FileWrite writeFile(const std::string& path, std::string_view content);
// Writes `content` to a file the process holds open (standard output named
// as /dev/stdout): what its opener chose, appending or a pipe, stays so.
FileWrite writeOpenFile(int fd, std::string_view content);
// writeFile, where only success matters.
bool replaceFile(const std::string& path, std::string_view content);

enum class NewFile {
    Made,    // `to` holds the copy
    Taken,   // something has that name (perhaps made meanwhile): left alone
    Failed,  // not made; nothing left behind
};

struct FileCopy {
    NewFile outcome = NewFile::Failed;
    int error = 0;  // why it failed
};

// Copies the regular file `from` to `to`, which must not exist: an existing
// file of that name, even one made by another program a moment earlier, is
// never replaced. `to` appears complete, on the disk, or not at all, with the
// owner, group, mode and times of `from` (as far as the program may set them).
FileCopy copyToNewFile(const std::string& from, const std::string& to);

// Removes `copy` when it is a regular file holding exactly what `original`
// holds: a copy that keeps nothing the original does not.
bool removeDuplicateCopy(const std::string& copy, const std::string& original);

// True when anything (file, folder, link, dangling link) has that name.
bool pathExists(const std::string& path);

// True when both name the same existing file, through links or not.
bool sameFile(const std::string& a, const std::string& b);

// True for an existing file that nobody may write to: its write bits are all
// off. Root could write it all the same; the program does not.
bool writeProtected(const std::string& path);

// The name of a temporary file this process would write, for tests; it
// carries the host name and the process id, so that a later run can tell the
// leftovers of a killed writer from the files of one still at work.
std::string temporaryNameFor(long pid);

// The system calls that read and put files in place, so that a test can watch
// them (the flushes) or make one fail as a full disk would. Each behaves as
// the call of the same name: -1 and errno on failure.
class FileLayer {
public:
    virtual ~FileLayer() = default;
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t read(int fd, void* into, std::size_t size);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int fchown(int fd, uid_t owner, gid_t group);
    virtual int fchmod(int fd, mode_t mode);
    virtual int futimens(int fd, const timespec times[2]);
    virtual int rename(const char* from, const char* to);
    virtual int renameNoReplace(const char* from, const char* to);
    virtual int link(const char* from, const char* to);
    virtual int unlink(const char* path);
};

// While it lives, every file operation above goes through `layer`.
class FileLayerScope {
public:
    explicit FileLayerScope(FileLayer& layer);
    ~FileLayerScope();
    FileLayerScope(const FileLayerScope&) = delete;
    FileLayerScope& operator=(const FileLayerScope&) = delete;

private:
    FileLayer* previous_;
};

}  // namespace arkivo
