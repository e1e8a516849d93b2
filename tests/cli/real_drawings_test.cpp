// Every shared real drawing, written by other people's CAD programs, through
// arkivo-convert -o, and its output read back by an independent reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "files.h"
#include "independent_reader.h"
#include "output_drawing.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;

// The exit status each drawing gives, by its path below the samples folder.
const std::map<std::string, int> kStatus = {
    {"gh-bert-libdxf/all_R10_entities.dxf", 0},
    {"gh-joco-nz-dxf2gcode-plasma/ADLER.DXF", 0},
    {"gh-joco-nz-dxf2gcode-plasma/DEMO.DXF", 0},
    {"gh-joco-nz-dxf2gcode-plasma/FLH-001.dxf", 0},
    {"gh-joco-nz-dxf2gcode-plasma/Kurve_Polylinien.dxf", 0},
    {"gh-joco-nz-dxf2gcode-plasma/SchlittenBack.dxf", 0},
    {"gh-joco-nz-dxf2gcode-plasma/Stir_1.dxf", 1},  // no polyline at all
    {"gh-joco-nz-dxf2gcode-plasma/UAP_212718.dxf", 0},
    {"gh-joco-nz-dxf2gcode-plasma/fraesen_test_02_2004.dxf", 0},
    {"gh-skymakerolof-dxf/issue29.dxf", 0},
    {"gh-skymakerolof-dxf/issue42.dxf", 0},
    // Most of these carry their curves as LINEs, ARCs, SPLINEs, ELLIPSEs or
    // LWPOLYLINEs, none of which the default conversion smooths.
    {"gh-workflo-dxf2gcode/132_2000.dxf", 1},
    {"gh-workflo-dxf2gcode/1997.DXF", 0},
    {"gh-workflo-dxf2gcode/1997_simplified.dxf", 1},
    {"gh-workflo-dxf2gcode/1997_simplified_doppelte_linien.dxf", 1},
    {"gh-workflo-dxf2gcode/2010-06-13_test.dxf", 1},
    {"gh-workflo-dxf2gcode/AFluegel_Rippen_b2_0201.dxf", 1},
    {"gh-workflo-dxf2gcode/Blocktest.dxf", 1},
    {"gh-workflo-dxf2gcode/Bogen_Ellipsen_Polylinien_Block.dxf", 1},
    {"gh-workflo-dxf2gcode/Ellipsenboegen_Block_gedreht.dxf", 1},
    {"gh-workflo-dxf2gcode/Ellipsenboegen_einfach.dxf", 1},
    {"gh-workflo-dxf2gcode/Frontplatte_Texte_aufgebrochen.dxf", 1},
    {"gh-workflo-dxf2gcode/Inkspace_dxf_export_kreis_splines.dxf", 1},
    {"gh-workflo-dxf2gcode/Kurven1-14.dxf", 0},
    {"gh-workflo-dxf2gcode/Linieblock.dxf", 1},
    {"gh-workflo-dxf2gcode/Lueftergitter_R14.dxf", 1},
    {"gh-workflo-dxf2gcode/Polylinie.dxf", 1},
    {"gh-workflo-dxf2gcode/Spline_Problem.dxf", 1},
    {"gh-workflo-dxf2gcode/Spriale14.dxf", 1},
    {"gh-workflo-dxf2gcode/erin.dxf", 1},
    {"gh-workflo-dxf2gcode/numbers.dxf", 0},
    {"gh-workflo-dxf2gcode/problem_with_arc_in_block.dxf", 1},
};

// Every drawing of the samples folder, so that one added later is not passed over.
std::vector<std::string> sampleDrawings() {
    // Each name is taken relative to ARKIVO_SAMPLES, so it has the same form as the keys of
    // kStatus, such as "gh-workflo-dxf2gcode/erin.dxf".
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(ARKIVO_SAMPLES)) {
        std::string ext = e.path().extension().string();
        // The extension is lowered before the comparison, so "ADLER.DXF" is picked up as well as
        // "erin.dxf". The lambda takes unsigned char so that tolower never receives a negative
        // char.
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (e.is_regular_file() && ext == ".dxf")
            names.push_back(fs::relative(e.path(), ARKIVO_SAMPLES).string());
    }
    // recursive_directory_iterator gives no fixed order, so the names are sorted to make runs and
    // their traces come out in the same order each time.
    std::sort(names.begin(), names.end());
    return names;
}

// One run of the program, kept with the paths of its input copy and its output, so both tests can
// check the run and then read the files.
struct Converted {
    test::ProgramRun run;
    std::string source;  // the copy that was converted
    // The path of out.dxf beside the copy; the file exists only when the run wrote it.
    std::string output;
};

// A copy of the drawing under its own name in a folder of its own, converted
// beside it.
Converted convertCopy(const test::TempDir& dir, const std::string& name) {
    // Each drawing gets a folder named by its whole relative path, so two samples with the same
    // file name in different folders never share a folder.
    const std::string folder = dir.file(name);
    fs::create_directories(folder);
    Converted c;
    c.source = (fs::path(folder) / fs::path(name).filename()).string();
    // The program converts this copy and never the shared sample, so the test can later compare
    // the copy byte for byte with the sample.
    fs::copy_file(test::samplePath(name), c.source);
    c.output = folder + "/out.dxf";
    // The folder is the working directory and only the bare file name is passed, so the relative
    // "out.dxf" is written beside the copy.
    c.run = test::runProgram("arkivo-convert", folder, dir.file(".config"),
                             {"-o", "out.dxf", fs::path(name).filename().string()});
    return c;
}

TEST(real_drawings, each_converts_to_the_documented_form_and_stays_unchanged) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    for (const std::string& name : sampleDrawings()) {
        SCOPED_TRACE(name);
        // A sample missing from kStatus stops the test here, before kStatus.at below would throw.
        ASSERT_EQ(kStatus.count(name), 1u) << "a new sample drawing: add its exit status to kStatus";
        test::TempDir dir;
        const Converted c = convertCopy(dir, name);

        EXPECT_EQ(c.run.status, kStatus.at(name));
        // Status 0 must print the success line, write an output with no faults and at least one
        // entity. Any other status must write nothing.
        if (kStatus.at(name) == 0) {
            EXPECT_EQ(c.run.out, "正常にout.dxfに出力されました。\n");
            EXPECT_EQ(c.run.err, "");
            const test::OutputDrawing out = test::readOutputDrawing(test::readFile(c.output));
            EXPECT_EQ(out.faults, std::vector<std::string>{});
            EXPECT_FALSE(out.entities.empty());
        } else {
            EXPECT_EQ(c.run.out, "");
            EXPECT_EQ(c.run.err, "ポリラインがありません。: もう一度別ファイルを選択し直してください。\n");
            EXPECT_FALSE(fs::exists(c.output));
        }
        // The converted copy must be unchanged whatever the outcome.
        EXPECT_EQ(test::readFile(c.source), test::readFile(test::samplePath(name)));
        // The folder holds the copy and out.dxf after a success, and the copy alone otherwise. Any
        // extra file left by the run makes the count differ.
        EXPECT_EQ(test::TempDir::namesIn(fs::path(c.source).parent_path()).size(), c.run.status == 0 ? 2u : 1u);
    }
    // This is the reverse check: every entry of kStatus must still name a present file, so a
    // sample that is removed or renamed is caught.
    for (const auto& [name, status] : kStatus) EXPECT_TRUE(fs::exists(test::samplePath(name))) << name;
}

TEST(real_drawings, an_independent_reader_reads_each_output_as_written) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    // One TempDir holds every conversion, so the independent reader can take all the outputs in a
    // single call.
    test::TempDir dir;
    std::vector<Converted> written;
    for (const std::string& name : sampleDrawings()) {
        Converted c = convertCopy(dir, name);
        // Only runs that exited 0 have an output to read back.
        if (c.run.status == 0) written.push_back(std::move(c));
    }
    // If nothing at all converts, the loop below would check nothing, so an empty list fails the
    // test here.
    ASSERT_FALSE(written.empty());
    std::vector<std::string> outputs;
    for (const Converted& c : written) outputs.push_back(c.output);

    const auto read = test::readWithEzdxf(outputs);
    for (const Converted& c : written) {
        SCOPED_TRACE(c.source);
        // A path that the reader did not report ends the test before read.at would throw.
        ASSERT_EQ(read.count(c.output), 1u);
        test::expectReadAsWritten(read.at(c.output), test::readOutputDrawing(test::readFile(c.output)));
    }
}

}  // namespace
}  // namespace arkivo
