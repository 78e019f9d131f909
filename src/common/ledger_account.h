#pragma once
// The ledger-account selection of the stock lists and the inventory prints
// (`szamlaszamszuro`): one account's code, or every account, which the
// program keeps, and some titles print, as "xxx".
#include <QString>

namespace ledger {

inline QString everyAccount() {
    return QStringLiteral("xxx");
}
inline bool isEveryAccount(const QString& account) {
    return account == everyAccount();
}

} // namespace ledger
