#include "app/startup.h"
#include "data/database.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    database::startStep("libraries");
    // The database server starts on its own thread while Qt and the main window come up.
    startup::startServerEarly();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(true);
    // Qt's own dialogs (file dialog, print dialog) in Hungarian too.
    QTranslator qtHungarian;
    if (qtHungarian.load(QStringLiteral("qtbase_hu"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtHungarian);
    database::startStep("qt");
    return startup::run(app);
}
