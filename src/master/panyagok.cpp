#include "master/panyagok.h"

Tpanyagok::Tpanyagok(const QString& order)
    : ListFrame(QStringLiteral("anyaglista")),
      m_table(std::make_unique<db::Table>(QStringLiteral("cikktorzs"))),
      m_order(order.trimmed().isEmpty() ? QStringLiteral("kod") : order) {
    Table1 = m_table.get();
    setFooter(Footer::MakerLine, QStringLiteral("Készült: "));
    setTitle(titleFor(m_order));
    report().dataSet = Table1;

    struct Col {
        const char* field;
        const char* caption;
        double x, w;
        const char* format;
        bool right;
    };
    const Col cols[] = {{"KOD", "Anyagkód", 0, 24, "", false},
                        {"NEV", "Megnevezés", 25, 75, "", false},
                        {"MEGYSEG", "ME.", 101, 12, "", false},
                        {"AFA", "ÁFA %", 114, 12, "", true},
                        {"KESZLET", "Akt.készlet", 127, 28, "0.00-", true},
                        {"EGYSEGAR", "Elszámoló ár", 156, 34, "###,###,###.- Ft", true}};
    const double top = captionTop();
    for (const Col& c : cols) {
        const Qt::Alignment align = c.right ? Qt::AlignRight : Qt::AlignLeft;
        caption(QString::fromUtf8(c.caption), {c.x, top, c.w, 5}, align);
        report()
            .detail()
            .dataText(QString::fromLatin1(c.field), {c.x, 0, c.w, 4.5}, QString::fromUtf8(c.format), align)
            .name = QString::fromLatin1(c.field).toLower();
    }
    captionRule(top + 5.5);
    report().detail().height = 4.5;
}

Tpanyagok::~Tpanyagok() = default;

QString Tpanyagok::titleFor(const QString& order) {
    const QString o = order.trimmed().toLower();
    if (o == QLatin1String("nev")) return QStringLiteral("Alapanyagok listája NÉV szerint rendezve");
    if (o.startsWith(QLatin1String("helyseg")))
        return QStringLiteral("Alapanyagok listája leltári sorrendben");
    return QStringLiteral("Alapanyagok listája kódszám szerint rendezve");
}

bool Tpanyagok::beforePrint() {
    Table1->setIndexFieldNames(m_order);
    if (Table1->isActive())
        Table1->refresh();
    else
        Table1->open();
    Table1->first();
    return true;
}
