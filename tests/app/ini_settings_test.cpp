/*
 * Tests the settings store that keeps each application's values in its own .ini file. The folder
 * comes from XDG_CONFIG_HOME or else HOME. Files in the Qt style, with CRLF, comments, quotes, \x
 * escapes and repeated sections, read back as expected. Value texts make a round trip through
 * iniTextFromValue and iniValueFromText. A store rewrites only the line it changes and leaves the
 * rest of the file as it was. ScopedEnv puts each environment variable back after a case so cases
 * do not leak into one another.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "app/ini_settings.h"
#include "drawing_text.h"

namespace arkivo {
namespace {

using test::readFile;

// Sets or unsets an environment variable for the scope of a test.
class ScopedEnv {
public:
    // The earlier value, or none when unset, is saved before setting so the destructor can restore
    // exactly that state.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        set(value);
    }
    ~ScopedEnv() { set(old_); }

private:
    void set(const std::optional<std::string>& v) {
        // Overwrite 1 replaces an existing value, while an empty optional removes the variable
        // rather than setting it to an empty text.
        if (v) setenv(name_, v->c_str(), 1);
        else unsetenv(name_);
    }
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(ini_settings, the_folder_follows_xdg_config_home_then_home) {
    struct Case {
        std::optional<std::string> xdg, home;
        std::string folder;
    };
    // An empty or relative XDG_CONFIG_HOME falls back to HOME/.config, and with neither variable
    // set the folder is empty; for example, {nullopt, nullopt} gives "".
    const Case cases[] = {
        {"/x/cfg", "/h", "/x/cfg/Arkivo"},
        {std::nullopt, "/h", "/h/.config/Arkivo"},
        {"", "/h", "/h/.config/Arkivo"},
        {"relative", "/h", "/h/.config/Arkivo"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg.value_or("(unset)") + " " + c.home.value_or("(unset)"));
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(IniSettingsStore::defaultFolder(), c.folder);
    }
}

TEST(ini_settings, one_file_per_application_survives_the_store) {
    test::TempDir dir;
    const std::string folder = dir.file("cfg/Arkivo");
    {
        IniSettingsStore store(folder);
        EXPECT_EQ(store.readSetting("Kurvane", "jouken", "rad", "0.2"), "0.2");
        store.storeSetting("Kurvane", "jouken", "rad", ".3");
        store.storeSetting("Merovan", "Startup", "Top", "1440");
    }
    // Nothing was written under cfg/Arkivo beforehand. Each application's file holds only its own
    // sections and keys, with LF line ends.
    EXPECT_EQ(readFile(folder + "/Kurvane.ini"), "[jouken]\nrad=.3\n");
    EXPECT_EQ(readFile(folder + "/Merovan.ini"), "[Startup]\nTop=1440\n");

    IniSettingsStore again(folder);
    EXPECT_EQ(again.readSetting("Kurvane", "jouken", "rad", "0.2"), ".3");
    // A missing key, a missing section and a section present only in another application's file
    // all return the default passed in.
    EXPECT_EQ(again.readSetting("Kurvane", "jouken", "lim", "3"), "3");
    EXPECT_EQ(again.readSetting("Kurvane", "Flg", "rad", "none"), "none");
    EXPECT_EQ(again.readSetting("Merovan", "jouken", "rad", "none"), "none");
}

TEST(ini_settings, reads_a_file_as_qt_writes_it) {
    test::TempDir dir;
    // Spaces around the key and value and a trailing ; note are dropped. The later of the two
    // jouken sections wins, so lim reads 5, not 4. The \x escapes of UTF-16 units come back as
    // UTF-8.
    dir.write("Kurvane.ini",
              "; written by hand\r\n"
              "[General]\r\n"
              "rad=9\r\n"
              "\r\n"
              "[jouken]\r\n"
              "  rad = .25   \r\n"
              "lim=4 ; trailing note\r\n"
              "[Path]\r\n"
              "initName=\"/home/u/\\x56f3\\x9762 a/\"\r\n"
              "[jouken]\r\n"
              "lim=5\r\n");
    IniSettingsStore store(dir.path());
    EXPECT_EQ(store.readSetting("Kurvane", "jouken", "rad", ""), ".25");
    EXPECT_EQ(store.readSetting("Kurvane", "jouken", "lim", ""), "5");
    EXPECT_EQ(store.readSetting("Kurvane", "Path", "initName", ""), "/home/u/図面 a/");
}

TEST(ini_settings, value_texts_are_unquoted_and_unescaped) {
    // Outside quotes, surrounding spaces and a ; comment are dropped, while inside quotes spaces
    // and separators stay. Escapes give a backslash, a quote, a newline, a tab or a UTF-16 unit,
    // and a surrogate pair such as \xd83d\xde00 joins into one four-byte UTF-8 character. A
    // leading @@ reads as @.
    const std::pair<const char*, const char*> cases[] = {
        {"  .2  ", ".2"},
        {"\"  spaced  \"", "  spaced  "},
        {"\"a;b,c=d\"", "a;b,c=d"},
        {"plain ; comment", "plain"},
        {"C:\\\\dir\\\\", "C:\\dir\\"},
        {"say \\\"hi\\\"", "say \"hi\""},
        {"one\\ntwo\\ttab", "one\ntwo\ttab"},
        {"\\x30d5\\x30a1\\x30a4\\x30eb", "ファイル"},
        {"\\xd83d\\xde00", "\xF0\x9F\x98\x80"},
        {"図面/", "図面/"},
        {"@@at", "@at"},
        {"\"\"", ""},
        {"", ""},
    };
    for (const auto& [text, value] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(iniValueFromText(text), value);
    }
}

TEST(ini_settings, values_are_written_so_that_they_read_back) {
    // Writing quotes values whose leading space, comma or semicolon would be lost or split. It
    // escapes backslashes, quotes and control characters, doubles a leading @, and leaves plain
    // ASCII and UTF-8 as they are. Once one \x escape is written, the letters after it are escaped
    // too: "\x01ab" becomes \x01\x61\x62. The second check proves each written text reads back to
    // its value.
    const std::pair<const char*, const char*> cases[] = {
        {".2", ".2"},
        {"/home/u/図面/", "/home/u/図面/"},
        {" lead", "\" lead\""},
        {"a,b", "\"a,b\""},
        {"a;b", "\"a;b\""},
        {"C:\\d\\", "C:\\\\d\\\\"},
        {"q\"q", "q\\\"q"},
        {"two\nlines", "two\\nlines"},
        {"\x01" "ab", "\\x01\\x61\\x62"},
        {"@x", "@@x"},
        {"", ""},
    };
    for (const auto& [value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(iniTextFromValue(value), text);
        EXPECT_EQ(iniValueFromText(iniTextFromValue(value)), value);
    }
}

TEST(ini_settings, a_store_changes_only_its_own_line) {
    test::TempDir dir;
    // The file has no final newline and a quoted, spaced offset line, and both must survive. A new
    // key goes after the last key of its section, before the blank line. A new section is added at
    // the end after a blank line.
    const std::string path = dir.write("Kurvane.ini",
                                       "; kept comment\n"
                                       "[jouken]\n"
                                       "rad=.3\n"
                                       "offset = \"0.5\"  \n"
                                       "\n"
                                       "[Path]\n"
                                       "initName=/a/");
    IniSettingsStore store(dir.path());
    store.storeSetting("Kurvane", "jouken", "rad", ".2");
    store.storeSetting("Kurvane", "jouken", "lim", "3");
    store.storeSetting("Kurvane", "Path", "Other", "x");
    store.storeSetting("Kurvane", "Set", "Grid", "1");
    EXPECT_EQ(readFile(path),
              "; kept comment\n"
              "[jouken]\n"
              "rad=.2\n"
              "offset = \"0.5\"  \n"
              "lim=3\n"
              "\n"
              "[Path]\n"
              "initName=/a/\n"
              "Other=x\n"
              "\n"
              "[Set]\n"
              "Grid=1\n");
    // No temporary or extra file is left beside the ini.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"Kurvane.ini"}));

    // A file with CRLF line ends gets its added line with CRLF as well.
    const std::string crlf = dir.write("Merovan.ini", "[Startup]\r\nTop=1\r\n");
    store.storeSetting("Merovan", "Startup", "Left", "2");
    EXPECT_EQ(readFile(crlf), "[Startup]\r\nTop=1\r\nLeft=2\r\n");
}

}  // namespace
}  // namespace arkivo
