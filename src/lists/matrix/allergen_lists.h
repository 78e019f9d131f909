#pragma once
// Menu-quality lists of the article master and the recipes: the menu
// allergen list of the coming week, the article list with allergens and
// additives, and the article list with nutrient values. Allergens are
// matched by whole code everywhere.
#include "common/listframe.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QHash>
#include <QStringList>

#include <memory>

namespace db {
class Query;
}

namespace allergens {

// The allergen table by whole code (case and trailing blanks ignored); the
// first row of a code wins.
class Names {
  public:
    explicit Names(db::Connection& conn);
    bool contains(const QString& code) const;
    QString name(const QString& code) const;      // NEV
    QString shortName(const QString& code) const; // ROVIDITES

  private:
    QHash<QString, std::pair<QString, QString>> m_names;
};

// An article's allergens: each short name followed by ",", a code once;
// codes the table does not hold give "ism." once.
QString articleText(const QStringList& codes, const Names& names);
// An article's additives: each code followed by ",", as stored.
QString additiveText(const QStringList& codes);
// A recipe's allergens, one line each: code + " " + name; unknown codes are left out.
QString recipeLines(const QStringList& codes, const Names& names);

// etlapgyujto_alergen := the distinct recipes (whole code, with a recipe
// head) of the menu lines dated from `today` to `today` + 6, with their
// allergen codes. Returns the rows written; throws db::DbError.
int collectWeek(db::Connection& conn, const QDate& today);

} // namespace allergens

// "2.3.3": the recipes of the week's menus with their allergens.
class Talergenlista : public ListFrame {
  public:
    explicit Talergenlista(const QDate& today = QDate::currentDate());
    ~Talergenlista() override;

  private:
    std::unique_ptr<allergens::Names> m_names;
    std::unique_ptr<db::Query> m_rows;
};

// The articles by ledger account, each account under its heading.
class ArticlesByAccount : public ListFrame {
  public:
    ~ArticlesByAccount() override;

  protected:
    ArticlesByAccount(const QString& title, const QString& fields);
    db::Query& rows() { return *m_rows; }

  private:
    std::unique_ptr<db::Query> m_rows;
};

// "5.2.3": the articles with their allergens and additives.
class Tcikktorzslista_allergen : public ArticlesByAccount {
  public:
    Tcikktorzslista_allergen();
    ~Tcikktorzslista_allergen() override;

  private:
    std::unique_ptr<allergens::Names> m_names;
};

// "5.2.2": the articles with their nutrient values.
class Tcikktorzslistaenergia : public ArticlesByAccount {
  public:
    Tcikktorzslistaenergia();
};
