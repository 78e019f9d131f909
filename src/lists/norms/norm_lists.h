#pragma once
// Food-cost norm lists: per work number and meal over a period, the
// headcount fed and the money the norm allows against what was planned or
// spent. The figures are worked out in memory and left in the scratch
// columns REGGELI_FO ... VACSORA_FT of munkaszamok (all zeroed first), which
// the lists print.
#include "common/listframe.h"
#include "lists/norms/headcounts.h"

#include <QDate>

#include <array>
#include <memory>
#include <vector>

namespace db {
class Query;
}

namespace norms {

// The meals a menu line's meal text counts for: "Reg", "rai", "Eb", "zso",
// "acs", tested one after the other.
std::vector<int> mealsOfMenuText(const QString& etknapszak);
// The meals an issue document's BIZSZAM counts for: "egg", "rai", "éd",
// "zso", "acs".
std::vector<int> mealsOfIssueText(const QString& bizszam);

inline const QString kUnknownMeal = QStringLiteral("Hiba. ismeretlen étkezés. ");
inline const QString kUnpricedLines =
    QStringLiteral("A receptúra nem található, az étlap tétel ára nem változott:");

struct NormRow {
    qint64 id = 0;
    QString kod, nev;
    std::array<double, kMeals> norma{}, fo{}, ft{};
    double ertek() const; // the money of the five meals
    double nft(int meal) const { return norma[size_t(meal)] * fo[size_t(meal)]; }
    double nftErtek() const; // the norm money of the five meals
};

struct NormRun {
    QDate from, to;            // both included
    std::vector<NormRow> rows; // every work number, in table order
    QStringList problems;      // unknown meals (issues) or unpriced menu lines (menus)
    double felhertek = 0;      // the register list: value of the period's issue lines
};

// Tnormaszamitas_lista: the register's headcounts and money of the period.
NormRun collectFromRegister(db::Connection& conn, const QDate& from, const QDate& to);
// Tnormaszamitas_lista_elokalk: per day the largest portions of each meal's
// dishes; the menu lines are re-priced from their recipe (whole code) first.
NormRun collectFromMenus(db::Connection& conn, const QDate& from, const QDate& to);
// Tnormaszamitas_lista_msz: per day the largest portions of each meal's
// issue documents, and the sum of their values.
NormRun collectFromIssues(db::Connection& conn, const QDate& from, const QDate& to);
// Zeroes the scratch columns of every work number and writes the run's
// figures, under a write lock. Throws db::DbError when a write fails.
void writeScratch(db::Connection& conn, const NormRun& run);

} // namespace norms

class NormList : public ListFrame {
  public:
    enum class Kind { Register, Menus, Issues };
    NormList(Kind kind, const QDate& from, const QDate& to, const QString& fromText, const QString& toText);
    ~NormList() override;
    const norms::NormRun& run() const { return m_run; }

  protected:
    bool beforePrint() override;
    // Every work number has a row: the period counts when it fed or spent something.
    bool hasRows() const override;

  private:
    void collect();
    void layout();
    Kind m_kind;
    QDate m_from, m_to;
    norms::NormRun m_run;
    std::unique_ptr<db::Query> m_rows;
};

class Tnormaszamitas_lista : public NormList {
  public:
    Tnormaszamitas_lista(const QDate& from, const QDate& to, const QString& fromText, const QString& toText)
        : NormList(Kind::Register, from, to, fromText, toText) {}
};

class Tnormaszamitas_lista_elokalk : public NormList {
  public:
    Tnormaszamitas_lista_elokalk(const QDate& from, const QDate& to, const QString& fromText,
                                 const QString& toText)
        : NormList(Kind::Menus, from, to, fromText, toText) {}
};

class Tnormaszamitas_lista_msz : public NormList {
  public:
    Tnormaszamitas_lista_msz(const QDate& from, const QDate& to, const QString& fromText,
                             const QString& toText)
        : NormList(Kind::Issues, from, to, fromText, toText) {}
};
