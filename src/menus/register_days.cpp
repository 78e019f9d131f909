#include "menus/register_days.h"

#include "data/schema.h"

#include "master/articles_error.h"
#include "master/serial_codes.h"
#include "menus/menu_save.h"
#include "menus/menu_sql.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace menus {

namespace {

using db::FieldType;

const QString kLines = QStringLiteral("etlaptet");
const QString kHeads = QStringLiteral("etlapok");

// The editor's own fields, in its order; the line columns not named here
// follow them.
struct WorkField {
    const char* name;
    FieldType type;
    int size;
};
const WorkField kEditorFields[] = {
    {"NEV", FieldType::String, 50},        {"SORSZAM", FieldType::String, 5},
    {"KESZLET", FieldType::Float, 0},      {"BESZAR", FieldType::Float, 0},
    {"EGYSEGAR", FieldType::Float, 0},     {"DATUM", FieldType::Date, 0},
    {"MEGYSEG", FieldType::String, 5},     {"ERTEK", FieldType::Float, 0},
    {"SZURO", FieldType::Boolean, 0},      {"RAKTARSZAM", FieldType::String, 5},
    {"IDOKOD", FieldType::String, 6},      {"ssz", FieldType::Integer, 0},
    {"nevugrato", FieldType::String, 1},   {"itjugrato", FieldType::String, 1},
    {"ZSIR", FieldType::Float, 0},         {"KOLESZTERI", FieldType::Float, 0},
    {"ENERGIA", FieldType::Float, 0},      {"FEHERJE", FieldType::Float, 0},
    {"SZENHIDRAT", FieldType::Float, 0},   {"RECEPTKOD", FieldType::String, 5},
    {"ETKNAPSZAK", FieldType::String, 10}, {"KOD", FieldType::String, 10},
    {"MUNKASZAM", FieldType::String, 11},  {"BIZSZAM", FieldType::String, 8},
};

// The stored line columns (without id), as the server declares them.
QStringList menuLineColumns(db::Connection& conn) {
    QStringList out;
    for (const db::ColumnInfo& c : conn.columns(kLines))
        if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) != 0) out << c.name;
    return out;
}

int columnOf(const QStringList& cols, const char* name) {
    for (int i = 0; i < int(cols.size()); ++i)
        if (cols[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString workPrefix(const QString& workNumber) {
    return workNumber.left(3);
}

} // namespace

bool ofWorkNumber(const QString& munkaszam, const QString& workNumber) {
    if (munkaszam.trimmed().isEmpty()) return false;
    return hu::sameKey(workPrefix(munkaszam), workPrefix(workNumber));
}

QString nextDayKey(db::Connection& conn) {
    // Keys of days never saved may remain on lines: they are passed over too.
    const auto rows = db::DbThread::instance().call([&] {
        return conn.select(QStringLiteral("SELECT KOD FROM etlapok WHERE KOD NOT LIKE '%.%' UNION "
                                          "SELECT DISTINCT KOD FROM etlaptet WHERE KOD NOT LIKE '%.%'"));
    });
    QStringList codes;
    for (size_t r = 0; r < rows->rowCount(); ++r)
        codes << rows->value(r, 0).toString();
    const auto next = articles::nextSerialCode(codes, 5);
    if (!next)
        throw articles::Refused(
            QStringLiteral("Elfogytak a napok sorszámai: a következő nem fér el 5 jegyen."));
    return *next;
}

double roundToColumn(const QString& table, const QString& column, double value) {
    static const QRegularExpression decimal(QStringLiteral("^DECIMAL\\(\\d+,(\\d+)\\)$"));
    for (const schema::ColumnDef& c : schema::declaredColumns(table)) {
        if (c.name.compare(column, Qt::CaseInsensitive) != 0) continue;
        const auto m = decimal.match(c.sqlType);
        if (!m.hasMatch()) return value;
        const double scale = std::pow(10.0, m.captured(1).toInt());
        return hu::roundHalfEven(value * scale) / scale;
    }
    return value;
}

void defineWorkTable(db::Connection& conn, db::MemTable& work) {
    QSet<QString> named;
    for (const WorkField& f : kEditorFields) {
        work.addField(QLatin1String(f.name), f.type, f.size);
        named.insert(QString::fromLatin1(f.name).toUpper());
    }
    for (const db::ColumnInfo& c : conn.columns(kLines)) {
        if (c.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 || named.contains(c.name.toUpper()))
            continue;
        work.addField(c.name, c.type, c.type == FieldType::String ? c.size : 0);
    }
}

StoredDay loadDayLines(db::Connection& conn, db::MemTable& work, const QString& dayKey,
                       const QString& workNumber) {
    StoredDay day;
    const QStringList cols = menuLineColumns(conn);
    QStringList quoted;
    for (const QString& c : cols)
        quoted << db::Connection::quoteIdent(c);
    QString sql =
        QStringLiteral("SELECT id, %1 FROM etlaptet WHERE KOD = ?").arg(quoted.join(QStringLiteral(", ")));
    QVariantList params{dayKey};
    if (!workNumber.isNull()) {
        sql += QStringLiteral(" AND LEFT(MUNKASZAM, 3) = ?");
        params << workPrefix(workNumber);
    }
    sql += QStringLiteral(" ORDER BY id");
    const auto rows = db::DbThread::instance().call([&] { return conn.select(sql, params); });

    if (!work.isActive()) work.open();
    work.emptyTable();
    std::vector<int> target;
    for (const QString& c : cols)
        target.push_back(work.fieldIndex(c));
    const int kodCol = columnOf(cols, "KOD");
    const int msCol = columnOf(cols, "MUNKASZAM");
    const int ssz = work.fieldIndex(QStringLiteral("ssz"));
    int n = 0;
    work.disableControls();
    for (size_t r = 0; r < rows->rowCount(); ++r) {
        // The server's comparison folds accents; the key must match whole.
        if (kodCol >= 0 && !hu::sameKey(rows->value(r, 1 + kodCol).toString(), dayKey)) continue;
        if (!workNumber.isNull() && msCol >= 0 &&
            !ofWorkNumber(rows->value(r, 1 + msCol).toString(), workNumber))
            continue;
        day.ids.push_back(rows->value(r, 0).toLongLong());
        work.append();
        for (int c = 0; c < int(cols.size()); ++c)
            if (target[size_t(c)] >= 0) work.setValue(target[size_t(c)], rows->value(r, 1 + c));
        work.setValue(ssz, ++n);
        work.post();
    }
    work.enableControls();
    work.first();
    return day;
}

void finishWorkRows(db::MemTable& work, const QString& dayKey, const QDate& date) {
    work.checkBrowseMode();
    const int keszlet = work.fieldIndex(QStringLiteral("KESZLET"));
    const int kod = work.fieldIndex(QStringLiteral("KOD"));
    const int datum = work.fieldIndex(QStringLiteral("DATUM"));
    work.disableControls();
    work.first();
    while (!work.eof()) {
        if (work.value(keszlet).toDouble() == 0) {
            work.deleteRecord();
            continue;
        }
        work.edit();
        work.setValue(kod, dayKey);
        work.setValue(datum, date.isValid() ? QVariant(date) : QVariant());
        work.post();
        work.next();
    }
    work.enableControls();
    work.first();
}

namespace {

// The work rows a rewrite writes, in row order.
std::vector<int> rowsToWrite(db::MemTable& work, const QString& workNumber) {
    const int ms = work.fieldIndex(QStringLiteral("MUNKASZAM"));
    std::vector<int> rows;
    for (int r = 0; r < work.recordCount(); ++r)
        if (workNumber.isNull() || ofWorkNumber(work.rowValue(r, ms).toString(), workNumber))
            rows.push_back(r);
    return rows;
}

} // namespace

int writableRows(db::MemTable& work, const QString& workNumber) {
    return int(rowsToWrite(work, workNumber).size());
}

void writeDayLines(db::Connection& conn, db::MemTable& work, const std::vector<qint64>& replaced,
                   const QString& workNumber) {
    work.checkBrowseMode();
    const QStringList cols = menuLineColumns(conn);
    std::vector<int> source;
    QStringList written;
    for (const QString& c : cols) {
        const int i = work.fieldIndex(c);
        if (i < 0) continue;
        source.push_back(i);
        written << db::Connection::quoteIdent(c);
    }
    const std::vector<int> rows = rowsToWrite(work, workNumber);

    const QString rowMarks = QLatin1Char('(') + placeholders(qsizetype(source.size())) + QLatin1Char(')');
    db::DbThread::instance().call([&] {
        db::TableLock lock(conn, {kLines});
        // The new lines first: a failure leaves the stored day as it was.
        constexpr size_t kSlice = 200;
        for (size_t from = 0; from < rows.size(); from += kSlice) {
            const size_t to = std::min(rows.size(), from + kSlice);
            QStringList marks;
            QVariantList params;
            for (size_t k = from; k < to; ++k) {
                marks << rowMarks;
                for (int f : source)
                    params << work.rowValue(rows[k], f);
            }
            conn.exec(QStringLiteral("INSERT INTO etlaptet (%1) VALUES %2")
                          .arg(written.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                      params);
        }
        for (size_t from = 0; from < replaced.size(); from += kSlice) {
            const size_t to = std::min(replaced.size(), from + kSlice);
            QVariantList ids;
            for (size_t k = from; k < to; ++k)
                ids << replaced[k];
            conn.exec(QStringLiteral("DELETE FROM etlaptet WHERE id IN (%1)").arg(placeholders(ids.size())),
                      ids);
        }
    });
}

QString copyRefusal(db::Connection& conn, const QDate& target) {
    if (!target.isValid() || target == hu::zeroDate())
        return QStringLiteral("Nincs megadva a nap dátuma: a másolás nem készült el.");
    const QString key = hu::dayKey(target);
    const auto found = db::DbThread::instance().call([&] {
        return conn.select(QStringLiteral("SELECT KOD FROM etlapok WHERE KOD = ? UNION ALL "
                                          "SELECT KOD FROM etlaptet WHERE KOD = ?"),
                           {key, key});
    });
    for (size_t r = 0; r < found->rowCount(); ++r)
        if (hu::sameKey(found->value(r, 0).toString(), key))
            return QStringLiteral("A(z) %1 napra már van étlap: a másolás nem készült el.").arg(key);
    return QString();
}

void prepareCopyRows(db::MemTable& work, const QString& dayKey, const QDate& date) {
    finishWorkRows(work, dayKey, date);
    const int bizszam = work.fieldIndex(QStringLiteral("BIZSZAM"));
    work.disableControls();
    for (work.first(); !work.eof(); work.next()) {
        work.edit();
        work.setValue(bizszam, QString());
        work.post();
    }
    work.enableControls();
    work.first();
}

void renumberDays(db::Connection& conn) {
    db::DbThread::instance().call([&] {
        const auto heads = conn.select(QStringLiteral("SELECT id, KOD FROM etlapok"));
        std::vector<std::pair<QString, qint64>> order;
        order.reserve(heads->rowCount());
        for (size_t r = 0; r < heads->rowCount(); ++r)
            order.emplace_back(hu::foldCase(heads->value(r, 1).toString()), heads->value(r, 0).toLongLong());
        // The register's key order; heads of the same key in stored order.
        std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
        db::TableLock lock(conn, {kHeads});
        conn.exec(
            QStringLiteral("CREATE TEMPORARY TABLE IF NOT EXISTS tmp_sorszam (id INT PRIMARY KEY, n INT)"));
        conn.exec(QStringLiteral("DELETE FROM tmp_sorszam"));
        constexpr size_t kSlice = 500;
        for (size_t from = 0; from < order.size(); from += kSlice) {
            QStringList marks;
            QVariantList params;
            for (size_t k = from; k < std::min(order.size(), from + kSlice); ++k) {
                marks << QStringLiteral("(?, ?)");
                params << order[k].second << qint64(k + 1);
            }
            conn.exec(
                QStringLiteral("INSERT INTO tmp_sorszam VALUES %1").arg(marks.join(QStringLiteral(", "))),
                params);
        }
        conn.exec(QStringLiteral("UPDATE etlapok JOIN tmp_sorszam ON tmp_sorszam.id = etlapok.id "
                                 "SET etlapok.ETKNAPSZAK = LPAD(tmp_sorszam.n, 10, '0')"));
        conn.exec(QStringLiteral("DROP TEMPORARY TABLE tmp_sorszam"));
    });
}

QString RefreshResult::message() const {
    QString text = QStringLiteral("A számitás befejeződött.");
    if (!missing.isEmpty())
        text += QStringLiteral(
                    "\nEzeknek a soroknak a receptje nincs a receptek között, változatlanok maradtak:\n") +
                missing.join(QLatin1Char('\n'));
    return text;
}

RefreshResult refreshDays(db::Connection& conn, const QString& fromKey, bool onlyThisDay) {
    RefreshResult result;
    const QString range = onlyThisDay ? QStringLiteral("KOD = ?") : QStringLiteral("KOD >= ?");
    // The first recipe head of a code in stored order gives the values.
    const QString recipes = QStringLiteral(
        "(SELECT r.* FROM receptfej r JOIN (SELECT KOD, MIN(id) AS id FROM receptfej GROUP BY KOD) f "
        "ON f.id = r.id)");
    // Set-based statements, each whole on its own: lines first, then the day totals from them.
    db::DbThread::instance().call([&] {
        const auto missing = conn.select(
            QStringLiteral(
                "SELECT l.KOD, l.RECEPTKOD, l.NEV FROM etlaptet l WHERE l.%1 AND l.RECEPTKOD <> '' "
                "AND NOT EXISTS (SELECT 1 FROM receptfej r WHERE r.KOD = l.RECEPTKOD) ORDER BY l.KOD, l.id")
                .arg(range),
            {fromKey});
        for (size_t r = 0; r < missing->rowCount(); ++r)
            result.missing << QStringLiteral("%1  %2  %3")
                                  .arg(missing->value(r, 0).toString().trimmed(),
                                       missing->value(r, 1).toString().trimmed(),
                                       missing->value(r, 2).toString().trimmed());
        conn.exec(QStringLiteral(
                      "UPDATE etlaptet l JOIN %1 r ON r.KOD = l.RECEPTKOD "
                      "SET l.ENERGIA = r.ENERGIA, l.ZSIR = r.ZSIR, l.KOLESZTERI = r.KOLESZTERI, "
                      "l.SZENHIDRAT = r.SZENHIDRAT, l.FEHERJE = r.FEHERJE, l.CUKOR = r.CUKOR, l.SO = r.SO, "
                      "l.TELE_ZSIR = r.TELE_ZSIR, l.TRAN_ZSIR = r.TRAN_ZSIR, l.T1 = r.T3, l.T2 = r.T2, "
                      "l.EGYSEGAR = r.EGYSEGAR, l.ALER1 = r.ALER1, l.ALER2 = r.ALER2, l.ALER3 = r.ALER3, "
                      "l.ALER4 = r.ALER4, l.ALER5 = r.ALER5, l.ALER6 = r.ALER6, l.ALER7 = r.ALER7, "
                      "l.ALER8 = r.ALER8, l.ALER9 = r.ALER9 WHERE l.%2")
                      .arg(recipes, range),
                  {fromKey});
        result.lines = int(conn.affectedRows());
        conn.exec(
            QStringLiteral(
                "UPDATE etlapok h LEFT JOIN (SELECT KOD, SUM(ENERGIA) e, SUM(ZSIR) z, SUM(KOLESZTERI) k, "
                "SUM(SZENHIDRAT) sz, SUM(FEHERJE) f, SUM(CUKOR) c, SUM(SO) so, SUM(TELE_ZSIR) tz, "
                "SUM(TRAN_ZSIR) trz, SUM(T1) t1, SUM(T2) t2, SUM(EGYSEGAR * KESZLET) v FROM etlaptet "
                "WHERE %1 GROUP BY KOD) s ON s.KOD = h.KOD "
                "SET h.ENERGIA = COALESCE(s.e, 0), h.ZSIR = COALESCE(s.z, 0), "
                "h.KOLESZTERI = COALESCE(s.k, 0), h.SZENHIDRAT = COALESCE(s.sz, 0), "
                "h.FEHERJE = COALESCE(s.f, 0), h.CUKOR = COALESCE(s.c, 0), h.SO = COALESCE(s.so, 0), "
                "h.TELE_ZSIR = COALESCE(s.tz, 0), h.TRAN_ZSIR = COALESCE(s.trz, 0), "
                "h.T1 = COALESCE(s.t1, 0), h.T2 = COALESCE(s.t2, 0), h.egysegar = COALESCE(s.v, 0) "
                "WHERE h.%1")
                .arg(range),
            {fromKey, fromKey});
        result.days =
            int(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM etlapok WHERE %1").arg(range), {fromKey})
                    .toInt());
    });
    return result;
}

} // namespace menus
