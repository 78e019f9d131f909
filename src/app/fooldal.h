#pragma once
// The main window: owns the database connection and the settings, the status
// line and the shared routines, the login, and the menu and buttons that
// open every other form.
#include "platform/db/table.h"
#include "platform/ui/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/picture.h"
#include "platform/ui/statusline.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

#include <functional>

class TFooldal : public ui::Form {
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
    QPushButton* Button15;
    QLabel* p_nyomtato;
    QPushButton* btn_grafika;
    QFrame* Panel_szerver_info;
    QLabel* Label_adatbazis;
    QLabel* L_hozzaferes;
    QLabel* Lstilus;
    QComboBox* Cmb_vcl_stilusok;
    QLabel* Label_szerver;
    QLabel* Label_felhasznalo;
    QPushButton* PngBitBtn2;
    QLabel* rHTMLLabel2;
    QMenuBar* MainMenu1;
    QList<QMenu*> topMenus;      // the top items in their order (index 11 is "Prog")
    QAction* Vge1;               // "&Vége"
    QAction* Sug1;               // "&Súgó"
    QTimer* szerver_nosleep;

    // --- tables of the main window
    db::Table* Table1;           // system
    db::Table* tsystem_plus;     // system_plus
    db::Table* dbsound;          // hang

    // --- members other forms use
    QObject* areport1 = nullptr; // the report being previewed
    QString aktmuvelet;          // the text a handler appends to the status line
    QString mkodverem;           // code of the record last chosen in a picker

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

    // --- handlers
    void Database1BeforeConnect();
    void Database1_szerverBeforeConnect();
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
    // Title of the program (window, splash and about box).
    static QString programTitle();

protected:
    void formCreate() override;
    void formActivate() override;
    void formClose(CloseAction& action) override;
    bool formKeyDown(QKeyEvent& event) override;

private:
    void buildWindow();
    void buildMenu();
    void prepareWindow();
    void login();
    bool m_dbReady = false;
    bool m_inActivate = false;
    bool m_dateWarned = false;
    QString m_helpFile;
};

extern TFooldal* Fooldal;
