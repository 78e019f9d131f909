#pragma once
// The prints of the monthly closing: the ledger matrix (Thozarasmatrixnyom)
// and its sub-matrix (Thozarasalmatrixnyom) of the examined month, the
// article matrix of the last computed month, whole or its faulty rows only
// (Thozarascikkszammatrixnyom), the check matrix of every month
// (Thozarellmatrixnyom), the opening or closing stock of a month by ledger
// account (Thozarasfokszamlista), and the two check lists of the movement
// journal (Thozarelllista, Thozarellfoklista).
#include "lists/declared_list.h"
#include "lists/stock/list_params.h"

namespace lists {
enum class MatrixPrint { Ledger, SubLedger, Check };
ListSource matrixPrint(MatrixPrint which, const ListParams& p);
ListSource articleMatrix(bool faultyOnly, const ListParams& p);
ListSource stockByAccount(const ListParams& p);
ListSource checkList(bool byAccount, const ListParams& p);
} // namespace lists

class Thozarasmatrixnyom : public lists::DeclaredList {
  public:
    explicit Thozarasmatrixnyom(const lists::ListParams& p)
        : DeclaredList(lists::matrixPrint(lists::MatrixPrint::Ledger, p)) {}
};
class Thozarasalmatrixnyom : public lists::DeclaredList {
  public:
    explicit Thozarasalmatrixnyom(const lists::ListParams& p)
        : DeclaredList(lists::matrixPrint(lists::MatrixPrint::SubLedger, p)) {}
};
class Thozarellmatrixnyom : public lists::DeclaredList {
  public:
    explicit Thozarellmatrixnyom(const lists::ListParams& p)
        : DeclaredList(lists::matrixPrint(lists::MatrixPrint::Check, p)) {}
};
// Unfiltered: every article; filtered: the rows whose difference is not 0.
class Thozarascikkszammatrixnyom : public lists::DeclaredList {
  public:
    Thozarascikkszammatrixnyom(bool filtered, const lists::ListParams& p)
        : DeclaredList(lists::articleMatrix(filtered, p)) {}
};
// The month of `listaszuro`; the title is the launcher's when it set one.
class Thozarasfokszamlista : public lists::DeclaredList {
  public:
    explicit Thozarasfokszamlista(const lists::ListParams& p) : DeclaredList(lists::stockByAccount(p)) {}
};
class Thozarelllista : public lists::DeclaredList {
  public:
    explicit Thozarelllista(const lists::ListParams& p) : DeclaredList(lists::checkList(false, p)) {}
};
class Thozarellfoklista : public lists::DeclaredList {
  public:
    explicit Thozarellfoklista(const lists::ListParams& p) : DeclaredList(lists::checkList(true, p)) {}
};
