#pragma once
// The delivery recipients form "Lehetséges kiszállítási helyek táblázata"
// (`Tkiszallitasok3`): places and eaters with the portions of one working
// day, ticket generation and reload, the ticket prints and the summaries;
// and its recipient dialog `TKiszallitasimp3`.
#include "platform/db/table.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <array>

class TKiszallitasimp3 : public ui::Form {
    Q_OBJECT
  public:
    TKiszallitasimp3(db::Table* table, const QDate& workingDate, QWidget* parent = nullptr);
    ~TKiszallitasimp3() override;

    ui::DBEdit *EditKOD, *EditNEV, *EditIRSZAM, *EditVAROS, *EditCIM;
    ui::DBEdit *Editetkezokod, *Editetkezonev, *Editspecetkkod, *Editspecetknev, *Editmszkod_uj,
        *Editmsznev_uj;
    ui::DBMemo* DBMemo1;
    QPushButton *Bbtvaros, *Bbtspec, *Bbtmsz;
    QPushButton* BitBtn1;       // "&OK"
    QPushButton* btmegszakitas; // "Mégse"

    // "&OK": refuses an eater code in use; else the working date, post, close.
    bool okClick();
    void cancelRow();
    void pickTown();
    void pickWorkNumber();
    void pickDietCategory();

  protected:
    void formActivate() override;

  private:
    db::Table* m_table;
    QDate m_day;
};

class Tkiszallitasok3 : public ui::Form {
    Q_OBJECT
  public:
    explicit Tkiszallitasok3(QWidget* parent = nullptr);
    ~Tkiszallitasok3() override;

    db::Table* Table1; // kiszallitasok3, index kod
    ui::DBGrid *DBGrid1, *DBGrid2, *DBGrid3;
    std::array<QLineEdit*, 5> portionEdits{}; // R, T, E, U, V
    ui::DBMemo* DBMemo1;
    ui::DateEdit* aktdatum;
    QLineEdit* betuk;
    QCheckBox* CheckA5; // "A5-ös méretben nyomtatás"
    ui::DBNavigator* DBNavigator1;
    QPushButton *Btorles, *Bbetoltes, *Bmentes, *Bdatum, *Bujhely, *Bujszemely, *Bjavitas, *Btorol;
    QPushButton *Bkiszallitasok, *Btolig, *Btoligt, *BitBtvege;
    std::array<QPushButton*, 5> makeButtons{}, printButtons{};

    QString aktetktip = QStringLiteral("E"); // meal of the last generate or print button
    int laptetel = 10;

    QDate workingDate() const { return aktdatum->date(); }
    void changeDate(const QDate& day);
    void clearOrders();                             // "Munktábla törlése"
    void reload();                                  // "Tábla betöltése"
    void kiadasok_generalasa(const QString& meals); // one meal, or "RTEUV" for "Tábla mentése"
    void printTickets(QChar meal);
    void printDay();
    void printPeriod(bool byEater);
    void writeDate(); // "Dátum beirása"
    void newPlace();
    void newPerson();
    void modify();
    void deleteRow();
    void commitPortion(int meal);
    void searchKey(QChar typed);
    void reopen(qint64 id = 0);

  protected:
    void formCreate() override;
    void formActivate() override;
    void formDeactivate() override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    void runDialog();
    void showPortions();
    bool m_settingDate = false;
};

inline const registry::FormRef<Tkiszallitasok3> kiszallitasok3{"kiszallitasok3"};
inline const registry::FormRef<TKiszallitasimp3> Kiszallitasimp3{"Kiszallitasimp3"};
