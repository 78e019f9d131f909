#pragma once
// The line editor of the delivery documents: the second version's
// `Tmszkiimp_kiszal2` and the first version's `Tmszkiimp_kiszal` (with the
// work-number selection and the import from the menus). It edits rows in
// memory; the browser saves them.
#include "lists/deliveries/delivery_docs.h"
#include "platform/ui/form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class Tmszkiimp_kiszal : public ui::Form {
    Q_OBJECT
  public:
    Tmszkiimp_kiszal(deliveries::Version version, QWidget* parent = nullptr);
    ~Tmszkiimp_kiszal() override;

    // Loads a document: its head values and lines (padded to 40 rows).
    void load(const deliveries::Row& head, std::vector<deliveries::Row> lines);
    // The head values and the rows as edited.
    deliveries::Row headValues() const;
    std::vector<deliveries::Row> rows() const;
    bool cancelledByUser() const { return m_cancelled; }

    QTableWidget* DBGrid1;
    QLineEdit* dbmvevokod; // AVKOD
    QLineEdit* dbmvevonev; // AVNEV
    QLineEdit* DBE_elkeszites;
    QLineEdit* DBE_elszallitas;
    QLineEdit* DBE_eheto;
    QLineEdit* DBE_megjegyzes;
    QPushButton* BI_GradientButton1; // "Átvevők"
    QPushButton* BitBtrendben;       // "&OK"
    QPushButton* Bitbmegszakit;      // "Megszakitás"
    // First version only.
    QTableWidget* DBGrid2 = nullptr; // work numbers, "Kell"
    QComboBox* etk_kod = nullptr;
    QLineEdit* Date_evhonapnap = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Beemelés étlapokból"
    QPushButton* BitBtn3 = nullptr; // "<-- Étlapok"

    void chooseReceiver();  // "Átvevők"
    void importFromMenus(); // "Beemelés étlapokból"
    // Enter in the grid's current cell (the editor's key rules).
    void enterInCell(int row, int column);

  protected:
    void formActivate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum Col {
        cKod,
        cSsz,
        cMsz,
        cMsznev,
        cCikkszam,
        cNev,
        cAdag,
        cEgyadag,
        cEgyadagme,
        cKeszlet,
        cMegyseg,
        cHofok,
        cValto,
        cCount
    };
    void showRows();
    void storeRow(int row);
    void readRow(int row);
    void fillWorkNumbers();
    void pickWorkNumber(int row);
    void pickRecipe(int row);
    deliveries::Version m_version;
    deliveries::Row m_head;
    std::vector<deliveries::Row> m_rows;
    bool m_cancelled = false;
    bool m_filling = false;
    bool m_opened = false;
};
