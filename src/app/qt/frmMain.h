// The main window: the source path, "参照" and "変換", the viewer option, the
// four conditions, the menus and the one-second timer that opens the viewer.
#pragma once

#include <QMainWindow>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "app/condition_texts.h"
#include "app/main_view.h"
#include "model/workspace.h"
#include "platform/settings_store.h"
#include "platform/toolkit.h"
#include "report/conversion_report.h"

class QAction;
class QDialog;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace arkivo {

class frmMain : public QMainWindow, public MainView {
    Q_OBJECT
public:
    frmMain(Toolkit& toolkit, SettingsStore& store, ConversionSession& session, QWidget* parent = nullptr);

    // The result viewer is a window of its own and plugs in here.
    void setViewerHooks(std::function<void()> show, std::function<void()> hide);

    // How the window's own modal dialogs are run (exec by default); tests
    // answer them through their widgets instead, without a nested event loop.
    void setDialogRunner(std::function<int(QDialog&)> run);

    // The command line's DRAWING: taken exactly as if chosen with "参照".
    void chooseSource(const QString& path);

    // Event handlers; tests call them directly, outside Qt's event dispatch.
    void browseClicked();
    void convertClicked();
    void viewerOptionClicked(int index);
    void lwpolylineToggled(bool on);
    void keepDrawingToggled(bool on);
    void asPolylinesToggled(bool on);
    void maxDeviationChosen();
    void fewestToggled(bool on);
    void curvesToggled(bool on);
    void timerTick();
    void exitChosen();
    void helpChosen();
    void aboutChosen();

    const std::string& sourcePath() const { return srcPath_; }
    // The backup the last selection made; empty when it made none.
    const std::string& backupPath() const { return backupPath_; }
    const std::string& helpDir() const { return helpDir_; }
    const std::string& helpPath() const { return helpPath_; }
    const std::string& manualPath() const { return manualPath_; }
    // The viewer's line on what the last conversion with "表示する" did.
    std::string conversionSummary() const;
    bool timerEnabled() const { return timer_->isActive(); }

    void setTitle(const std::string& title) override;
    void showPath(const std::string& path) override;
    void showLim(const std::string& text) override;
    std::optional<std::pair<float, float>> windowTopLeftTwips() override;
    void hideViewer() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildMenus();
    void showMaxDeviation();
    void buildPathRow(QWidget* central, QVBoxLayout* rows);
    void buildConditionFrames(QWidget* central, QVBoxLayout* rows);
    void load();
    bool exitConfirmed();
    ConditionTexts boxTexts() const;
    bool readFlag(const char* key);
    void storeFlag(const char* key, bool on);

    Toolkit& toolkit_;
    SettingsStore& store_;
    ConversionSession& session_;
    std::string srcPath_, backupPath_, helpDir_, helpPath_, manualPath_;
    QTimer* timer_ = new QTimer(this);
    std::function<void()> showViewer_, hideViewer_;
    ConversionReport lastReport_;
    QLineEdit *pathBox_ = nullptr, *radBox_ = nullptr, *offsetBox_ = nullptr;
    QLineEdit *limBox_ = nullptr, *lineBox_ = nullptr;
    QPushButton* convertButton_ = nullptr;
    QAction* lwpolylineItem_ = nullptr;
    QAction* keepDrawingItem_ = nullptr;
    QAction* asPolylinesItem_ = nullptr;
    QAction* maxDeviationItem_ = nullptr;
    QAction* fewestItem_ = nullptr;
    QAction* curvesItem_ = nullptr;
    std::function<int(QDialog&)> runDialog_;
    QRadioButton* viewerOptions_[2] = {nullptr, nullptr};
};

}  // namespace arkivo
