#pragma once
// The lists of a period: the per-article totals of usages or purchases
// (Trakkeszletlist_gyujtes, over the scratch columns the collections fill),
// the suppliers' turnover (Tbeszforgnyom, over ugyfelek.SZAM), the issue
// documents (Tfelhasznalasoknyom) and the receipt documents, portrait
// (Tfpbeveteleknyom) and landscape (Tfpbeveteleknyom_fekvo).
#include "lists/declared_list.h"
#include "lists/stock/list_params.h"

namespace lists {
ListSource rakkeszletlistGyujtes(const ListParams& p);
ListSource beszforgnyom(const ListParams& p);
ListSource felhasznalasoknyom(const ListParams& p);
ListSource fpbeveteleknyom(bool landscape, const ListParams& p);
// The supplier line of the headers: code and name of the chosen supplier, else "".
QString supplierLine(const ListParams& p);
} // namespace lists

class Trakkeszletlist_gyujtes : public lists::DeclaredList {
  public:
    explicit Trakkeszletlist_gyujtes(const lists::ListParams& p)
        : DeclaredList(lists::rakkeszletlistGyujtes(p)) {}
};
class Tbeszforgnyom : public lists::DeclaredList {
  public:
    explicit Tbeszforgnyom(const lists::ListParams& p) : DeclaredList(lists::beszforgnyom(p)) {}
};
class Tfelhasznalasoknyom : public lists::DeclaredList {
  public:
    explicit Tfelhasznalasoknyom(const lists::ListParams& p) : DeclaredList(lists::felhasznalasoknyom(p)) {}
};
class Tfpbeveteleknyom : public lists::DeclaredList {
  public:
    explicit Tfpbeveteleknyom(const lists::ListParams& p) : DeclaredList(lists::fpbeveteleknyom(false, p)) {}
};
class Tfpbeveteleknyom_fekvo : public lists::DeclaredList {
  public:
    explicit Tfpbeveteleknyom_fekvo(const lists::ListParams& p)
        : DeclaredList(lists::fpbeveteleknyom(true, p)) {}
};
