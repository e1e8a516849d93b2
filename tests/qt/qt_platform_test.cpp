/*
 * Checks the Qt side of the platform layer: how file-dialog filters and message texts are
 * reshaped, that closing help raises nothing, and how QtSettingsStore keeps values in one INI file
 * per application under the configuration folder. QuietQtToolkit records message boxes instead of
 * showing them. The settings tests rely on main having pointed XDG_CONFIG_HOME at a temporary
 * folder; the last test points it at its own folder, writes conditions there and runs
 * arkivo-convert against them.
 */
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

#include "app/condition_texts.h"
#include "app/max_deviation.h"
#include "drawing_text.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_toolkit.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

// Captions of caption|pattern pairs are joined with ;; and a pattern list split on ; is added in
// parentheses when the caption has none, e.g. Drawings|*.dxf;*.DXF gives Drawings (*.dxf *.DXF). A
// trailing caption with no pattern is dropped.
TEST(qt_file_filter, pairs_of_caption_and_pattern_become_qt_choices) {
    const struct {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"図面ファイル (*.dxf)|*.dxf|バックアップファイル (*.bak)|*.bak",
         "図面ファイル (*.dxf);;バックアップファイル (*.bak)"},
        {"Drawings|*.dxf;*.DXF", "Drawings (*.dxf *.DXF)"},
        {"All (*.*)|*.*|dangling", "All (*.*)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(qtFileFilter(c.filter).toStdString(), c.expected);
    }
}

// Records messages instead of opening a modal box.
class QuietQtToolkit : public QtToolkit {
public:
    // Records the text and title and answers Ok whatever the buttons, so a test never blocks on a
    // modal box.
    MessageResult messageBox(const std::string& text, const std::string& title,
                             MessageButtons) override {
        messages.emplace_back(text, title);
        return MessageResult::Ok;
    }
    std::vector<std::pair<std::string, std::string>> messages;
};

// At width 60 the text fits unchanged; at width 8 the path splits after each slash into /aaaa/,
// bbbb/, cccc; a line with no slash is cut every 5 characters.
TEST(qt_toolkit, long_paths_are_broken_after_a_slash_to_fit_the_box) {
    EXPECT_EQ(wrappedForBox("ファイルを読み込めません。\n/home/user/a/b", 60), "ファイルを読み込めません。\n/home/user/a/b");
    EXPECT_EQ(wrappedForBox("x\n/aaaa/bbbb/cccc", 8), "x\n/aaaa/\nbbbb/\ncccc");
    EXPECT_EQ(wrappedForBox("0123456789ab", 5), "01234\n56789\nab");
}

TEST(qt_toolkit, closing_help_is_silent) {
    QuietQtToolkit toolkit;
    // Closing all help windows reports success even though the file does not exist.
    EXPECT_TRUE(toolkit.htmlHelp("/nonexistent/help_d.chm", kHelpCloseAll));
    EXPECT_TRUE(toolkit.messages.empty());
}

TEST(qt_settings_store, keeps_one_ini_file_per_application_in_the_config_folder) {
    QtSettingsStore store;
    const std::string config = qEnvironmentVariable("XDG_CONFIG_HOME").toStdString();
    // XDG_CONFIG_HOME is the folder main set, so each file is config/Arkivo/<application>.ini.
    EXPECT_EQ(store.fileName("Kurvane"), config + "/Arkivo/Kurvane.ini");
    EXPECT_EQ(store.fileName("Merovan"), config + "/Arkivo/Merovan.ini");
}

TEST(qt_settings_store, gives_the_default_until_a_value_is_stored) {
    // Both files are cleared first because every test in the run shares one configuration folder.
    for (const char* application : {"Kurvane", "Merovan"}) {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Arkivo", application);
        s.clear();
    }
    {
        QtSettingsStore store;
        EXPECT_EQ(store.readSetting("Kurvane", "jouken", "rad", "0.2"), "0.2");
        store.storeSetting("Kurvane", "jouken", "rad", "0.35");
        store.storeSetting("Merovan", "Startup", "Top", "1440");
        EXPECT_EQ(store.readSetting("Kurvane", "jouken", "rad", "0.2"), "0.35");
        // Same key in another application or section is another value.
        EXPECT_EQ(store.readSetting("Merovan", "jouken", "rad", "x"), "x");
        EXPECT_EQ(store.readSetting("Kurvane", "Startup", "Top", "x"), "x");
    }
    // Built after the first store is destroyed, so these reads prove the values reached the INI
    // files.
    QtSettingsStore later;
    EXPECT_EQ(later.readSetting("Kurvane", "jouken", "rad", "0.2"), "0.35");
    EXPECT_EQ(later.readSetting("Merovan", "Startup", "Top", ""), "1440");
    const QString ini = QString::fromStdString(later.fileName("Kurvane"));
    EXPECT_TRUE(QFileInfo::exists(ini));
}

// The conditions a run of the window stores are the converter's defaults.
TEST(qt_settings_store, the_converter_reads_what_the_window_stored) {
    test::TempDir dir;
    const std::string src = dir.write("plan.dxf", test::drawing(test::curve()));
    const std::string config = dir.file("config");
    // The first converter run is given this folder as its configuration; the other two get a
    // folder named none that was never written.
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config));
    {
        QtSettingsStore window;
        // Texts 1, 2, 30, 0 and deviation 1e-6 match the flags passed to the given run.
        storeConditions(window, *conditionsFromTexts({"1", "2", "30", "0"}));
        storeMaxDeviation(window, 0.000001);
        // A path with non-ASCII letters, a comma and a semicolon is stored beside them; the stored
        // run must still succeed.
        window.storeSetting("Kurvane", "Path", "initName", "/home/ユーザー/図面, a;b/");
    }
    qunsetenv("XDG_CONFIG_HOME");

    const auto stored = test::runProgram("arkivo-convert", dir.path(), config, {"-o", "stored.dxf", "plan.dxf"});
    const auto given = test::runProgram("arkivo-convert", dir.path(), dir.file("none"),
                                        {"-o", "given.dxf", "--radius-tolerance", "1", "--centre-tolerance", "2",
                                         "--line-radius", "30", "--target", "0", "--max-deviation", "1e-6",
                                         "plan.dxf"});
    const auto defaults = test::runProgram("arkivo-convert", dir.path(), dir.file("none"), {"-o", "default.dxf", "plan.dxf"});
    ASSERT_EQ(stored.status, 0) << stored.err;
    ASSERT_EQ(given.status, 0) << given.err;
    // Matching the given run shows the stored conditions were read; differing from the default run
    // shows the match is not by chance.
    EXPECT_EQ(test::readFile(dir.file("stored.dxf")), test::readFile(dir.file("given.dxf")));
    EXPECT_NE(test::readFile(dir.file("stored.dxf")), test::readFile(dir.file("default.dxf")));
}

}  // namespace
}  // namespace arkivo
