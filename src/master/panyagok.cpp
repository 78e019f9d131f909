/*
 * Sets up the printed article list and sorts its rows just before printing, with one stored order
 * string choosing both the title and the sort.
 */
#include "master/panyagok.h"

// A blank order falls back to code order, so beforePrint does not sort by an empty field list.
Tpanyagok::Tpanyagok(const QString& order)
    : TMasterList(QStringLiteral("anyaglista"), QStringLiteral("cikktorzs")),
      m_order(order.trimmed().isEmpty() ? QStringLiteral("kod") : order) {
    setFooter(Footer::MakerLine, QStringLiteral("Készült: "));
    setTitle(titleFor(m_order));
    report().dataSet = Table1;
    addColumns({{"KOD", "Anyagkód", 0, 24},
                {"NEV", "Megnevezés", 25, 75},
                {"MEGYSEG", "ME.", 101, 12},
                {"AFA", "ÁFA %", 114, 12, "", true},
                {"KESZLET", "Akt.készlet", 127, 28, "0.00-", true},
                {"EGYSEGAR", "Elszámoló ár", 156, 34, "###,###,###.- Ft", true}});
}

Tpanyagok::~Tpanyagok() = default;

QString Tpanyagok::titleFor(const QString& order) {
    const QString o = order.trimmed().toLower();
    if (o == QLatin1String("nev")) return QStringLiteral("Alapanyagok listája NÉV szerint rendezve");
    // Only the start is compared, because this order carries further fields, as in "helyseg; polc;
    // sorszama".
    if (o.startsWith(QLatin1String("helyseg")))
        return QStringLiteral("Alapanyagok listája leltári sorrendben");
    return QStringLiteral("Alapanyagok listája kódszám szerint rendezve");
}

bool Tpanyagok::beforePrint() {
    readInOrder(m_order);
    return true;
}
