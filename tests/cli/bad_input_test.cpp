// What arkivo-convert does with input that no CAD program should write, or
// that a user should not have picked: each case gives its exit status and
// messages, and no file but the output changes. The FIFO and /dev/zero, the cut
// drawing, the output onto the drawing itself and the file-size limit are
// proven in cli_safety_test.cpp; a missing drawing, an output through a
// regular file and a full table of LINE rows in cli_test.cpp.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "drawing_text.h"
#include "output_drawing.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::drawing;
using test::readFile;

// The clean drawing, one curve as test::curve() writes it; most cases copy it, cut it or damage
// it, and cleanOutput() is what it converts to.
const std::string kCurve = drawing(test::curve());

// The files of the folder with their contents, by path below it; the
// converter's settings folder aside.
std::map<std::string, std::string> filesOf(const test::TempDir& dir) {
    std::map<std::string, std::string> files;
    // test::snapshot gives each file below the folder with its content; the paths come back
    // absolute and are made relative to the folder here.
    for (const auto& [path, content] : test::snapshot(dir.path())) {
        // Lexically: a link keeps its own name.
        const std::string rel = fs::path(path).lexically_relative(dir.path()).string();
        // A prefix test: every path under the converter's settings folder is dropped, so settings
        // the run writes never count as a changed file.
        if (rel.rfind(".config", 0) != 0) files[rel] = content;
    }
    return files;
}

// Paths added, removed or with new content: before {a:1, b:2} and after {a:1, b:3, c:0} give {b,
// c}; a deleted b alone gives {b}.
std::set<std::string> changedSince(const std::map<std::string, std::string>& before,
                                   const std::map<std::string, std::string>& after) {
    std::set<std::string> changed;
    for (const auto& [path, content] : after)
        if (!before.count(path) || before.at(path) != content) changed.insert(path);
    for (const auto& [path, content] : before)
        if (!after.count(path)) changed.insert(path);
    return changed;
}

// A polyline of `n` distinct vertices.
std::string longPolyline(int n) {
    std::vector<test::VertexText> points;
    // x is the index, so no two vertices are equal; y only varies the shape. For n = 3 the points
    // are (0,0), (1,1), (2,2).
    for (int i = 0; i < n; ++i) points.emplace_back(static_cast<double>(i), static_cast<double>(i % 7));
    return test::polylineEntity(points);
}

// Bytes of a literal, the NULs inside included.
template <std::size_t N>
std::string bytes(const char (&s)[N]) {
    // N counts the literal's closing NUL, so N - 1 drops only that one; the length-taking
    // constructor keeps NULs inside that a plain const char* would stop at. bytes("a\0b") has N =
    // 4 and gives 3 bytes.
    return std::string(s, N - 1);
}

// A binary DXF: its sentinel, then group codes and values as bytes. It holds a
// POLYLINE that a reader of text would never see.
std::string binaryDrawing() {
    // Built from three literals, each through bytes() so that its NULs stay in the drawing.
    return bytes("AutoCAD Binary DXF\r\n\x1a\0") + bytes("\0\0SECTION\0\x02\0ENTITIES\0\0\0POLYLINE\0") +
           bytes("\x0a\0\0\0\0\0\0\0\x24\x40\r\n");
}

// One row of the table: `name` names the test, `what` says what it shows.
struct Case {
    const char* name;
    const char* what;
    // Builds the case's files in a fresh folder before the snapshot that later counts changes.
    std::function<void(const test::TempDir&)> setUp;
    std::vector<std::string> args;
    // The exit status the cases expect: 0 when converted, 1 when no polyline is left to convert, 2
    // on a read or write error.
    int status;
    std::string out;
    std::string err;
    std::set<std::string> changed;  // paths below the folder
    // Optional further checks, run after the common ones; an empty function is skipped.
    std::function<void(const test::TempDir&)> check = {};
};

// GoogleTest prints a parameter with this in its messages; printing only the name keeps the
// function members out.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Expected with -o; kNoPolylineSelection below is what the same case gives converted in place.
const char* const kNoPolylineRun = "ポリラインがありません。: もう一度別ファイルを選択し直してください。\n";
const char* const kNoPolylineSelection =
    "ポリラインがありません。: もう一度別のファイルかバックアップファイルを指定してください。\n";
// A std::string so that each case can append the file name and its line end with +.
const std::string kBinary =
    "読み込みエラー: バイナリ形式の DXF は読み込めません。ASCII 形式で保存した図面を指定してください。\n";
// Names out.dxf, the output every -o case here writes.
const char* const kWritten = "正常にout.dxfに出力されました。\n";

// The entities of a converted drawing, as name and number lines.
std::vector<std::string> entitiesOf(const std::string& path) {
    std::vector<std::string> out;
    // Any fault the reader finds in the converted file fails the case before its rows are
    // compared.
    const test::OutputDrawing d = test::readOutputDrawing(readFile(path));
    EXPECT_EQ(d.faults, std::vector<std::string>{});
    for (const auto& e : d.entities) {
        std::string row = e.kind;
        for (const auto& n : e.numbers) row += " " + n;
        out.push_back(row);
    }
    return out;
}

// What the clean drawing converts to, for the cases that must give the same;
// converted once in a test process.
const std::string& cleanOutput() {
    // A function-local static: the conversion runs once, at the first call, and later calls reuse
    // its result.
    static const std::string output = [] {
        test::TempDir d;
        d.write("curve.dxf", kCurve);
        test::runProgram("arkivo-convert", d.path(), d.file(".config"), {"-o", "out.dxf", "curve.dxf"});
        return readFile(d.file("out.dxf"));
    }();
    // Checked on every call, so that a conversion that wrote nothing shows in each case compared
    // against it.
    EXPECT_FALSE(output.empty());
    return output;
}

// One row per case; the test below runs each in its own folder under the name given first.
const Case kCases[] = {
    {"empty_file_with_o", "an empty file, converted with -o",
     [](const auto& d) { d.write("empty.dxf", ""); }, {"-o", "out.dxf", "empty.dxf"},
     1, "", kNoPolylineRun, {}},
    {"empty_file_in_place", "an empty file, converted in place: no backup",
     [](const auto& d) { d.write("empty.dxf", ""); }, {"empty.dxf"},
     1, "", kNoPolylineSelection, {}},
    {"nul_bytes_read_as_text", "NUL bytes after a number and after the end: read as text, like the clean drawing",
     [](const auto& d) {
         std::string s = kCurve;
         // Puts a NUL and junk after the value 20 on its line, then 512 NULs after the end; the
         // output must match the clean one, so the bytes after the NUL are not read as part of the
         // value.
         s.replace(s.find(" 10\r\n20\r\n"), 9, bytes(" 10\r\n20\0junk\r\n"));
         d.write("nul.dxf", s + std::string(512, '\0'));
     },
     {"-o", "out.dxf", "nul.dxf"}, 0, kWritten, "", {"out.dxf"},
     [](const auto& d) { EXPECT_EQ(readFile(d.file("out.dxf")), cleanOutput()); }},
    {"binary_dxf_with_o", "a binary DXF, converted with -o", [](const auto& d) { d.write("bin.dxf", binaryDrawing()); },
     {"-o", "out.dxf", "bin.dxf"}, 2, "", kBinary + "bin.dxf\n", {}},
    {"binary_dxf_in_place", "a binary DXF, converted in place: no backup",
     [](const auto& d) { d.write("bin.dxf", binaryDrawing()); }, {"bin.dxf"},
     2, "", kBinary + "bin.dxf\n", {}},
    {"binary_dxf_as_backup", "a binary DXF chosen as a backup", [](const auto& d) { d.write("bin.bak", binaryDrawing()); },
     {"bin.bak"}, 2, "", kBinary + "bin.bak\n", {}},
    {"cut_inside_a_vertex", "a drawing cut inside a VERTEX",
     [](const auto& d) { d.write("cut.dxf", kCurve.substr(0, kCurve.find("30\r\n") + 4)); },
     {"-o", "out.dxf", "cut.dxf"}, 2, "", "読み込みエラー: 図面が途中で終わっています。\ncut.dxf\n", {}},
    {"polyline_without_seqend", "a POLYLINE without SEQEND ends at the next entity, which is read: here no polyline is left",
     [](const auto& d) {
         std::string s = drawing(test::curve() + test::lineEntity("1", "1", "2", "2"));
         // Takes out the curve's SEQEND record, so the POLYLINE is followed by the LINE.
         s.erase(s.find("  0\r\nSEQEND\r\n  8\r\n0\r\n"), 22);
         d.write("noseq.dxf", s);
     },
     {"-o", "out.dxf", "noseq.dxf"}, 1, "", kNoPolylineRun, {}},
    {"endsec_inside_a_vertex", "ENDSEC inside a vertex leaves the polyline unfinished, none of the drawing's, and skips the rest",
     [](const auto& d) {
         // The second vertex has no y; the LINE after ENDSEC sits in an OBJECTS section, so it is
         // no entity and status 1 follows.
         d.write("endsec.dxf",
                 drawing(crlf({"  0", "POLYLINE", " 70", "0", "  0", "VERTEX", " 10", "1", " 20", "2",
                               "  0", "VERTEX", " 10", "5", "  0", "ENDSEC"}) +
                         crlf({"  0", "SECTION", "  2", "OBJECTS"}) + test::lineEntity("1", "1", "2", "2")));
     },
     {"-o", "out.dxf", "endsec.dxf"}, 1, "", kNoPolylineRun, {}},
    {"numbers_out_of_range_read_as_0", "numbers out of range, not numbers, negative zero and 100,000 digits read as 0",
     [](const auto& d) {
         const std::string number100k(100000, '9');
         // 100,000 characters in all, like number100k; it reads as an ordinary 0.333333.
         const std::string fraction100k = "0." + std::string(99998, '3');
         d.write("numbers.dxf",
                 drawing(test::lineEntity("1e400", "nan", "-0", number100k) +
                         test::arcEntity("-1e400", fraction100k, "inf", "-0", "1e-400") +
                         test::polylineEntity({{"1", "1"}, {"nan", "1e400", "1e400"}, {"5", number100k},
                                               {"8", "3"}})));
     },
     {"-o", "out.dxf", "numbers.dxf"}, 0, kWritten, "", {"out.dxf"},
     [](const auto& d) {
         const auto rows = entitiesOf(d.file("out.dxf"));
         ASSERT_GE(rows.size(), 3u);
         // 1e400, nan, -0 and the 100,000 nines each read as 0.
         EXPECT_EQ(rows[0], "LINE 0.000000 0.000000 0.000000 0.000000");
         // -1e400, inf, -0 and 1e-400 give 0; only the long fraction keeps its value.
         EXPECT_EQ(rows[1], "ARC 0.000000 0.333333 0.000000 0.000000 0.000000");
     }},
    {"ten_megabyte_last_line_without_line_end", "a 10 MB line without a line end, as the last value",
     [](const auto& d) {
         // Still inside the ENTITIES section, which the file never closes.
         d.write("long.dxf", crlf({"  0", "SECTION", "  2", "ENTITIES"}) + test::curve() +
                                 crlf({"  0", "LINE", " 10", "1", " 20", "2", " 11", "3", " 21"}) +
                                 std::string(10'000'000, '7'));
     },
     {"-o", "out.dxf", "long.dxf"}, 0, kWritten, "", {"out.dxf"},
     [](const auto& d) {
         const auto rows = entitiesOf(d.file("out.dxf"));
         ASSERT_FALSE(rows.empty());
         // The end's y is the 10 MB run of sevens with no line end; it reads as 0.
         EXPECT_EQ(rows.back(), "LINE 1.000000 2.000000 3.000000 0.000000");
     }},
    {"polyline_of_3001_vertices", "3001 vertices in one polyline convert",
     [](const auto& d) { d.write("many.dxf", drawing(longPolyline(3001))); }, {"-o", "out.dxf", "many.dxf"},
     0, kWritten, "", {"out.dxf"}},
    {"table_of_5001_rows", "5001 rows convert",
     [](const auto& d) {
         // 5000 lines and the circle make the 5001 rows; the curve gives the one polyline to
         // convert.
         d.write("rows.dxf", drawing(test::manyLines(5000) + test::circleEntity("0", "0", "5") + test::curve()));
     },
     {"-o", "out.dxf", "rows.dxf"}, 0, kWritten, "", {"out.dxf"}},
    {"folder_with_o", "a folder", [](const auto& d) { fs::create_directory(d.file("folder.dxf")); },
     {"-o", "out.dxf", "folder.dxf"}, 2, "", "読み込みエラー: ファイルを読み込めません。\nfolder.dxf\nIs a directory\n", {}},
    {"folder_in_place", "a folder converted in place", [](const auto& d) { fs::create_directory(d.file("folder.dxf")); },
     {"folder.dxf"}, 2, "", "読み込みエラー: ファイルを読み込めません。\nfolder.dxf\nIs a directory\n", {}},
    {"path_through_a_regular_file", "a path through a regular file", [](const auto& d) { d.write("afile", kCurve); },
     {"afile/plan.dxf"}, 2, "", "読み込みエラー: ファイルを読み込めません。\nafile/plan.dxf\nNot a directory\n", {}},
    {"link_to_nothing", "a link to nothing", [](const auto& d) { fs::create_symlink("gone.dxf", d.file("dangling.dxf")); },
     {"-o", "out.dxf", "dangling.dxf"}, 2, "", "読み込みエラー: ファイルを読み込めません。\ndangling.dxf\nNo such file or directory\n", {}},
    {"output_is_a_folder", "an output that is a folder",
     [](const auto& d) {
         d.write("plan.dxf", kCurve);
         fs::create_directory(d.file("out.dxf"));
     },
     {"-o", "out.dxf", "plan.dxf"}, 2, "", "書き込みエラー: ファイルに書き込めません。\nout.dxf\nIs a directory\n", {}},
    {"output_in_a_missing_folder", "an output in a folder that does not exist", [](const auto& d) { d.write("plan.dxf", kCurve); },
     {"-o", "nowhere/out.dxf", "plan.dxf"}, 2, "", "書き込みエラー: ファイルに書き込めません。\nnowhere/out.dxf\nNo such file or directory\n",
     {}},
    {"japanese_paths_in_place", "spaces and Japanese characters in the paths, converted in place",
     [](const auto& d) {
         fs::create_directory(d.file("図面 フォルダ"));
         // Converted in place, the drawing gets a backup beside it with .bak for .dxf, and the
         // message names the drawing's own path.
         d.write("図面 フォルダ/平面 図 1.dxf", kCurve);
     },
     {"図面 フォルダ/平面 図 1.dxf"}, 0, "正常に図面 フォルダ/平面 図 1.dxfに出力されました。\n", "",
     {"図面 フォルダ/平面 図 1.dxf", "図面 フォルダ/平面 図 1.bak"},
     [](const auto& d) {
         EXPECT_EQ(readFile(d.file("図面 フォルダ/平面 図 1.bak")), kCurve);
         EXPECT_EQ(readFile(d.file("図面 フォルダ/平面 図 1.dxf")), cleanOutput());
     }},
    {"japanese_output_path", "spaces and Japanese characters in the output path",
     [](const auto& d) { d.write("平面 図.dxf", kCurve); }, {"-o", "出力 先.dxf", "平面 図.dxf"},
     0, "正常に出力 先.dxfに出力されました。\n", "", {"出力 先.dxf"}},
    {"link_in_place", "a link as the drawing, converted in place: backup beside the link, the file it names converted",
     [](const auto& d) {
         fs::create_directory(d.file("real"));
         d.write("real/plan.dxf", kCurve);
         // A relative link: it resolves from the folder the link is in.
         fs::create_symlink("real/plan.dxf", d.file("link.dxf"));
     },
     {"link.dxf"}, 0, "正常にlink.dxfに出力されました。\n", "", {"link.bak", "link.dxf", "real/plan.dxf"},
     [](const auto& d) {
         // The link is kept; the converted drawing is written to the file it names, and the backup
         // takes the link's name.
         EXPECT_TRUE(fs::is_symlink(d.file("link.dxf")));
         EXPECT_EQ(readFile(d.file("link.bak")), kCurve);
         EXPECT_EQ(readFile(d.file("real/plan.dxf")), cleanOutput());
     }},
    {"link_with_o", "a link as the drawing, converted with -o",
     [](const auto& d) {
         d.write("plan.dxf", kCurve);
         fs::create_symlink("plan.dxf", d.file("link.dxf"));
     },
     {"-o", "out.dxf", "link.dxf"}, 0, kWritten, "", {"out.dxf"},
     [](const auto& d) { EXPECT_EQ(readFile(d.file("out.dxf")), cleanOutput()); }},
};

// A plain parameterised fixture; all state is made inside the test.
struct bad_input : ::testing::TestWithParam<Case> {};

TEST_P(bad_input, gives_its_status_and_messages_and_changes_no_other_file) {
    const Case& c = GetParam();
    SCOPED_TRACE(c.what);
    // A new folder per case, so no case sees another's files.
    test::TempDir d;
    c.setUp(d);
    // Taken after setUp, so only what the run itself does counts as a change.
    const auto before = filesOf(d);
    const test::ProgramRun r = test::runProgram("arkivo-convert", d.path(), d.file(".config"), c.args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    // A temporary file left behind shows here as a new file.
    EXPECT_EQ(changedSince(before, filesOf(d)), c.changed);
    // Left empty in most cases, and only run where a case sets it.
    if (c.check) c.check(d);
}

// Each case's name becomes its test name, so the names must be distinct and fit for a GoogleTest
// name.
INSTANTIATE_TEST_SUITE_P(arkivo_convert, bad_input, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace arkivo
