/*
 * Gives the shared code-swap form its name and caption, and sends its swap to the issue lines of
 * the month in the session's akthonap.
 */
#include "master/cikkszamcsere.h"

#include "common/settings.h"

Tcikkszamcsere::Tcikkszamcsere(QWidget* parent)
    : TCodeSwapForm(QStringLiteral("cikkszamcsere"),
                    QStringLiteral("Cikkszámok cseréje a felhasználási bizonylatokban"), parent) {}

Tcikkszamcsere::~Tcikkszamcsere() = default;

articles::CodeSwapResult Tcikkszamcsere::runSwap(const articles::CodeSwapRequest& request) {
    return articles::swapInIssueLines(db::Connection::main(), request, session::current().akthonap);
}

#include "moc_cikkszamcsere.cpp"
