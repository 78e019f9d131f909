#include "master/pugyfelek.h"

Tpugyfelek::Tpugyfelek(bool byCode, bool landscape)
    : ListFrame(QStringLiteral("ugyfellista")),
      m_table(std::make_unique<db::Table>(QStringLiteral("ugyfelek"))), m_byCode(byCode) {
    Table1 = m_table.get();
    setLandscape(landscape);
    setFooter(Footer::MakerLine, QStringLiteral("Készült: "));
    const QString order = byCode ? QStringLiteral("kódszám szerint") : QStringLiteral("NÉV szerint");
    setTitle(QStringLiteral("Eladó - vásárló ügyfelek listája %1 rendezve%2")
                 .arg(order, landscape ? QStringLiteral(" II.") : QString()));
    if (landscape) report().font.pointSize = 7;
    report().dataSet = Table1;

    struct Col {
        const char* field;
        const char* caption;
        double x, w;
    };
    // Portrait: 190 mm; landscape: 277 mm with the bank columns.
    const std::vector<Col> portrait = {{"KOD", "Kód", 0, 14},
                                       {"NEV1", "Ügyfél neve", 15, 62},
                                       {"IRSZAM", "IR.szám", 78, 14},
                                       {"CIM", "Cime:", 93, 52},
                                       {"VAROS", "Város", 146, 44}};
    const std::vector<Col> wide = {{"KOD", "Kód", 0, 14},
                                   {"NEV1", "Ügyfél neve", 15, 62},
                                   {"IRSZAM", "IR.szám", 78, 14},
                                   {"CIM", "Cime:", 93, 52},
                                   {"VAROS", "Város", 146, 40},
                                   {"PENZ_INTEZ", "Bank", 187, 35},
                                   {"SZAMLASZAM", "Számlaszám", 223, 54}};
    const double top = captionTop();
    for (const Col& c : landscape ? wide : portrait) {
        caption(QString::fromUtf8(c.caption), {c.x, top, c.w, 5});
        report().detail().dataText(QString::fromLatin1(c.field), {c.x, 0, c.w, 4.5}).name =
            QString::fromLatin1(c.field).toLower();
    }
    captionRule(top + 5.5);
    report().detail().height = 4.5;
}

Tpugyfelek::~Tpugyfelek() = default;

bool Tpugyfelek::beforePrint() {
    // The rows come in the order the title names: the partner form's.
    Table1->setIndexFieldNames(m_byCode ? QStringLiteral("kod") : QStringLiteral("nev1; kod"));
    if (Table1->isActive())
        Table1->refresh();
    else
        Table1->open();
    Table1->first();
    return true;
}
