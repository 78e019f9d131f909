#pragma once
// The movement lists of the examined month and of a period: receipts
// (Thozarbevlista), issues by ledger account (Thozarfelhlista), by work
// number (Thozarmszlista) and as work-number totals (Thozarosszmszlista),
// the corrections (Thozaregyeblista), one work number's issues summed per
// article (Tegymszlistaossz) or line by line (Tegymszlista), receipts and
// issues day by day (Thozardatumlista_bev, Thozardatumlista), the year's
// work-number totals (Thozarosszmszlista_eves) and the article stock matrix
// (Thozarascikkszammatrixnyom_keszlet).
//
// The lists that keep their rows in a work table (zarotetgyujto,
// zarotetgyujto_uj) fill it with one INSERT … SELECT when they print; names
// come from the master tables by whole key, a missing name prints empty.
// Corrections follow the one sign rule; a VAT text that is not a whole
// number counts 0.
#include "lists/declared_list.h"
#include "lists/stock/list_params.h"

namespace lists {

// A list whose rows are first gathered into a work table.
class GatheredList : public DeclaredList {
  public:
    GatheredList(const ListSource& source, const QStringList& gathering, const QVariantList& params)
        : DeclaredList(source), m_gathering(gathering), m_params(params) {}

  protected:
    bool gather() override;

  private:
    QStringList m_gathering;
    QVariantList m_params;
};

enum class ClosingMember { Receipts, Usage, ByWorkNumber, WorkNumberTotals, Corrections };

ListSource closingList(ClosingMember member, const ListParams& p);
// The statements that fill the member's work table ("" for a member without one).
QStringList closingGathering(ClosingMember member, const ListParams& p);
QVariantList closingGatheringParams(ClosingMember member, const ListParams& p);

ListSource egymszlistaossz(const ListParams& p);
ListSource egymszlista(const ListParams& p);
QStringList egymszlistaGathering();
ListSource datumlista(bool receipts, const ListParams& p);
QStringList datumlistaGathering(bool receipts);
ListSource osszmszlistaEves(const ListParams& p);
QStringList osszmszlistaEvesGathering();
ListSource cikkszammatrixKeszlet(const ListParams& p);

} // namespace lists

class Thozarbevlista : public lists::GatheredList {
  public:
    explicit Thozarbevlista(const lists::ListParams& p);
};
class Thozarfelhlista : public lists::GatheredList {
  public:
    explicit Thozarfelhlista(const lists::ListParams& p);
};
class Thozarmszlista : public lists::GatheredList {
  public:
    explicit Thozarmszlista(const lists::ListParams& p);
};
class Thozarosszmszlista : public lists::GatheredList {
  public:
    explicit Thozarosszmszlista(const lists::ListParams& p);
};
class Thozaregyeblista : public lists::GatheredList {
  public:
    explicit Thozaregyeblista(const lists::ListParams& p);
};
class Tegymszlistaossz : public lists::DeclaredList {
  public:
    explicit Tegymszlistaossz(const lists::ListParams& p);
};
class Tegymszlista : public lists::GatheredList {
  public:
    explicit Tegymszlista(const lists::ListParams& p);
};
class Thozardatumlista_bev : public lists::GatheredList {
  public:
    explicit Thozardatumlista_bev(const lists::ListParams& p);
};
class Thozardatumlista : public lists::GatheredList {
  public:
    explicit Thozardatumlista(const lists::ListParams& p);
};
class Thozarosszmszlista_eves : public lists::GatheredList {
  public:
    explicit Thozarosszmszlista_eves(const lists::ListParams& p);
};
class Thozarascikkszammatrixnyom_keszlet : public lists::DeclaredList {
  public:
    explicit Thozarascikkszammatrixnyom_keszlet(const lists::ListParams& p);
};
