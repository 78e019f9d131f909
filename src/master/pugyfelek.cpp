/*
 * Lays out the printed partner list in a portrait and a landscape form and sorts it just before
 * printing, the choice of code or name steering both title and sort.
 */
#include "master/pugyfelek.h"

Tpugyfelek::Tpugyfelek(bool byCode, bool landscape)
    : TMasterList(QStringLiteral("ugyfellista"), QStringLiteral("ugyfelek")), m_byCode(byCode) {
    setLandscape(landscape);
    setFooter(Footer::MakerLine, QStringLiteral("Készült: "));
    const QString order = byCode ? QStringLiteral("kódszám szerint") : QStringLiteral("NÉV szerint");
    setTitle(QStringLiteral("Eladó - vásárló ügyfelek listája %1 rendezve%2")
                 .arg(order, landscape ? QStringLiteral(" II.") : QString()));
    // Smaller type for the landscape form, whose seven columns fill the width: the last starts at
    // 223 mm and is 54 wide, ending at 277.
    if (landscape) report().font.pointSize = 7;
    report().dataSet = Table1;
    // Portrait: 190 mm; landscape: 277 mm with the bank columns.
    if (landscape)
        addColumns({{"KOD", "Kód", 0, 14},
                    {"NEV1", "Ügyfél neve", 15, 62},
                    {"IRSZAM", "IR.szám", 78, 14},
                    {"CIM", "Cime:", 93, 52},
                    {"VAROS", "Város", 146, 40},
                    {"PENZ_INTEZ", "Bank", 187, 35},
                    {"SZAMLASZAM", "Számlaszám", 223, 54}});
    else
        addColumns({{"KOD", "Kód", 0, 14},
                    {"NEV1", "Ügyfél neve", 15, 62},
                    {"IRSZAM", "IR.szám", 78, 14},
                    {"CIM", "Cime:", 93, 52},
                    {"VAROS", "Város", 146, 44}});
}

Tpugyfelek::~Tpugyfelek() = default;

// In name order the code comes second, so partners with the same name print in a fixed sequence.
bool Tpugyfelek::beforePrint() {
    // The rows come in the order the title names: the partner form's.
    readInOrder(m_byCode ? QStringLiteral("kod") : QStringLiteral("nev1; kod"));
    return true;
}
