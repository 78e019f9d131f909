#include "menus/waste_once.h"

#include "common/shared_routines.h"
#include "master/recipe_calc.h"
#include "menus/menu_sql.h"
#include "stock/issue_rules.h"

namespace menus {

double wasteOnceFactor(double lineWaste, std::optional<double> monthRate) {
    if (!monthRate || lineWaste >= 100) return 1;
    return (100 - *monthRate) / (100 - lineWaste);
}

MonthWaste MonthWaste::load(db::Connection& conn, const QStringList& articleCodes, const QString& akthonap) {
    MonthWaste out;
    QVariantList params;
    for (const QString& c : articleCodes) {
        const QString key = recipes::codeKey(c);
        if (key.isEmpty() || out.m_rates.contains(key)) continue;
        out.m_rates.insert(key, Rate{});
        params << c;
    }
    if (params.isEmpty()) return out;
    const QString column = routines::szarkeresoColumn(akthonap);
    // When the dishes use a large part of the articles, reading them all is
    // cheaper than looking each one up. Both reads are answered by the index
    // alone (named, as the planner may take the code's own index). The count
    // only chooses the cheaper read: it is asked again now and then rather
    // than on every call.
    static QString countedIn;
    static qint64 all = 0;
    static unsigned asked = 0;
    if (countedIn != conn.database() || ++asked % 64 == 0) {
        all = conn.scalar(QStringLiteral("SELECT COUNT(*) FROM cikktorzs")).toLongLong();
        countedIn = conn.database();
    }
    const bool scan = params.size() * 3 >= all;
    const auto r =
        scan ? conn.select(
                   QStringLiteral("SELECT id, KOD, %1 FROM cikktorzs FORCE INDEX (kod_hulladek)").arg(column))
             : conn.select(db::Connection::statisticsOnly(
                               QStringLiteral("SELECT id, KOD, %1 FROM cikktorzs "
                                              "FORCE INDEX (kod_hulladek) WHERE KOD IN (%2)")
                                   .arg(column, placeholders(params.size()))),
                           params);
    QByteArray lastRaw;
    QString lastKey;
    for (size_t i = 0; i < r->rowCount(); ++i) {
        // The code first: the other values only of the articles asked for.
        const char* text = r->raw(i, 1);
        const QByteArray raw = text ? QByteArray::fromRawData(text, int(r->length(i, 1))) : QByteArray();
        if (lastKey.isNull() || raw != lastRaw) {
            lastRaw = QByteArray(raw.constData(), raw.size());
            lastKey = recipes::codeKey(QString::fromUtf8(lastRaw));
        }
        auto it = out.m_rates.find(lastKey);
        if (it == out.m_rates.end()) continue;
        const qint64 id = r->value(i, 0).toLongLong();
        if (it->id != 0 && it->id < id) continue;
        const QVariant month = r->value(i, 2);
        *it = {id, r->value(i, 1).toString(),
               month.isNull() ? std::nullopt : std::optional<double>(month.toDouble())};
    }
    return out;
}

std::optional<double> MonthWaste::rate(const QString& articleCode) const {
    const auto it = m_rates.constFind(recipes::codeKey(articleCode));
    return it == m_rates.constEnd() ? std::nullopt : it->rate;
}

QString MonthWaste::invalidRate() const {
    for (const Rate& r : m_rates)
        if (r.rate && !stock::issue::validWaste(*r.rate)) return stock::issue::wasteMessage(r.kod, *r.rate);
    return QString();
}

} // namespace menus
