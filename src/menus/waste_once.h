#pragma once
// Waste applied once to the nutrients of a dish. A recipe line stores its
// nutrients after its own waste rate (recepttet.HULLADEK, the rate the
// recipe applied); where the line's article has a waste rate for the month
// (its SZARmm column is filled), that rate takes the place of the line's
// own, never on top of it. Without a month rate the line counts as stored.
// The saved menu lines and the menu issues both take a dish's figures
// through here, so one dish shows one figure per portion.
#include "platform/db/connection.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace menus {

// The factor that turns a line's stored nutrient into the one after the
// month's rate: (100 − month) / (100 − line); 1 without a month rate or
// when the line's own rate left nothing to rescale (100 or more).
double wasteOnceFactor(double lineWaste, std::optional<double> monthRate);

// The month's waste rates of articles, by whole code (case and trailing
// blanks ignored; the first article of a code wins).
class MonthWaste {
  public:
    // akthonap: "yyyy.mm", the month whose column is read (db::DbError for
    // a bad month). Runs on the caller's thread (the database thread).
    static MonthWaste load(db::Connection& conn, const QStringList& articleCodes, const QString& akthonap);

    // None when the article has no rate for the month or is not there.
    std::optional<double> rate(const QString& articleCode) const;
    // The refusal for the first rate that is no percentage from 0 to
    // under 100 among the loaded articles; empty when all can be applied.
    QString invalidRate() const;

  private:
    struct Rate {
        qint64 id = 0;
        QString kod;
        std::optional<double> rate;
    };
    QHash<QString, Rate> m_rates;
};

} // namespace menus
