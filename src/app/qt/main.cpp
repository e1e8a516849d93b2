// arkivo [DRAWING]: the main window; DRAWING is taken as if chosen with "参照".
#include <QApplication>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <csignal>

#include "app/qt/frmMain.h"
#include "app/qt/viewer_link.h"
#include "model/workspace.h"
#include "platform/qt/qt_settings_store.h"
#include "platform/qt/qt_toolkit.h"
#include "viewer/qt/Form5.h"
#include "viewer/viewer_state.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write then fails and is reported.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);  // takes Qt's own options out of argv
    QApplication::setApplicationName(QStringLiteral("Arkivo"));
    // The interface is Japanese whatever the locale, Qt's own dialogs included.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    arkivo::QtToolkit toolkit;
    arkivo::QtSettingsStore store;
    arkivo::ConversionSession session;
    auto viewerState = arkivo::ViewerState::create(session);
    arkivo::frmMain window(toolkit, store, session);
    arkivo::Form5 viewer(toolkit, store, *viewerState, &window);
    arkivo::linkViewer(window, viewer);
    toolkit.setOwner(&window);
    window.show();

    if (argc > 1) {
        // After the window is up, so that the selection's messages sit on it.
        const QString drawing = QString::fromLocal8Bit(argv[1]);
        QTimer::singleShot(0, &window, [&window, drawing] { window.chooseSource(drawing); });
    }
    return app.exec();
}
