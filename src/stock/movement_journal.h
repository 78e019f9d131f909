#pragma once
// The movement journal: the stock movements of articles in time order
// (opening stock, receipts, corrections, issues, and a month's closing
// stock) and their replay at the moving average price. The stock card, the
// month's price check and the repricing of the article master read their
// movements here, so that they order and price them alike.
//
// Order within an article: the time key, then opening rows, receipts,
// corrections, issues, closing rows, then document number and row id. The
// time key is the full date (yyyymmdd) and a kind digit: 0 for receipts and
// corrections, 1 for issues, so a day's receipts and corrections count
// before its issues; opening rows come before every dated row
// ("000000000"), closing rows after them ("999999999").
//
// Replay, per article, with quantity q, value v and price p starting at 0:
// opening, receipt and correction rows add their signed quantity at their
// own price, then p := v / q (0 when q is 0); an issue leaves at p and
// keeps it; a closing row changes nothing. Quantities and values are kept
// to six decimals, as the postings keep them.
//
// Sources are read by indexed queries: one article's rows by article code,
// a period's rows by date range, closing stock by month.
#include "common/code_key.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <vector>

namespace stock {

// In their order within one time key.
enum class MoveSource { Opening = 0, Receipt = 1, Correction = 2, Issue = 3, Closing = 4 };

// The whole key of an article code (codes::codeKey).
inline QString articleKey(const QString& code) {
    return codes::codeKey(code);
}

// The journal's source tags: "nyito", "kbtet", "helytet", "mktet", "zaro".
QString sourceTag(MoveSource source);
// Nine characters: yyyymmdd and the kind digit; "000000000" for opening
// and "999999999" for closing rows. An empty date counts as day 0 (1899.12.30).
QString timeKey(MoveSource source, const QDate& datum);

struct Movement {
    int article = 0; // index of the article (MovementJournal::code)
    MoveSource source = MoveSource::Receipt;
    QDate datum;          // empty on a month's opening and closing rows
    QString kod;          // document number; "99-00000" opening, "99-99999" closing
    QString avkod;        // supplier, work number, movement kind, or the store of a stock row
    double keszlet = 0;   // quantity as stored on the source row
    double sign = 1;      // +1 raises the stock, -1 lowers it (corrections by their kind)
    double price = 0;     // own price: opening, receipt and correction; the issue line's stored price
    bool noPrice = false; // the row's stored price is NULL
    qint64 id = 0;        // id of the source row
    // Set by the replay:
    double egysegar = 0; // running average price after the row
    double gkeszlet = 0; // running quantity after the row
    double gertek = 0;   // running value after the row

    // The journal's quantity: signed on correction rows, as stored on the others.
    double journalQuantity() const { return source == MoveSource::Correction ? sign * keszlet : keszlet; }
    bool raises() const { return source == MoveSource::Issue ? false : sign > 0; }
};

// A period of document lines: from the first day on, up to (not including)
// `until`; an empty `until` leaves the period open.
struct DocumentPeriod {
    QDate from;
    QDate until;
};

class MovementJournal {
  public:
    // Articles are told apart by their whole code (case and trailing blanks
    // ignored); the first spelling met names the article.
    int articleOf(const QString& code);
    int findArticle(const QString& code) const; // -1 when not in the journal
    const QString& code(int article) const { return m_codes[size_t(article)]; }
    int articleCount() const { return int(m_codes.size()); }

    void add(Movement m);
    std::vector<Movement>& rows() { return m_rows; }
    const std::vector<Movement>& rows() const { return m_rows; }

    // --- gathering
    // One article's movements: its opening stock rows (lastrk, every store,
    // dated `openingDate`), receipt, issue and correction lines.
    void addArticle(db::Connection& conn, const QString& cikkszam, const QDate& openingDate);
    // The closing stock rows of a month (zkeszlet, EVHO = month) as opening
    // or closing rows; skipZero leaves out rows whose quantity is 0.
    void addStockRows(db::Connection& conn, const QString& month, MoveSource as, bool skipZero);
    // The receipt, issue and correction lines dated in the period.
    void addDocuments(db::Connection& conn, const DocumentPeriod& period,
                      const std::function<void(MoveSource)>& starting = {});

    // --- order and replay
    // Sorts into journal order; articles by their code.
    void sort();
    // Replays the sorted rows, setting their running values.
    void replay();
    // After sort: [first, last) rows of each article, in code order.
    void forEachArticle(const std::function<void(int article, size_t first, size_t last)>& f) const;

  private:
    std::vector<Movement> m_rows;
    std::vector<QString> m_codes;
    QHash<QString, int> m_byKey;         // folded code -> article
    QHash<QByteArray, int> m_bySpelling; // stored bytes -> article (saves folding)
    bool m_sorted = false;
    int articleOfRaw(const char* data, quint32 len);
};

// ---- writing by row id

// Rows of numbers keyed by row id, written into a table through a
// temporary table and one UPDATE … JOIN.
class IdValues {
  public:
    explicit IdValues(QStringList columns) : m_columns(std::move(columns)) {}
    void add(qint64 id, std::initializer_list<double> values);
    bool isEmpty() const { return m_rows.isEmpty(); }
    int size() const { return int(m_rows.size()); }
    const QList<qint64>& ids() const { return m_ids; }
    // Creates and fills the temporary table `temp` (id, the columns).
    void fill(db::Connection& conn, const QString& temp) const;
    // UPDATE table JOIN temp ON id SET table.column = temp.column, …
    static void update(db::Connection& conn, const QString& table, const QString& temp,
                       const QStringList& columns);

  private:
    QStringList m_columns;
    QStringList m_rows;
    QList<qint64> m_ids;
};

// A number as an SQL literal in its shortest exact form.
QString sqlNumber(double v);

} // namespace stock
