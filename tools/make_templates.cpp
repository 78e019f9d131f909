// Writes the template workbooks of the menu spreadsheets that ship in
// assets/excelbe/ (or into the folder given).
//   build/tools/pelvar_make_templates [folder]
#include "menus/sheet_templates.h"
#include "platform/sheet/sheeterror.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("assets/excelbe");
    try {
        menus::writeAllTemplates(folder);
    } catch (const sheet::SheetError& e) {
        std::fprintf(stderr, "%s\n", e.text().toLocal8Bit().constData());
        return 1;
    }
    for (const QString& name : menus::templateNames())
        std::printf("%s/%s\n", folder.toLocal8Bit().constData(), name.toLocal8Bit().constData());
    return 0;
}
