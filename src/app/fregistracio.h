#pragma once
// The settings form: the owner's data for the report heads, the password
// protection, the sound signals, the fixed texts of documents and menus, the
// base data of the accounting period, the backup folder and customer id, and
// the colour schemes. Works directly on the settings tables and saves them
// when it closes by "Kilépés"; the program ends after it (the new values
// apply at the next start). Esc closes it without saving what is still being
// edited, and the program goes on.
#include "platform/db/table.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/filenameedit.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/picture.h"

#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

class TFregistracio : public ui::Form {
    Q_OBJECT
  public:
    explicit TFregistracio(QWidget* parent = nullptr);
    ~TFregistracio() override;

    // The result of the form closed by Esc: nothing saved, the program goes on.
    static constexpr int kLeftUnchanged = 2;

    db::Table* Table1;        // system
    db::Table* Table2;        // hang
    db::Table* tsystem_plus;  // system_plus
    db::Table* Tsystem_color; // system_color

    QTabWidget* PageControl1;
    // company data
    ui::DBEdit* ed_tulajdonos;
    ui::DBEdit* ed_nevfolytatas; // "( név folytatása )"
    ui::DBEdit* ed_adoszam;
    ui::DBEdit* ed_bank;
    ui::DBEdit* ed_irszam;
    ui::DBEdit* ed_varos;
    ui::DBEdit* ed_cim;
    ui::DBCheckBox* Chk_kelllogo;
    ui::DBEdit* ed_tc1;
    ui::DBEdit* ed_tc2;
    ui::DBComboBox* cmb_arforras;
    ui::DBEdit* ed_alairas;
    ui::Picture* logo;
    // "Adatbiztonság"
    QRadioButton* RadioButton1; // "Nincs szükség jelszós védelmi rendszerre"
    QRadioButton* RadioButton2; // "Jelszós védelem aktivizálása"
    QGroupBox* GroupBox_jelszo;
    QLineEdit* Ed_regijelszo;
    QLineEdit* Ed_ujjelszo1;
    QLineEdit* Ed_ujjelszo2;
    QPushButton* Btn_jelszocsere;
    QPushButton* Btn_ok_jelszo;
    // "Hang"
    QRadioButton* RadioButton3; // "Nincs szükség hangjelzésekre"
    QRadioButton* RadioButton4; // "Hangjelzések bekapcsolása"
    ui::DBGrid* DBGrid_hang;
    ui::FileNameEdit* FilenameEdit1;
    QPushButton* Btn_hangproba;
    QPushButton* Btn_hangproba_file;
    QPushButton* Btn_hozzarendeles;
    QPushButton* Btn_ok_hang;
    // "alapadatok"
    ui::DBEdit* ed_aktev;
    ui::DBEdit* ed_aktho;
    ui::DBDateEdit* ed_lezartho;
    ui::DBEdit* ed_bizeloszam;
    ui::DBEdit* ed_ostermkod;
    ui::DBComboBox* cmb_kalkar;
    // "Szinek"
    ui::DBEdit* ed_szinkod;
    ui::DBGrid* DBGrid_szinek;
    QFrame* Panel_minta;
    QLabel* Label_feliratok;
    QHash<QString, QPushButton*> colourButtons; // by name ("Button3" ...)
    // below the pages
    ui::DBEdit* ed_mentesutvonal;
    ui::DBEdit* ed_ugyfelazonosito;
    QPushButton* Btn_kilepes;

    // handlers
    void RadioButton1Click();
    void RadioButton2Click();
    void Ed_regijelszoExit();
    void Btn_jelszocsereClick();
    void Btn_ok_jelszoClick();
    void hangRadioClick();
    void Btn_ok_hangClick();
    void Btn_hangprobaClick();
    void Btn_hangproba_fileClick();
    void Btn_hozzarendelesClick();
    void ed_aktevExit();
    void ed_akthoExit();
    void logoDblClick();
    void colourButtonClick(const QString& button);

    // The file the form's own player holds.
    QString playerFile() const { return m_playerFile; }

  protected:
    void formActivate() override;
    void formClose(CloseAction& action) override;
    // A close saves what was typed, as "Kilépés" does (formClose); only Esc leaves it unsaved.
    bool formCloseQuery() override { return true; }
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildCompany(QWidget* page);
    void buildSecurity(QWidget* page);
    void buildSound(QWidget* page);
    void buildTexts(QWidget* page);
    void buildBase(QWidget* page);
    void buildFixedTexts(QWidget* page);
    void buildColours(QWidget* page);
    void editAll();
    void postSystem();
    void play(const QString& file);
    void paintSample(const QString& column, const QString& colour);

    // The current year and month last accepted: a refused value gives way to them.
    void rememberBase();
    // Puts a refused value back to the one kept, then says why.
    void refuseBase(const char* field, const QString& kept, const QString& problem);

    QString m_playerFile;
    QHash<QString, QWidget*> m_samples;
    bool m_thanked = false;
    bool m_leavingUnchanged = false;
    QString m_aktevKept, m_akthoKept;
};

inline const registry::FormRef<TFregistracio> Fregistracio{"Fregistracio"};
