// The dialog of "形状を保つ...": asks for "最大偏差" in mm, and stays open on a
// value it cannot take so that nothing typed is lost.
#pragma once

#include <QDialog>

#include <string>

#include "platform/toolkit.h"

class QLineEdit;

namespace arkivo {

class frmMaxDeviation : public QDialog {
    Q_OBJECT
public:
    // `unitNote`: what the dialog says of the chosen drawing's unit.
    frmMaxDeviation(Toolkit& toolkit, double mm, QWidget* parent = nullptr, const std::string& unitNote = {});

    // The value OK took; the one shown at the start until then.
    double value() const { return value_; }

    // OK: takes the typed value, or shows why not and stays open.
    void accept() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    Toolkit& toolkit_;
    QLineEdit* box_ = nullptr;
    double value_ = 0;
};

}  // namespace arkivo
