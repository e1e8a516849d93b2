// "ソフト情報": the about box, with a picture, the product title and version,
// and the maker's notice. Modal, centred on the screen, no buttons.
#pragma once

#include <QDialog>

namespace arkivo {

class frmRight : public QDialog {
    Q_OBJECT
public:
    explicit frmRight(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
};

}  // namespace arkivo
