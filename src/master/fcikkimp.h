#pragma once
// Edit dialog of one article, bound to the article browser's current row:
// code (with the main-group picker for a new article), name, VAT rate, unit,
// ledger code, rounding unit, customs code, material group, description,
// stock limits, prices, stock and supplier. "OK" stores the row, "Mégse"
// drops the changes; Esc and the close box ask "Elveti az anyag
// módosításait?" first when something was typed.
#include "common/launch.h"
#include "platform/db/dataset.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"

#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

class Tfcikkimp : public ui::Form {
    Q_OBJECT
  public:
    explicit Tfcikkimp(QWidget* parent = nullptr);
    ~Tfcikkimp() override;

    // Binds the controls to the article table (the browser does it before showing).
    void bind(db::DataSet* table);
    db::DataSet* table() const { return m_table; }
    // "INS" while a new article is edited, "MOD" while an existing one is.
    QString adatmuvelet() const;
    // The code of a stored article is shown but not changed while locked.
    void lockCode(bool locked);

    ui::DBEdit* EditKOD;
    QPushButton* Btn_focsoport; // ">" beside the code ("A.f.cs")
    ui::DBEdit* EditNEV;
    ui::DBComboBox* DBCafa;
    ui::DBEdit* edmegyseg;
    ui::DBEdit* DBszamlaszam;
    ui::DBEdit* DBEkia_me;
    QPushButton* Btn_itjsztj;
    ui::DBEdit* Edititjsztj;
    ui::DBEdit* DBanyagkategoria;
    QLineEdit* Edanyagcsoportnev;
    ui::DBMemo* DBMemo1;
    ui::DBEdit* DBforakmin;
    ui::DBEdit* DBforakmax;
    ui::DBEdit* DBEegysegar;
    ui::DBEdit* Editeladar;
    ui::DBEdit* DBEdit2; // MAXBESZAR
    ui::DBEdit* DBEdit1; // UTBESZAR
    ui::DBEdit* Editkeszlet;
    ui::DBEdit* Editbeszar;
    QPushButton* Btn_szallito;
    ui::DBEdit* DBEszallito;
    QPushButton* Btn_tovabbi; // further commands: additives, energy conversions
    QMenu* tovabbiMenu;
    QPushButton* BitBtn1; // "OK"
    QPushButton* BitBtn2; // "Mégse"
    QString rcikkszam;    // the code shown when the dialog became active

    // Handlers (tests drive them directly).
    // "OK": stores the row; a row without a name or unit is refused, naming the field.
    void okClick();
    void cancelClick(); // "Mégse": the changes are dropped
    void focsoportValasztas();
    // Leaving the code of a new article: an existing code is refused.
    void kodEllenorzes();
    // Leaving the VAT rate: a rate that is no whole number becomes "0".
    void afaEllenorzes();
    // Picks a code from a code table into a field of the article.
    launch::PickResult pickCodeInto(const QString& field, const QString& picker);
    void szamlaszamValasztas();
    void itjsztjValasztas();
    void anyagcsoportValasztas();
    void szallitoValasztas();
    void ekodValasztas(int index); // 1..9
    void fokszamFokonyvbol();      // material group taken from the ledger-code picker
    void kjToKcal();
    void kcalToKj();

  protected:
    void formActivate() override;
    void formClose(CloseAction& action) override;

  private:
    void showGroupName();
    db::DataSet* m_table = nullptr;
    bool m_stored = false;
    bool m_picking = false;
};

inline const registry::FormRef<Tfcikkimp> fcikkimp{"fcikkimp"};
