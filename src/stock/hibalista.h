#pragma once
// The error list of the month's price check (report raktarkodlista): one
// row per faulty article with its code, name and error text, from hibatet
// grouped by article and the error heads of hibafej.
#include "common/listframe.h"
#include "platform/db/table.h"

#include <QDate>
#include <QHash>
#include <QString>

namespace stock {

// The caption of a journal source tag ("mktet" "Munkaszámra kiadás", …);
// "" for a tag of no source.
QString sourceCaption(const QString& tag);
// The date of an error line: its short date, "" for no date (a short date
// that compares as text at or before "1900.01.01").
QString errorLineDate(const QDate& datum);

} // namespace stock

class Thibalista : public ListFrame {
  public:
    // month: the caption of the main window's open month.
    explicit Thibalista(const QString& month);
    ~Thibalista() override;

    db::Table* hibatet;

  protected:
    bool beforePrint() override;

  private:
    QHash<QString, QString> m_reasons; // article key -> HIBA_OKA
};
