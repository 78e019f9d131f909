#pragma once
// The main window: owns the database connection and the settings, the status
// line and the shared routines, the login, and the menu and buttons that
// open every other form.
#include "app/mainmenu.h"
#include "common/shell.h"
#include "data/database.h"
#include "platform/db/connection.h"
#include "platform/db/table.h"
#include "platform/ui/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/formregistry.h"
#include "platform/ui/picture.h"
#include "platform/ui/statusline.h"

#include <QComboBox>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

class TPropSaveFile;
class TPropSaveMain;
class TrHTMLHint;
class TrHTMLLabel;

class TFooldal : public ui::Form, public shell::Window {
    Q_OBJECT
  public:
    explicit TFooldal(QWidget* parent = nullptr);
    ~TFooldal() override;

    // --- visible parts
    ui::Picture* image1;
    QFrame* Shape1;
    QFrame* Shape2;
    QFrame* Shape3;
    QFrame* Shape4;
    QFrame* Shape5;
    QLabel* Labtulajdonos;
    ui::StatusLine* muveletsor;
    QFrame* Panel1;
    QLabel* Label2;
    QLabel* lakthonap;
    QLabel* lezarthonap;
    QLabel* Llogin_emb;
    QLabel* Ladatbazis_path;
    QFrame* dolgozo_panel;
    QLabel* Label1;
    QLabel* Ldolgkod;
    QLabel* Ldolgnev;
    QFrame* Panel3;
    ui::Picture* Image2;
    QFrame* logo_panel;
    ui::Picture* jpeg_logo;
    ui::Clock* Rxora;
    QLabel* p_nyomtato;
    QFrame* Panel_szerver_info;
    QLabel* Label_adatbazis;
    QLabel* L_hozzaferes;
    QLabel* Lstilus;
    QComboBox* Cmb_vcl_stilusok;
    QLabel* Label_szerver;
    QLabel* Label_felhasznalo;
    TrHTMLLabel* rHTMLLabel2; // link to the maker's web address
    QMenuBar* MainMenu1;
    QList<QMenu*> topMenus; // the top items in their order (index 11 is "Prog"); null for "&Súgó", "&Vége"
    QList<QAction*> topItems; // the top items as actions, in the same order
    QAction* Vge1;            // "&Vége"
    QAction* Sug1;            // "&Súgó"
    QTimer* szerver_nosleep;

    // --- launch buttons (declared in the menu data, run their handler through the registry)
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button16;
    QPushButton* Button6;
    QPushButton* Button15;
    QPushButton* btnreceptek;
    QPushButton* Button;
    QPushButton* Button3;
    QPushButton* Button12;
    QPushButton* Btn_szerk_etl_mszkent;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button13;
    QPushButton* Button10;
    QPushButton* Button14;
    QPushButton* Button7;
    QPushButton* Button_kisz_1v;
    QPushButton* Button_kisz_2v;
    QPushButton* Button_kiszallitas_szerkesztese;
    QPushButton* Button_kiszallitas3;
    QPushButton* Button8;
    QPushButton* Button9;
    QPushButton* btn_grafika;
    QPushButton* PngBitBtn2;
    // A launch button by its name; null when there is none.
    QPushButton* launchButton(const QString& name) const;
    // The menu actions that run a handler.
    QList<QAction*> actionsFor(const QString& handler) const;
    // Enables each menu item and button whose handler is registered and
    // disables the others (items without a handler stay enabled).
    void refreshLaunchers();
    // The owner's line at the top of the window (settingsload::ownerLine).
    void showOwner(const QString& line);
    // The caption of the automatic backup's button, as its menu data spells it.
    void showAutoBackup(const QString& caption);

    // --- components
    TPropSaveFile* PSFile; // the program's property file (ini beside the executable)
    TPropSaveMain* PropSaveMain1;
    TrHTMLHint* rHTMLHint1; // the application's hint window

    // The client connection of login.conf; no operation of the program opens it.
    db::Connection Database1_szerver;
    // Opens it with the parameters of login.conf (the port is not applied).
    void connectServer();

    // --- tables of the main window
    db::Table* Table1;       // system
    db::Table* tsystem_plus; // system_plus
    db::Table* dbsound;      // hang

    // --- members other forms use
    QObject* areport1 = nullptr; // the report being previewed
    QString aktmuvelet;          // the text a handler appends to the status line
    QString mkodverem;           // code of the record last chosen in a picker

    // --- what the subsystems ask of the main window (common/shell.h)
    ui::StatusLine* statusLine() override { return muveletsor; }
    void message(const QString& text) override { uzenet(text); }
    void sound(const QString& tune) override { hang(tune); }
    void setOperation(const QString& text) override { aktmuvelet = text; }
    void setPickedCode(const QString& code) override { mkodverem = code; }
    QObject* offeredReport() const override { return areport1; }
    void setOfferedReport(QObject* report) override { areport1 = report; }
    QAbstractButton* button(const QString& name) const override;
    QString openMonth() const override { return lakthonap->text(); }
    QString closedMonth() const override { return lezarthonap->text(); }
    void setMenusEnabled(const QStringList& captions, bool on) override;
    void setCommandEnabled(const QString& handler, bool on) override;
    void closeWindow() override { close(); }

    // --- shared routines
    void uzenet(const QString& szoveg);
    void nema_uzenet(const QString& szoveg);
    void hang(const QString& dallam);
    double otrekerekites(double beszam);
    double szarkereso(const QString& smcikkszam, bool kell_nyitas);
    int od(const QString& foszlop);
    QString ostermkodker();
    QString idokodker();
    QString idezojel_vagas(const QString& smnev);
    QString vagas(const QString& mfilenev);
    void datumforma_ellenorzes();
    void szinbeallitas();
    void nincsjogodhozza();
    QString wintipus();
    void fowin78kiir();
    void RestartThisApp();
    // Deletes the files of the working directory that match the mask.
    void hullatorles(const QString& mask);

    // --- handlers
    void Database1BeforeConnect();
    database::ServerParams Database1_szerverBeforeConnect();
    void szerver_nosleepTimer();
    void Image1Click();
    void Image2DblClick();
    void btn_grafikaClick();
    void Button15Click();
    void Cmb_vcl_stilusokChange();
    void Panel_szerver_infoClick();
    void Panel_szerver_infoDblClick();
    void Vge1Click();
    void PngBitBtn2Click();
    void Sug1Click();

    // Runs when the main window closes (the daily backup, the property file).
    std::function<void()> closeHook;

    // True once the database is open and the settings are loaded.
    bool databaseReady() const { return m_dbReady; }
    // After the database failed to open: offers the restore form, so that a
    // backup can bring the data back at the next start.
    void offerRestore();
    // Title of the program (window, splash and about box).
    static QString programTitle();
    // Message when a visual style cannot be applied (the look stays as it was).
    static QString styleRefusedText(const QString& name);

  protected:
    void formCreate() override;
    void formActivate() override;
    void formClose(CloseAction& action) override;

  private:
    void buildWindow();
    void buildMenu();
    void buildButtons(QWidget* client);
    void bindAction(QAction* action, const mainmenu::Item& item);
    void prepareWindow();
    void backPictureLabels();
    void login();
    bool m_dbReady = false;
    bool m_nameUsable = false; // login_emb.conf named a database
    QString m_openFailure;     // why the database did not open
    bool m_inActivate = false;
    bool m_loginRefused = false; // the third wrong password ended the run
    bool m_dateWarned = false;
    bool m_closed = false; // the property file is written once the window has closed
    QString m_helpFile;
    QHash<QString, QList<QAction*>> m_actions; // by handler
    QHash<QString, QPushButton*> m_buttons;    // by name
};

inline const registry::FormRef<TFooldal> Fooldal{"Fooldal"};
