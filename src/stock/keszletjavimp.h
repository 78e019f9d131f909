#pragma once
// The correction line editor "Saját hatáskörű készletmozgások": the
// movement kind, the paper number and date, and the lines of one stock
// correction. Enter walks code (its article, or the picker on a begun code)
// → quantity → the next row's code; the proposed price (the article's
// average) may be typed over.
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/formregistry.h"
#include "stock/document_forms.h"

#include <QLineEdit>

class Tkeszletjavimp : public stock::LineEditor {
    Q_OBJECT
  public:
    explicit Tkeszletjavimp(QWidget* parent = nullptr);
    ~Tkeszletjavimp() override;

    // A cancelled modification keeps a typed paper number and date.
    static QStringList keptOnCancel();

    QLineEdit* DBEvevovaros;    // movement-kind code; a click opens the picker
    QLineEdit* dbmvevonev;      // movement-kind name; entering it opens the picker
    ui::DBEdit* DBEdit1;        // "Bizonylatszám" (BIZSZAM)
    ui::DBDateEdit* dbeteljdat; // "Kiállítás dátuma" (DATUM)
    QPushButton* BitBtn4;       // "&Tételek"
    QPushButton* BitBtn5;       // "&Helyesb. jogcím"
    QPushButton* BitBtn6;       // "&Pénzügyi adatok"

    // Movement-kind choice: seed goes into the picker's search.
    void jogcimValasztas(const QString& seed = QString());

  protected:
    QStringList headKeptOnCancel() const override { return keptOnCancel(); }
    int settleCell(int pos) override;
    bool kindChecksPass() override;
    void opened() override;
    void finishRow(db::DataSet& row) override;
    void paddedRow(db::DataSet& row) override;
    void formShow() override;

  private:
    void buildWindow();
    void showKind();
    bool articleEntered(); // false when the typed code was refused

    db::DataSet* m_bound = nullptr;
};

inline const registry::FormRef<Tkeszletjavimp> keszletjavimp{"keszletjavimp"};
