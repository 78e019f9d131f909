#pragma once
// The article lists of the current stock: the whole article master with its
// prices (Tcikktorzslista), the stock by article main group
// (Trakkeszletlist), by ledger account (Trakkeszletlistfokszam), by ledger
// account within an account range (Trakkeszletlistfokszam_eladaron), by
// storage place (Trakkeszletlist_tarolas), and the stock computed back to a
// day (Tcikktorzslista_egynapra). A stock list shows the rows whose shown
// quantity is not 0.
#include "lists/declared_list.h"
#include "lists/stock/list_params.h"

namespace db {
class Connection;
}

namespace lists {
ListSource cikktorzslista(const ListParams& p);
ListSource rakkeszletlist(const ListParams& p);
ListSource rakkeszletlistfokszam(const ListParams& p);
ListSource rakkeszletlistfokszamEladaron(const ListParams& p);
ListSource rakkeszletlistTarolas(const ListParams& p);
ListSource cikktorzslistaEgynapra(const ListParams& p);

// The stock and value of every article on a day (opening stock, and the
// receipts, issues and corrections dated up to and including the day),
// written into the scratch columns MKESZLET and MERTEK of the article master
// in one locked step; they keep the values afterwards.
void computeDayStock(db::Connection& conn, const QDate& day);
} // namespace lists

#define LISTS_DECLARE_LIST(Name, maker)                                                                      \
    class Name : public lists::DeclaredList {                                                                \
      public:                                                                                                \
        explicit Name(const lists::ListParams& p) : lists::DeclaredList(lists::maker(p)) {}                  \
    };

LISTS_DECLARE_LIST(Tcikktorzslista, cikktorzslista)
LISTS_DECLARE_LIST(Trakkeszletlist, rakkeszletlist)
LISTS_DECLARE_LIST(Trakkeszletlistfokszam, rakkeszletlistfokszam)
LISTS_DECLARE_LIST(Trakkeszletlistfokszam_eladaron, rakkeszletlistfokszamEladaron)
LISTS_DECLARE_LIST(Trakkeszletlist_tarolas, rakkeszletlistTarolas)

// The day's stock is computed when the list is made.
class Tcikktorzslista_egynapra : public lists::DeclaredList {
  public:
    explicit Tcikktorzslista_egynapra(const lists::ListParams& p);
};
