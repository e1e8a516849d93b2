/*
 * Drives frmMain, the main window, through its own widgets and menu items. A FakeToolkit records
 * messages, beeps, file dialogs and help calls, and its answers are set beforehand. A
 * FakeSettingsStore holds the stored values the window reads at construction and writes on change,
 * and a ConversionSession carries the options the window sets. The fixture builds the window
 * lazily, so each test can fill the store first, and works in a temporary folder. The
 * max-deviation dialog is answered through setDialogRunner, whose callback receives the live
 * dialog and returns its result.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "app/qt/frmMain.h"
#include "app/qt/frmRight.h"
#include "drawing_text.h"
#include "fake_settings.h"
#include "fake_toolkit.h"
#include "files.h"

namespace arkivo {
namespace {

namespace fs = std::filesystem;
using test::FakeSettingsStore;
using test::FakeToolkit;
using test::ProgramEnded;

using test::readFile;
using test::writeFile;

class main_window : public ::testing::Test {
protected:
    // Every test writes into dir, so a test stops at once if the folder could not be made.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Built on first use, so that a test can fill the store beforehand.
    frmMain& window() {
        // The store, toolkit and session are passed in and outlive the window, which is built only
        // once per test.
        if (!window_) window_ = std::make_unique<frmMain>(toolkit, store, session);
        return *window_;
    }
    // Lookups go by object name; a name that matches nothing gives nullptr.
    QLineEdit* box(const char* name) { return window().findChild<QLineEdit*>(name); }
    // The radio buttons are named Option1_0 and Option1_1. With 0 checked, a run goes on to the
    // viewer; with 1 checked, it reports completion.
    QRadioButton* option(int i) {
        return window().findChild<QRadioButton*>(QStringLiteral("Option1_%1").arg(i));
    }
    QPushButton* button(const char* name) { return window().findChild<QPushButton*>(name); }
    // Searches the menu bar and one level of submenus, matching captions including their &
    // markers.
    QAction* menuAction(const QString& text) {
        for (QAction* a : window().menuBar()->actions()) {
            if (a->text() == text) return a;
            if (a->menu())
                for (QAction* sub : a->menu()->actions())
                    if (sub->text() == text) return sub;
        }
        return nullptr;
    }

    // The sample drawing, copied into the test's own folder.
    std::string copySample(const std::string& name = "plate.dxf") {
        const std::string path = folder() + "/" + name;
        // copy_file fails when the target already exists, so each name can be copied only once per
        // test.
        fs::copy_file(ARKIVO_SOURCE_DIR "/samples/plate.dxf", path);
        return path;
    }
    std::string folder() const { return dir.path().toStdString(); }

    // One answer to the "形状を保つ..." dialog: a text typed and OK, or キャンセル.
    using Step = std::optional<QString>;
    // boxAfter and openAfter get one entry per step.
    struct DialogSeen {
        QString shown;                  // the box as the dialog opened
        std::vector<QString> boxAfter;  // after each step
        std::vector<bool> openAfter;
    };
    // Chooses "形状を保つ..." and answers its dialog through its own widgets.
    DialogSeen chooseMaxDeviation(const std::vector<Step>& steps) {
        DialogSeen seen;
        // The callback runs in place of the dialog's own loop. It shows the dialog so that
        // isVisible later tells whether a click closed it, and d.result() becomes the value the
        // window receives.
        window().setDialogRunner([&](QDialog& d) {
            d.show();
            auto* box = d.findChild<QLineEdit*>("Text1");
            seen.shown = box->text();
            for (const Step& step : steps) {
                if (step) box->setText(*step);
                // An empty step clicks cancel without typing anything.
                dialogButton(d, step ? "OK" : "キャンセル")->click();
                seen.boxAfter.push_back(box->text());
                seen.openAfter.push_back(d.isVisible());
            }
            return d.result();
        });
        // The dialog is answered inside trigger, so seen is complete when trigger returns.
        maxDeviationItem()->trigger();
        return seen;
    }
    static QPushButton* dialogButton(QDialog& d, const QString& text) {
        for (auto* b : d.findChildren<QPushButton*>())
            if (b->text() == text) return b;
        // Records the failure but lets the test go on.
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }
    QAction* maxDeviationItem() { return window().findChild<QAction*>("mnuMaxDeviation"); }
    // A key that was never stored gives "".
    std::string storedMaxDeviation() const { return store.value("Kurvane", "jouken", "maxDeviation"); }
    std::string title() { return window().windowTitle().toStdString(); }
    void expectGuardedChoice(const char* name, const char* caption, const char* key,
                             bool ConversionOptions::*option, int place);

    QTemporaryDir dir;
    FakeToolkit toolkit;
    FakeSettingsStore store;
    ConversionSession session;
    std::unique_ptr<frmMain> window_;
};

TEST_F(main_window, starts_with_the_default_conditions_and_stores_the_help_folder) {
    // The window must be built here, before the help folder is read back from the store.
    window();
    EXPECT_EQ(title(), "Arkivo");
    EXPECT_EQ(box("Text2")->text(), "20");
    EXPECT_EQ(box("Text3")->text(), "50");
    EXPECT_EQ(box("Text5")->text(), "1000");
    EXPECT_EQ(box("Text4")->text(), "3");
    EXPECT_TRUE(option(0)->isChecked());
    EXPECT_FALSE(window().timerEnabled());
    EXPECT_EQ(button("Command2")->text(), "変換");
    EXPECT_EQ(box("Text1")->text(), "");

    // With nothing stored, the current folder plus "/" becomes the help folder and is written to
    // the store.
    const std::string cwd = QDir::currentPath().toStdString() + "/";
    EXPECT_EQ(window().helpDir(), cwd);
    EXPECT_EQ(store.value("Kurvane", "Place", "help"), cwd);
    EXPECT_EQ(window().helpPath(), QApplication::applicationDirPath().toStdString() + "/help_d.chm");
}

TEST_F(main_window, starts_with_the_stored_conditions_and_viewer_option) {
    // The window shows rad and offset times 100 (0.004 → ".4", 0.125 → "12.5"), line and lim as
    // stored, and del "1" checks option 1.
    store.values = {{{"Kurvane", "jouken", "rad"}, "0.004"},
                    {{"Kurvane", "jouken", "offset"}, "0.125"},
                    {{"Kurvane", "jouken", "line"}, "250.5"},
                    {{"Kurvane", "jouken", "lim"}, "5"},
                    {{"Kurvane", "Flg", "del"}, "1"},
                    {{"Kurvane", "Place", "help"}, "/opt/help/"}};
    window();
    EXPECT_EQ(box("Text2")->text(), ".4");
    EXPECT_EQ(box("Text3")->text(), "12.5");
    EXPECT_EQ(box("Text5")->text(), "250.5");
    EXPECT_EQ(box("Text4")->text(), "5");
    EXPECT_TRUE(option(1)->isChecked());
    EXPECT_FALSE(option(0)->isChecked());
    EXPECT_EQ(window().helpDir(), "/opt/help/");
    EXPECT_TRUE(store.stores.empty());  // a stored help folder is not written again
}

TEST_F(main_window, shows_every_caption_laid_out_top_to_bottom) {
    frmMain& w = window();
    EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(button("Command1")->text(), "参照");
    EXPECT_EQ(option(0)->text(), "表示する");
    EXPECT_EQ(option(1)->text(), "表示しない");
    QStringList frames, labels;
    for (auto* f : w.findChildren<QGroupBox*>()) frames << f->title();
    for (auto* l : w.findChildren<QLabel*>()) labels << l->text();
    // findChildren gives no fixed order, so the frame titles are sorted before comparing.
    frames.sort();
    EXPECT_EQ(frames, QStringList({"円弧最適化条件", "変換後ビューアー", "線分置換条件"}));
    for (const char* text : {"R 以上は線分にする", "半径許容範囲", "中心誤差", "収束目標", "%", "mm"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(labels.contains(QString::fromUtf8(text)));
    }
    for (const char* text : {"ファイル(&F)", "終了(&Q)", "ヘルプ(&H)", "情報(&I)", "著作権(R&)"}) {
        SCOPED_TRACE(text);
        EXPECT_NE(menuAction(QString::fromUtf8(text)), nullptr);
    }
    // The help item acts when clicked rather than opening a submenu.
    EXPECT_EQ(menuAction("ヘルプ(&H)")->menu(), nullptr);  // acts when clicked

    // Positions are only meaningful once the window is shown and laid out.
    w.show();
    auto at = [&](QWidget* c) { return c->mapTo(&w, QPoint(0, 0)); };
    auto* viewerFrame = w.findChild<QGroupBox*>("Frame1");
    auto* lineFrame = w.findChild<QGroupBox*>("Frame2");
    auto* arcFrame = w.findChild<QGroupBox*>("Frame3");
    EXPECT_LT(at(box("Text1")).y(), at(button("Command1")).y());
    EXPECT_EQ(at(button("Command1")).y(), at(button("Command2")).y());
    EXPECT_LT(at(button("Command1")).x(), at(button("Command2")).x());
    EXPECT_LT(at(button("Command1")).y(), at(viewerFrame).y());
    EXPECT_LT(at(viewerFrame).y(), at(lineFrame).y());
    EXPECT_LT(at(viewerFrame).x(), at(arcFrame).x());
    // The path box spans at least the width from the viewer frame's left edge to the arc frame's
    // right edge.
    EXPECT_GE(box("Text1")->width(), arcFrame->geometry().right() - viewerFrame->x());
}

TEST_F(main_window, a_run_before_any_selection_asks_for_a_file_whatever_the_path_box_says) {
    const std::string drawing = copySample();
    // The second pass types a path but never browses, so the run must still refuse.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "path typed into the box" : "empty path box");
        toolkit.messages.clear();
        if (typed) QTest::keyClicks(box("Text1"), QString::fromStdString(drawing));
        button("Command2")->click();
        ASSERT_EQ(toolkit.messages.size(), 1u);
        EXPECT_EQ(toolkit.messages[0].text, "ファイル名を指定してください。");
        EXPECT_EQ(toolkit.messages[0].title, "ファイル名がありません。");
        EXPECT_EQ(title(), "Arkivo");
        EXPECT_EQ(window().sourcePath(), "");
    }
    // The refused runs leave the drawing unchanged and make no backup.
    EXPECT_EQ(readFile(drawing), readFile(ARKIVO_SOURCE_DIR "/samples/plate.dxf"));
    EXPECT_FALSE(fs::exists(folder() + "/plate.bak"));
}

TEST_F(main_window, a_chosen_drawing_is_converted_in_place_and_reported) {
    const std::string drawing = copySample();
    const std::string original = readFile(drawing);
    // The stored folder is where the file dialog opens.
    store.values[{"Kurvane", "Path", "initName"}] = "/drawings/";
    toolkit.dialogAnswers = {drawing};
    button("Command1")->click();
    ASSERT_EQ(toolkit.dialogs.size(), 1u);
    EXPECT_EQ(toolkit.dialogs[0].first,
              "図面ファイル (*.dxf)|*.dxf|バックアップファイル (*.bak)|*.bak");
    EXPECT_EQ(toolkit.dialogs[0].second, "/drawings/");
    EXPECT_EQ(box("Text1")->text().toStdString(), drawing);
    // Choosing the drawing copies it to plate.bak before any conversion.
    EXPECT_EQ(readFile(folder() + "/plate.bak"), original);
    EXPECT_TRUE(toolkit.messages.empty());

    // Option 1: report completion instead of opening the viewer.
    option(1)->click();
    window().move(32, 48);
    button("Command2")->click();

    ASSERT_EQ(toolkit.messages.size(), 1u);
    EXPECT_EQ(toolkit.messages[0].text, "正常に" + drawing + "に出力されました。");
    EXPECT_EQ(toolkit.messages[0].title, "変換完了");
    EXPECT_EQ(toolkit.beeps, 1);
    EXPECT_EQ(title(), "Arkivo");
    EXPECT_FALSE(window().timerEnabled());
    const std::string result = readFile(drawing);
    EXPECT_EQ(result.find("POLYLINE"), std::string::npos);
    EXPECT_NE(result.find("\r\nCIRCLE\r\n"), std::string::npos);
    EXPECT_NE(result.find("\r\nARC\r\n"), std::string::npos);
    EXPECT_NE(result.find("\r\nLINE\r\n"), std::string::npos);
    // 96 dots per inch: 15 twips a pixel.
    EXPECT_EQ(store.value("Merovan", "Startup", "Left"), "480");
    EXPECT_EQ(store.value("Merovan", "Startup", "Top"), "720");
    // The default "20" in Text2 is stored divided by 100, as ".2".
    EXPECT_EQ(store.value("Kurvane", "jouken", "rad"), ".2");
}

TEST_F(main_window, with_the_viewer_option_the_timer_tick_ends_the_run) {
    toolkit.dialogAnswers = {copySample()};
    button("Command1")->click();
    int viewerShown = 0;
    // The first hook counts how often the viewer is shown; the second is left empty.
    window().setViewerHooks([&] { ++viewerShown; }, [] {});
    ASSERT_TRUE(option(0)->isChecked());
    // With option 0 the click only starts Timer1 and sets the busy title; the run finishes on the
    // tick.
    window().convertClicked();
    EXPECT_TRUE(toolkit.messages.empty());
    EXPECT_TRUE(window().timerEnabled());
    EXPECT_EQ(window().findChild<QTimer*>("Timer1")->interval(), 1000);
    EXPECT_EQ(title(), "変換中");
    EXPECT_EQ(viewerShown, 0);

    // The tick finishes the run: one beep, the title restored, the timer stopped and the viewer
    // shown once.
    window().timerTick();
    EXPECT_EQ(toolkit.beeps, 1);
    EXPECT_EQ(title(), "Arkivo");
    EXPECT_FALSE(window().timerEnabled());
    EXPECT_EQ(viewerShown, 1);
    // The viewer's summary line is measured from this run, its three polylines.
    const QString summary = QString::fromStdString(window().conversionSummary());
    // The counts must be non-zero and the deviation must have three decimals; the parts are
    // separated by full-width spaces.
    EXPECT_TRUE(QRegularExpression("^ポリライン 3 本　頂点 [1-9][0-9]* → 要素 [1-9][0-9]*　最大偏差 [0-9]+\\.[0-9]{3} mm$")
                    .match(summary)
                    .hasMatch())
        << summary.toStdString();
}

TEST_F(main_window, exhausted_retries_leave_minus_one_in_the_target_box) {
    // The chain runs straight back to the vertex it came from: every attempt
    // meets two equal points in a three-point circle.
    const std::string drawing = folder() + "/back.dxf";
    writeFile(drawing, test::drawing(test::retrace()));
    option(1)->click();
    window().chooseSource(QString::fromStdString(drawing));
    window().convertClicked();
    // The target box shows -1 while the stored lim keeps its value, and the run still ends in the
    // completion message.
    EXPECT_EQ(box("Text4")->text(), "-1");
    EXPECT_EQ(store.value("Kurvane", "jouken", "lim"), "3");
    ASSERT_FALSE(toolkit.messages.empty());
    EXPECT_EQ(toolkit.messages.back().title, "変換完了");
}

TEST_F(main_window, the_lwpolyline_choice_is_stored_and_read_back) {
    // The stored "1" must check the item and set the session option when the window is built.
    store.values[{"Kurvane", "Flg", "lwpolyline"}] = "1";
    auto* item = window().findChild<QAction*>("mnuLwpolyline");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "LWPOLYLINE も変換する");
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(session.options.lwpolylineToo);
    // Each toggle flips the session option and stores "0" or "1".
    item->trigger();
    EXPECT_FALSE(session.options.lwpolylineToo);
    EXPECT_EQ(store.value("Kurvane", "Flg", "lwpolyline"), "0");
    item->trigger();
    EXPECT_EQ(store.value("Kurvane", "Flg", "lwpolyline"), "1");
}

TEST_F(main_window, keeping_the_drawing_is_stored_read_back_and_used_by_the_next_conversion) {
    // Read at construction, like the lwpolyline choice.
    store.values[{"Kurvane", "Flg", "keep"}] = "1";
    auto* item = window().findChild<QAction*>("mnuKeepDrawing");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "元の図面の他の要素を残す");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(menuAction("ファイル(&F)")->menu()->actions().contains(item));
    item->trigger();
    EXPECT_FALSE(session.options.keepDrawing);
    EXPECT_EQ(store.value("Kurvane", "Flg", "keep"), "0");
    item->trigger();
    EXPECT_EQ(store.value("Kurvane", "Flg", "keep"), "1");

    // The text beside the polyline is still there after the conversion.
    const std::string drawing = folder() + "/labelled.dxf";
    // A TEXT entity on its own layer placed after the curve.
    const std::string text = test::crlf({"  0", "TEXT", "  8", "LABELS", " 10", "0", " 20", "0", " 40", "2", "  1", "A"});
    writeFile(drawing, test::drawing(test::curve() + text));
    option(1)->click();
    window().chooseSource(QString::fromStdString(drawing));
    window().convertClicked();
    const std::string out = readFile(drawing);
    // The TEXT lines appear unchanged in the output while the polyline is gone.
    EXPECT_NE(out.find(text), std::string::npos);
    EXPECT_EQ(out.find("POLYLINE"), std::string::npos);
}

TEST_F(main_window, paths_as_polylines_is_stored_read_back_and_used_by_the_next_conversion) {
    store.values[{"Kurvane", "Flg", "asPolylines"}] = "1";
    auto* item = window().findChild<QAction*>("mnuAsPolylines");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text(), "経路をポリラインで書く");
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(menuAction("ファイル(&F)")->menu()->actions().contains(item));
    item->trigger();
    EXPECT_FALSE(session.options.asPolylines);
    EXPECT_EQ(store.value("Kurvane", "Flg", "asPolylines"), "0");
    item->trigger();
    EXPECT_EQ(store.value("Kurvane", "Flg", "asPolylines"), "1");

    const std::string drawing = folder() + "/path.dxf";
    writeFile(drawing, test::drawing(test::curve()));
    option(1)->click();
    window().chooseSource(QString::fromStdString(drawing));
    window().convertClicked();
    const std::string out = readFile(drawing);
    // The path is written as a POLYLINE on BASELAYER with 42 group lines, and no ARC entities are
    // written.
    EXPECT_NE(out.find("POLYLINE\r\n  8\r\nBASELAYER"), std::string::npos);
    EXPECT_NE(out.find("\r\n 42\r\n"), std::string::npos);
    EXPECT_EQ(out.find("\r\nARC\r\n"), std::string::npos);
}

TEST_F(main_window, the_shape_guard_is_checked_exactly_while_its_value_is_above_zero) {
    ASSERT_NE(maxDeviationItem(), nullptr);
    // The item is checked before any dialog has been answered, with nothing stored.
    EXPECT_TRUE(maxDeviationItem()->isChecked());  // a new user's 1 mm
    const Step cancel = std::nullopt;
    // Each row is one dialog answer. shown is the box as it opened, which is the value from the
    // row before, printed without a leading zero. stored is what the store holds afterwards.
    const struct {
        Step step;
        const char* shown;
        double mm;
        const char* stored;  // "" when never stored
    } cases[] = {
        {cancel, "1", 1, ""},  // the click alone must not uncheck it
        {"0", "1", 0, "0"},
        {cancel, "0", 0, "0"},  // nor check it
        {"1.5", "0", 1.5, "1.5"},
        {cancel, "1.5", 1.5, "1.5"},
        {" .25 ", "1.5", 0.25, ".25"},
        {"0", ".25", 0, "0"},
        {"1e300", "0", 1e300, "1E+300"},
    };
    // Rows run in order on one window, so each depends on the rows before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step ? c.step->toStdString() : "キャンセル");
        const DialogSeen seen = chooseMaxDeviation({c.step});
        EXPECT_EQ(seen.shown, c.shown);
        EXPECT_EQ(seen.openAfter, std::vector<bool>{false});
        EXPECT_EQ(maxDeviationItem()->isChecked(), c.mm > 0);
        EXPECT_EQ(session.options.maxDeviation, c.mm);
        // Cancel stores nothing; an accepted " .25 " is trimmed and stored as ".25", and 1e300 as
        // "1E+300".
        EXPECT_EQ(storedMaxDeviation(), c.stored);
    }
    EXPECT_TRUE(toolkit.messages.empty());
}

TEST_F(main_window, a_refused_shape_guard_value_keeps_the_dialog_open_with_the_text) {
    // A negative value and a comma decimal are refused; the third answer is accepted.
    const DialogSeen seen = chooseMaxDeviation({"-2", "1,5", "1.5"});
    EXPECT_EQ(seen.boxAfter, (std::vector<QString>{"-2", "1,5", "1.5"}));
    // Each refusal keeps the dialog open with the typed text still in the box; the accepted value
    // closes it.
    EXPECT_EQ(seen.openAfter, (std::vector<bool>{true, true, false}));
    ASSERT_EQ(toolkit.messages.size(), 2u);
    for (const auto& m : toolkit.messages) {
        EXPECT_EQ(m.text, "最大偏差には 0 以上の数値 (mm) を半角で入力してください。\n0 で無効になります。");
        EXPECT_EQ(m.title, "入力エラー");
    }
    EXPECT_TRUE(maxDeviationItem()->isChecked());
    EXPECT_EQ(session.options.maxDeviation, 1.5);

    // Given up on with キャンセル, a refused value changes nothing.
    toolkit.messages.clear();
    // The refused "abc" shows one message, then cancel closes the dialog.
    chooseMaxDeviation({"abc", std::nullopt});
    EXPECT_EQ(toolkit.messages.size(), 1u);
    EXPECT_TRUE(maxDeviationItem()->isChecked());
    EXPECT_EQ(session.options.maxDeviation, 1.5);
    EXPECT_EQ(storedMaxDeviation(), "1.5");
}

TEST_F(main_window, starts_with_the_stored_shape_guard) {
    const struct {
        const char* stored;  // nullptr: nothing stored
        double mm;
    } cases[] = {{nullptr, 1}, {"2.5", 2.5}, {".05", 0.05}, {"0", 0}, {"-1", 1}, {"abc", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "nothing");
        store.values.clear();
        if (c.stored) store.values[{"Kurvane", "jouken", "maxDeviation"}] = c.stored;
        // Preset to 7 so every case shows that the new window overwrote the session value.
        session.options.maxDeviation = 7;
        // A window built directly, one per case, after the store was refilled.
        frmMain w(toolkit, store, session);
        EXPECT_EQ(w.findChild<QAction*>("mnuMaxDeviation")->isChecked(), c.mm > 0);
        EXPECT_EQ(session.options.maxDeviation, c.mm);
    }
}

// A choice of the file menu that needs the shape guard's limit: `place`
// items under the guard's, stored under `key`, disabled while the limit is 0.
void main_window::expectGuardedChoice(const char* name, const char* caption, const char* key,
                                      bool ConversionOptions::*option, int place) {
    QAction* item = window().findChild<QAction*>(name);
    ASSERT_NE(item, nullptr);
    const QList<QAction*> items = menuAction("ファイル(&F)")->menu()->actions();
    // place counts menu items down from the guard's item.
    EXPECT_EQ(items.indexOf(item), items.indexOf(maxDeviationItem()) + place);
    EXPECT_EQ(item->text(), caption);
    EXPECT_TRUE(item->isCheckable());
    EXPECT_TRUE(item->isEnabled());
    // Nothing was stored, so the choice starts enabled and unchecked.
    EXPECT_FALSE(item->isChecked());

    item->trigger();
    EXPECT_TRUE(session.options.*option);
    EXPECT_EQ(store.value("Kurvane", "Flg", key), "1");
    // Without a limit the choice cannot act: disabled, and kept as stored.
    chooseMaxDeviation({"0"});
    EXPECT_FALSE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(store.value("Kurvane", "Flg", key), "1");
    // A positive limit enables the item again, and toggling stores once more.
    chooseMaxDeviation({".05"});
    EXPECT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_FALSE(session.options.*option);
    EXPECT_EQ(store.value("Kurvane", "Flg", key), "0");

    // A fresh window reading a stored choice with a stored limit of 0 shows the item checked but
    // disabled, and the session option still set.
    store.values[{"Kurvane", "Flg", key}] = "1";
    store.values[{"Kurvane", "jouken", "maxDeviation"}] = "0";
    frmMain w(toolkit, store, session);
    EXPECT_TRUE(w.findChild<QAction*>(name)->isChecked());
    EXPECT_FALSE(w.findChild<QAction*>(name)->isEnabled());
    EXPECT_TRUE(session.options.*option);
}

TEST_F(main_window, the_fewest_item_follows_the_shape_guard_and_is_stored_on_toggle) {
    // One item below the guard's.
    expectGuardedChoice("mnuFewest", "最少要素で近似する", "fewest", &ConversionOptions::fewest, 1);
}

TEST_F(main_window, the_curves_item_follows_the_shape_guard_and_is_stored_on_toggle) {
    // Two items below the guard's.
    expectGuardedChoice("mnuCurves", "スプラインと楕円も変換する", "curves", &ConversionOptions::curves, 2);
}

TEST_F(main_window, the_shape_guard_sits_under_the_lwpolyline_item_and_asks_like_the_window) {
    const QList<QAction*> items = menuAction("ファイル(&F)")->menu()->actions();
    const qsizetype at = items.indexOf(maxDeviationItem());
    ASSERT_GT(at, 0);
    EXPECT_EQ(items[at - 1]->objectName(), "mnuLwpolyline");
    EXPECT_EQ(maxDeviationItem()->text(), "形状を保つ...");
    EXPECT_TRUE(maxDeviationItem()->isCheckable());

    window().setDialogRunner([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), "形状を保つ");
        EXPECT_TRUE(d.isModal());
        EXPECT_EQ(d.parentWidget(), &window());
        QStringList labels, buttons;
        for (auto* l : d.findChildren<QLabel*>()) labels << l->text();
        for (auto* b : d.findChildren<QPushButton*>()) buttons << b->text();
        EXPECT_TRUE(labels.contains("最大偏差 (mm)"));
        buttons.sort();
        EXPECT_EQ(buttons, QStringList({"OK", "キャンセル"}));
        auto* box = d.findChild<QLineEdit*>("Text1");
        // The dialog's box matches Text2 in width and font.
        EXPECT_EQ(box->width(), this->box("Text2")->width());
        EXPECT_EQ(box->font(), this->box("Text2")->font());
        d.show();
        // A request to minimise the dialog must be undone at once.
        d.setWindowState(Qt::WindowMinimized);
        EXPECT_FALSE(d.windowState() & Qt::WindowMinimized);
        // Rejected, so this test changes no value.
        return int(QDialog::Rejected);
    });
    maxDeviationItem()->trigger();
}

// The limit is typed in mm; the dialog says what unit the chosen drawing
// declares and what the limit is in it.
TEST_F(main_window, the_shape_guard_dialog_names_the_unit_the_chosen_drawing_declares) {
    auto noteShown = [&] {
        QString note;
        window().setDialogRunner([&](QDialog& d) {
            // The note is read only if the dialog has a Label3; otherwise noteShown gives "".
            if (auto* label = d.findChild<QLabel*>("Label3")) note = label->text();
            return int(QDialog::Rejected);
        });
        maxDeviationItem()->trigger();
        return note.toStdString();
    };
    EXPECT_EQ(noteShown(), "図面の単位: 図面が選ばれていません");
    const std::string drawing = folder() + "/inches.dxf";
    // The header declares $INSUNITS 1, which the expected note names as inches.
    writeFile(drawing, test::crlf({"  0", "SECTION", "  2", "HEADER", "  9", "$INSUNITS", " 70", "1", "  0", "ENDSEC"}) +
                           test::drawing(test::polylineEntity({{0.0, 0.0}, {1.0, 0.5}, {2.0, 0.0}})));
    toolkit.dialogAnswers = {drawing};
    button("Command1")->click();
    ASSERT_EQ(box("Text1")->text().toStdString(), drawing);
    // 1 mm / 25.4 = 0.03937 in, shown with three decimals as 0.039.
    EXPECT_EQ(noteShown(), "図面の単位: インチ (in)\n最大偏差 0.039 in (1 mm)");
}

TEST_F(main_window, clicking_a_viewer_option_stores_its_index) {
    option(1)->click();
    // The stored value is the index of the clicked option.
    EXPECT_EQ(store.value("Kurvane", "Flg", "del"), "1");
    option(0)->click();
    EXPECT_EQ(store.value("Kurvane", "Flg", "del"), "0");
}

TEST_F(main_window, cancel_in_the_exit_confirmation_keeps_the_window) {
    window().show();
    for (const bool fromMenu : {false, true}) {
        SCOPED_TRACE(fromMenu ? "終了(&Q)" : "window closed");
        toolkit.messages.clear();
        toolkit.helpCalls.clear();
        // Each closing way consumes one queued answer.
        toolkit.answers = {MessageResult::Cancel};
        if (fromMenu)
            window().exitChosen();
        else
            EXPECT_FALSE(window().close());
        EXPECT_TRUE(window().isVisible());
        ASSERT_EQ(toolkit.messages.size(), 1u);
        EXPECT_EQ(toolkit.messages[0].text, "終了しますか？");
        EXPECT_EQ(toolkit.messages[0].title, "確認");
        EXPECT_EQ(toolkit.messages[0].buttons, MessageButtons::OkCancel);
        ASSERT_EQ(toolkit.helpCalls.size(), 1u);
        // A help call with kHelpCloseAll is recorded for each confirmation, even when it is
        // cancelled.
        EXPECT_EQ(toolkit.helpCalls[0], std::make_pair(window().helpPath(), kHelpCloseAll));
    }
    EXPECT_FALSE(toolkit.ended);
}

TEST_F(main_window, ok_in_the_exit_confirmation_ends_the_program) {
    // The fake toolkit throws ProgramEnded when told to end the program, so the test expects the
    // throw.
    toolkit.answers = {MessageResult::Ok};
    EXPECT_THROW(window().exitChosen(), ProgramEnded);
    EXPECT_TRUE(toolkit.ended);
}

TEST_F(main_window, help_menu_looks_for_the_compiled_help_beside_the_program_then_the_manual) {
    menuAction("ヘルプ(&H)")->trigger();
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    // The compiled help path lies beside the program.
    EXPECT_EQ(window().helpPath(), programDir + "/help_d.chm");
    // Neither is beside the test program.
    ASSERT_EQ(toolkit.messages.size(), 1u);
    // When neither help file is found, the message lists both paths, one per line.
    EXPECT_EQ(toolkit.messages[0].text,
              "ヘルプファイルが見つかりません。\n" + window().helpPath() + "\n" + window().manualPath());
}

TEST_F(main_window, about_box_is_modal_and_centred_on_the_screen) {
    menuAction("著作権(R&)")->trigger();
    frmRight* about = nullptr;
    // The about window is found as the visible top-level frmRight.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<frmRight*>(w); f && f->isVisible()) about = f;
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), "ソフト情報");
    EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
    EXPECT_FALSE(about->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(about->findChildren<QPushButton*>().isEmpty());
    EXPECT_NE(about->findChild<QLabel*>("Picture1")->pixmap().isNull(), true);
    EXPECT_TRUE(about->findChild<QLabel*>("Label1")->text().startsWith("Arkivo"));
    const QPoint screenCentre = about->screen()->availableGeometry().center();
    // Centred on the screen's available area to within one pixel.
    EXPECT_LE((about->geometry().center() - screenCentre).manhattanLength(), 1);
    EXPECT_EQ(about->parentWidget(), &window());
    // A window manager that offers to minimise it anyway gets it straight back.
    about->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(about->windowState() & Qt::WindowMinimized);
    about->close();
}

TEST_F(main_window, a_drawing_named_on_the_command_line_is_chosen_as_with_browse) {
    const std::string drawing = copySample();
    // The relative name is resolved against the current folder.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    window().chooseSource("plate.dxf");
    // Moves the current folder away from the temporary one before the checks.
    QDir::setCurrent(QApplication::applicationDirPath());
    EXPECT_EQ(window().sourcePath(), drawing);
    EXPECT_EQ(box("Text1")->text().toStdString(), drawing);
    // The folder of the chosen drawing is stored with a trailing slash, and choosing it makes a
    // backup.
    EXPECT_EQ(store.value("Kurvane", "Path", "initName"), folder() + "/");
    EXPECT_TRUE(fs::exists(folder() + "/plate.bak"));

    // The second time the plain backup exists: the same messages as "参照" shows.
    window().chooseSource(QString::fromStdString(drawing));
    ASSERT_EQ(toolkit.messages.size(), 2u);
    EXPECT_EQ(toolkit.messages[0].title, "確認");
    EXPECT_EQ(toolkit.messages[1].text,
              "バックアップのファイルは・・・\n" + folder() + "/plate_0.bak にします。");
    EXPECT_TRUE(fs::exists(folder() + "/plate_0.bak"));
}

// Faults found below the app travel up as values; the window shows them as the
// run hands them over: a geometry fault per box before the completion, and a
// write that fails with its reason, no beep and the source untouched.
TEST_F(main_window, faults_of_the_core_reach_the_window_through_the_run) {
    const std::string farPoints =
        test::drawing(test::polylineEntity({{"0", "0"}, {"1e300", "1"}, {"2e300", "5"}, {"3e300", "0"}}));
    const std::string plan = folder() + "/plan.bak";
    writeFile(plan, test::drawing(test::polylineEntity({{"0", "0"}, {"10", "5"}, {"20", "0"}})));
    // A folder at the output path makes the write fail.
    fs::create_directory(folder() + "/plan.dxf");  // where the output should go

    // A .bak source is converted into the .dxf beside it.
    window().chooseSource(QString::fromStdString(plan));
    toolkit.messages.clear();
    option(1)->click();  // report completion rather than open the viewer
    button("Command2")->click();
    ASSERT_EQ(toolkit.messages.size(), 1u);
    // The message gives the output path and the system's reason; no beep follows.
    EXPECT_EQ(toolkit.messages[0].text, "ファイルに書き込めません。\n" + folder() + "/plan.dxf\nIs a directory");
    EXPECT_EQ(toolkit.messages[0].title, "書き込みエラー");
    EXPECT_EQ(toolkit.beeps, 0);

    const std::string far = folder() + "/far.dxf";
    writeFile(far, farPoints);
    window().chooseSource(QString::fromStdString(far));
    toolkit.messages.clear();
    button("Command2")->click();
    // Ten geometry messages, then the completion message.
    ASSERT_EQ(toolkit.messages.size(), 11u);
    for (std::size_t i = 0; i + 1 < toolkit.messages.size(); ++i) {
        EXPECT_EQ(toolkit.messages[i].text, "角度を計算する点が同一です。");
        EXPECT_EQ(toolkit.messages[i].title, "演算エラー");
    }
    EXPECT_EQ(toolkit.messages.back().title, "変換完了");
    // The run ends normally; the program is not ended.
    EXPECT_FALSE(toolkit.ended);
}

}  // namespace
}  // namespace arkivo
