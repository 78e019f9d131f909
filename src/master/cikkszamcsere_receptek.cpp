#include "master/cikkszamcsere_receptek.h"

#include "common/dolgozom.h"

Tcikkszamcsere_receptek::Tcikkszamcsere_receptek(QWidget* parent)
    : TCodeSwapForm(QStringLiteral("cikkszamcsere_receptek"),
                    QStringLiteral("Cikkszámok cseréje a recepturáknál"), parent) {}

Tcikkszamcsere_receptek::~Tcikkszamcsere_receptek() = default;

articles::CodeSwapResult Tcikkszamcsere_receptek::runSwap(const articles::CodeSwapRequest& request) {
    struct WaitBox {
        WaitBox() {
            if (dolgozom()) dolgozom()->show();
        }
        ~WaitBox() {
            if (dolgozom()) dolgozom()->hide();
        }
    } wait;
    return articles::swapInRecipes(db::Connection::main(), request, [](const QString& text) {
        if (dolgozom()) dolgozom()->progress(text);
    });
}

#include "moc_cikkszamcsere_receptek.cpp"
