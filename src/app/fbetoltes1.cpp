#include "app/fbetoltes1.h"

TFbetoltes1::TFbetoltes1(QWidget* parent)
    : TFbetoltes({QStringLiteral("Receptura és anyagtörzs adatmentésének visszatöltése "),
                  QStringLiteral("recept_mentes"), QStringLiteral(" A programot újra kell inditani."), false},
                 parent) {}

bool TFbetoltes1::launch() {
    TFbetoltes1 form;
    form.showModal();
    return form.staged();
}

#include "moc_fbetoltes1.cpp"
