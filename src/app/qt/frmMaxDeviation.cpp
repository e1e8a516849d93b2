/*
 * A modal dialog that edits a maximum deviation in millimetres. The constructor shows the starting
 * value, a hint, an optional unit note and OK/Cancel buttons. OK runs the overridden accept, which
 * checks the typed text with maxDeviationFault. If the text is refused, the message goes through
 * the toolkit and the dialog stays open with the text selected. Otherwise value_ takes the parsed
 * number, so value() keeps the starting value until OK succeeds.
 */
#include "app/qt/frmMaxDeviation.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/condition_texts.h"
#include "app/max_deviation.h"
#include "app/qt/number_box.h"

namespace arkivo {

frmMaxDeviation::frmMaxDeviation(Toolkit& toolkit, double mm, QWidget* parent, const std::string& unitNote)
    : QDialog(parent), toolkit_(toolkit), value_(mm) {
    setObjectName(QStringLiteral("frmMaxDeviation"));
    setWindowTitle(QStringLiteral("形状を保つ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    auto* label = new QLabel(QStringLiteral("最大偏差 (mm)"), this);
    box_ = numberBox(this, "Text1");
    label->setBuddy(box_);
    // showText leaves the cursor at 0 so a long value shows its start; the selection set next
    // keeps that view.
    showText(box_, maxDeviationText(mm));
    box_->selectAll();  // typing replaces the value shown
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(box_);
    row->addStretch();

    auto* hint = new QLabel(QStringLiteral("0 で無効になります。"), this);
    hint->setObjectName(QStringLiteral("Label2"));

    auto* unit = new QLabel(QString::fromStdString(unitNote), this);
    unit->setObjectName(QStringLiteral("Label3"));
    // A hidden label takes no room in the layout, so an empty note leaves no blank row.
    unit->setVisible(!unitNote.empty());

    // Captions of their own: Qt's translation of OK need not be "OK".
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Routed to the override, so OK always passes the check before the dialog closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &frmMaxDeviation::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &frmMaxDeviation::reject);

    auto* rows = new QVBoxLayout(this);
    rows->addLayout(row);
    rows->addWidget(hint);
    rows->addWidget(unit);
    rows->addSpacing(6);
    rows->addWidget(buttons);
    // The dialog stays at its layout's size hint and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmMaxDeviation::accept() {
    const std::string text = box_->text().toStdString();
    // An empty fault text means the text is a usable value.
    if (const std::string fault = maxDeviationFault(text); !fault.empty()) {
        toolkit_.messageBox(fault, kConditionFaultTitle);
        box_->setFocus();
        box_->selectAll();
        return;
    }
    // Reached only after maxDeviationFault accepted the same text, so the optional is taken to
    // hold a value.
    value_ = *maxDeviationFromText(text);
    QDialog::accept();
}

void frmMaxDeviation::changeEvent(QEvent* event) {
    // Minimised, the modal dialog would leave the main window blocked with
    // nothing to click.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // The base class still handles every event, the restored state included.
    QDialog::changeEvent(event);
}

}  // namespace arkivo
