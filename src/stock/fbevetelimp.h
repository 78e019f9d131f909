#pragma once
// The receipt line editor "Bevételezési bizonylat tételei": the supplier,
// the document data and the lines of one receipt. Enter walks the line grid
// code → quantity → price → value → next code; a minus sign before a price
// or a value means the amount includes VAT.
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formregistry.h"
#include "stock/document_forms.h"

#include <QLabel>
#include <QLineEdit>

class Tfbevetelimp : public stock::LineEditor {
    Q_OBJECT
  public:
    explicit Tfbevetelimp(QWidget* parent = nullptr);
    ~Tfbevetelimp() override;

    QLineEdit* dbmvevonev;          // supplier name; entering it opens the supplier picker
    QLineEdit* DBEvevovaros;        // town
    QLineEdit* DBEvevoirszam;       // postcode
    QLineEdit* DBEvevocim;          // street
    QPushButton* BitBtn4;           // "&Beszállítók ->"
    ui::DBEdit* CBMegrendeles;      // "FELIR szám"
    ui::DBComboBox* DBCfizmod;      // "Fizetés módja:"
    ui::DBEdit* DBEbizszam;         // "Bizonylat szám:"
    ui::DBDateEdit* DBeteljdat;     // "Telj. dátuma" (DATUM)
    ui::DBDateEdit* DBeszamlakelte; // "Számla kelte:" (TELJ_DAT)
    ui::DBDateEdit* DBefizhat;      // "Fizetési határidő" (FIZ_HAT)
    QLabel* muvelet;

    // Supplier choice (entering the name box, "&Beszállítók ->"): seed goes into the picker's search.
    void beszallitoValasztas(const QString& seed = QString());
    void datumMasolas(ui::DBDateEdit* box); // entering an invoice or deadline box

  protected:
    int settleCell(int pos) override;
    double rowValue(db::DataSet& row) const override;
    bool kindChecksPass() override;
    void opened() override;
    void loadedRow(db::DataSet& row) override;
    void formShow() override;
    bool formKeyDown(QKeyEvent& event) override;

  private:
    void buildWindow();
    void bindHead();
    void showSupplier();
    int articleEntered(); // the position the cursor goes to

    db::DataSet* m_bound = nullptr;
};

inline const registry::FormRef<Tfbevetelimp> fbevetelimp{"fbevetelimp"};
