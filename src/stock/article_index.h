#pragma once
// The article master read once, for commands that compute a month or a
// sheet in memory: each article found by its whole code (case and trailing
// blanks ignored), the first row of a code (in id order) standing for it.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>

#include <vector>

namespace stock {

struct ArticleInfo {
    qint64 id = 0;
    QString kod, nev, afa, szamlaszam, megyseg, helyseg, polc, sorszama;
    double keszlet = 0, okeszlet = 0, egysegar = 0;
};

class ArticleIndex {
  public:
    // Every row of cikktorzs, unfiltered.
    static ArticleIndex read(db::Connection& conn);

    const ArticleInfo* find(const QString& code) const;
    // Every row, in id order (duplicates of a code included).
    const std::vector<ArticleInfo>& rows() const { return m_rows; }
    // True when the row is the one that stands for its code.
    bool isFirstOfCode(const ArticleInfo& a) const { return find(a.kod) == &a; }

  private:
    std::vector<ArticleInfo> m_rows;
    QHash<QString, int> m_byKey;
};

// Month texts "yyyy.mm": the first day (invalid when the text is no month),
// the text of a day's month, and the month before.
QDate monthFirstDay(const QString& month);
QString monthText(const QDate& day);
QString previousMonth(const QString& month);

} // namespace stock
