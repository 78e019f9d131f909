#pragma once
// Suppliers and customers: the partner table, its numbering of new
// partners, the partner dialog, two printed lists and the export grid. The
// receipt, issue, correction and stock-card forms and the article dialog use
// it as the supplier picker.
#include "master/codetable.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/texttable.h"

#include <QCheckBox>

class Tfugyfelek : public TCodeTable {
    Q_OBJECT
  public:
    explicit Tfugyfelek(QWidget* parent = nullptr);
    ~Tfugyfelek() override;

    QPushButton* Btn_lista;       // "Listázás"
    QPushButton* Btn_lista_fekvo; // "Listázás (felvő)"
    // The export tab.
    ui::TextTable* StringGrid1;
    QPushButton* Btn_feldolgozas; // "Ügyféltörzs feldolgozása"
    QLineEdit* ed_excelnev;
    QCheckBox* kell_nezni;
    QPushButton* Btn_excel; // "Ird ki Excelbe"

    void insertRow() override;
    void modifyRow() override;
    void deleteRow(const QString& question = QString()) override;
    // The portrait or landscape partner list, previewed.
    void listazas(bool landscape, const QString& status = QStringLiteral("Nyomtatás"));
    // Fills the export grid with every partner.
    void feldolgozas();
    // Writes the export grid into the workbook named in ed_excelnev; returns its path ("" when empty).
    QString irdKiExcelbe();

    // A character typed in a grid: the guarded type-ahead search.
    void typeAhead(QChar typed);

  protected:
    void typeAheadKey(QChar typed) override { typeAhead(typed); }
    void formCreate() override;
    void formShow() override;
    void activate() override;
    void formDeactivate() override;

  private:
    void showDialog();
    void buildExportTab();
};

inline const registry::FormRef<Tfugyfelek> fugyfelek{"fugyfelek"};
