#pragma once
// The printed names of allergens: the short name (ROVIDITES) of a code found
// by whole code in the allergen table, and the allergen list of a dish.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace menuprint {

class AllergenNames {
  public:
    struct Row {
        QString kod, rovidites;
    };

    AllergenNames() = default;
    // The allergen table in its stored order.
    static AllergenNames load(db::Connection& conn);
    // A row of the table; the first row of a code wins.
    void add(const QString& kod, const QString& rovidites);

    bool knows(const QString& code) const;
    // The short name of a code: "ism." when the code is not in the table,
    // the code itself when its short name is empty.
    QString shortName(const QString& code) const;
    // "A:=(" and the short name of each code followed by ",", then ")";
    // a code counts once (whole code, never part of another), empty codes
    // are passed over. No codes give "A:=()".
    QString list(const QStringList& codes) const;
    // The rows in stored order (for a legend of codes).
    const std::vector<Row>& rows() const { return m_rows; }

    // The codes without empties and repeats (whole code), in first order.
    static QStringList distinct(const QStringList& codes);

  private:
    std::vector<Row> m_rows;
    QHash<QString, QString> m_byCode; // codes::trimmedCodeKey → short name
};

} // namespace menuprint
