/*
 * Creates line edits of one fixed width and fills them so that the start of the text shows.
 */
#include "app/qt/number_box.h"

#include <QLineEdit>
#include <QStyle>

namespace arkivo {

QLineEdit* numberBox(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    const int digits = box->fontMetrics().horizontalAdvance(QStringLiteral("-0.00000000000000"));
    // The width of the sample text in the box's font, plus the frame on both sides and 12 px of
    // margin.
    box->setFixedWidth(digits + 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 12);
    return box;
}

void showText(QLineEdit* box, const std::string& text) {
    box->setText(QString::fromStdString(text));
    box->setCursorPosition(0);
}

}  // namespace arkivo
