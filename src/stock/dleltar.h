#pragma once
// The inventory's data module of the start set: the sheet table.
#include "platform/db/table.h"
#include "platform/ui/formregistry.h"

#include <QObject>

class TDleltar : public QObject {
    Q_OBJECT
  public:
    explicit TDleltar(QObject* parent = nullptr);
    ~TDleltar() override;

    db::Table* leltar;
};

inline const registry::FormRef<TDleltar> Dleltar{"Dleltar"};
