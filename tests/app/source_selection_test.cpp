/*
 * Tests selectSource and browseForSource on a fixture with a fake toolkit, a settings store and a
 * recording view. Selecting a drawing scans its entities for a POLYLINE, copies it to a plain or
 * next numbered backup, and stores its folder. A .bak is neither scanned for a polyline nor backed
 * up, though it must hold an ENTITIES section. Unreadable files, folders, drawings that are too
 * large and backups that can't be written each show one message and leave the folder unchanged;
 * running out of numbered names ends the program instead. srcPath takes the chosen path except
 * when the backup fails.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>

#include "app/source_selection.h"
#include "app_fixture.h"
#include "drawing_text.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "recording_view.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

using test::drawing;
using test::readFile;

const char* const kFilter = "図面ファイル (*.dxf)|*.dxf|バックアップファイル (*.bak)|*.bak";

// Every CR is dropped, so CRLF text becomes LF only.
std::string withBareLf(std::string crlf) {
    std::string out;
    for (char ch : crlf)
        if (ch != '\r') out += ch;
    return out;
}

struct source_selection : test::AppFixture {
    // It starts non-empty so each test can see whether selection replaced it.
    std::string srcPath = "earlier.dxf";

    SelectionOutcome select(const std::string& path) {
        return selectSource(session.options, tk, store, view, srcPath, path);
    }
};

TEST_F(source_selection, a_drawing_gets_a_plain_backup_then_numbered_ones) {
    const std::string content = drawing(test::curve());
    const std::string plan = dir.write("plan.dxf", content);

    EXPECT_EQ(select(plan), SelectionOutcome::Selected);
    EXPECT_TRUE(tk.messages.empty());
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak", "plan.dxf"}));
    EXPECT_EQ(readFile(dir.file("plan.bak")), content);
    EXPECT_EQ(srcPath, plan);
    EXPECT_EQ(view.paths, (std::vector<std::string>{plan}));
    // The stored folder is the drawing's own folder with a trailing slash.
    EXPECT_EQ(store.value("Kurvane", "Path", "initName"), dir.path() + "/");

    // Each later selection finds the plain backup, confirms, and writes the next free numbered
    // copy, plan_0 then plan_1, naming it in a second message. The source stays the drawing
    // itself.
    for (const char* numbered : {"plan_0.bak", "plan_1.bak"}) {
        SCOPED_TRACE(numbered);
        tk.messages.clear();
        EXPECT_EQ(select(plan), SelectionOutcome::NumberedBackup);
        ASSERT_EQ(tk.messages.size(), 2u);
        EXPECT_EQ(tk.messages[0].text,
                  "バックアップが存在します。\n　主ファイル名を変更してバックアップファイルを作成します。");
        EXPECT_EQ(tk.messages[0].title, "確認");
        EXPECT_EQ(tk.messages[1].text,
                  "バックアップのファイルは・・・\n" + dir.file(numbered) + " にします。");
        EXPECT_EQ(tk.messages[1].title, "主ファイル名の変更");
        EXPECT_EQ(readFile(dir.file(numbered)), content);
        EXPECT_EQ(srcPath, plan);
    }
    EXPECT_EQ(dir.names().size(), 4u);
}

TEST_F(source_selection, numbered_backups_end_after_101) {
    // With PLAN.bak and PLAN_0 to PLAN_100 taken, the next name is PLAN_101. The stem keeps its
    // upper case, and the extension becomes lower-case .bak.
    const std::string plan = dir.write("PLAN.DXF", drawing(test::curve()));
    dir.write("PLAN.bak", "");
    for (int n = 0; n <= 100; ++n) dir.write("PLAN_" + std::to_string(n) + ".bak", "");

    EXPECT_EQ(select(plan), SelectionOutcome::NumberedBackup);
    EXPECT_EQ(tk.messages.back().text,
              "バックアップのファイルは・・・\n" + dir.file("PLAN_101.bak") + " にします。");

    // Once PLAN_101 is taken too, no name is left. The program ends after the file-fault message,
    // which ProgramEnded carries as its last text, and no file is added or removed.
    const auto before = dir.names();
    try {
        select(plan);
        FAIL() << "the program did not end";
    } catch (const test::ProgramEnded& e) {
        EXPECT_EQ(e.lastText, "バックアップのファイルが生成できません。\nプログラムを終了します。");
        EXPECT_EQ(e.lastTitle, "ファイルが異常です。");
    }
    EXPECT_EQ(dir.names(), before);
}

TEST_F(source_selection, a_backup_is_neither_scanned_nor_backed_up) {
    // Neither holds a POLYLINE: a scan would refuse them.
    const std::string content = drawing(test::lineEntity("0", "0", "1", "1"));
    // The mixed-case .BaK also counts as a backup: no message, no workspace output lines and no
    // new file.
    for (const char* name : {"plan.bak", "plan.BaK"}) {
        SCOPED_TRACE(name);
        test::TempDir d;
        const std::string path = d.write(name, content);
        EXPECT_EQ(select(path), SelectionOutcome::Selected);
        EXPECT_TRUE(tk.messages.empty());
        EXPECT_EQ(ws->outLines.size(), 0);
        EXPECT_EQ(d.names(), (std::vector<std::string>{name}));
        EXPECT_EQ(srcPath, path);
        tk.messages.clear();
    }
}

TEST_F(source_selection, a_drawing_without_polyline_gets_no_backup) {
    // Its only polyline sits in a block definition, and a layer is named POLYLINE.
    const std::string blocks = test::crlf({"  0", "SECTION", "  2", "BLOCKS", "  0", "BLOCK", "  2", "PART"}) +
                               test::curve() + test::crlf({"  0", "ENDBLK", "  0", "ENDSEC"});
    const std::string plan = dir.write(
        "plan.dxf", blocks + drawing(test::crlf({"  0", "LAYER", "  2", "POLYLINE"}) +
                                     test::lineEntity("0", "0", "1", "1")));

    EXPECT_EQ(select(plan), SelectionOutcome::NoPolyline);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "もう一度別のファイルかバックアップファイルを指定してください。");
    EXPECT_EQ(tk.messages[0].title, "ポリラインがありません。");
    // The view gets only the program's title, with no drawing.
    EXPECT_EQ(view.titles, (std::vector<std::string>{"Arkivo"}));
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.dxf"}));
    EXPECT_EQ(srcPath, plan);
}

TEST_F(source_selection, any_line_ends_are_read_and_no_file_is_rewritten) {
    const std::string lf = withBareLf(drawing(test::curve()));
    const std::string noEntitiesCr = test::crlf({"  0", "SECTION", "  2", "HEADER", "  0", "ENDSEC"});
    const std::string notEntities = "このソフトのバックアップファイルではありません。\n"
                                    "　　ファイルを指定し直してください。";
    struct Case {
        const char* name;
        std::string content;
        SelectionOutcome outcome;
        std::string message;  // empty: none
    };
    // Bare LF and lone CR line ends read as well as CRLF, and no file is rewritten. A .bak without
    // an ENTITIES section gives NotEntities with the read-error title. lone-cr.bak has an ENTITIES
    // section but no polyline and is still taken.
    const Case cases[] = {
        {"lf.bak", lf, SelectionOutcome::Selected, ""},
        {"lf.dxf", lf, SelectionOutcome::Selected, ""},
        {"cr.bak", noEntitiesCr, SelectionOutcome::NotEntities, notEntities},
        {"lf-none.bak", withBareLf(noEntitiesCr), SelectionOutcome::NotEntities, notEntities},
        {"lone-cr.bak", "  0\rSECTION\r  2\rENTITIES\r", SelectionOutcome::Selected, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir d;
        const std::string path = d.write(c.name, c.content);
        tk.messages.clear();
        EXPECT_EQ(select(path), c.outcome);
        EXPECT_EQ(readFile(path), c.content);
        if (c.message.empty()) {
            EXPECT_TRUE(tk.messages.empty());
        } else {
            ASSERT_EQ(tk.messages.size(), 1u);
            EXPECT_EQ(tk.messages[0].text, c.message);
            EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
        }
        EXPECT_EQ(srcPath, path);
    }
}

TEST_F(source_selection, an_unreadable_file_is_reported) {
    // A stored folder is set first so the test can see when selection replaces it.
    store.values[{"Kurvane", "Path", "initName"}] = "/old/";
    for (const std::string& path : {std::string("no-such-file-here.bak"), dir.file("missing.dxf"),
                                    dir.file("missing.bak")}) {
        SCOPED_TRACE(path);
        tk.messages.clear();
        EXPECT_EQ(select(path), SelectionOutcome::FileFault);
        ASSERT_EQ(tk.messages.size(), 1u);
        // The message joins the path with the system's text for the error, here a missing file.
        EXPECT_EQ(tk.messages[0].text, "ファイルを読み込めません。\n" + path + "\nNo such file or directory");
        EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
        EXPECT_EQ(srcPath, path);
        // A name without a folder keeps the folder chosen before.
        EXPECT_EQ(store.value("Kurvane", "Path", "initName"),
                  path.find('/') == std::string::npos ? "/old/" : dir.path() + "/");
    }
    // No backup is made for a file that can't be read.
    EXPECT_TRUE(dir.names().empty());
}

TEST_F(source_selection, a_folder_given_as_the_drawing_is_refused_with_the_read_message) {
    for (const char* name : {"plan.dxf", "plan.bak"}) {
        SCOPED_TRACE(name);
        tk.messages.clear();
        const std::string path = dir.file(name);
        // A folder named like a drawing or a backup fails to read with the directory error text
        // and is not backed up.
        std::filesystem::create_directory(path);
        EXPECT_EQ(select(path), SelectionOutcome::FileFault);
        ASSERT_EQ(tk.messages.size(), 1u);
        EXPECT_EQ(tk.messages[0].text, "ファイルを読み込めません。\n" + path + "\nIs a directory");
        EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak", "plan.dxf"}));
}

TEST_F(source_selection, a_dangling_backup_link_counts_as_a_backup) {
    const std::string content = drawing(test::curve());
    const std::string plan = dir.write("plan.dxf", content);
    std::filesystem::create_symlink("elsewhere/plan.bak", dir.file("plan.bak"));

    EXPECT_EQ(select(plan), SelectionOutcome::NumberedBackup);
    EXPECT_EQ(readFile(dir.file("plan_0.bak")), content);
    EXPECT_EQ(std::filesystem::read_symlink(dir.file("plan.bak")), "elsewhere/plan.bak");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak", "plan.dxf", "plan_0.bak"}));
}

TEST_F(source_selection, entities_before_the_polyline_count_against_the_table_but_do_not_pile_up) {
    // With a limit of 3000, a drawing with 3000 lines before the curve is taken. A second
    // selection also succeeds, so the count is not carried between selections. With 3001 lines the
    // too-large message appears, and the program neither ends nor writes big.bak.
    session.options.tableLimit = 3000;
    const std::string plan = dir.write("plan.dxf", drawing(test::manyLines(3000) + test::curve()));
    EXPECT_EQ(select(plan), SelectionOutcome::Selected);
    EXPECT_EQ(select(plan), SelectionOutcome::NumberedBackup);

    // A drawing past the limit is refused with a message, and no backup.
    const std::string big = dir.write("big.dxf", drawing(test::manyLines(3001) + test::curve()));
    tk.messages.clear();
    EXPECT_EQ(select(big), SelectionOutcome::FileFault);
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text, "図面が大きすぎます。\n" + big);
    EXPECT_EQ(tk.messages[0].title, "読み込みエラー");
    EXPECT_FALSE(tk.ended);
    EXPECT_FALSE(std::filesystem::exists(dir.file("big.bak")));
}

TEST_F(source_selection, browsing_opens_the_last_folder_and_a_cancel_changes_nothing) {
    store.values[{"Kurvane", "Path", "initName"}] = dir.path() + "/";
    // A nullopt answer makes the fake dialog return no file, the cancel case.
    tk.dialogAnswers.push_back(std::nullopt);

    EXPECT_EQ(browseForSource(session.options, tk, store, view, srcPath), SelectionOutcome::Cancelled);
    ASSERT_EQ(tk.dialogs.size(), 1u);
    // The dialog gets the .dxf and .bak filter and opens in the stored folder; a cancel stores
    // nothing and shows nothing.
    EXPECT_EQ(tk.dialogs[0].first, kFilter);
    EXPECT_EQ(tk.dialogs[0].second, dir.path() + "/");
    EXPECT_EQ(srcPath, "earlier.dxf");
    EXPECT_TRUE(store.stores.empty());
    EXPECT_TRUE(view.paths.empty());

    const std::string plan = dir.write("plan.dxf", drawing(test::curve()));
    // The next answer is a real drawing, which goes through the same selection and gets its
    // backup.
    tk.dialogAnswers.push_back(plan);
    EXPECT_EQ(browseForSource(session.options, tk, store, view, srcPath), SelectionOutcome::Selected);
    EXPECT_EQ(srcPath, plan);
    EXPECT_TRUE(std::filesystem::exists(dir.file("plan.bak")));
}

}  // namespace
}  // namespace arkivo

namespace arkivo {
namespace {

// Writes beyond `bytes` fail while it lives; it works for root as well.
class FileSizeLimit {
public:
    // SIGXFSZ is ignored first, so a write past the limit fails with an error instead of killing
    // the process. Only the soft limit changes; the hard limit copied from old_ stays as it was.
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the earlier limits and then the earlier handler.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    // Holds the soft and hard limits that were in force before the constructor ran.
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST_F(source_selection, a_drawing_whose_backup_cannot_be_made_is_not_kept_for_conversion) {
    const std::string content = drawing(test::curve());
    const std::string plan = dir.write("plan.dxf", content);
    {
        // 16 bytes is smaller than the drawing, so copying it to plan.bak fails partway.
        FileSizeLimit limit(16);
        EXPECT_EQ(select(plan), SelectionOutcome::FileFault);
    }
    ASSERT_EQ(tk.messages.size(), 1u);
    EXPECT_EQ(tk.messages[0].text,
              "バックアップファイルを作成できません。\n" + dir.file("plan.bak") + "\nファイルサイズの上限を超えました。");
    EXPECT_EQ(tk.messages[0].title, "書き込みエラー");
    // A drawing without its backup is not kept as the source, the view is given an empty path, and
    // no partial backup remains.
    EXPECT_EQ(srcPath, "");
    EXPECT_EQ(view.paths.back(), "");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.dxf"}));
    EXPECT_EQ(readFile(plan), content);
}

TEST_F(source_selection, a_name_near_the_length_limit_still_gets_its_backup) {
    // The 250-character stem plus ".bak" makes 254 characters, within the common 255-byte name
    // limit, so the plain backup must be made under its own name.
    const std::string stem(250, 'a');
    const std::string plan = dir.write(stem + ".dxf", drawing(test::curve()));
    EXPECT_EQ(select(plan), SelectionOutcome::Selected);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{stem + ".bak", stem + ".dxf"}));
}

}  // namespace
}  // namespace arkivo
