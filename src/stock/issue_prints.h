#pragma once
// The prints of the issue documents: the document itself
// (Tfmunkaszamra_kianyom), the norm settlement of a work number over a
// period (Tfpfelhasznalasoknyom) and the day's summed issue note
// (Tfmunkaszamra_kianyom_ossz), portrait A4.
#include "common/listframe.h"
#include "stock/document_prints.h"

#include <QDate>
#include <QHash>

#include <memory>

namespace db {
class MemTable;
}

namespace stock {

// "Allergének: " and the short name of each of the codes followed by ",";
// a code counts once (whole code), empty codes are passed over, a code the
// allergen table does not know prints "ism.".
QString allergenLine(db::Connection& conn, const QStringList& codes);

class Tfmunkaszamra_kianyom : public DocumentPrint {
  public:
    std::unique_ptr<report::Report> make(db::DataSet& head, db::DataSet& lines) override;
};

class Tfmunkaszamra_kianyom_ossz : public DocumentPrint {
  public:
    std::unique_ptr<report::Report> make(db::DataSet& head, db::DataSet& lines) override;
};

// "Normaelszámolások": the issue documents of a work number dated from..to
// (both included), grouped by day. A document counts when its AVKOD is the
// work number's code or its first three characters (documents made from
// menus hold those). A day is allowed its headcount (munkaszam_letszam of
// the work number and day; else the largest portions of the day's
// documents) times the norm of its first document; against it stand the
// day's document values. The totals are sums of the numbers.
class Tfpfelhasznalasoknyom : public ListFrame {
  public:
    Tfpfelhasznalasoknyom(const QString& workNumber, const QDate& from, const QDate& to,
                          const QString& fromText, const QString& toText);
    ~Tfpfelhasznalasoknyom() override;

    struct Day {
        int number = 0;       // the day's place in the list
        double norm = 0;      // NORMA of its first document
        double headcount = 0; // L
        double allowed = 0;   // L × norm
        double actual = 0;    // Σ SZAMLFT
    };
    const QHash<QDate, Day>& days() const { return m_days; }
    double totalHeadcount() const { return m_headcount; }
    double totalAllowed() const { return m_allowed; }
    double totalActual() const { return m_actual; }

  private:
    void gatherDays(const QString& workNumber, const QDate& from, const QDate& to);

    std::unique_ptr<db::MemTable> m_rows;
    QHash<QDate, Day> m_days;
    QDate m_current;
    double m_headcount = 0, m_allowed = 0, m_actual = 0;
};

} // namespace stock
