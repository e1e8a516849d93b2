/*
 * Keeps the stamps of files the program wrote as text in a single setting, one line per file,
 * newest first. writtenFiles parses that text, rememberWritten reads it back and stores it again
 * with the new stamp at the front, and writtenUntouched compares a file's current stamp against
 * the parsed list.
 */
#include "dxf/written_files.h"

#include <charconv>
#include <string_view>

#include "model/settings_names.h"

namespace arkivo {

namespace {

// One line a file: "<size> <mtime in ns> <path>". A path holding a line end
// cannot be kept; such a file is simply never taken for one of the program's.
std::string entryText(const FileStamp& s) {
    return std::to_string(s.size) + ' ' + std::to_string(s.mtimeNs) + ' ' + s.path;
}

template <typename Number>
bool readNumber(std::string_view& text, Number& into) {
    // Parses leading digits and demands a space right after them, which it consumes: "12 345 /a b"
    // gives 12, then 345, leaving "/a b" as the path, spaces and all.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), into);
    if (ec != std::errc() || end == text.data() + text.size() || *end != ' ') return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    return true;
}

std::optional<FileStamp> entryFrom(std::string_view line) {
    FileStamp s;
    if (!readNumber(line, s.size) || !readNumber(line, s.mtimeNs) || line.empty()) return std::nullopt;
    s.path = line;
    return s;
}

}  // namespace

std::vector<FileStamp> writtenFiles(SettingsStore& store) {
    const std::string text = store.readSetting(settings::kWrittenApp, settings::kWrittenSection,
                                               settings::kWrittenFiles, "");
    std::vector<FileStamp> files;
    std::string_view rest = text;
    // Only parsed entries count toward the cap; an unreadable line is skipped and costs nothing.
    while (!rest.empty() && files.size() < kRememberedWrites) {
        const std::size_t end = rest.find('\n');
        if (auto s = entryFrom(rest.substr(0, end))) files.push_back(std::move(*s));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    return files;
}

void rememberWritten(SettingsStore& store, const FileStamp& written) {
    if (written.path.find_first_of("\r\n") != std::string::npos) return;
    std::string text = entryText(written);
    // Counts the new entry, so at most kRememberedWrites lines are stored.
    std::size_t kept = 1;
    for (const FileStamp& s : writtenFiles(store)) {
        if (kept == kRememberedWrites) break;
        if (s.path == written.path) continue;
        text += '\n' + entryText(s);
        ++kept;
    }
    store.storeSetting(settings::kWrittenApp, settings::kWrittenSection, settings::kWrittenFiles, text);
}

bool writtenUntouched(SettingsStore& store, const std::string& path) {
    const auto now = stampOf(path);
    // A missing file or one that is not regular is never taken for the program's.
    if (!now) return false;
    for (const FileStamp& s : writtenFiles(store))
        if (s == *now) return true;
    return false;
}

}  // namespace arkivo
