#pragma once
// The stock card's print "Föraktár készlet nyomtatása" (report kartonnyom):
// the card's movement table as it is filtered, landscape, one row per
// movement with the incoming rows on grey, and the opening and the sums at
// the end.
#include "common/listframe.h"
#include "platform/db/dataset.h"

#include <QString>

struct CardPrintInfo {
    QString cikkszam, nev;
    QString fromText, toText;
    QString forgszuro;              // the card's view mode
    QString partnerKod, partnerNev; // the picked partner ("egyugyfel")
    QString openingText;            // the card's "Nyitókészlet"
};

class Tforakkartonnyom : public ListFrame {
  public:
    Tforakkartonnyom(db::DataSet& rows, const CardPrintInfo& info);

    // The subtitle of a view mode, with the range after it.
    static QString subtitle(const CardPrintInfo& info);

  protected:
    bool beforePrint() override;

  private:
    db::DataSet& m_rows;
    CardPrintInfo m_info;
    double m_lastBalance = 0;
};
