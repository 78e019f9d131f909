#pragma once
// The daily issue lists through the work table napikiadas: what was issued
// on a day (the issue documents dated that day) or what the day's menus
// need, one row per contributing line, printed by article with the dishes
// it goes into and the article's quantity and value. Each run empties the
// table first; its rows stay until the next run of either list.
#include "common/listframe.h"

#include <QDate>

#include <memory>

namespace db {
class Connection;
class Query;
} // namespace db

namespace precalc {
// napikiadas := the issued lines whose document (the first head of its
// number) is dated the day. Returns the rows written; throws db::DbError.
int fillIssueRows(db::Connection& conn, const QDate& day);
// napikiadas := the recipe lines of every menu line whose menu head is
// dated the day, for the planned portions (0 portions add 0). Returns the
// rows written; throws db::DbError.
int fillNeedRows(db::Connection& conn, const QDate& day);
} // namespace precalc

class NapikiadasList : public ListFrame {
  public:
    ~NapikiadasList() override;

  protected:
    enum class Kind { Issued, Needed };
    NapikiadasList(Kind kind, const QDate& day, const QString& dayText);

  private:
    std::unique_ptr<db::Query> tetelgyujto;
};

// "4.1": from the issue documents.
class Tnapikiadaslista : public NapikiadasList {
  public:
    Tnapikiadaslista(const QDate& day, const QString& dayText) : NapikiadasList(Kind::Issued, day, dayText) {}
};

// "2.8.4": from the day's menus.
class Tnapikiadaslistacikkszam : public NapikiadasList {
  public:
    Tnapikiadaslistacikkszam(const QDate& day, const QString& dayText)
        : NapikiadasList(Kind::Needed, day, dayText) {}
};
