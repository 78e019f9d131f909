/*
 * Gives the shared code-swap form its name and caption, and runs its swap over the recipe and
 * column recipe lines while a wait box reports progress.
 */
#include "master/cikkszamcsere_receptek.h"

#include "common/dolgozom.h"

Tcikkszamcsere_receptek::Tcikkszamcsere_receptek(QWidget* parent)
    : TCodeSwapForm(QStringLiteral("cikkszamcsere_receptek"),
                    QStringLiteral("Cikkszámok cseréje a recepturáknál"), parent) {}

Tcikkszamcsere_receptek::~Tcikkszamcsere_receptek() = default;

articles::CodeSwapResult Tcikkszamcsere_receptek::runSwap(const articles::CodeSwapRequest& request) {
    // A named local, so that it outlives the whole call that reports through it.
    const WaitBox wait;
    return articles::swapInRecipes(db::Connection::main(), request, wait.reporter());
}

#include "moc_cikkszamcsere_receptek.cpp"
