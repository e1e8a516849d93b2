// One row per rule that keeps the user's files whole. Each row sets up a
// folder, runs the converter (or the window's selection and run in this
// process), and compares every entry of the folder before and after: its kind,
// mode, owner and group, the SHA-256 of a file, the numbers of a device, the
// target of a link. Only the names the row lists may change.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/conversion_run.h"
#include "app/source_selection.h"
#include "drawing_text.h"
#include "files/file_ops.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "folder_state.h"
#include "recording_file_layer.h"
#include "recording_view.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;
using test::drawing;
using test::readFile;

// The drawing most rows start from; a backup whose SHA-256 equals its hash shows that the original
// bytes were kept.
const std::string kOriginal = drawing(test::curve());
// The same drawing with one more line entity ahead of the curve, so its bytes differ from
// kOriginal; it stands for a drawing changed after the converter wrote it.
const std::string kEdited = drawing(test::lineEntity("0", "0", "5", "5") + test::curve());
// Every in-process run gets these same condition texts, so runs differ only in the files and
// faults a row sets up.
const ConditionTexts kBoxes{"20", "50", "1000", "3"};

// Where a row runs: its folder, and settings of its own outside it.
struct Place {
    // A fresh folder for each row; every entry in it is compared before and after the row acts.
    test::TempDir dir;
    // Passed to the program as its home, outside dir, so whatever it stores there never shows
    // among the folder's changed entries.
    test::TempDir config;

    // prefix is a command put ahead of the program, as the setpriv call that
    // owners_and_times_are_kept uses to run it as user 4321.
    test::ProgramRun convert(const std::vector<std::string>& args, const std::string& prefix = "") const {
        return test::runProgram("arkivo-convert", dir.path(), config.file("home"), args, prefix);
    }
};

// The window's selection and run, in this process.
struct Window {
    // Records the messages a run shows; failures_say_why reads them from tk.messages.
    test::FakeToolkit tk;
    ConversionSession session;
    test::FakeSettingsStore store;
    test::RecordingView view;

    // Selects path as the window does, which fills srcPath, then runs the conversion on it. Any
    // outcome other than the two accepted ones is recorded as a failure, but the run still goes
    // ahead with whatever srcPath holds.
    RunResult chooseAndConvert(const std::string& path) {
        std::string srcPath;
        const SelectionOutcome s = selectSource(session.options, tk, store, view, srcPath, path);
        EXPECT_TRUE(s == SelectionOutcome::Selected || s == SelectionOutcome::NumberedBackup);
        return runConversion(session, tk, store, view, srcPath, kBoxes, {});
    }
};

// One rule that keeps the user's files whole; the parameterised test below runs each row in its
// own Place.
struct Row {
    const char* name;
    const char* rule;
    // Returns why the row cannot run on this machine, or "".
    std::function<std::string(const Place&)> setUp;
    std::function<void(const Place&)> act;
    // The exact set of names that may differ after act; a removed temporary file appears as "<a
    // removed temporary file>" because its name holds a process id.
    std::set<std::string> changed;
};

// The standard error lines printed when an existing drawing is moved aside to a numbered backup;
// backup is the name it got, for example "plan_0.bak".
std::string keptBackupMessages(const std::string& backup) {
    return "確認: バックアップが存在します。\n　主ファイル名を変更してバックアップファイルを作成します。\n"
           "主ファイル名の変更: バックアップのファイルは・・・\n" + backup + " にします。\n";
}

// Forks a child that exits at once and reaps it, so the returned id is that of a process already
// gone. A temporary name made from it looks like one left by a killed run.
long deadProcessId() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

// Seconds times 10^9 plus nanoseconds gives an exact comparison. For old[1], 981173106 s and
// 987654321 ns give 981173106987654321.
std::int64_t mtimeNs(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Each row becomes one test instance, named after its name field.
const Row kRows[] = {
    {"devices_and_links_are_written_through", "a device, a FIFO and links are written through; the links stay",
     [](const Place& p) -> std::string {
         p.dir.write("plan.dxf", kOriginal);
         // Making a device node can fail where the process lacks the privilege; returning the
         // reason skips the row instead of failing it.
         if (::mknod(p.dir.file("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
             return std::string("no device node can be made here: ") + std::strerror(errno);
         fs::create_symlink("null", p.dir.file("device.dxf"));
         p.dir.write("real.json", "old");
         // After the first run real.json holds the JSON while report.json is still the same link,
         // so only real.json is listed as changed.
         fs::create_symlink("real.json", p.dir.file("report.json"));
         ::mkfifo(p.dir.file("pipe").c_str(), 0644);
         return "";
     },
     [](const Place& p) {
         auto r = p.convert({"-o", "null", "--report-json", "report.json", "plan.dxf"});
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_EQ(r.out, "正常にnullに出力されました。\n");
         EXPECT_EQ(readFile(p.dir.file("real.json")).rfind("{", 0), 0u);

         // The JSON on standard output, the lines for the user on standard error.
         r = p.convert({"-o", "device.dxf", "--report", "--report-json", "-", "plan.dxf"});
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_EQ(r.out.rfind("{", 0), 0u) << r.out;
         EXPECT_EQ(r.err.rfind("正常にdevice.dxfに出力されました。\nReport\n", 0), 0u) << r.err;

         // Standard output named as a file is written as it stands, not replaced.
         r = p.convert({"-o", "/dev/stdout", "plan.dxf"});
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_EQ(r.out.rfind("  0\r\nSECTION\r\n", 0), 0u);
         EXPECT_TRUE(r.out.ends_with("EOF\r\n"));
         EXPECT_EQ(r.err, "正常に/dev/stdoutに出力されました。\n");

         // A FIFO with a reader gets the drawing; one without is refused, not waited on.
         const int reader = ::open(p.dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK);
         ASSERT_GE(reader, 0);
         // The reader was opened without blocking before this run, so the converter's open of the
         // FIFO for writing finds a reader.
         r = p.convert({"-o", "pipe", "plan.dxf"});
         EXPECT_EQ(r.status, 0) << r.err;
         std::string got(1 << 16, '\0');
         const ssize_t n = ::read(reader, got.data(), got.size());
         ::close(reader);
         // A failed or empty read leaves got empty, so the two checks below fail instead of
         // looking at unread bytes.
         got.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
         EXPECT_EQ(got.rfind("  0\r\nSECTION\r\n", 0), 0u);
         EXPECT_TRUE(got.ends_with("EOF\r\n"));
         // The reader is closed by now, so this open finds none; the run fails with status 2 and
         // the system's text instead of waiting.
         r = p.convert({"-o", "pipe", "plan.dxf"});
         EXPECT_EQ(r.status, 2);
         EXPECT_EQ(r.err, "書き込みエラー: ファイルに書き込めません。\npipe\nNo such device or address\n");
     },
     {"real.json"}},

    {"owners_and_times_are_kept", "a replaced drawing keeps owner, group and mode; its backup those and the time",
     [](const Place& p) -> std::string {
         if (::geteuid() != 0) return "needs root to give a file to another user";
         // A clone in a private folder (mktemp -d is 0700) keeps the program from another user.
         const std::string reach = "setpriv --reuid=4321 --regid=4321 --clear-groups test -x " +
                                   test::shellQuoted(std::string(ARKIVO_BUILD_DIR) + "/arkivo-convert");
         if (std::system(reach.c_str()) != 0) return "another user cannot run the program from this build folder";
         const std::string plan = p.dir.write("plan.dxf", kOriginal);
         // The first timespec is the access time, the second the modification time; the backup is
         // expected to carry the second exactly.
         const timespec old[2] = {{981173106, 123456789}, {981173106, 987654321}};
         // Owner 4321 and group 4322 differ, so keeping the group is checked apart from keeping
         // the owner.
         if (::chown(plan.c_str(), 4321, 4322) != 0 || ::chmod(plan.c_str(), 0640) != 0 ||
             ::utimensat(AT_FDCWD, plan.c_str(), old, 0) != 0)
             return std::string("cannot give a file away: ") + std::strerror(errno);
         // Converted by user 4321, who may not give files away: they stay theirs.
         const std::string mine = p.dir.write("mine.dxf", kOriginal);
         ::chown(mine.c_str(), 4323, 4323);
         ::chmod(mine.c_str(), 0666);
         ::utimensat(AT_FDCWD, mine.c_str(), old, 0);
         ::chmod(p.dir.path().c_str(), 0777);
         ::chmod(p.config.path().c_str(), 0777);
         return "";
     },
     [](const Place& p) {
         auto r = p.convert({"plan.dxf"});
         EXPECT_EQ(r.status, 0) << r.err;
         // The first 20 characters cover kind, mode, owner:group and the following space; the hash
         // after them changes because the content is converted.
         EXPECT_EQ(test::entryState(p.dir.file("plan.dxf")).substr(0, 20), "file 0640 4321:4322 ");
         EXPECT_EQ(test::entryState(p.dir.file("plan.bak")),
                   "file 0640 4321:4322 " + test::sha256Hex(kOriginal));
         EXPECT_EQ(mtimeNs(p.dir.file("plan.bak")), 981173106987654321);

         // User 4321 replaces mine.dxf, owned by 4323, and cannot give files away, so the new file
         // and its backup are 4321:4321 while mode 0666 and the time are kept.
         r = p.convert({"mine.dxf"}, "setpriv --reuid=4321 --regid=4321 --clear-groups");
         EXPECT_EQ(r.status, 0) << r.err;
         EXPECT_EQ(test::entryState(p.dir.file("mine.dxf")).substr(0, 20), "file 0666 4321:4321 ");
         EXPECT_EQ(test::entryState(p.dir.file("mine.bak")),
                   "file 0666 4321:4321 " + test::sha256Hex(kOriginal));
         EXPECT_EQ(mtimeNs(p.dir.file("mine.bak")), 981173106987654321);
     },
     {"plan.dxf", "plan.bak", "mine.dxf", "mine.bak"}},

    {"an_edited_drawing_is_kept", "a drawing edited since the program wrote it is kept before a backup is converted over it",
     [](const Place& p) -> std::string {
         p.dir.write("plan.bak", kOriginal);
         p.dir.write("plan.dxf", kEdited);
         p.dir.write("full.bak", kOriginal);
         p.dir.write("full.dxf", kEdited);
         // n from 0 to 101 takes 102 numbered names, leaving full.bak's drawing no free number for
         // its backup.
         for (int n = 0; n <= 101; ++n) p.dir.write("full_" + std::to_string(n) + ".bak", "");
         return "";
     },
     [](const Place& p) {
         // Converting plan.bak writes plan.dxf; the edited plan.dxf is first moved aside to
         // plan_0.bak.
         auto r = p.convert({"plan.bak"});
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(r.err, keptBackupMessages("plan_0.bak"));
         EXPECT_EQ(readFile(p.dir.file("plan_0.bak")), kEdited);
         // Kept to show below that converting the same backup again yields the same bytes.
         const std::string output = readFile(p.dir.file("plan.dxf"));

         // Untouched since: replaced as documented, without a backup.
         r = p.convert({"plan.bak"});
         EXPECT_EQ(r.status, 0);
         EXPECT_EQ(r.err, "");
         EXPECT_FALSE(fs::exists(p.dir.file("plan_1.bak")));

         // Edited again in a CAD program: kept again.
         p.dir.write("plan.dxf", kEdited + " ");
         r = p.convert({"plan.bak"});
         EXPECT_EQ(r.err, keptBackupMessages("plan_1.bak"));
         EXPECT_EQ(readFile(p.dir.file("plan_1.bak")), kEdited + " ");
         // The third run turned the same plan.bak into the same bytes as the first.
         EXPECT_EQ(readFile(p.dir.file("plan.dxf")), output);

         // No number left: refused as the selection refuses.
         r = p.convert({"full.bak"});
         // Status 3 here, unlike the status 2 of read and write errors.
         EXPECT_EQ(r.status, 3);
         EXPECT_EQ(r.err, "確認: バックアップが存在します。\n　主ファイル名を変更してバックアップファイルを作成します。\n"
                          "ファイルが異常です。: バックアップのファイルが生成できません。\nプログラムを終了します。\n");
     },
     {"plan.dxf", "plan_0.bak", "plan_1.bak"}},

    {"a_refused_run_leaves_no_backup", "a refused conversion leaves no backup behind",
     [](const Place& p) -> std::string {
         // Cutting the text at SEQEND leaves a drawing that ends part-way through.
         p.dir.write("cut.dxf", kOriginal.substr(0, kOriginal.find("SEQEND")));
         // The insert's group 70 and 71 values make the reader refuse the drawing with too many
         // block references.
         p.dir.write("huge.dxf", test::drawingWithBlocks(
                                     test::blockDefinition("E", "0", "0", test::crlf({"  0", "TEXT", "  1", "LINE"})),
                                     test::curve() + test::insertEntity("E", "0", "0", {" 70", "1000", " 71", "1001"})));
         // old.bak already exists, so the run names a numbered backup, old_0.bak, before the read
         // fails; that backup must not remain.
         p.dir.write("old.dxf", kOriginal.substr(0, kOriginal.find("SEQEND")));
         p.dir.write("old.bak", "an older backup");
         return "";
     },
     [](const Place& p) {
         auto r = p.convert({"cut.dxf"});
         EXPECT_EQ(r.status, 2);
         EXPECT_EQ(r.err, "読み込みエラー: 図面が途中で終わっています。\ncut.dxf\n");
         r = p.convert({"huge.dxf"});
         EXPECT_EQ(r.status, 2);
         EXPECT_EQ(r.err, "読み込みエラー: ブロックの参照が多すぎます。\nhuge.dxf\n");
         // The messages of the numbered backup stay; the backup goes.
         r = p.convert({"old.dxf"});
         EXPECT_EQ(r.status, 2);
         EXPECT_EQ(r.err, keptBackupMessages("old_0.bak") + "読み込みエラー: 図面が途中で終わっています。\nold.dxf\n");
     },
     {}},

    {"leftovers_of_killed_runs_go", "the temporary files of a killed run of this host go; any others stay",
     [](const Place& p) -> std::string {
         p.dir.write("plan.dxf", kOriginal);
         const long dead = deadProcessId();
         // The only name the row expects to go. The live process's name, the other host's name and
         // the older name must all stay.
         p.dir.write(temporaryNameFor(dead), "left by a killed run");
         p.dir.write(temporaryNameFor(static_cast<long>(::getpid())), "a run at work");
         p.dir.write(".arkivo-elsewhere-" + std::to_string(dead) + "-5eed.tmp", "another host's");
         p.dir.write(".arkivo-5eed.tmp", "an older version's");
         return "";
     },
     [](const Place& p) {
         const auto r = p.convert({"plan.dxf"});
         EXPECT_EQ(r.status, 0) << r.err;
     },
     {"plan.dxf", "plan.bak", "<a removed temporary file>"}},

    {"writes_reach_the_disk", "backup and output reach the disk before they are renamed, and their folder after",
     [](const Place& p) -> std::string {
         p.dir.write("plan.dxf", kOriginal);
         return "";
     },
     [](const Place& p) {
         // The recording layer sees only calls made in this process, so this row drives the Window
         // rather than the program.
         test::RecordingFileLayer layer(p.dir.path());
         FileLayerScope scope(layer);
         Window w;
         EXPECT_EQ(w.chooseAndConvert(p.dir.file("plan.dxf")).outcome, RunOutcome::Written);
         // The backup is written to a temporary file, synced, linked as plan.bak, unlinked and its
         // folder synced. The output is then synced and renamed over plan.dxf, and the folder
         // synced again.
         EXPECT_EQ(layer.only({"fsync", "rename", "link", "unlink"}),
                   (std::vector<std::string>{"fsync <tmp>", "link <tmp> -> plan.bak", "unlink <tmp>", "fsync .",
                                             "fsync <tmp>", "rename <tmp> -> plan.dxf", "fsync ."}));
     },
     {"plan.dxf", "plan.bak"}},

    {"failures_say_why", "a failed read or write says why",
     [](const Place& p) -> std::string {
         p.dir.write("plan.bak", kOriginal);
         p.dir.write("afile", "");
         return "";
     },
     [](const Place& p) {
         const std::string out = p.dir.file("plan.dxf");
         const std::string src = p.dir.file("plan.bak");
         const struct {
             // The call to fail, a piece of the path it must touch, and the errno it returns.
             test::RecordingFileLayer::Fault fault;
             std::string message;
         } faults[] = {
             {{"write", ".arkivo-", ENOSPC}, "ファイルに書き込めません。\n" + out + "\nディスクの空きがありません。"},
             {{"write", ".arkivo-", EDQUOT}, "ファイルに書き込めません。\n" + out + "\nディスクの空きがありません。"},
             {{"write", ".arkivo-", EFBIG}, "ファイルに書き込めません。\n" + out + "\nファイルサイズの上限を超えました。"},
             {{"open", ".arkivo-", EACCES}, "ファイルに書き込めません。\n" + out + "\nアクセスが許可されていません。"},
             {{"rename", "plan.dxf", EPERM}, "ファイルに書き込めません。\n" + out + "\nアクセスが許可されていません。"},
             {{"open", ".arkivo-", EROFS}, "ファイルに書き込めません。\n" + out + "\n読み取り専用のファイルシステムです。"},
             {{"fsync", ".arkivo-", EIO}, "ファイルに書き込めません。\n" + out + "\nInput/output error"},
             {{"open", "plan.bak", EACCES}, "ファイルを読み込めません。\n" + src + "\nアクセスが許可されていません。"},
             {{"read", "plan.bak", EIO}, "ファイルを読み込めません。\n" + src + "\nInput/output error"},
         };
         // Each fault gets a fresh layer and window, so no recorded call or message carries over.
         for (const auto& f : faults) {
             SCOPED_TRACE(f.fault.call + " " + std::strerror(f.fault.error));
             test::RecordingFileLayer layer(p.dir.path());
             layer.fault = f.fault;
             FileLayerScope scope(layer);
             Window w;
             runConversion(w.session, w.tk, w.store, w.view, src, kBoxes, {});
             // One failed run shows exactly one message, holding the action, the path and the
             // reason.
             ASSERT_EQ(w.tk.messages.size(), 1u);
             EXPECT_EQ(w.tk.messages[0].text, f.message);
         }
         // The same on the converter's standard error, here for real: no folder
         // can be made inside a regular file, even by root.
         const auto r = p.convert({"-o", "afile/out.dxf", "plan.bak"});
         EXPECT_EQ(r.err, "書き込みエラー: ファイルに書き込めません。\nafile/out.dxf\nNot a directory\n");
     },
     {}},
};

// Lets gtest print a Row parameter by its name instead of dumping its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

class no_file_harmed : public ::testing::TestWithParam<Row> {};

TEST_P(no_file_harmed, only_the_files_named_change) {
    const Row& row = GetParam();
    SCOPED_TRACE(row.rule);
    Place place;
    // setUp runs before the snapshot, and its reason, if any, skips the row.
    if (const std::string why = row.setUp(place); !why.empty()) GTEST_SKIP() << why;
    const auto before = test::folderState(place.dir.path());

    row.act(place);

    // A temporary file's name holds a process id: one that went is named so.
    std::set<std::string> changed;
    // Temporary names hold process ids that differ on each run, so a removed one is folded into
    // one fixed name that rows can list.
    for (const std::string& name : test::changedEntries(before, test::folderState(place.dir.path())))
        changed.insert(name.rfind(".arkivo-", 0) == 0 && !fs::exists(place.dir.file(name))
                           ? "<a removed temporary file>"
                           : name);
    EXPECT_EQ(changed, row.changed);
}

// Each instance is named after its row, for example
// rule/no_file_harmed.only_the_files_named_change/failures_say_why.
INSTANTIATE_TEST_SUITE_P(rule, no_file_harmed, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace arkivo
