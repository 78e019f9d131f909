/*
 * Turns the recipients' orders of a day into stored tickets and back. `mai_nap` links the steps:
 * setWorkingDate and clearOrders write it, and generate looks up menus by it and begins the ticket
 * keys with it. Generation checks for refusals, reads menus and recipes, builds the new rows in
 * memory, finds earlier tickets by key, and then changes both ticket tables under one lock. reload
 * goes the other way and refills the orders from the heads of a date. The operations that write
 * tickets or orders report a failure as a message in their result.
 */
#include "lists/deliveries/tickets.h"

#include "lists/deliveries/delivery_places.h"
#include "lists/deliveries/row_writer.h"
#include "platform/base/huformat.h"
#include "platform/db/dbthread.h"
#include "platform/db/tablelock.h"

#include <QHash>
#include <QSet>

#include <map>

namespace deliveries::tickets {

namespace {

// Runs parallel to kMeals and to the titles in mealTitle: mealIndex gives one index for the three
// lists, so they have to be reordered together. The same order fills the last five head columns in
// makeTickets and the SET list in reload.
const char* const kPortionFields[] = {"reggeli", "tizorai", "ebed", "uzsonna", "vacsora"};

// The field name is raised to upper case before the lookup, so a caller may write it as the SQL
// does: "mai_nap" reads MAI_NAP.
QString text(const Row& r, const char* f) {
    return r.value(QLatin1String(f).toString().toUpper()).toString();
}

// Knows the capital letters alone: 'E' gives 2, 'e' gives -1. mealsAsked and mealOf raise the case
// beforehand.
int mealIndex(QChar meal) {
    for (size_t i = 0; i < kMeals.size(); ++i)
        if (meal == QLatin1Char(kMeals[i])) return int(i);
    return -1;
}

// Runs on the database thread; an exception becomes a failed result.
template <class F> Result run(const QString& failure, F&& body) {
    Result res;
    try {
        // The body works on locals by reference, which holds because call returns after the body
        // has finished. The body may fill counts in `res`; `ok` is set here, after it has come
        // through without an exception.
        db::DbThread::instance().call([&] { body(res); });
    } catch (const std::exception& e) {
        res.ok = false;
        res.message = failure + QLatin1Char('\n') + QString::fromUtf8(e.what());
        return res;
    }
    res.ok = true;
    return res;
}

} // namespace

QString portionField(QChar meal) {
    const int i = mealIndex(meal);
    return i < 0 ? QString() : QLatin1String(kPortionFields[i]);
}

QString mealTitle(QChar meal) {
    static const char* const titles[] = {"Étkezés: Reggelli", "Étkezés: Tízórai", "Étkezés: Ebéd",
                                         "Étkezés: Uzsonna", "Étkezés: Vacsora"};
    const int i = mealIndex(meal);
    return i < 0 ? QString() : QString::fromUtf8(titles[i]);
}

QChar mealOf(const QString& arg) {
    // An empty argument gives the null character. It is no meal letter, so portionField and
    // mealTitle answer it with empty text.
    return arg.isEmpty() ? QChar() : arg.at(0).toUpper();
}

QString ticketKey(const QString& maiNap, QChar meal, const QString& etkezokod) {
    return maiNap + QLatin1Char('-') + meal + QLatin1Char('-') + etkezokod;
}

QString dayText(const QDate& d) {
    // Ten characters are exactly yyyy.MM.dd. The menus are looked up by the first ten characters
    // of `mai_nap`, so nothing longer is stored there.
    return hu::shortDate(d).left(10);
}

QDate dayOf(const QString& text) {
    const QString t = text.trimmed();
    // Text after the tenth character is ignored, while a short form such as "2024.3.4" (eight
    // characters) gives an invalid date.
    if (t.size() < 10) return {};
    return QDate::fromString(t.left(10), QStringLiteral("yyyy.MM.dd"));
}

QDate loadWorkingDate(db::Connection& conn, const QDate& today) {
    return db::DbThread::instance().call([&] {
        const std::vector<Row> rows =
            rowsOf(conn, QStringLiteral("SELECT id, BDENEV FROM system ORDER BY id LIMIT 1"));
        // With no row in `system` there is nothing to update, so today is returned without being
        // stored.
        if (rows.empty()) return today;
        const QDate stored = dayOf(text(rows.front(), "BDENEV"));
        if (stored.isValid()) return stored;
        conn.exec(QStringLiteral("UPDATE system SET BDENEV = ? WHERE id = ?"),
                  {hu::shortDate(today), rows.front().value(QStringLiteral("ID"))});
        return today;
    });
}

Result setWorkingDate(db::Connection& conn, const QDate& day) {
    if (!day.isValid()) return {false, QStringLiteral("A megadott nap nem érvényes dátum."), 0, {}};
    return run(QStringLiteral("A dátum beírása nem sikerült."), [&](Result&) {
        // One lock spans both updates, so that the working date and the recipients' day change
        // together for other users of the tables.
        db::TableLock lock(conn, {QStringLiteral("system"), QStringLiteral("kiszallitasok3")});
        conn.exec(QStringLiteral("UPDATE system SET BDENEV = ? ORDER BY id LIMIT 1"), {hu::shortDate(day)});
        conn.exec(QStringLiteral("UPDATE kiszallitasok3 SET mai_nap = ?"), {dayText(day)});
    });
}

// Leaves `system.BDENEV` alone, unlike setWorkingDate, which in turn leaves the portions alone.
Result clearOrders(db::Connection& conn, const QDate& day) {
    if (!day.isValid()) return {false, QStringLiteral("A megadott nap nem érvényes dátum."), 0, {}};
    Result r = run(QStringLiteral("Az alaphelyzetbe állítás nem sikerült."), [&](Result&) {
        db::TableLock lock(conn, {QStringLiteral("kiszallitasok3")});
        conn.exec(QStringLiteral("UPDATE kiszallitasok3 SET reggeli = 0, tizorai = 0, ebed = 0, uzsonna = 0, "
                                 "vacsora = 0, mai_nap = ?"),
                  {dayText(day)});
    });
    if (r.ok) r.message = QStringLiteral("Alaphelyzetbe állitás befejeződött.");
    return r;
}

QString proposedPlaceCode(db::Connection& conn) {
    return nextPlaceNumber(conn, QStringLiteral("kiszallitasok3"));
}

QString proposedPersonCode(const QString& placeCode) {
    // A five-digit place code gives eleven characters, "00012" becoming "00012-99999", which is
    // just the longest code eaterCodeProblem accepts.
    return placeCode.trimmed() + QStringLiteral("-99999");
}

QString eaterCodeProblem(db::Connection& conn, const QString& etkezokod, qint64 selfId) {
    const QString k = etkezokod.trimmed();
    if (k.isEmpty()) return QStringLiteral("Az étkező sorszáma nem lehet üres.");
    // makeTickets cuts the eater code to 11 characters in the stored head, and reload finds the
    // recipient again by that stored code. A longer code would not match its own recipient.
    if (k.size() > 11) return QStringLiteral("Az étkező sorszáma legfeljebb 11 karakter lehet.");
    const qint64 other = db::DbThread::instance().call([&] {
        // The edited row is left out of the count so that it may keep its code. With selfId 0 the
        // condition excludes no row that has a nonzero id.
        return conn
            .scalar(QStringLiteral("SELECT COUNT(*) FROM kiszallitasok3 WHERE etkezokod = ? AND id <> ?"),
                    {k, selfId})
            .toLongLong();
    });
    if (other > 0) return QStringLiteral("A(z) %1 étkező sorszám már létezik, adjon meg másikat.").arg(k);
    return QString();
}

QString portionProblem(const QString& t) {
    const QString s = t.trimmed();
    if (s.isEmpty()) return QString();
    bool ok = false;
    const qlonglong n = s.toLongLong(&ok);
    // Text that is no number and a number too long for 64 bits both clear `ok`. The upper limit is
    // inclusive: 4294967295 passes and 4294967296 is refused.
    if (!ok || n < 0 || n > 4294967295LL)
        return QStringLiteral("Az adagszám („%1”) csak nem negatív egész szám lehet.").arg(s);
    return QString();
}

namespace {

// The meal letters asked for: the known ones, once each, in the order given.
QString mealsAsked(const QString& mealArg) {
    // Case is ignored: "eRxe" gives "ER", since x is unknown and the second e is already there.
    QString meals;
    for (const QChar c : mealArg)
        if (mealIndex(c.toUpper()) >= 0 && !meals.contains(c.toUpper())) meals += c.toUpper();
    return meals;
}

// Why no ticket can be made (recipients sharing an eater number, an order on
// a day that is no date); empty when nothing stands in the way.
QString refusalOf(const std::vector<Row>& recipients, const QString& meals) {
    QStringList badDates, duplicates;
    QHash<QString, int> seen;
    for (const Row& r : recipients) {
        // The code is compared in its codeKey form, the same form in which earlier tickets are
        // matched. Two recipients with one code and one day would get the same ticket key and
        // could not be told apart afterwards.
        const QString eater = codes::codeKey(text(r, "etkezokod"));
        // The test for exactly 2 lists a shared code once, however many recipients hold it.
        if (++seen[eater] == 2) duplicates << text(r, "etkezokod").trimmed();
        bool orders = false;
        // A bad day matters only if one of the requested meals has portions. A recipient without
        // such an order may have an empty or malformed `mai_nap`.
        for (const QChar m : meals)
            orders = orders || r.value(portionField(m).toUpper()).toLongLong() > 0;
        if (orders && !dayOf(text(r, "mai_nap")).isValid())
            badDates << QStringLiteral("%1 %2: „%3”")
                            .arg(text(r, "etkezokod").trimmed(), text(r, "NEV").trimmed(),
                                 text(r, "mai_nap"));
    }
    // Duplicates are reported before dates, so a list with both problems names the dates on the
    // next attempt.
    if (!duplicates.isEmpty())
        return QStringLiteral("Több címzettnek azonos az étkező sorszáma, a jegyek nem "
                              "készültek el:\n") +
               duplicates.join(QLatin1Char('\n'));
    if (!badDates.isEmpty())
        return QStringLiteral("Az étkezés napja nem érvényes dátum, a jegyek nem készültek "
                              "el:\n") +
               badDates.join(QLatin1Char('\n'));
    return QString();
}

// The menu lines of the recipients' days, and their recipes.
struct DayMenus {
    struct Dish {
        QString code, name;
    };
    QSet<QString> days; // the recipients' day texts
    // Day text + work number (whole key) + meal letter -> dishes in index order.
    QHash<QString, std::vector<Dish>> dishes;
    QHash<QString, Recipe> recipes;

    // The work number goes in through codeKey, so the menu side and the recipient side build equal
    // keys. The day is taken as it stands and must already be cut to ten characters.
    static QString key(const QString& day, const QString& wn, QChar meal) {
        return day + QLatin1Char('|') + codes::codeKey(wn) + QLatin1Char('|') + meal;
    }
};

DayMenus readDayMenus(db::Connection& conn, const std::vector<Row>& recipients) {
    DayMenus menus;
    // Collected in a set, so a day shared by many recipients costs one menu query.
    for (const Row& r : recipients)
        menus.days.insert(text(r, "mai_nap").left(10));
    QSet<QString> codes;
    for (const QString& d : menus.days) {
        // Skipping is harmless to the tickets: refusalOf has already stopped the run if a
        // recipient with such a day ordered one of the requested meals.
        if (!dayOf(d).isValid()) continue;
        for (const Row& l :
             rowsOf(conn,
                    QStringLiteral("SELECT MUNKASZAM, ETKNAPSZAK, RECEPTKOD, NEV FROM etlaptet "
                                   "WHERE KOD = ? ORDER BY KOD, MUNKASZAM, id"),
                    {d})) {
            const QString napszak = text(l, "ETKNAPSZAK");
            if (napszak.size() < 3) continue;
            const QString code = text(l, "RECEPTKOD").trimmed();
            // The third character of ETKNAPSZAK is the meal letter, hence the length check above.
            // Dishes of meals that were not requested are gathered too and simply not looked up.
            menus.dishes[DayMenus::key(d, text(l, "MUNKASZAM"), napszak.at(2).toUpper())].push_back(
                {code, text(l, "NEV")});
            codes.insert(codes::codeKey(code));
        }
    }
    // The codes were collected in a set first, so the recipes are fetched in one call and a dish
    // served at several places is asked for once.
    menus.recipes = recipesByCodes(conn, QStringList(codes.begin(), codes.end()));
    return menus;
}

// The tickets to write: a head for each recipient's meal with portions, a
// line for each dish of its menu; the keys of every recipient's meals, with
// portions or not, whose earlier tickets go.
struct NewTickets {
    RowBatch heads, lines;
    QStringList keys;
};

NewTickets makeTickets(const std::vector<Row>& recipients, const QString& meals, const DayMenus& menus,
                       QStringList& missingRecipes) {
    // Values are matched to columns by position. Both lists here must keep the order in which the
    // rows are filled below: 19 values for a head, 15 for a line.
    const QStringList headCols{
        QStringLiteral("kod"),        QStringLiteral("avkod"),      QStringLiteral("datum"),
        QStringLiteral("avnev"),      QStringLiteral("avnev1"),     QStringLiteral("elkeszites"),
        QStringLiteral("kiszallita"), QStringLiteral("fogyaszth"),  QStringLiteral("munkaszam"),
        QStringLiteral("etk_tip"),    QStringLiteral("etkezokod"),  QStringLiteral("etkezonev"),
        QStringLiteral("osszadag"),   QStringLiteral("specetknev"), QStringLiteral("reggeli"),
        QStringLiteral("tizorai"),    QStringLiteral("ebed"),       QStringLiteral("uzsonna"),
        QStringLiteral("vacsora")};
    const QStringList lineCols{
        QStringLiteral("kod"),       QStringLiteral("nev"),        QStringLiteral("avkod"),
        QStringLiteral("keszlet"),   QStringLiteral("datum"),      QStringLiteral("megyseg"),
        QStringLiteral("cikkszam"),  QStringLiteral("adagszam"),   QStringLiteral("egyadag"),
        QStringLiteral("egyadagme"), QStringLiteral("hofok"),      QStringLiteral("munkaszam"),
        QStringLiteral("msznev"),    QStringLiteral("kisz_valto"), QStringLiteral("etk_tip")};
    NewTickets out{{QStringLiteral("mszkifej_kiszal3"), headCols, {}},
                   {QStringLiteral("mktet_kiszal3"), lineCols, {}},
                   {}};
    // A null of type double. It marks a quantity as unknown, which a 0 would not.
    const QVariant none(QMetaType(QMetaType::Double));
    for (const Row& r : recipients) {
        const QString maiNap = text(r, "mai_nap");
        const QString day = maiNap.left(10);
        const QDate date = dayOf(maiNap);
        const QString eater = text(r, "etkezokod");
        const QString wn = text(r, "mszkod_uj");
        for (const QChar m : meals) {
            // A ten-character day, three characters for "-E-" and a code of up to eleven make 24,
            // so such a key fits within the cut.
            const QString key = ticketKey(maiNap, m, eater).left(25);
            // Recorded before the portion check on purpose. If lunch went from 40 portions to 0,
            // the key still leads to the old ticket, which is removed while no new one is written.
            out.keys << key;
            const qint64 madag = r.value(portionField(m).toUpper()).toLongLong();
            if (madag <= 0 || !date.isValid()) continue;
            QVariantList h{key,
                           text(r, "KOD").left(11),
                           date,
                           text(r, "NEV").left(80),
                           text(r, "INFORMACIO").trimmed().left(80),
                           maiNap.left(20),
                           maiNap.left(40),
                           QStringLiteral("3 h "),
                           (wn + QLatin1Char(' ') + text(r, "msznev_uj").trimmed()).left(3),
                           QString(m),
                           eater.left(11),
                           text(r, "etkezonev").left(45),
                           madag,
                           text(r, "specetknev").left(20)};
            // A head carries the portions of all five meals, not just its own, whose count is in
            // `osszadag`. This lets reload restore a recipient's whole order from a single ticket.
            for (const char* f : kPortionFields)
                h << r.value(QLatin1String(f).toString().toUpper()).toLongLong();
            out.heads.rows.push_back(h);
            const auto found = menus.dishes.constFind(DayMenus::key(day, wn, m));
            // A meal without menu lines still keeps its head; the ticket then has no dishes.
            if (found == menus.dishes.constEnd()) continue;
            for (const DayMenus::Dish& l : *found) {
                const QString& code = l.code;
                const QString& dish = l.name;
                const auto rec = menus.recipes.constFind(codes::codeKey(code));
                QVariantList line{key, dish.left(50), eater.left(11)};
                // An unknown recipe does not stop the run. Its line is written with the portions
                // but without quantities and units, and the dish is listed for the final message.
                if (rec == menus.recipes.constEnd()) {
                    missingRecipes << QStringLiteral("%1 %2 (%3)").arg(code, dish.trimmed(), key);
                    line << none << date << QString() << code.left(5) << double(madag) << none << QString()
                         << QString() << wn.left(3) << text(r, "msznev_uj").left(40) << none << QString(m);
                } else {
                    // The delivered amount needs a delivery unit. With factor 0.001, 40 portions
                    // and 250 per portion it is 0.001 * 40 * 250 = 10; without a unit it stays
                    // null and the per-portion amount is still stored.
                    const bool delivered = !rec->kiszMegys.trimmed().isEmpty();
                    line << (delivered ? QVariant(rec->kiszValto * double(madag) * rec->me1adag) : none)
                         << date << rec->kiszMegys.left(5) << code.left(5) << double(madag) << rec->me1adag
                         << rec->megyseg.left(5) << QString() << wn.left(3) << text(r, "msznev_uj").left(40)
                         << rec->kiszValto << QString(m);
                }
                out.lines.rows.push_back(line);
            }
        }
    }
    return out;
}

// The ids of the earlier tickets of the same keys, heads and lines.
struct OldTickets {
    std::vector<qint64> heads, lines;
};

// The keys of a day are read once and matched here, by whole key.
OldTickets earlierTickets(db::Connection& conn, const QSet<QString>& days, const QStringList& keys) {
    QSet<QString> keySet;
    for (const QString& k : keys)
        keySet.insert(codes::codeKey(k));
    OldTickets old;
    // Each key begins with its recipient's day text, so a prefix search per day reaches the
    // tickets in question in both tables.
    for (const QString& d : days)
        for (const auto& [table, out] :
             {std::pair<QString, std::vector<qint64>*>{QStringLiteral("mszkifej_kiszal3"), &old.heads},
              {QStringLiteral("mktet_kiszal3"), &old.lines}}) {
            // Escaping keeps a % or _ in a malformed day text from acting as a wildcard; the %
            // added behind it is the intended one.
            const db::ResultPtr found =
                conn.select(QStringLiteral("SELECT id, kod FROM %1 WHERE kod LIKE ?").arg(table),
                            {db::Connection::likeEscaped(d) + QLatin1Char('%')});
            // The prefix also finds tickets of other meals and of eaters no longer listed. They
            // are not in the key set and stay as they are.
            for (size_t i = 0; i < found->rowCount(); ++i)
                if (keySet.contains(codes::codeKey(found->value(i, 1).toString())))
                    out->push_back(found->value(i, 0).toLongLong());
        }
    return old;
}

} // namespace

Generation generate(db::Connection& conn, const QString& mealArg) {
    Generation gen;
    const QString meals = mealsAsked(mealArg);
    try {
        db::DbThread::instance().call([&] {
            const std::vector<Row> recipients =
                rowsOf(conn, QStringLiteral("SELECT * FROM kiszallitasok3 ORDER BY KOD, id"));
            // Refusals first: nothing is written when one applies.
            gen.message = refusalOf(recipients, meals);
            // Leaves the body with `ok` still false and the reason in `message`.
            if (!gen.message.isEmpty()) return;
            const DayMenus menus = readDayMenus(conn, recipients);
            const NewTickets tickets = makeTickets(recipients, meals, menus, gen.missingRecipes);
            const OldTickets old = earlierTickets(conn, menus.days, tickets.keys);
            // Taken after the reading and computing, so the tables are held just for the
            // replacement.
            db::TableLock lock(conn, {QStringLiteral("mszkifej_kiszal3"), QStringLiteral("mktet_kiszal3")});
            replaceRows(conn, {tickets.heads, tickets.lines},
                        {{QStringLiteral("mktet_kiszal3"), old.lines},
                         {QStringLiteral("mszkifej_kiszal3"), old.heads}});
            gen.ok = true;
            gen.heads = int(tickets.heads.rows.size());
            gen.lines = int(tickets.lines.rows.size());
            gen.removedHeads = int(old.heads.size());
        });
    } catch (const std::exception& e) {
        gen.ok = false;
        gen.message = QStringLiteral("A kiszállítási jegyek elkészítése nem sikerült, a korábbi jegyek "
                                     "változatlanok.\n%1")
                          .arg(QString::fromUtf8(e.what()));
        return gen;
    }
    // A refusal returns here, before its message would be overwritten by the success text.
    if (!gen.ok) return gen;
    gen.message = QStringLiteral("Elkészült: %1 jegy, %2 tétel.").arg(gen.heads).arg(gen.lines);
    if (!gen.missingRecipes.isEmpty())
        gen.message += QStringLiteral("\nNem található recept, a tétel mennyiség nélkül készült:\n") +
                       gen.missingRecipes.join(QLatin1Char('\n'));
    return gen;
}

Result reload(db::Connection& conn, const QDate& day) {
    if (!day.isValid()) return {false, QStringLiteral("A megadott nap nem érvényes dátum."), 0, {}};
    Result r = run(QStringLiteral("A nap betöltése nem sikerült."), [&](Result& res) {
        const std::vector<Row> heads =
            rowsOf(conn,
                   QStringLiteral("SELECT etkezokod, reggeli, tizorai, ebed, uzsonna, vacsora FROM "
                                  "mszkifej_kiszal3 WHERE datum = ? ORDER BY kod, id"),
                   {day});
        // The last ticket of an eater in key order decides.
        QHash<QString, Row> last;
        QStringList order;
        // Heads arrive in key order and a later insert replaces an earlier one. With tickets for E
        // and V of one eater, the V head supplies all five portions.
        for (const Row& h : heads) {
            const QString k = codes::codeKey(text(h, "etkezokod"));
            if (!last.contains(k)) order << k;
            last.insert(k, h);
        }
        db::TableLock lock(conn, {QStringLiteral("kiszallitasok3")});
        // Everyone is set to 0 first, so a recipient without a ticket on that day ends up with no
        // order. The stored portions are then written over the zeros.
        conn.exec(QStringLiteral("UPDATE kiszallitasok3 SET reggeli = 0, tizorai = 0, ebed = 0, uzsonna = 0, "
                                 "vacsora = 0, mai_nap = ?"),
                  {dayText(day)});
        for (const QString& k : order) {
            const Row& h = last[k];
            QVariantList params;
            for (const char* f : kPortionFields)
                params << h.value(QLatin1String(f).toString().toUpper()).toLongLong();
            params << text(h, "etkezokod").trimmed();
            conn.exec(
                QStringLiteral("UPDATE kiszallitasok3 SET reggeli = ?, tizorai = ?, ebed = ?, uzsonna = ?, "
                               "vacsora = ? WHERE etkezokod = ?"),
                params);
            // Counts eaters found among the tickets, not heads: three tickets of one eater add 1.
            ++res.lines;
        }
    });
    if (r.ok) r.message = QStringLiteral("A nap betöltése befejeződött.");
    return r;
}

} // namespace deliveries::tickets
