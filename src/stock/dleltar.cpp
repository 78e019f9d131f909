#include "stock/dleltar.h"

TDleltar* Dleltar = nullptr;

TDleltar::TDleltar(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("Dleltar"));
    leltar = new db::Table(QStringLiteral("leltar"), this);
    leltar->setObjectName(QStringLiteral("leltar"));
    leltar->setIndexFieldNames(QStringLiteral("CIKKSZAM"));
}

TDleltar::~TDleltar() {
    if (Dleltar == this) Dleltar = nullptr;
}

#include "moc_dleltar.cpp"
