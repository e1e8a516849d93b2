// The converter and symbolic links: followed as the system follows them, a
// loop refused, a link planted in a shared folder left alone, and a report
// that never takes the place of a drawing or its backup through a link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "drawing_text.h"
#include "folder_state.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;
using test::drawing;
using test::readFile;

const std::string kOriginal = drawing(test::curve());

// A folder to convert in, with settings of its own outside it.
struct Place {
    test::TempDir dir;
    test::TempDir config;

    test::ProgramRun convert(const std::vector<std::string>& args) const {
        return test::runProgram("arkivo-convert", dir.path(), config.file("home"), args);
    }
    std::set<std::string> changedSince(const std::map<std::string, std::string>& before) const {
        return test::changedEntries(before, test::folderState(dir.path()));
    }
};

bool isConverted(const std::string& content) {
    return content.rfind("  0\r\nSECTION\r\n", 0) == 0 && content != kOriginal;
}

// current -> releases/v3, and there plan.dxf -> ../shared/plan.dxf: the
// drawing is releases/shared/plan.dxf; ./shared/plan.dxf is another file.
TEST(cli_links, a_link_holding_dotdot_leads_where_the_system_says) {
    const struct {
        const char* name;
        std::vector<std::string> args;
    } cases[] = {
        {"in_place", {"current/plan.dxf"}},
        {"output", {"-o", "current/plan.dxf", "source.dxf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place p;
        fs::create_directories(p.dir.file("releases/v3"));
        fs::create_directories(p.dir.file("releases/shared"));
        fs::create_directories(p.dir.file("shared"));
        p.dir.write("releases/shared/plan.dxf", kOriginal);
        p.dir.write("shared/plan.dxf", "unrelated");
        p.dir.write("source.dxf", kOriginal);
        fs::create_symlink("releases/v3", p.dir.file("current"));
        fs::create_symlink("../shared/plan.dxf", p.dir.file("releases/v3/plan.dxf"));

        const auto r = p.convert(c.args);

        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "正常にcurrent/plan.dxfに出力されました。\n");
        EXPECT_TRUE(isConverted(readFile(p.dir.file("releases/shared/plan.dxf"))));
        EXPECT_EQ(test::TempDir::namesIn(p.dir.file("shared")), (std::vector<std::string>{"plan.dxf"}));
        EXPECT_EQ(readFile(p.dir.file("shared/plan.dxf")), "unrelated");
        EXPECT_EQ(fs::read_symlink(p.dir.file("releases/v3/plan.dxf")), "../shared/plan.dxf");
    }
}

TEST(cli_links, a_loop_of_links_is_refused_and_nothing_is_written) {
    const struct {
        std::vector<std::string> args;
        std::set<std::string> changed;
        std::string err;
    } cases[] = {
        {{"-o", "self.dxf", "plan.dxf"}, {},
         "書き込みエラー: ファイルに書き込めません。\nself.dxf\nToo many levels of symbolic links\n"},
        {{"-o", "a.dxf", "plan.dxf"}, {},
         "書き込みエラー: ファイルに書き込めません。\na.dxf\nToo many levels of symbolic links\n"},
        {{"-o", "out.dxf", "--report-json", "loop.json", "plan.dxf"}, {"out.dxf"},
         "書き込みエラー: ファイルに書き込めません。\nloop.json\nToo many levels of symbolic links\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        Place p;
        p.dir.write("plan.dxf", kOriginal);
        fs::create_symlink("self.dxf", p.dir.file("self.dxf"));
        fs::create_symlink("b.dxf", p.dir.file("a.dxf"));
        fs::create_symlink("a.dxf", p.dir.file("b.dxf"));
        fs::create_symlink("loop.json", p.dir.file("loop.json"));
        const auto before = test::folderState(p.dir.path());

        const auto r = p.convert(c.args);

        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
        EXPECT_EQ(p.changedSince(before), c.changed);
    }
}

// As root, in a sticky folder anyone may write to (as /tmp), a link another
// user planted would aim the converter at any file of the machine.
TEST(cli_links, a_link_planted_in_a_shared_folder_is_refused) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to plant a link as another user";
    // A system set to protect such folders refuses even to read the drawing.
    const std::string refused = "plan.dxf\nアクセスが許可されていません。\n";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::set<std::string> changed;
        std::string err;
    } cases[] = {
        {"the_drawing", {"plan.dxf"}, {}, refused},
        {"the_output", {"-o", "plan.dxf", "source.dxf"}, {}, refused},
        {"the_drawing_beside_a_backup", {"plan.bak"}, {}, refused},
        {"the_report",
         {"-o", "out.dxf", "--report-json", "r.json", "source.dxf"},
         {"out.dxf"},
         "書き込みエラー: ファイルに書き込めません。\nr.json\nアクセスが許可されていません。\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place p;
        test::TempDir elsewhere;
        const std::string victim = elsewhere.write("victim.dxf", kOriginal);
        ASSERT_EQ(::chmod(victim.c_str(), 0600), 0);
        p.dir.write("source.dxf", kOriginal);
        p.dir.write("plan.bak", kOriginal);
        ASSERT_EQ(::chmod(p.dir.path().c_str(), 01777), 0);
        for (const char* name : {"plan.dxf", "r.json"}) {
            const std::string plant = "setpriv --reuid=65534 --regid=65534 --clear-groups ln -s " +
                                      test::shellQuoted(victim) + " " + test::shellQuoted(p.dir.file(name));
            if (std::system(plant.c_str()) != 0) GTEST_SKIP() << "cannot plant a link as user 65534";
        }
        const auto before = test::folderState(p.dir.path());
        const auto victimBefore = test::folderState(elsewhere.path());

        const auto r = p.convert(c.args);

        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.err.ends_with(c.err)) << r.err;
        EXPECT_EQ(p.changedSince(before), c.changed);
        EXPECT_EQ(test::folderState(elsewhere.path()), victimBefore);
    }
}

// The caller's own link in the same folder is followed as before.
TEST(cli_links, the_callers_own_link_in_a_shared_folder_is_followed) {
    Place p;
    test::TempDir elsewhere;
    const std::string target = elsewhere.write("plan.dxf", kOriginal);
    p.dir.write("source.dxf", kOriginal);
    ASSERT_EQ(::chmod(p.dir.path().c_str(), 01777), 0);
    fs::create_symlink(target, p.dir.file("plan.dxf"));

    const auto r = p.convert({"-o", "plan.dxf", "source.dxf"});

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(isConverted(readFile(target)));
}

// A report named by a link that leads to a backup the run is about to make,
// to the drawing or to the output: refused before anything is written.
TEST(cli_links, a_report_link_to_a_drawing_or_a_backup_is_refused) {
    const struct {
        const char* name;
        const char* linkText;
        std::vector<std::string> args;
    } cases[] = {
        {"the_backup_to_be_made", "plan.bak", {"--report-json", "r.json", "plan.dxf"}},
        {"the_output_to_be_made", "out.txt", {"-o", "out.txt", "--report-json", "r.json", "plan.dxf"}},
        // current -> sub/v1: the system takes "../.." from sub/v1, back to this folder.
        {"the_output_through_a_folder_link", "current/../../out.txt",
         {"-o", "out.txt", "--report-json", "r.json", "plan.dxf"}},
        {"a_drawing_without_its_ending", "drawing", {"-o", "out.dxf", "--report-json", "r.json", "drawing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Place p;
        p.dir.write("plan.dxf", kOriginal);
        p.dir.write("drawing", kOriginal);
        fs::create_directories(p.dir.file("sub/v1"));
        fs::create_symlink("sub/v1", p.dir.file("current"));
        fs::create_symlink(c.linkText, p.dir.file("r.json"));
        const auto before = test::folderState(p.dir.path());

        const auto r = p.convert(c.args);

        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("arkivo-convert: the report file would replace a drawing, the output or a backup;", 0), 0u)
            << r.err;
        EXPECT_EQ(p.changedSince(before), std::set<std::string>{});
    }
}

// Reads `fd` until `enough` says so or 30 seconds pass; what it read.
template <class Enough>
std::string readUntil(int fd, Enough enough) {
    std::string got;
    char buffer[65536];
    for (int waited = 0; !enough(got) && waited < 3000;) {
        pollfd pfd{fd, POLLIN, 0};
        if (::poll(&pfd, 1, 10) == 0) {
            ++waited;
            continue;
        }
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// The report is judged again when it is written: here its link comes to
// name the drawing while the output, larger than a pipe holds, waits for its
// reader.
TEST(cli_links, a_report_link_made_to_name_the_drawing_during_the_run_is_refused) {
    Place p;
    const std::string original = drawing(test::manyLines(4000) + test::curve());
    p.dir.write("plan.dxf", original);
    ASSERT_EQ(::mkfifo(p.dir.file("out").c_str(), 0644), 0);
    fs::create_symlink("notes.json", p.dir.file("r.json"));
    const int reader = ::open(p.dir.file("out").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    test::ProgramRun r;
    std::thread run([&] { r = p.convert({"-o", "out", "--report-json", "r.json", "plan.dxf"}); });
    std::string output = readUntil(reader, [](const std::string& got) { return !got.empty(); });
    fs::remove(p.dir.file("r.json"));
    fs::create_symlink("plan.dxf", p.dir.file("r.json"));
    output += readUntil(reader, [](const std::string& got) { return got.ends_with("EOF\r\n"); });
    run.join();
    ::close(reader);

    ASSERT_GT(output.size(), std::size_t{1} << 17);  // the writer waited for the reader
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "書き込みエラー: ファイルに書き込めません。\nr.json\n"
                     "図面かそのバックアップのファイルを置き換えることになります。\n");
    EXPECT_EQ(readFile(p.dir.file("plan.dxf")), original);
}

}  // namespace
}  // namespace arkivo
