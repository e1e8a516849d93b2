#include "app/qt/frmRight.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVBoxLayout>

namespace arkivo {

namespace {
// A chain of chords in grey, and the arc that replaces it in blue.
QPixmap picture() {
    QPixmap pm(64, 64);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF chain[] = {{8, 60}, {15, 34}, {34, 15}, {60, 8}};
    p.setPen(QPen(QColor(150, 150, 150), 2));
    p.drawPolyline(chain, 4);
    for (const QPointF& v : chain) p.drawRect(QRectF(v.x() - 2, v.y() - 2, 4, 4));
    p.setPen(QPen(QColor(0, 0, 255), 2));
    p.drawArc(QRectF(8, 8, 104, 104), 90 * 16, 90 * 16);
    return pm;
}
}  // namespace

frmRight::frmRight(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmRight"));
    setWindowTitle(QStringLiteral("ソフト情報"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::ApplicationModal);

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Picture1"));
    image->setPixmap(picture());
    auto* title = new QLabel(QStringLiteral("Arkivo  バージョン " ARKIVO_VERSION), this);
    title->setObjectName(QStringLiteral("Label1"));
    QFont big = title->font();
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    title->setFont(big);
    auto* notice = new QLabel(QStringLiteral("ポリラインを円弧と線分に置き換える図面変換ソフト\n"
                                             "製作：Arkivo 開発チーム"),
                              this);
    notice->setObjectName(QStringLiteral("Label2"));

    auto* texts = new QVBoxLayout;
    texts->addWidget(title);
    texts->addWidget(notice);
    texts->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addWidget(image, 0, Qt::AlignTop);
    row->addSpacing(12);
    row->addLayout(texts);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmRight::changeEvent(QEvent* event) {
    // Some window managers offer to minimise any dialog; a minimised modal
    // box would leave the main window blocked with nothing to click.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    QDialog::changeEvent(event);
}

void frmRight::showEvent(QShowEvent* event) {
    // Centred on the screen, not on the main window; the size is final here.
    if (const QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    QDialog::showEvent(event);
}

}  // namespace arkivo
