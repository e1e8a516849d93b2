// Choosing and converting a drawing never loses or silently damages a file:
// every case checks the whole folder, so that nothing but the intended
// output (and the backup) changed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/condition_texts.h"
#include "app/conversion_run.h"
#include "app/source_selection.h"
#include "app_fixture.h"
#include "drawing_text.h"
#include "files/file_ops.h"
#include "recording_file_layer.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;
using test::drawing;
using test::readFile;

// The same four condition texts as the run tests.
const ConditionTexts kBoxes{"20", "50", "1000", "3"};

struct data_safety : test::AppFixture {
    // Chooses `name`, then converts when the choice was taken.
    std::string chooseAndConvert(const std::string& name) { return chooseAndConvert(dir, name); }
    // Only Selected and NumberedBackup go on to a conversion; any other outcome returns srcPath as
    // selectSource left it.
    std::string chooseAndConvert(const test::TempDir& in, const std::string& name) {
        std::string srcPath;
        const SelectionOutcome s = selectSource(session.options, tk, store, view, srcPath, in.file(name));
        if (s != SelectionOutcome::Selected && s != SelectionOutcome::NumberedBackup) return srcPath;
        runConversion(session, tk, store, view, srcPath, kBoxes, {});
        return srcPath;
    }

    // Formats each box as "title: text", the form the case expectations use.
    std::vector<std::string> messageLines() const {
        std::vector<std::string> out;
        for (const auto& m : tk.messages) out.push_back(m.title + ": " + m.text);
        return out;
    }

    // The names whose content differs from `before`, or that are new or gone.
    static std::set<std::string> changedSince(const test::TempDir& in,
                                              const std::map<std::string, std::string>& before) {
        // Both snapshots are keyed by full path; a name counts as changed when its content
        // differs, it is new, or it has gone.
        std::set<std::string> changed;
        const auto after = test::snapshot(in.path());
        for (const auto& [path, content] : after) {
            const auto it = before.find(path);
            if (it == before.end() || it->second != content) changed.insert(fs::path(path).filename());
        }
        for (const auto& [path, content] : before)
            if (!after.count(path)) changed.insert(fs::path(path).filename());
        return changed;
    }
};

const std::string kCurve = drawing(test::curve());

TEST_F(data_safety, each_refusal_leaves_every_file_as_it_was) {
    // The text is cut just before SEQEND, so the polyline is never closed.
    const std::string cut = kCurve.substr(0, kCurve.find("SEQEND"));
    struct Case {
        const char* name;
        std::function<void(const test::TempDir&)> setUp;
        const char* chosen;
        std::set<std::string> changed;
        std::vector<std::string> messages;  // "title: text", "{dir}" standing for the folder
    };
    const Case cases[] = {
        {"a name in mixed capitals is backed up like a lower-case one",
         [](const test::TempDir& d) { d.write("plan.Dxf", kCurve); }, "plan.Dxf",
         {"plan.Dxf", "plan.bak"},
         {"変換完了: 正常に{dir}/plan.Dxfに出力されました。"}},
        {"a backup in mixed capitals writes the drawing, never itself",
         [](const test::TempDir& d) { d.write("plan.Bak", kCurve); }, "plan.Bak", {"plan.dxf"},
         {"変換完了: 正常に{dir}/plan.dxfに出力されました。"}},
        {"a name that is neither a drawing nor a backup is refused",
         [](const test::TempDir& d) { d.write("plan.txt", kCurve); }, "plan.txt", {},
         {"ファイルエラー: 変換できるのは .dxf と .bak のファイルです。"}},
        {"a drawing nobody may write gets no backup and is not converted",
         [](const test::TempDir& d) { ::chmod(d.write("plan.dxf", kCurve).c_str(), 0444); }, "plan.dxf", {},
         {"書き込みエラー: ファイルに書き込めません。\n{dir}/plan.dxf\nアクセスが許可されていません。"}},
        {"a backup whose drawing nobody may write converts nothing",
         [](const test::TempDir& d) {
             d.write("plan.bak", kCurve);
             ::chmod(d.write("plan.dxf", "older").c_str(), 0444);
         },
         "plan.bak", {}, {"書き込みエラー: ファイルに書き込めません。\n{dir}/plan.dxf\nアクセスが許可されていません。"}},
        {"a drawing that ends inside a polyline writes nothing",
         [&](const test::TempDir& d) { d.write("cut.bak", cut); }, "cut.bak", {},
         {"読み込みエラー: 図面が途中で終わっています。\n{dir}/cut.bak"}},
        {"a FIFO is refused without blocking",
         [](const test::TempDir& d) { ::mkfifo(d.file("pipe.dxf").c_str(), 0644); }, "pipe.dxf", {},
         {"読み込みエラー: ファイルを読み込めません。\n{dir}/pipe.dxf\n通常のファイルではありません。"}},
        {"a folder is refused",
         [](const test::TempDir& d) { fs::create_directory(d.file("folder.bak")); }, "folder.bak", {},
         {"読み込みエラー: ファイルを読み込めません。\n{dir}/folder.bak\nIs a directory"}},
        {"a dangling link in the backup's place counts as a backup",
         [](const test::TempDir& d) {
             d.write("plan.dxf", kCurve);
             // A link to a missing file still takes the plan.bak name, so the backup goes to
             // plan_0.bak.
             fs::create_symlink(d.file("gone"), d.file("plan.bak"));
         },
         "plan.dxf", {"plan.dxf", "plan_0.bak"},
         {"確認: バックアップが存在します。\n　主ファイル名を変更してバックアップファイルを作成します。",
          "主ファイル名の変更: バックアップのファイルは・・・\n{dir}/plan_0.bak にします。",
          "変換完了: 正常に{dir}/plan.dxfに出力されました。"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new TempDir for each case keeps the cases from seeing each other's files.
        test::TempDir d;
        tk.messages.clear();
        c.setUp(d);
        const auto before = test::snapshot(d.path());
        chooseAndConvert(d, c.chosen);
        EXPECT_EQ(changedSince(d, before), c.changed);
        std::vector<std::string> expected;
        for (std::string m : c.messages) {
            // Only the first {dir} is replaced, and no expected message holds more than one.
            if (const auto at = m.find("{dir}"); at != std::string::npos) m.replace(at, 5, d.path());
            expected.push_back(m);
        }
        EXPECT_EQ(messageLines(), expected);
        // Any backup that was made must hold the drawing as it was before conversion.
        for (const char* backup : {"plan.bak", "plan_0.bak"}) {
            if (c.changed.count(backup)) {
                EXPECT_EQ(readFile(d.file(backup)), kCurve);
            }
        }
    }
}

// Chosen with "参照", a backup converts over its drawing: an edited drawing is
// kept first, one the program wrote and nobody touched since is not.
TEST_F(data_safety, a_conversion_from_a_backup_keeps_an_edited_drawing_first) {
    const std::string edited = drawing(test::lineEntity("0", "0", "5", "5"));
    dir.write("plan.bak", kCurve);
    const std::string plan = dir.write("plan.dxf", edited);

    chooseAndConvert("plan.bak");
    EXPECT_EQ(messageLines(),
              (std::vector<std::string>{
                  "確認: バックアップが存在します。\n　主ファイル名を変更してバックアップファイルを作成します。",
                  "主ファイル名の変更: バックアップのファイルは・・・\n" + dir.file("plan_0.bak") + " にします。",
                  "変換完了: 正常に" + plan + "に出力されました。"}));
    // The edited drawing is kept under the first free numbered name before plan.dxf is written
    // over.
    EXPECT_EQ(readFile(dir.file("plan_0.bak")), edited);

    tk.messages.clear();
    // plan.dxf now holds the program's own output, untouched since, so no new backup is made.
    chooseAndConvert("plan.bak");
    EXPECT_EQ(messageLines(), std::vector<std::string>{"変換完了: 正常に" + plan + "に出力されました。"});
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak", "plan.dxf", "plan_0.bak"}));

    // A copy that cannot be made refuses the run: the drawing stays as it is.
    dir.write("plan.dxf", edited);
    tk.messages.clear();
    test::RecordingFileLayer layer(dir.path());
    // Writes to names containing ".arkivo-" fail with ENOSPC while the scope below has the
    // recording layer installed.
    layer.fault = test::RecordingFileLayer::Fault{"write", ".arkivo-", ENOSPC};
    FileLayerScope scope(layer);
    chooseAndConvert("plan.bak");
    ASSERT_EQ(tk.messages.size(), 2u);
    // plan_0.bak is taken, so the copy is attempted as plan_1.bak and fails there.
    EXPECT_EQ(messageLines()[1], "書き込みエラー: バックアップファイルを作成できません。\n" + dir.file("plan_1.bak") +
                                     "\nディスクの空きがありません。");
    EXPECT_EQ(readFile(plan), edited);
    // The failed copy leaves neither plan_1.bak nor its temporary file behind.
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"plan.bak", "plan.dxf", "plan_0.bak"}));
}

TEST_F(data_safety, a_polyline_from_the_origin_keeps_its_first_vertex) {
    dir.write("line.bak", drawing(test::polylineEntity({{"0", "0"}, {"10", "0"}})));
    chooseAndConvert("line.bak");
    const std::string out = readFile(dir.file("line.dxf"));
    // The output line must start at (0, 0), the polyline's first vertex.
    EXPECT_NE(out.find("LINE\r\n  8\r\nBASELAYER\r\n  6\r\nCONTINUOUS\r\n 62\r\n1\r\n"
                       " 10\r\n0.000000\r\n 20\r\n0.000000\r\n 11\r\n10.000000\r\n 21\r\n0.000000\r\n"),
              std::string::npos);
}

TEST_F(data_safety, an_existing_file_is_never_replaced_by_a_backup_copy) {
    const std::string src = dir.write("plan.dxf", kCurve);
    const std::string taken = dir.write("plan.bak", "older");
    fs::create_symlink(dir.file("nowhere"), dir.file("dangling.bak"));
    EXPECT_EQ(copyToNewFile(src, taken).outcome, NewFile::Taken);
    // A dangling link counts as taken, and the copy does not follow it, which is why "nowhere"
    // never appears.
    EXPECT_EQ(copyToNewFile(src, dir.file("dangling.bak")).outcome, NewFile::Taken);
    EXPECT_EQ(copyToNewFile(src, dir.file("fresh.bak")).outcome, NewFile::Made);
    EXPECT_EQ(readFile(taken), "older");
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
    EXPECT_EQ(readFile(dir.file("fresh.bak")), kCurve);
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"dangling.bak", "fresh.bak", "plan.bak", "plan.dxf"}));
}

TEST(data_safety_conditions, a_stored_target_out_of_range_is_refused_like_a_typed_one) {
    test::FakeSettingsStore store;
    store.values[{"Kurvane", "jouken", "lim"}] = "40000";
    const ConditionTexts texts = storedConditionTexts(store);
    EXPECT_EQ(texts.lim, "40000");
    // A stored value goes through the same check as a typed one.
    EXPECT_EQ(conditionTextsFault(texts), "収束目標は -32768 から 32767 の範囲で指定してください。");
    store.values[{"Kurvane", "jouken", "lim"}] = "-7.5";
    // A stored fraction is turned into a whole number when read: "-7.5" comes back as "-8".
    EXPECT_EQ(storedConditionTexts(store).lim, "-8");
}

}  // namespace
}  // namespace arkivo
