#pragma once
// Suppliers and customers: the partner table, its numbering of new
// partners, the partner dialog, two printed lists and the export grid. The
// receipt, issue, correction and stock-card forms and the article dialog use
// it as the supplier picker.
#include "master/master_browser.h"
#include "platform/ui/formregistry.h"

class Tfugyfelek : public TMasterBrowser {
    Q_OBJECT
  public:
    explicit Tfugyfelek(QWidget* parent = nullptr);
    ~Tfugyfelek() override;

    QPushButton* Btn_lista;       // "Listázás"
    QPushButton* Btn_lista_fekvo; // "Listázás (felvő)"

    void insertRow() override;
    void modifyRow() override;
    void deleteRow(const QString& question = QString()) override;
    // The portrait or landscape partner list, previewed.
    void listazas(bool landscape, const QString& status = QStringLiteral("Nyomtatás"));
    void feldolgozas() override;
    QString irdKiExcelbe() override;

    // A character typed in a grid: the guarded type-ahead search.
    void typeAhead(QChar typed);

  protected:
    void typeAheadKey(QChar typed) override { typeAhead(typed); }
    ui::Form* boundDialog() override;
    void formCreate() override;
    void formShow() override;
    void activate() override;
    void formDeactivate() override;
};

inline const registry::FormRef<Tfugyfelek> fugyfelek{"fugyfelek"};
