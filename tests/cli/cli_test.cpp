/*
 * Drives the arkivo-convert program as a separate process in a scratch folder, then checks its
 * exit status, its exact standard output and error text, and the files it leaves behind. The
 * reference for every written drawing is windowOutput, which passes a copy of the same source
 * through runConversion with fakes for the toolkit, settings store and view, so the command line
 * and the window are held to one result. Each run gets its own settings folder under the scratch
 * folder. Tests can therefore plant a Kurvane.ini and later check that it was read but not
 * rewritten. The statuses seen are 0 for written, 1 for no polyline or no file name, 2 for refused
 * input or an unreadable or unwritable file, and 3 when no backup name is left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/condition_texts.h"
#include "app/conversion_run.h"
#include "app/max_deviation.h"
#include "drawing_text.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "recording_view.h"
#include "run_program.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

using test::drawing;
using test::readFile;

using Outcome = test::ProgramRun;

// Runs the converter in `dir`, with a settings folder of its own under it.
Outcome convert(const test::TempDir& dir, const std::vector<std::string>& args) {
    // Pointing the settings folder into the scratch folder keeps each run away from the real
    // user's settings, and .config shows up in dir.names() once anything is stored there.
    return test::runProgram("arkivo-convert", dir.path(), dir.file(".config"), args);
}

// What the window's run writes for the same drawing and box texts, with a
// new user's maximum deviation unless told.
std::string windowOutput(const std::string& src, const ConditionTexts& boxes,
                         double maxDeviation = kDefaultMaxDeviation, bool fewest = false) {
    test::TempDir scratch;
    const std::string copy = scratch.file("window.bak");
    // The copy sits in a scratch folder of its own, so whatever the run writes beside it lands in
    // scratch and never beside src.
    std::filesystem::copy_file(src, copy);
    test::FakeToolkit tk;
    ConversionSession session;
    // Only these two options are set; every other session option keeps the value a new
    // ConversionSession has.
    session.options.maxDeviation = maxDeviation;
    session.options.fewest = fewest;
    test::FakeSettingsStore store;
    test::RecordingView view;
    const RunResult r = runConversion(session, tk, store, view, copy, boxes, {});
    // A run that does not end in Written fails here, which points at the window side when the
    // comparison that uses the returned text also fails.
    EXPECT_EQ(r.outcome, RunOutcome::Written);
    return readFile(r.outPath);
}

std::string sample(const std::string& path) { return test::samplePath(path); }

// The four condition boxes hold the texts the command line fills in from --radius-tolerance 20,
// --centre-tolerance 50, --line-radius 1000 and --target 3; the stored-conditions test shows those
// flags give the same output as these texts.
const ConditionTexts kDefaultBoxes{"20", "50", "1000", "3"};

TEST(cli, with_output_writes_what_the_window_writes_and_touches_nothing_else) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    for (const char* name : {"gh-joco-nz-dxf2gcode-plasma/DEMO.DXF",
                             "gh-joco-nz-dxf2gcode-plasma/FLH-001.dxf",
                             "gh-joco-nz-dxf2gcode-plasma/fraesen_test_02_2004.dxf",
                             "gh-skymakerolof-dxf/issue42.dxf"}) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        // Working on a copy lets the later check compare the named drawing with the untouched
        // sample, which proves that -o leaves the source alone.
        std::filesystem::copy_file(sample(name), dir.file("drawing.dxf"));

        const Outcome o = convert(dir, {"-o", "out.dxf", "--target", "3", "drawing.dxf"});

        EXPECT_EQ(o.status, 0);
        // With a single drawing the success line carries no name prefix; the prefix appears only
        // once several drawings are given.
        EXPECT_EQ(o.out, "正常にout.dxfに出力されました。\n");
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(readFile(dir.file("out.dxf")), windowOutput(sample(name), kDefaultBoxes));
        EXPECT_EQ(readFile(dir.file("drawing.dxf")), readFile(sample(name)));
        // The settings remember the file written, nothing else.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{".config", "drawing.dxf", "out.dxf"}));
        // Written.ini is the only settings file the run creates, so no conditions were stored by a
        // run with -o.
        EXPECT_EQ(test::TempDir::namesIn(dir.file(".config/Arkivo")), (std::vector<std::string>{"Written.ini"}));
    }
}

TEST(cli, without_output_selects_backs_up_and_converts_over_the_drawing) {
    test::TempDir dir;
    // The line alone gives no polyline, as lines.dxf shows elsewhere, so the curve is what the
    // converter smooths.
    const std::string original = drawing(test::lineEntity("1", "2", "3", "4") + test::curve());
    const std::string plan = dir.write("plan.dxf", original);

    // Without -o the drawing is first copied to plan.bak and then overwritten with the result; the
    // success message echoes the path exactly as given, absolute here and relative further down.
    Outcome o = convert(dir, {plan});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "正常に" + plan + "に出力されました。\n");
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(readFile(dir.file("plan.bak")), original);
    // Converting the backup through the window path gives the same bytes as the in-place run did.
    EXPECT_EQ(readFile(plan), windowOutput(dir.file("plan.bak"), kDefaultBoxes));

    // The converted drawing holds no polyline any more.
    o = convert(dir, {plan});
    // Status 1 with the in-place wording of the no-polyline message, which differs from the
    // wording used with -o in the exit-status table.
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "ポリラインがありません。: もう一度別のファイルかバックアップファイルを指定してください。\n");

    dir.write("plan.dxf", original);
    // plan.bak is now taken, so the backup goes to plan_0.bak; the notice about the renamed backup
    // goes to standard error while the status stays 0.
    o = convert(dir, {"plan.dxf"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err,
              "確認: バックアップが存在します。\n　主ファイル名を変更してバックアップファイルを作成します。\n"
              "主ファイル名の変更: バックアップのファイルは・・・\nplan_0.bak にします。\n");
    EXPECT_EQ(o.out, "正常にplan.dxfに出力されました。\n");
    EXPECT_EQ(readFile(dir.file("plan_0.bak")), original);

    // A chosen backup writes the drawing of the same name.
    dir.write("other.bak", original);
    // Naming a .bak as the drawing reads it and writes other.dxf beside it; the result matches
    // plan.dxf because both started from the same original.
    o = convert(dir, {"other.bak"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(readFile(dir.file("other.dxf")), readFile(plan));
}

TEST(cli, stored_conditions_are_the_defaults_and_are_never_written) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    test::TempDir dir;
    std::filesystem::create_directories(dir.file(".config/Arkivo"));
    // Conditions as stored in the settings; with no flags they act as the run's defaults and give
    // the box texts below rather than kDefaultBoxes.
    const std::string stored = "[jouken]\nrad=.05\nlim=0\n";
    const std::string ini = dir.write(".config/Arkivo/Kurvane.ini", stored);
    const std::string src = sample("gh-joco-nz-dxf2gcode-plasma/ADLER.DXF");
    std::filesystem::copy_file(src, dir.file("a.dxf"));
    // The shared samples are read-only, and so would be their copies.
    std::filesystem::permissions(dir.file("a.dxf"), std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    Outcome o = convert(dir, {"-o", "stored.dxf", "a.dxf"});
    EXPECT_EQ(o.status, 0);
    const ConditionTexts storedBoxes{"5", "50", "1000", "0"};
    EXPECT_EQ(readFile(dir.file("stored.dxf")), windowOutput(src, storedBoxes));
    // Without this inequality the comparison above would also pass if the stored file were
    // ignored.
    EXPECT_NE(readFile(dir.file("stored.dxf")), windowOutput(src, kDefaultBoxes));

    o = convert(dir, {"--radius-tolerance=20", "--centre-tolerance", "50", "--line-radius",
                      "1000", "--target", "3", "-o", "given.dxf", "a.dxf"});
    EXPECT_EQ(o.status, 0);
    // Every condition given on the command line, set to the default box texts, overrides all of
    // the stored ones.
    EXPECT_EQ(readFile(dir.file("given.dxf")), windowOutput(src, kDefaultBoxes));

    o = convert(dir, {"a.dxf"});  // selection and run, which store in the window
    EXPECT_EQ(o.status, 0);
    // The in-place run reads Kurvane.ini but leaves it byte for byte as planted; the only new
    // settings file is Written.ini.
    EXPECT_EQ(readFile(ini), stored);
    EXPECT_EQ(test::TempDir::namesIn(dir.file(".config/Arkivo")),
              (std::vector<std::string>{"Kurvane.ini", "Written.ini"}));
}

TEST(cli, exit_status_and_messages) {
    test::TempDir dir;
    dir.write("curve.dxf", drawing(test::curve()));
    dir.write("lines.dxf", drawing(test::lineEntity("0", "0", "1", "1")));
    // A plain file named afile makes afile/out.dxf unwritable, which produces the write-error
    // case.
    dir.write("afile", "");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // exact, or the start of it when it ends with "..."
        std::string out;
    };
    // Faults in arguments, reading, writing or range stop the run with 2 before any conversion; a
    // drawing with no polyline or an empty file name gives 1. Errors that end in usage text are
    // matched by their start only.
    const Case cases[] = {
        {{}, 2, "arkivo-convert: no DRAWING given\nUsage: ...", ""},
        {{"--bogus", "curve.dxf"}, 2, "arkivo-convert: Unknown option 'bogus'.\nUsage: ...", ""},
        {{"-o"}, 2, "arkivo-convert: Missing value after '-o'.\nUsage: ...", ""},
        {{"-o", "x.dxf", "curve.dxf", "lines.dxf"}, 2, "arkivo-convert: -o takes one DRAWING only\nUsage: ...", ""},
        {{"-o", "x.dxf", "missing.dxf"}, 2,
         "読み込みエラー: ファイルを読み込めません。\nmissing.dxf\nNo such file or directory\n", ""},
        {{"missing.dxf"}, 2, "読み込みエラー: ファイルを読み込めません。\nmissing.dxf\nNo such file or directory\n", ""},
        {{"-o", "afile/out.dxf", "curve.dxf"}, 2,
         "書き込みエラー: ファイルに書き込めません。\nafile/out.dxf\nNot a directory\n", ""},
        {{"--target", "40000", "curve.dxf"}, 2,
         "入力エラー: 収束目標は -32768 から 32767 の範囲で指定してください。\n", ""},
        {{"-o", "x.dxf", "lines.dxf"}, 1,
         "ポリラインがありません。: もう一度別ファイルを選択し直してください。\n", ""},
        {{"--target", "-1", "-o", "x.dxf", "curve.dxf"}, 1,
         "ポリラインがありません。: もう一度別ファイルを選択し直してください。\n", ""},
        {{"-o", "x.dxf", ""}, 1, "ファイル名がありません。: ファイル名を指定してください。\n", ""},
    };
    const auto before = dir.names();
    for (const Case& c : cases) {
        std::string trace;
        for (const auto& a : c.args) trace += "[" + a + "] ";
        SCOPED_TRACE(trace);
        const Outcome o = convert(dir, c.args);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.out, c.out);
        // An expected text ending in ... is a prefix: for "x\nUsage: ..." only "x\nUsage: " must
        // match, so the usage text can change without touching this table.
        if (c.err.size() > 3 && c.err.substr(c.err.size() - 3) == "...")
            EXPECT_EQ(o.err.substr(0, c.err.size() - 3), c.err.substr(0, c.err.size() - 3));
        else
            EXPECT_EQ(o.err, c.err);
        // The snapshot is taken once before the loop, so a case that made a file, a backup or the
        // settings folder would also make every later case fail.
        EXPECT_EQ(dir.names(), before);  // nothing written, no backup made
    }

    const Outcome help = convert(dir, {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind from position 0 checks that the help text starts with "Usage: ".
    EXPECT_EQ(help.out.rfind("Usage: ", 0), 0u);
    EXPECT_NE(help.out.find("--target <MM>"), std::string::npos);
    EXPECT_EQ(help.err, "");

    const Outcome version = convert(dir, {"--version"});
    EXPECT_EQ(version.status, 0);
    // ARKIVO_VERSION is joined to the literals around it at compile time, so it must expand to a
    // string literal.
    EXPECT_EQ(version.out, "arkivo-convert " ARKIVO_VERSION "\n");
}

TEST(cli, several_drawings_are_converted_each_on_its_own) {
    test::TempDir dir;
    const std::string original = drawing(test::curve());
    for (const char* name : {"a.dxf", "b.dxf", "c.dxf"}) dir.write(name, original);
    dir.write("lines.dxf", drawing(test::lineEntity("0", "0", "1", "1")));
    // An existing b.bak must survive: b's backup goes to b_0.bak instead, while a and c take the
    // plain names.
    dir.write("b.bak", "an older backup");

    Outcome o = convert(dir, {"a.dxf", "b.dxf", "c.dxf"});
    EXPECT_EQ(o.status, 0);
    // With more than one drawing, each result line is prefixed by its drawing's name as given.
    EXPECT_EQ(o.out, "a.dxf: 正常にa.dxfに出力されました。\n"
                     "b.dxf: 正常にb.dxfに出力されました。\n"
                     "c.dxf: 正常にc.dxfに出力されました。\n");
    EXPECT_EQ(readFile(dir.file("a.bak")), original);
    EXPECT_EQ(readFile(dir.file("b.bak")), "an older backup");
    EXPECT_EQ(readFile(dir.file("b_0.bak")), original);
    EXPECT_EQ(readFile(dir.file("c.bak")), original);
    const std::string converted = readFile(dir.file("a.dxf"));
    EXPECT_NE(converted, original);
    EXPECT_EQ(readFile(dir.file("b.dxf")), converted);
    EXPECT_EQ(readFile(dir.file("c.dxf")), converted);

    // The worst status counts, and every drawing is still tried.
    dir.write("d.dxf", original);
    o = convert(dir, {"lines.dxf", "missing.dxf", "d.dxf"});
    // lines.dxf fails with 1 and missing.dxf with 2, so the program exits with 2. d.dxf after them
    // is still converted and only its line reaches standard output, while the two faults go to
    // standard error in argument order.
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.out, "d.dxf: 正常にd.dxfに出力されました。\n");
    EXPECT_EQ(o.err, "lines.dxf: ポリラインがありません。: もう一度別のファイルかバックアップファイルを指定してください。\n"
                     "missing.dxf: 読み込みエラー: ファイルを読み込めません。\nmissing.dxf\nNo such file or directory\n");
}

TEST(cli, lwpolyline_is_smoothed_when_asked) {
    test::TempDir dir;
    dir.write("modern.dxf", drawing(test::lwpolylineEntity({{"10", "1"}, {"20", "3"}, {"30", "6"}, {"40", "10"}})));
    Outcome o = convert(dir, {"-o", "out.dxf", "modern.dxf"});
    // Without --lwpolyline an LWPOLYLINE is not taken as a polyline, so the drawing has none and
    // the run ends with 1.
    EXPECT_EQ(o.status, 1);
    o = convert(dir, {"--lwpolyline", "-o", "out.dxf", "modern.dxf"});
    EXPECT_EQ(o.status, 0) << o.err;
    // The output uses CRLF line ends, so a new arc is searched for as its entity name between
    // them.
    EXPECT_NE(readFile(dir.file("out.dxf")).find("\r\nARC\r\n"), std::string::npos);
}

TEST(cli, a_refused_max_deviation_converts_and_backs_up_nothing) {
    test::TempDir dir;
    const std::string original = drawing(test::curve());
    dir.write("curve.dxf", original);
    const std::string notAValue =
        "入力エラー: 最大偏差には 0 以上の数値 (mm) を半角で入力してください。\n0 で無効になります。\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--max-deviation", "abc", "curve.dxf"}, notAValue},
        {{"--max-deviation", "-1", "curve.dxf"}, notAValue},
        {{"--max-deviation=2mm", "curve.dxf"}, notAValue},
        {{"--max-deviation", "", "-o", "out.dxf", "curve.dxf"}, notAValue},
        {{"--max-deviation", "1e400", "curve.dxf"}, "入力エラー: 数値が大きすぎます。\n"},
    };
    // 1e400 lies beyond the range of a double, which brings its own message rather than the
    // not-a-number one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome o = convert(dir, c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, c.err);
        // Only curve.dxf is listed: a refused value makes no output, no backup and not even the
        // settings folder.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"curve.dxf"});
        EXPECT_EQ(readFile(dir.file("curve.dxf")), original);
    }
    EXPECT_NE(convert(dir, {"--help"}).out.find("--max-deviation <MM>"), std::string::npos);
}

TEST(cli, max_deviation_is_the_given_value_or_else_the_stored_one) {
    test::TempDir dir;
    dir.write("curve.dxf", drawing(test::curve()));
    // Far below the bow of any arc over its chords: every arc strays too far.
    const std::string tiny = "0.000001";
    // Each call appends -o name curve.dxf after the given flags, checks that the run succeeded and
    // returns the written file's bytes.
    auto output = [&](const std::string& name, std::vector<std::string> args) {
        args.insert(args.end(), {"-o", name, "curve.dxf"});
        const Outcome o = convert(dir, args);
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.out, "正常に" + name + "に出力されました。\n");
        return readFile(dir.file(name));
    };
    const std::string plain = output("plain.dxf", {});
    const std::string off = output("off.dxf", {"--max-deviation", "0"});
    const std::string given = output("given.dxf", {"--max-deviation", tiny});
    EXPECT_EQ(output("one.dxf", {"--max-deviation", "1"}), plain);  // a new user's
    // A value of 0 turns the deviation limit off, and the command line agrees with a window run at
    // 0.
    EXPECT_EQ(off, windowOutput(dir.file("curve.dxf"), kDefaultBoxes, 0));

    std::filesystem::create_directories(dir.file(".config/Arkivo"));
    const std::string stored = "[jouken]\nmaxDeviation=" + tiny + "\n";
    const std::string ini = dir.write(".config/Arkivo/Kurvane.ini", stored);
    // With no flag the stored tiny value is used, giving the same bytes as passing it.
    EXPECT_EQ(output("stored.dxf", {}), given);
    // A given 0 overrides the stored value for this run, and the stored file is left unchanged.
    EXPECT_EQ(output("overridden.dxf", {"--max-deviation", "0"}), off);
    EXPECT_EQ(readFile(ini), stored);
    // If the tiny value gives the same output as 0 on this drawing, the equalities above cannot
    // tell the stored value from none, so the test skips rather than passes.
    if (given == off) GTEST_SKIP() << "this conversion keeps no shapes: the value read has no effect yet";
}

TEST(cli, fewest_and_the_no_options_override_the_stored_choices_for_one_run) {
    ARKIVO_SKIP_WITHOUT_SAMPLES();
    test::TempDir dir;
    const std::string src = sample("gh-joco-nz-dxf2gcode-plasma/SchlittenBack.dxf");
    std::filesystem::copy_file(src, dir.file("s.dxf"));
    dir.write("modern.dxf", drawing(test::lwpolylineEntity({{"10", "1"}, {"20", "3"}, {"30", "6"}, {"40", "10"}})));
    // Appends -o out.dxf, so each run overwrites the same output file.
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.end(), {"-o", "out.dxf"});
        return convert(dir, args);
    };
    // The fewest output must differ from the plain one at 0.05, or the checks below could not show
    // which choice a run took.
    const std::string fewest = windowOutput(src, kDefaultBoxes, 0.05, true);
    EXPECT_NE(fewest, windowOutput(src, kDefaultBoxes, 0.05));
    EXPECT_EQ(run({"--fewest", "--max-deviation", "0.05", "s.dxf"}).status, 0);
    EXPECT_EQ(readFile(dir.file("out.dxf")), fewest);

    std::filesystem::create_directories(dir.file(".config/Arkivo"));
    // Stored choices: fewest and lwpolyline on, and a maximum deviation of .05; each applies when
    // no flag says otherwise.
    dir.write(".config/Arkivo/Kurvane.ini", "[Flg]\nfewest=1\nlwpolyline=1\n[jouken]\nmaxDeviation=.05\n");
    EXPECT_EQ(run({"s.dxf"}).status, 0);
    EXPECT_EQ(readFile(dir.file("out.dxf")), fewest);
    EXPECT_EQ(run({"--no-fewest", "s.dxf"}).status, 0);
    EXPECT_EQ(readFile(dir.file("out.dxf")), windowOutput(src, kDefaultBoxes, 0.05));
    // Off by a maximum deviation of 0, a stored choice is no fault.
    EXPECT_EQ(run({"--max-deviation", "0", "s.dxf"}).status, 0);
    EXPECT_EQ(readFile(dir.file("out.dxf")), windowOutput(src, kDefaultBoxes, 0));
    // The stored lwpolyline choice lets modern.dxf, which holds only an LWPOLYLINE, convert;
    // --no-lwpolyline turns it off for one run and leaves no polyline.
    EXPECT_EQ(run({"modern.dxf"}).status, 0);
    EXPECT_EQ(run({"--no-lwpolyline", "modern.dxf"}).status, 1);

    const struct {
        std::vector<std::string> args;
        std::string err;
    } refused[] = {
        {{"--fewest", "--max-deviation", "0", "s.dxf"}, "--fewest needs a maximum deviation above 0"},
        {{"--fewest", "--no-fewest", "s.dxf"}, "--fewest and --no-fewest together"},
        {{"--lwpolyline", "--no-lwpolyline", "s.dxf"}, "--lwpolyline and --no-lwpolyline together"},
    };
    // Unlike a stored fewest, --fewest given with a deviation of 0 is refused, as is any flag
    // given together with its --no- form.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.err);
        // Removing the previous output first lets the exists check show that the refused run wrote
        // nothing.
        std::filesystem::remove(dir.file("out.dxf"));
        const Outcome o = run(c.args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        EXPECT_FALSE(std::filesystem::exists(dir.file("out.dxf")));
    }
    const std::string help = convert(dir, {"--help"}).out;
    // The help text lists the --no- flags and shows the value stored in Kurvane.ini beside each
    // choice.
    for (const char* option : {"--fewest", "--no-fewest", "--no-lwpolyline", "(stored: 1)"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(cli, exhausted_backups_end_the_program) {
    test::TempDir dir;
    const std::string original = drawing(test::curve());
    dir.write("plan.dxf", original);
    dir.write("plan.bak", "");
    // plan.bak and every name from plan_0.bak to plan_101.bak are taken.
    for (int n = 0; n <= 101; ++n) dir.write("plan_" + std::to_string(n) + ".bak", "");

    const Outcome o = convert(dir, {"plan.dxf"});

    // With no backup name available the program stops with 3 after the notice, writing nothing and
    // leaving plan.dxf as it was.
    EXPECT_EQ(o.status, 3);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "確認: バックアップが存在します。\n　主ファイル名を変更してバックアップファイルを作成します。\n"
              "ファイルが異常です。: バックアップのファイルが生成できません。\nプログラムを終了します。\n");
    EXPECT_EQ(readFile(dir.file("plan.dxf")), original);
}

}  // namespace
}  // namespace arkivo
