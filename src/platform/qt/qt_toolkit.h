// The desktop services of the core on Qt: message boxes, end of program, beep,
// the file-open dialog and the help file.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/toolkit.h"

namespace arkivo {

// "caption|pattern|caption|pattern" to Qt's "caption (pattern);;caption (pattern)".
QString qtFileFilter(const std::string& filter);

// A message as a box shows it: lines longer than `width` characters broken
// after a "/" (or at `width`), so that a long path stays inside the box.
QString wrappedForBox(const QString& text, int width);

class QtToolkit : public Toolkit {
public:
    // Message boxes and the file dialog are owned by (and centred on) this window.
    void setOwner(QWidget* owner) { owner_ = owner; }

    MessageResult messageBox(const std::string& text, const std::string& title,
                             MessageButtons buttons = MessageButtons::Ok) override;
    [[noreturn]] void endProgram() override;
    void beep() override;
    std::optional<std::string> openFileDialog(const std::string& filter,
                                              const std::string& initialDir) override;
    bool htmlHelp(const std::string& helpFile, int command) override;

private:
    QPointer<QWidget> owner_;
};

}  // namespace arkivo
