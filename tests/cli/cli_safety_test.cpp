// The converter program under conditions a user meets: links, file-size
// limits, special files, damaged drawings, and two conversions at once.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "drawing_text.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;
using test::drawing;
using test::readFile;

test::ProgramRun convert(const test::TempDir& dir, const std::vector<std::string>& args,
                         const std::string& prefix = "") {
    return test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args, prefix);
}

// The files of the folder, settings and program output aside.
std::map<std::string, std::string> drawings(const test::TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& [path, content] : test::snapshot(dir.path()))
        if (path.find("/.config") == std::string::npos) files[fs::path(path).filename()] = content;
    return files;
}

TEST(cli_safety, output_onto_the_drawing_itself_is_refused) {
    test::TempDir dir;
    const std::string original = drawing(test::curve());
    dir.write("plan.dxf", original);
    fs::create_symlink("plan.dxf", dir.file("link.dxf"));
    fs::create_hard_link(dir.file("plan.dxf"), dir.file("hard.dxf"));
    const auto before = drawings(dir);
    for (const char* out : {"plan.dxf", "./plan.dxf", "link.dxf", "hard.dxf"}) {
        SCOPED_TRACE(out);
        const auto r = convert(dir, {"-o", out, "plan.dxf"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("arkivo-convert: the output is the drawing itself;", 0), 0u);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(drawings(dir), before);
    }
}

// One stream cannot carry the drawing and the report: the one would run on
// into the other.
TEST(cli_safety, the_drawing_and_the_report_cannot_both_go_to_standard_output) {
    test::TempDir dir;
    dir.write("plan.dxf", drawing(test::curve()));
    const auto before = drawings(dir);
    for (const char* report : {"-", "/dev/stdout"}) {
        SCOPED_TRACE(report);
        const auto r = convert(dir, {"-o", "/dev/stdout", "--report-json", report, "plan.dxf"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("arkivo-convert: the output and the report would both go to standard output\n", 0), 0u)
            << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(drawings(dir), before);
    }
}

// A pipe whose reader went away fails the write, which says why, as any
// other write does, instead of the signal ending the program unheard.
TEST(cli_safety, a_pipe_without_its_reader_fails_the_write_and_says_why) {
    test::TempDir dir;
    dir.write("plan.dxf", drawing(test::curve()));
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    ::close(pipeEnds[0]);
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"-o", "/dev/stdout", "plan.dxf"}, "書き込みエラー: ファイルに書き込めません。\n/dev/stdout\nBroken pipe\n"},
        {{"-o", "out.dxf", "--report-json", "-", "plan.dxf"},
         "正常にout.dxfに出力されました。\n書き込みエラー: ファイルに書き込めません。\n-\nBroken pipe\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const auto r = test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), c.args, "",
                                        ">&" + std::to_string(pipeEnds[1]));
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
    }
    ::close(pipeEnds[1]);
}

TEST(cli_safety, a_file_size_limit_is_reported_and_leaves_no_temporary_file) {
    test::TempDir dir;
    const std::string small = drawing(test::curve());
    const std::string large = drawing(test::manyLines(40) + test::curve());
    ASSERT_LT(small.size(), 1024u);
    ASSERT_GT(large.size(), 1024u);
    dir.write("small.bak", small);
    dir.write("large.dxf", large);
    const auto before = drawings(dir);

    // The output of the small drawing is larger than the limit of 1 KiB.
    auto r = convert(dir, {"small.bak"}, "ulimit -f 1;");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "書き込みエラー: ファイルに書き込めません。\nsmall.dxf\nファイルサイズの上限を超えました。\n");
    // The backup copy of the large drawing does not fit either.
    r = convert(dir, {"large.dxf"}, "ulimit -f 1;");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "書き込みエラー: バックアップファイルを作成できません。\nlarge.bak\nファイルサイズの上限を超えました。\n");

    EXPECT_EQ(drawings(dir), before);
}

// Converted in place, the drawing is backed up first; an output that then
// fails part-way leaves the drawing as it was, and the backup the run made of
// it goes again (it held nothing else).
TEST(cli_safety, an_output_cut_off_by_the_file_size_limit_leaves_the_drawing_alone) {
    test::TempDir dir;
    const std::string original = drawing(test::curve());
    ASSERT_LT(original.size(), 512u);  // the backup fits under the limit, the output does not
    dir.write("plan.dxf", original);

    const auto r = convert(dir, {"plan.dxf"}, "ulimit -f 1;");

    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "書き込みエラー: ファイルに書き込めません。\nplan.dxf\nファイルサイズの上限を超えました。\n");
    EXPECT_EQ(drawings(dir), (std::map<std::string, std::string>{{"plan.dxf", original}}));
}

// The same on a disk that fills up while the output is written: a small
// memory file system, mounted in a mount namespace of its own so that nothing
// outside the test ever sees it. Needs root, as CI has.
TEST(cli_safety, an_output_that_fills_the_disk_leaves_the_drawing_alone) {
    test::TempDir dir;
    const std::string original = drawing(test::manyLines(40) + test::curve());
    ASSERT_LT(original.size(), 4096u);  // one page for the backup; the output takes two
    dir.write("plan.dxf", original);
    std::filesystem::create_directories(dir.file("disk"));
    std::filesystem::create_directories(dir.file("after"));
    // All but two pages filled before the run; the state of the disk after the
    // run is copied out before the namespace ends.
    const std::string script =
        "mount -t tmpfs -o size=64k tmpfs \"$1/disk\" || exit 99\n"
        "cp \"$1/plan.dxf\" \"$1/disk/plan.dxf\"\n"
        "head -c $(( $(stat -f -c '%a*%S' \"$1/disk\") - 8192 )) /dev/zero >\"$1/disk/filler\"\n"
        "(cd \"$1/disk\" && env XDG_CONFIG_HOME=\"$1/.config\" \"$2\" plan.dxf >\"$1/out\" 2>\"$1/err\")\n"
        "echo $? >\"$1/status\"\n"
        "cp -a \"$1/disk/.\" \"$1/after/\"\n";
    const std::string cmd = "unshare -m sh -c " + test::shellQuoted(script) + " sh " + test::shellQuoted(dir.path()) +
                            " " + test::shellQuoted(std::string(ARKIVO_BUILD_DIR) + "/arkivo-convert") +
                            " 2>/dev/null";
    const int raw = std::system(cmd.c_str());
    if (!WIFEXITED(raw) || WEXITSTATUS(raw) != 0 || !std::filesystem::exists(dir.file("status")))
        GTEST_SKIP() << "no small file system can be mounted here (needs root and mount namespaces)";

    EXPECT_EQ(readFile(dir.file("status")), "2\n");
    EXPECT_EQ(readFile(dir.file("out")), "");
    EXPECT_EQ(readFile(dir.file("err")), "書き込みエラー: ファイルに書き込めません。\nplan.dxf\nディスクの空きがありません。\n");
    EXPECT_EQ(test::TempDir::namesIn(dir.file("after")), (std::vector<std::string>{"filler", "plan.dxf"}));
    EXPECT_EQ(readFile(dir.file("after/plan.dxf")), original);
}

TEST(cli_safety, special_and_damaged_files_are_refused) {
    test::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.dxf").c_str(), 0644), 0);
    const std::string whole = drawing(test::curve());
    dir.write("cut.dxf", whole.substr(0, whole.find("SEQEND")));
    fs::create_directories(dir.file(".config/Arkivo"));
    ASSERT_EQ(::mkfifo(dir.file(".config/Arkivo/Kurvane.ini").c_str(), 0644), 0);
    const auto before = drawings(dir);

    auto r = convert(dir, {"pipe.dxf"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "読み込みエラー: ファイルを読み込めません。\npipe.dxf\n通常のファイルではありません。\n");
    r = convert(dir, {"-o", "out.dxf", "/dev/zero"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "読み込みエラー: ファイルを読み込めません。\n/dev/zero\n通常のファイルではありません。\n");
    r = convert(dir, {"-o", "out.dxf", "cut.dxf"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "読み込みエラー: 図面が途中で終わっています。\ncut.dxf\n");
    EXPECT_EQ(drawings(dir), before);
    EXPECT_TRUE(fs::is_fifo(dir.file(".config/Arkivo/Kurvane.ini")));
}

// Two conversions of one drawing at once: whichever makes its backup first,
// the original drawing always survives in one of them.
TEST(cli_safety, two_conversions_at_once_never_lose_the_original) {
    const std::string original = drawing(test::curve());
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE(round);
        test::TempDir dir;
        dir.write("plan.dxf", original);
        test::ProgramRun a, b;
        std::thread first([&] { a = convert(dir, {"plan.dxf"}); });
        std::thread second([&] { b = convert(dir, {"plan.dxf"}); });
        first.join();
        second.join();
        EXPECT_EQ(a.status == 0 || b.status == 0, true) << a.err << b.err;
        bool kept = false;
        for (const auto& [name, content] : drawings(dir))
            if (name.size() > 4 && name.substr(name.size() - 4) == ".bak" && content == original) kept = true;
        EXPECT_TRUE(kept);
        EXPECT_EQ(readFile(dir.file("plan.bak")), original);
    }
}

}  // namespace
}  // namespace arkivo
