#pragma once
// "Adatmentések visszatöltése zip rendszerből": checks a zip backup and
// stages it; the files replace the database's at the next start.
#include "app/backupform.h"
#include "platform/ui/formregistry.h"

class QPlainTextEdit;

class TFbetoltes_zip : public RestoreFormBase {
    Q_OBJECT
  public:
    explicit TFbetoltes_zip(QWidget* parent = nullptr);

    QPlainTextEdit* Mdomuinfo;

    void beolvasasClick() override;

    // Menu "Adatmentés betőltése". Returns whether a restore was staged; the
    // program must end then, so that it completes at the next start.
    static bool launch();
};

inline const registry::FormRef<TFbetoltes_zip> Fbetoltes_zip{"Fbetoltes_zip"}; // while the form is open
