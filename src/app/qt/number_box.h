// The number boxes of the main window and its dialogs: one width, one way of
// showing a value.
#pragma once

#include <string>

class QLineEdit;
class QWidget;

namespace arkivo {

// Wide enough for a stored value of 15 digits, such as 12.3456789012346.
QLineEdit* numberBox(QWidget* parent, const char* name);

// A text that does not fit shows its start, as a number is read from it.
void showText(QLineEdit* box, const std::string& text);

}  // namespace arkivo
