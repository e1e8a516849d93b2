// arkivo-convert --report and --report-json: printed after the usual lines,
// written as JSON for every drawing, and never a byte of the output changed.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string>
#include <vector>

#include "drawing_text.h"
#include "files.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

using test::readFile;

// Each run uses the temp dir as its working folder and keeps its config inside it, so relative
// names such as "plain.dxf" land in dir.
test::ProgramRun convert(const test::TempDir& dir, const std::vector<std::string>& args) {
    return test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
}

// The drawings of the report file, or an empty array when it is not JSON.
QJsonArray reportedDrawings(const std::string& path) {
    // error starts zeroed and is filled by fromJson.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(readFile(path)), &error);
    // A parse failure is recorded without stopping the test. The document is then empty, the chain
    // below yields an empty array, and the callers' size checks fail instead of reading past the
    // end.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return doc.object().value("drawings").toArray();
}

TEST(cliReport, is_printed_after_the_usual_lines_and_changes_no_byte_of_the_output) {
    test::TempDir dir;
    // plate.dxf is converted twice, once plain and once with both report options, so the two
    // outputs can be compared byte for byte.
    dir.write("plate.dxf", readFile(std::string(ARKIVO_SOURCE_DIR) + "/samples/plate.dxf"));
    const test::ProgramRun plain = convert(dir, {"-o", "plain.dxf", "plate.dxf"});
    const test::ProgramRun reported =
        convert(dir, {"-o", "reported.dxf", "--report", "--report-json", "r.json", "plate.dxf"});

    ASSERT_EQ(reported.status, 0) << reported.err;
    EXPECT_EQ(readFile(dir.file("reported.dxf")), readFile(dir.file("plain.dxf")));
    // rfind(..., 0) == 0 tests a prefix: the success line comes first, then "Report", then the
    // count of 3 polylines.
    EXPECT_EQ(reported.out.rfind("正常にreported.dxfに出力されました。\nReport\n  polylines           3\n", 0), 0u)
        << reported.out;
    EXPECT_NE(reported.out.find("Largest deviations\n"), std::string::npos);

    const QJsonArray drawings = reportedDrawings(dir.file("r.json"));
    ASSERT_EQ(drawings.size(), 1);
    const QJsonObject d = drawings[0].toObject();
    EXPECT_EQ(d.value("output").toString().toStdString(), "reported.dxf");
    EXPECT_EQ(d.value("polylines").toArray().size(), 3);
    EXPECT_EQ(d.value("totals").toObject().value("verticesIn").toInt(), 55);
}

TEST(cliReport, covers_several_drawings_and_those_without_polylines) {
    test::TempDir dir;
    dir.write("a.dxf", test::drawing(test::curve()));
    const std::string lines = test::drawing(test::lineEntity("0", "0", "1", "1"));
    dir.write("lines.dxf", lines);

    // With no -o and two drawings, the run ends with status 1 because lines.dxf has no polyline.
    // Both drawings still appear in the JSON, in argument order, and each printed line carries its
    // drawing's name.
    test::ProgramRun o = convert(dir, {"--report", "--report-json", "all.json", "a.dxf", "lines.dxf"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.out.find("a.dxf: Report\na.dxf:   polylines           1\n"), std::string::npos) << o.out;
    QJsonArray drawings = reportedDrawings(dir.file("all.json"));
    ASSERT_EQ(drawings.size(), 2);
    EXPECT_EQ(drawings[0].toObject().value("polylines").toArray().size(), 1);
    // The drawing that produced nothing has a null output rather than a name.
    EXPECT_TRUE(drawings[1].toObject().value("output").isNull());
    EXPECT_GT(drawings[0].toObject().value("totals").toObject().value("entitiesOut").toInt(), 0);
    // The drawing that failed is left untouched.
    EXPECT_EQ(readFile(dir.file("lines.dxf")), lines);

    // Read through to the end, a drawing without polylines reports nothing, validly.
    o = convert(dir, {"-o", "out.dxf", "--report", "--report-json", "one.json", "lines.dxf"});
    EXPECT_EQ(o.status, 1);
    // Its LINE would have been carried, but nothing was written: nothing is out.
    EXPECT_NE(o.out.find("  entities out        0, nothing was written (it would have held 1: "
                         "LINE 0, ARC 0, CIRCLE 0 from polylines; 1 carried as they were)\n"),
              std::string::npos)
        << o.out;
    drawings = reportedDrawings(dir.file("one.json"));
    ASSERT_EQ(drawings.size(), 1);
    const QJsonObject totals = drawings[0].toObject().value("totals").toObject();
    // toInt(-1) returns -1 when the key is missing or is not a number, so a missing count cannot
    // pass as 0.
    EXPECT_EQ(totals.value("polylines").toInt(-1), 0);
    EXPECT_EQ(totals.value("entitiesOut").toInt(-1), 0);
    EXPECT_TRUE(totals.value("largestDeviation").isNull());
    EXPECT_TRUE(drawings[0].toObject().value("polylines").toArray().isEmpty());
}

TEST(cliReport, never_takes_the_place_of_a_drawing_and_says_when_it_cannot_be_written) {
    test::TempDir dir;
    const std::string original = test::drawing(test::curve());
    dir.write("a.dxf", original);
    // A report named after the input itself, or after either of the two other names, is refused
    // with status 2. Afterwards the folder holds only a.dxf, so neither a report nor an output was
    // written.
    for (const char* name : {"a.dxf", "a.bak", "OTHER.DXF"}) {
        SCOPED_TRACE(name);
        const test::ProgramRun o = convert(dir, {"--report-json", name, "a.dxf"});
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(readFile(dir.file("a.dxf")), original);
        EXPECT_EQ(dir.names(), std::vector<std::string>{"a.dxf"});
    }

    // Through a regular file: no folder can be made there, even by root.
    dir.write("plain", "x");
    // The report path runs through the regular file "plain", so its folder cannot be created.
    const test::ProgramRun o = convert(dir, {"-o", "out.dxf", "--report-json", "plain/r.json", "a.dxf"});
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "書き込みエラー: ファイルに書き込めません。\nplain/r.json\nNot a directory\n");
    // The drawing output is still written even though the report fails and the run exits 2.
    EXPECT_FALSE(readFile(dir.file("out.dxf")).empty());
}

}  // namespace
}  // namespace arkivo
