/*
 * Builds the Qt main window, fills its boxes, radio buttons and menu check marks from the settings
 * store, and hands each user action to the shared selection and conversion functions, passing
 * itself as the MainView they report back through. The menu handlers keep `session_.options` and
 * the store in step: each change is written to both. A conversion that asks for the viewer starts
 * the one-second timer; its tick beeps, restores the idle title, stops itself and calls the viewer
 * hook. Both "終了" and closing the window go through the same confirmation.
 */
#include "app/qt/frmMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/conversion_run.h"
#include "app/help.h"
#include "app/max_deviation.h"
#include "app/qt/frmMaxDeviation.h"
#include "app/qt/frmRight.h"
#include "app/qt/number_box.h"
#include "app/source_selection.h"
#include "model/number_text.h"
#include "model/messages.h"
#include "model/settings_names.h"

namespace arkivo {

namespace {
// The idle title, put back by timerTick once a run's viewer is due.
constexpr const char* kTitle = messages::kIdleTitle;
}  // namespace

frmMain::frmMain(Toolkit& toolkit, SettingsStore& store, ConversionSession& session, QWidget* parent)
    : QMainWindow(parent), toolkit_(toolkit), store_(store), session_(session),
      runDialog_([](QDialog& dialog) { return dialog.exec(); }) {
    setObjectName(QStringLiteral("frmMain"));
    // The widgets and menu items must exist before load writes the stored values into them.
    buildWindow();
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &frmMain::timerTick);
    load();
}

void frmMain::buildWindow() {
    setWindowTitle(QString::fromUtf8(kTitle));
    // A fixed-size tool window: no maximise button, no resizing.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    buildMenus();
    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    // With the window layout fixed too, the window's size follows its contents and cannot be
    // dragged.
    rows->setSizeConstraint(QLayout::SetFixedSize);
    buildPathRow(central, rows);
    buildConditionFrames(central, rows);
    setCentralWidget(central);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmMain::buildMenus() {
    auto* fileMenu = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    // `triggered` carries the new check state to the bool handlers; maxDeviationChosen takes none
    // and ignores it.
    auto checkable = [&](const char* caption, const char* name, auto handler) {
        QAction* item = fileMenu->addAction(QString::fromUtf8(caption));
        item->setObjectName(QString::fromLatin1(name));
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, handler);
        return item;
    };
    lwpolylineItem_ = checkable("LWPOLYLINE も変換する", "mnuLwpolyline", &frmMain::lwpolylineToggled);
    // Checked while the value is on; the dialog, not the click, decides that.
    maxDeviationItem_ = checkable("形状を保つ...", "mnuMaxDeviation", &frmMain::maxDeviationChosen);
    fewestItem_ = checkable("最少要素で近似する", "mnuFewest", &frmMain::fewestToggled);
    curvesItem_ = checkable("スプラインと楕円も変換する", "mnuCurves", &frmMain::curvesToggled);
    keepDrawingItem_ = checkable("元の図面の他の要素を残す", "mnuKeepDrawing", &frmMain::keepDrawingToggled);
    asPolylinesItem_ = checkable("経路をポリラインで書く", "mnuAsPolylines", &frmMain::asPolylinesToggled);
    fileMenu->addSeparator();
    connect(fileMenu->addAction(QStringLiteral("終了(&Q)")), &QAction::triggered, this,
            &frmMain::exitChosen);
    // A menu-bar item without a menu: it acts when clicked.
    connect(menuBar()->addAction(QStringLiteral("ヘルプ(&H)")), &QAction::triggered, this,
            &frmMain::helpChosen);
    auto* infoMenu = menuBar()->addMenu(QStringLiteral("情報(&I)"));
    connect(infoMenu->addAction(QStringLiteral("著作権(R&)")), &QAction::triggered, this,
            &frmMain::aboutChosen);
}

// The path box, then "参照" and "変換".
void frmMain::buildPathRow(QWidget* central, QVBoxLayout* rows) {
    pathBox_ = new QLineEdit(central);
    pathBox_->setObjectName(QStringLiteral("Text1"));
    pathBox_->setMinimumWidth(440);
    rows->addWidget(pathBox_);

    auto* buttons = new QHBoxLayout;
    auto* browseButton = new QPushButton(QStringLiteral("参照"), central);
    browseButton->setObjectName(QStringLiteral("Command1"));
    convertButton_ = new QPushButton(QStringLiteral("変換"), central);
    convertButton_->setObjectName(QStringLiteral("Command2"));
    connect(browseButton, &QPushButton::clicked, this, &frmMain::browseClicked);
    connect(convertButton_, &QPushButton::clicked, this, &frmMain::convertClicked);
    buttons->addWidget(browseButton);
    buttons->addWidget(convertButton_);
    buttons->addStretch();
    rows->addLayout(buttons);
}

// The viewer option and the line condition on the left, the arc conditions on the right.
void frmMain::buildConditionFrames(QWidget* central, QVBoxLayout* rows) {
    auto* viewerFrame = new QGroupBox(QStringLiteral("変換後ビューアー"), central);
    viewerFrame->setObjectName(QStringLiteral("Frame1"));
    auto* viewerRows = new QVBoxLayout(viewerFrame);
    const char* captions[2] = {"表示する", "表示しない"};
    for (int i = 0; i < 2; ++i) {
        viewerOptions_[i] = new QRadioButton(QString::fromUtf8(captions[i]), viewerFrame);
        // Named "Option1_0" and "Option1_1"; index 0 is "表示する".
        viewerOptions_[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // clicked, not toggled: only the user's choice is stored.
        connect(viewerOptions_[i], &QRadioButton::clicked, this,
                [this, i] { viewerOptionClicked(i); });
        viewerRows->addWidget(viewerOptions_[i]);
    }

    auto* lineFrame = new QGroupBox(QStringLiteral("線分置換条件"), central);
    lineFrame->setObjectName(QStringLiteral("Frame2"));
    auto* lineRow = new QHBoxLayout(lineFrame);
    lineBox_ = numberBox(lineFrame, "Text5");
    lineRow->addWidget(lineBox_);
    lineRow->addWidget(new QLabel(QStringLiteral("R 以上は線分にする"), lineFrame));
    lineRow->addStretch();

    auto* arcFrame = new QGroupBox(QStringLiteral("円弧最適化条件"), central);
    arcFrame->setObjectName(QStringLiteral("Frame3"));
    auto* grid = new QGridLayout(arcFrame);
    radBox_ = numberBox(arcFrame, "Text2");
    offsetBox_ = numberBox(arcFrame, "Text3");
    limBox_ = numberBox(arcFrame, "Text4");
    // One grid row per condition: the label in column 0, the box in column 1 and its unit in
    // column 2.
    const struct { const char* label; QLineEdit* box; const char* unit; } arcRows[] = {
        {"半径許容範囲", radBox_, "%"}, {"中心誤差", offsetBox_, "%"}, {"収束目標", limBox_, "mm"}};
    for (int r = 0; r < 3; ++r) {
        grid->addWidget(new QLabel(QString::fromUtf8(arcRows[r].label), arcFrame), r, 0);
        grid->addWidget(arcRows[r].box, r, 1);
        grid->addWidget(new QLabel(QString::fromUtf8(arcRows[r].unit), arcFrame), r, 2);
    }

    auto* left = new QVBoxLayout;
    left->addWidget(viewerFrame);
    left->addWidget(lineFrame);
    auto* frames = new QHBoxLayout;
    frames->addLayout(left);
    // Top-aligned so the arc frame does not stretch to the height of the two left frames.
    frames->addWidget(arcFrame, 0, Qt::AlignTop);
    rows->addLayout(frames);
}

void frmMain::load() {
    std::string cwd = QDir::currentPath().toStdString();
    // The folder always ends in "/": "/home/u" becomes "/home/u/", and an empty path becomes "/".
    if (cwd.empty() || cwd.back() != '/') cwd += '/';
    helpDir_ = cwd;
    // "no" marks the setting as absent; the first run stores the current folder, and later runs
    // use the stored text as it is, without adding a slash.
    const std::string storedHelp = store_.readSetting(settings::kConditionsApp, settings::kPlaceSection, settings::kHelpFolder, "no");
    if (storedHelp != "no")
        helpDir_ = storedHelp;
    else
        store_.storeSetting(settings::kConditionsApp, settings::kPlaceSection, settings::kHelpFolder, helpDir_);
    const QString programDir = QCoreApplication::applicationDirPath();
    // The compiled help beside the program, used by openHelp and closed through htmlHelp on exit.
    helpPath_ = programDir.toStdString() + "/help_d.chm";
    // Installed, the manual sits in the shared data folder; in a build tree,
    // beside the program.
    const QString installed = programDir + QStringLiteral("/../share/arkivo/help/index.html");
    const QString built = programDir + QStringLiteral("/help/index.html");
    // The build tree's manual is taken only when the installed one is missing and the built one
    // exists; otherwise the installed path is kept even if absent. cleanPath folds the "/..".
    manualPath_ = QDir::cleanPath(QFileInfo::exists(installed) || !QFileInfo::exists(built) ? installed : built)
                      .toStdString();

    const ConditionTexts texts = storedConditionTexts(store_);
    showText(radBox_, texts.rad);
    showText(offsetBox_, texts.offset);
    showText(lineBox_, texts.line);
    showText(limBox_, texts.lim);

    const int viewerOption = readInt16(store_.readSetting(settings::kConditionsApp, settings::kFlagSection, settings::kViewerOption, "0"));
    // Any stored value other than 1, unreadable text included, selects "表示する".
    viewerOptions_[viewerOption == 1 ? 1 : 0]->setChecked(true);

    // setChecked does not emit `triggered`, so filling the check marks here writes nothing back to
    // the store.
    session_.options.lwpolylineToo = readFlag(settings::kLwpolylineOption);
    lwpolylineItem_->setChecked(session_.options.lwpolylineToo);
    session_.options.keepDrawing = readFlag(settings::kKeepDrawingOption);
    keepDrawingItem_->setChecked(session_.options.keepDrawing);
    session_.options.asPolylines = readFlag(settings::kAsPolylinesOption);
    asPolylinesItem_->setChecked(session_.options.asPolylines);
    session_.options.maxDeviation = readMaxDeviation(store_);
    session_.options.fewest = readFewest(store_);
    fewestItem_->setChecked(session_.options.fewest);
    session_.options.curves = readCurves(store_);
    curvesItem_->setChecked(session_.options.curves);
    // After maxDeviation is read, so the check mark and the enabled state of the two dependent
    // items match the stored value.
    showMaxDeviation();

    timer_->stop();
    convertButton_->setText(QStringLiteral("変換"));
}

void frmMain::setViewerHooks(std::function<void()> show, std::function<void()> hide) {
    showViewer_ = std::move(show);
    hideViewer_ = std::move(hide);
}

void frmMain::setDialogRunner(std::function<int(QDialog&)> run) { runDialog_ = std::move(run); }

void frmMain::chooseSource(const QString& path) {
    // The dialog always hands back a full path; so does the command line.
    const std::string chosen = QFileInfo(path).absoluteFilePath().toStdString();
    // srcPath_ and backupPath_ are handed over so the selection can record what it chose and the
    // backup it made.
    selectSource(session_.options, toolkit_, store_, *this, srcPath_, chosen, backupPath_);
}

void frmMain::browseClicked() { browseForSource(session_.options, toolkit_, store_, *this, srcPath_, backupPath_); }

void frmMain::convertClicked() {
    RunOptions options;
    options.viewerAfter = viewerOptions_[0]->isChecked();
    // Measured for the viewer's summary line, whatever the shape guard does.
    lastReport_ = ConversionReport{};
    if (options.viewerAfter) options.report = &lastReport_;
    const RunResult result = runConversion(session_, toolkit_, store_, *this, srcPath_, boxTexts(), options);
    // The viewer opens on the next tick, about a second later, not here.
    if (result.startViewerTimer) timer_->start();
}

std::string frmMain::conversionSummary() const { return viewerSummaryLine(lastReport_); }

ConditionTexts frmMain::boxTexts() const {
    return {radBox_->text().toStdString(), offsetBox_->text().toStdString(),
            lineBox_->text().toStdString(), limBox_->text().toStdString()};
}

void frmMain::viewerOptionClicked(int index) {
    // Written only from the click, as "1" for "表示しない" and "0" for "表示する", the form load reads
    // back.
    store_.storeSetting(settings::kConditionsApp, settings::kFlagSection, settings::kViewerOption,
                        index == 1 ? "1" : "0");
}

// An on/off choice of the file menu, stored as "0" or "1".
bool frmMain::readFlag(const char* key) { return readOptionFlag(store_, key); }

void frmMain::storeFlag(const char* key, bool on) { storeOptionFlag(store_, key, on); }

void frmMain::lwpolylineToggled(bool on) {
    session_.options.lwpolylineToo = on;
    storeFlag(settings::kLwpolylineOption, on);
}

void frmMain::keepDrawingToggled(bool on) {
    session_.options.keepDrawing = on;
    storeFlag(settings::kKeepDrawingOption, on);
}

void frmMain::asPolylinesToggled(bool on) {
    session_.options.asPolylines = on;
    storeFlag(settings::kAsPolylinesOption, on);
}

void frmMain::maxDeviationChosen() {
    // The dialog starts from the current value and the unit note of the chosen drawing; with no
    // drawing chosen the note says so.
    frmMaxDeviation dialog(toolkit_, session_.options.maxDeviation, this,
                           drawingUnitNoteOf(srcPath_, session_.options.maxDeviation));
    // Cancel leaves both the session value and the stored value untouched.
    if (runDialog_(dialog) == QDialog::Accepted) {
        session_.options.maxDeviation = dialog.value();
        storeMaxDeviation(store_, session_.options.maxDeviation);
    }
    // Called on either answer: clicking a checkable item already flipped its mark, and this sets
    // it back to whether the value is above 0.
    showMaxDeviation();
}

// The fit needs a limit to keep: without one the choices stay as stored but
// cannot be changed or take effect.
void frmMain::showMaxDeviation() {
    // With a value of 0 the mark is cleared and the two items are greyed out, but their check
    // marks and stored choices stay as they were.
    maxDeviationItem_->setChecked(session_.options.maxDeviation > 0);
    fewestItem_->setEnabled(session_.options.maxDeviation > 0);
    curvesItem_->setEnabled(session_.options.maxDeviation > 0);
}

void frmMain::fewestToggled(bool on) {
    session_.options.fewest = on;
    storeFewest(store_, on);
}

void frmMain::curvesToggled(bool on) {
    session_.options.curves = on;
    storeCurves(store_, on);
}

void frmMain::timerTick() {
    toolkit_.beep();
    // Puts back the idle title that the run replaced.
    setTitle(kTitle);
    // Stopped before the hook, so each run that starts the timer opens the viewer once.
    timer_->stop();
    // The viewer loads the backup and the result named after srcPath.
    if (showViewer_) showViewer_();
}

bool frmMain::exitConfirmed() {
    // Open help windows are closed before asking, even when the answer is Cancel.
    toolkit_.htmlHelp(helpPath_, kHelpCloseAll);
    return toolkit_.messageBox("終了しますか？", "確認", MessageButtons::OkCancel) ==
           MessageResult::Ok;
}

void frmMain::exitChosen() {
    if (exitConfirmed()) toolkit_.endProgram();
}

void frmMain::closeEvent(QCloseEvent* event) {
    if (!exitConfirmed()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    event->accept();
    toolkit_.endProgram();
}

void frmMain::helpChosen() { openHelp(toolkit_, helpPath_, manualPath_); }

void frmMain::aboutChosen() {
    // Not modal; WA_DeleteOnClose frees each window when it is closed, so repeated clicks do not
    // pile up hidden windows.
    auto* about = new frmRight(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
}

void frmMain::setTitle(const std::string& title) { setWindowTitle(QString::fromStdString(title)); }

void frmMain::showPath(const std::string& path) { pathBox_->setText(QString::fromStdString(path)); }

void frmMain::showLim(const std::string& text) { showText(limBox_, text); }

std::optional<std::pair<float, float>> frmMain::windowTopLeftTwips() {
    const QScreen* s = screen();
    // 96 dpi is assumed when the window has no screen.
    const qreal dpiX = s ? s->logicalDotsPerInchX() : 96.0;
    const qreal dpiY = s ? s->logicalDotsPerInchY() : 96.0;
    const QPoint p = pos();
    // Twips are 1440 per inch: at 96 dpi a pixel is 15 twips, so x = 100 gives 1500. The pair is
    // returned as top first, then left.
    const float top = static_cast<float>(p.y()) * static_cast<float>(1440.0 / dpiY);
    const float left = static_cast<float>(p.x()) * static_cast<float>(1440.0 / dpiX);
    return std::make_pair(top, left);
}

void frmMain::hideViewer() {
    // Does nothing until setViewerHooks has plugged a viewer in.
    if (hideViewer_) hideViewer_();
}

}  // namespace arkivo
