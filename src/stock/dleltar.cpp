/*
 * Sets up the inventory sheet's table object, ordered by CIKKSZAM and owned by the module as its
 * parent.
 */
#include "stock/dleltar.h"

TDleltar::TDleltar(QObject* parent) : QObject(parent) {
    setObjectName(Dleltar.name());
    leltar = new db::Table(QStringLiteral("leltar"), this);
    leltar->setObjectName(QStringLiteral("leltar"));
    leltar->setIndexFieldNames(QStringLiteral("CIKKSZAM"));
}

TDleltar::~TDleltar() = default;

#include "moc_dleltar.cpp"
