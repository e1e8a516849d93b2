#include "platform/qt/qt_toolkit.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include <cstdio>
#include <cstdlib>

namespace arkivo {

QString qtFileFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList choices;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& caption = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        // Qt takes the patterns from the parentheses of the caption; most
        // captions already show them, so they are not repeated.
        if (caption.contains(u'(' + patterns + u')'))
            choices << caption;
        else
            choices << caption + QStringLiteral(" (") + patterns + u')';
    }
    return choices.join(u";;");
}

QString wrappedForBox(const QString& text, int width) {
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        // A long path has no spaces to wrap at: it is broken after a "/"
        // that keeps the line within `width`, else at `width` itself.
        while (line.size() > width) {
            qsizetype cut = line.lastIndexOf(u'/', width - 1) + 1;
            if (cut <= 0) cut = width;
            lines << line.left(cut);
            line.remove(0, cut);
        }
        lines << line;
    }
    return lines.join(u'\n');
}

MessageResult QtToolkit::messageBox(const std::string& text, const std::string& title,
                                    MessageButtons buttons) {
    // Owned by the main window, a message from the viewer would bring the
    // main window up over the drawing: it belongs to the window in use.
    QWidget* active = QApplication::activeWindow();
    QMessageBox box(active ? active : owner_.data());
    box.setWindowTitle(QString::fromStdString(title));
    // Paths may hold "<" or "&": never let a message be taken for rich text.
    box.setTextFormat(Qt::PlainText);
    box.setText(wrappedForBox(QString::fromStdString(text), 60));
    if (buttons == MessageButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    box.setDefaultButton(QMessageBox::Ok);
    return box.exec() == QMessageBox::Ok ? MessageResult::Ok : MessageResult::Cancel;
}

void QtToolkit::endProgram() {
    // The settings store writes every value through at once, so there is
    // nothing left to save; quick_exit skips the destructors of a running GUI.
    std::fflush(nullptr);
    std::quick_exit(0);
}

void QtToolkit::beep() { QApplication::beep(); }

std::optional<std::string> QtToolkit::openFileDialog(const std::string& filter,
                                                     const std::string& initialDir) {
    const QString qtFilter = qtFileFilter(filter);
    QString selected = qtFilter.section(QStringLiteral(";;"), 0, 0);
    const QString path = QFileDialog::getOpenFileName(owner_, QStringLiteral("ファイルを開く"),
                                                      QString::fromStdString(initialDir),
                                                      qtFilter, &selected);
    if (path.isEmpty()) return std::nullopt;
    return path.toStdString();
}

bool QtToolkit::htmlHelp(const std::string& helpFile, int command) {
    // kHelpCloseAll: the desktop's own viewer owns the help it opened; this
    // program has no help window of its own to close.
    if (command != kHelpDisplayTopic) return true;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(helpFile)));
}

}  // namespace arkivo
