/*
 * Reads and writes one INI file per application in a settings folder. splitIni cuts a file into
 * lines and marks section headers and key=value entries. readSetting decodes the last matching
 * entry with iniValueFromText. storeSetting rebuilds the whole file with one entry replaced or
 * added, encoded by iniTextFromValue. Comment lines, unrecognised lines and line ends are carried
 * through unchanged. An empty folder turns every read into its default and every store into
 * nothing.
 */
#include "app/ini_settings.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/file_ops.h"

namespace arkivo {

namespace {

bool isBlank(char ch) { return ch == ' ' || ch == '\t'; }

// Strips spaces and tabs at both ends, but a CR only at the end.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

int hexDigit(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Encodes one code point as 1 to 4 bytes. For example, U+00E9 gives C3 A9. Callers keep cp at or
// below 0x10FFFF.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The hex digits after "\x" (as many as follow, as Qt reads them): one UTF-16
// code unit.
char32_t readHexUnit(std::string_view text, std::size_t& i) {
    // Every digit is consumed, but the value stops growing once it passes 0xFFFF, reaching at most
    // 0xFFFFF, so a long run of digits cannot overflow.
    char32_t value = 0;
    int d;
    while (i < text.size() && (d = hexDigit(text[i])) >= 0) {
        if (value <= 0xFFFF) value = value * 16 + static_cast<char32_t>(d);
        ++i;
    }
    return value;
}

bool isHighSurrogate(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// One line of an INI file, split where the reader and the writer need it.
struct IniLine {
    std::string_view raw;   // with its line end
    std::string_view text;  // without it
    enum Kind { Other, Section, Entry } kind = Other;
    std::string_view name;  // section name, or the key of an entry
    std::string_view value;
};

// Keeps every line, including blank and comment lines, with raw holding its exact bytes, so
// storeSetting can write the file back unchanged apart from one entry. The views point into
// content, which must outlive the result.
std::vector<IniLine> splitIni(std::string_view content) {
    std::vector<IniLine> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        end = end == std::string_view::npos ? content.size() : end + 1;
        IniLine l;
        l.raw = content.substr(pos, end - pos);
        l.text = l.raw;
        while (!l.text.empty() && (l.text.back() == '\n' || l.text.back() == '\r'))
            l.text.remove_suffix(1);
        const std::string_view t = trim(l.text);
        // A '[' with no ']' still opens a section named by the rest of the trimmed line; anything
        // after ']' is ignored.
        if (!t.empty() && t.front() == '[') {
            const std::size_t close = t.find(']');
            l.kind = IniLine::Section;
            l.name = t.substr(1, close == std::string_view::npos ? t.size() - 1 : close - 1);
        } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
            const std::size_t eq = t.find('=');
            if (eq != std::string_view::npos) {
                l.kind = IniLine::Entry;
                l.name = trim(t.substr(0, eq));
                l.value = t.substr(eq + 1);
            }
        }
        lines.push_back(l);
        pos = end;
    }
    return lines;
}

}  // namespace

// Unquoted blanks at the end are dropped, and an unquoted ';' ends the value. For example, '  a b
// ; c' gives "a b", while '"x "' gives "x ".
std::string iniValueFromText(std::string_view text) {
    std::string out;
    std::size_t keep = 0;  // trailing blanks outside quotes are not part of the value
    bool quoted = false;
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) ++i;
    while (i < text.size()) {
        const char ch = text[i++];
        if (ch == '"') {
            quoted = !quoted;
            continue;
        }
        if (ch == ';' && !quoted) break;
        // A backslash that ends the text is kept as a plain backslash.
        if (ch == '\\' && i < text.size()) {
            const char e = text[i++];
            switch (e) {
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'v': out += '\v'; break;
                case 'x': {
                    char32_t unit = readHexUnit(text, i);
                    // A high unit directly followed by a low one joins into one code point:
                    // \xd83d\xde00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600. An unpaired
                    // surrogate becomes U+FFFD, and the next \x is then read on its own.
                    if (isHighSurrogate(unit) && i + 1 < text.size() && text[i] == '\\' &&
                        text[i + 1] == 'x') {
                        std::size_t j = i + 2;
                        const char32_t low = readHexUnit(text, j);
                        if (isLowSurrogate(low)) {
                            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                            i = j;
                        }
                    }
                    if (isHighSurrogate(unit) || isLowSurrogate(unit) || unit > 0x10FFFF)
                        unit = 0xFFFD;
                    appendUtf8(out, unit);
                    break;
                }
                default:
                    // Up to three octal digits make one code point, so \101 gives 'A' and \377
                    // gives U+00FF as two UTF-8 bytes.
                    if (e >= '0' && e <= '7') {
                        int value = e - '0';
                        for (int n = 0; n < 2 && i < text.size() && text[i] >= '0' && text[i] <= '7';
                             ++n)
                            value = value * 8 + (text[i++] - '0');
                        appendUtf8(out, static_cast<char32_t>(value));
                    } else {
                        out += e;  // \\ \" \' \? and anything else stand for themselves
                    }
            }
            // Whatever an escape produced counts as content, so an escaped trailing tab or blank
            // survives the final trim.
            keep = out.size();
            continue;
        }
        out += ch;
        if (quoted || !isBlank(ch)) keep = out.size();
    }
    out.resize(keep);
    // Qt doubles a leading "@" so that it is not taken for a typed value.
    if (out.size() >= 2 && out[0] == '@' && out[1] == '@') out.erase(0, 1);
    return out;
}

std::string iniTextFromValue(std::string_view value) {
    static const char* const kHex = "0123456789abcdef";
    // The reader skips leading blanks and drops trailing unquoted ones, so a value with either is
    // quoted.
    bool quote = !value.empty() && (isBlank(value.front()) || isBlank(value.back()));
    std::string out;
    if (!value.empty() && value.front() == '@') out += '@';
    bool hexEscapeOpen = false;  // a following hex digit would extend the escape
    for (const char ch : value) {
        const auto u = static_cast<unsigned char>(ch);
        // The reader takes every hex digit after \x, so a hex digit right after a hex escape is
        // escaped too: byte 01 then "AB" becomes \x01\x41\x42.
        if (hexEscapeOpen && hexDigit(ch) >= 0) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
            continue;
        }
        hexEscapeOpen = false;
        switch (ch) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            // An unquoted ';' would start a comment on reading.
            case ';':
            case ',':
            case '=':
                quote = true;
                out += ch;
                break;
            default:
                if (u < 0x20 || u == 0x7F) {
                    out += "\\x";
                    out += kHex[u >> 4];
                    out += kHex[u & 0xF];
                    hexEscapeOpen = true;
                } else {
                    out += ch;
                }
        }
    }
    return quote ? '"' + out + '"' : out;
}

IniSettingsStore::IniSettingsStore(std::string folder) : folder_(std::move(folder)) {}

std::string IniSettingsStore::defaultFolder() {
    // A relative XDG_CONFIG_HOME is invalid and ignored, as every XDG reader does.
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/Arkivo";
    const char* home = std::getenv("HOME");
    // With neither variable usable the folder is empty, which makes reads return defaults and
    // stores do nothing.
    if (home && home[0] != '\0') return std::string(home) + "/.config/Arkivo";
    return {};
}

std::string IniSettingsStore::filePath(const std::string& application) const {
    return folder_ + "/" + application + ".ini";
}

std::string IniSettingsStore::readSetting(const std::string& application,
                                          const std::string& section, const std::string& key,
                                          const std::string& defaultValue) {
    // The file is read and split again on every call. A missing file gives the default, as does a
    // key found only in another section.
    if (folder_.empty()) return defaultValue;
    const auto content = readWholeFile(filePath(application));
    if (!content) return defaultValue;
    std::optional<std::string> found;
    std::string_view current;
    for (const IniLine& l : splitIni(*content)) {
        if (l.kind == IniLine::Section) current = l.name;
        else if (l.kind == IniLine::Entry && current == section && l.name == key)
            found = iniValueFromText(l.value);  // the last one wins
    }
    return found ? *found : defaultValue;
}

void IniSettingsStore::storeSetting(const std::string& application, const std::string& section,
                                    const std::string& key, const std::string& value) {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string path = filePath(application);
    const std::string content = readWholeFile(path).value_or(std::string());
    const std::vector<IniLine> lines = splitIni(content);
    const std::string eol = content.find("\r\n") != std::string::npos ? "\r\n" : "\n";

    // Both scans keep the last occurrence, as readSetting does, so across repeated sections the
    // entry replaced is the one a later read returns.
    int match = -1;        // the entry to replace
    int sectionEnd = -1;   // the last non-blank line of the section
    std::string_view current;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const IniLine& l = lines[static_cast<std::size_t>(i)];
        if (l.kind == IniLine::Section) current = l.name;
        if (current != section) continue;
        // Blank lines are passed over, so a new entry goes right after the section's last content
        // line, ahead of any blank line before the next section.
        if (l.kind != IniLine::Section && trim(l.text).empty()) continue;
        sectionEnd = i;
        if (l.kind == IniLine::Entry && l.name == key) match = i;
    }

    const std::string entry = key + "=" + iniTextFromValue(value);
    std::string out;
    out.reserve(content.size() + entry.size() + section.size() + 8);
    auto lineEnd = [&](const IniLine& l) { return l.raw.substr(l.text.size()); };
    if (match >= 0) {
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            const IniLine& l = lines[static_cast<std::size_t>(i)];
            if (i == match) {
                out += entry;
                // The replaced line keeps its own line end, so a last line without one stays
                // without one.
                out += lineEnd(l);
            } else {
                out += l.raw;
            }
        }
    } else if (sectionEnd >= 0) {
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
            const IniLine& l = lines[static_cast<std::size_t>(i)];
            out += l.raw;
            if (i == sectionEnd) {
                // The section's last line may end the file with no line end; one is added so the
                // entry starts a line of its own.
                if (lineEnd(l).empty()) out += eol;
                out += entry + eol;
            }
        }
    } else {
        // A new section follows a blank line: "[a]\nk=1" becomes "[a]\nk=1\n\n[sec]\nkey=v\n".
        out = content;
        if (!out.empty() && out.back() != '\n') out += eol;
        if (!out.empty()) out += eol;
        out += "[" + section + "]" + eol + entry + eol;
    }
    replaceFile(path, out);
}

}  // namespace arkivo
