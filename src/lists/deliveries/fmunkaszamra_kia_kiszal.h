#pragma once
// The browsers of the delivery documents: `Tfmunkaszamra_kia_kiszal2`
// ("Kiszállítások táblázata ( 2.sz verzió )", closing and deleting) and
// `Tfmunkaszamra_kia_kiszal` (first version: new documents, no closing).
// Heads above, the current head's lines below.
#include "lists/deliveries/delivery_docs.h"
#include "platform/db/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

class Tmszkiimp_kiszal;

class Tfmunkaszamra_kia_kiszal : public ui::Form {
    Q_OBJECT
  public:
    explicit Tfmunkaszamra_kia_kiszal(deliveries::Version version, QWidget* parent = nullptr);
    ~Tfmunkaszamra_kia_kiszal() override;

    deliveries::Version version() const { return m_version; }
    db::Table* Table1;     // heads, by KOD
    ui::DBGrid* DBGrid3;   // heads
    QTableWidget* DBGrid2; // lines of the current head
    QLineEdit* betuk;
    QPushButton* BitBtn7 = nullptr;    // "Új" (first version)
    QPushButton* lezarogomb = nullptr; // "Lezárás" (second version)
    QPushButton* bitbtn12 = nullptr;   // "Törlés" (second version)
    QPushButton* BitBtn3;              // "Javít"
    QPushButton* SpeedButton3;         // "Milyen ?"
    QPushButton* BitBtn4;              // "Nyomtat"
    QPushButton* BitBtvege;            // "Kilépés"
    Tmszkiimp_kiszal* editor;
    QString adatmuvelet;

    void newDocument();   // "Új"
    void correct();       // "Javít"
    void closeCurrent();  // "Lezárás"
    void deleteCurrent(); // "Törlés"
    void printNote(bool preview);
    void searchKey(QChar typed);
    void reread();
    // The last delivery note current: the browser opens on it.
    void toLastNote();

  protected:
    void formCreate() override;
    void formActivate() override;

  private:
    qint64 currentId() const;
    void showLines();
    void loadPlaceNames();
    deliveries::Version m_version;
    QHash<QString, QString> m_placeNames;
};

// The two members, as the launchers create them.
class Tfmunkaszamra_kia_kiszal1 : public Tfmunkaszamra_kia_kiszal {
    Q_OBJECT
  public:
    explicit Tfmunkaszamra_kia_kiszal1(QWidget* parent = nullptr)
        : Tfmunkaszamra_kia_kiszal(deliveries::Version::First, parent) {}
};
class Tfmunkaszamra_kia_kiszal2 : public Tfmunkaszamra_kia_kiszal {
    Q_OBJECT
  public:
    explicit Tfmunkaszamra_kia_kiszal2(QWidget* parent = nullptr)
        : Tfmunkaszamra_kia_kiszal(deliveries::Version::Second, parent) {}
};

inline const registry::FormRef<Tfmunkaszamra_kia_kiszal1> fmunkaszamra_kia_kiszal{"fmunkaszamra_kia_kiszal"};
inline const registry::FormRef<Tfmunkaszamra_kia_kiszal2> fmunkaszamra_kia_kiszal2{
    "fmunkaszamra_kia_kiszal2"};
