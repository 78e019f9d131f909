/*
 * Builds the settings dialog and keeps its values in step with the running program. The controls
 * are bound straight to fields of four tables, so typed values live in the tables' edit buffers
 * and not in members of the form. The constructor opens the tables before it fills the seven tabs;
 * activation reopens closed tables, sets the radio buttons from the session and starts editing.
 * The handlers write a table field and often the matching value in session::current() as well, so
 * a changed switch counts without a restart. Closing posts the open edits, or cancels them after
 * Esc, and then closes three of the tables.
 */
#include "app/fregistracio.h"

#include "app/fooldal.h"
#include "common/paramdialog.h"
#include "common/settings.h"
#include "common/settings_load.h"
#include "common/settingsrules.h"
#include "common/widgetevents.h"
#include "components/tcolor.h"
#include "platform/base/huformat.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/modal.h"
#include "platform/ui/sound.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace {

using paramdialog::button;
using paramdialog::label;

// The parent owns the returned edit, so callers may drop the pointer, as several pages do. The
// field name is a column of the given data set and must be plain Latin-1.
ui::DBEdit* dbedit(QWidget* parent, db::DataSet* ds, const char* field, const QRect& r) {
    auto* e = new ui::DBEdit(parent);
    e->bind(ds, QString::fromLatin1(field));
    e->setGeometry(r);
    return e;
}

ui::DBMemo* dbmemo(QWidget* parent, db::DataSet* ds, const char* field, const QRect& r) {
    auto* m = new ui::DBMemo(parent);
    m->bind(ds, QString::fromLatin1(field));
    m->setGeometry(r);
    return m;
}

ui::DBCheckBox* dbcheck(QWidget* parent, const QString& text, db::DataSet* ds, const char* field,
                        const QRect& r) {
    auto* c = new ui::DBCheckBox(text, parent);
    c->bind(ds, QString::fromLatin1(field));
    c->setGeometry(r);
    return c;
}

const char* const kMemoNote = "A begépelt szöveg egy sorban jelenik meg a számlán. Ne zárja\n"
                              "Enter billentyüvel. mert a számlán két  kocka jlenik meg.";

// Reads a colour as the tables store it: first as a colour name, then as a decimal number. "255"
// is no name, so toInt gives 255 and the result is TColor(255) converted. Text that is neither
// gives an invalid QColor, so a caller that paints with the result has to test isValid() first.
QColor storedColour(const QString& text) {
    const QString t = text.trimmed();
    if (const auto c = identToColor(t)) return toQColor(*c);
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? toQColor(TColor(n)) : QColor();
}

} // namespace

TFregistracio::TFregistracio(QWidget* parent) : ui::Form(parent) {
    setObjectName(Fregistracio.name());
    setCaption(QStringLiteral("Rendszer alapadatok beállítása"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    setFixedSize(780, 600);
    // The form is the parent of the four tables, so they live as long as the bound controls do.
    // Closing the dialog closes tables but does not destroy them.
    Table1 = new db::Table(QStringLiteral("system"), this);
    Table2 = new db::Table(QStringLiteral("hang"), this);
    tsystem_plus = new db::Table(QStringLiteral("system_plus"), this);
    Tsystem_color = new db::Table(QStringLiteral("system_color"), this);
    // Sorts the colour combinations by their code, which is the order the grid on the colours page
    // lists them in.
    Tsystem_color->setIndexFieldNames(QStringLiteral("KOD"));
    // Open before the controls are bound, so they show the rows at once.
    Table1->open();
    Table2->open();
    tsystem_plus->open();
    Tsystem_color->open();

    PageControl1 = new QTabWidget(this);
    PageControl1->setGeometry(6, 6, 768, 500);
    // The order of these captions must match the tabs[] indexes below: a caption moved here
    // without its build call would put the controls under the wrong heading.
    const char* pages[] = {"Cégadatok",  "Adatbiztonság",    "Hang",  "Számlaformátum",
                           "alapadatok", "Állandó szövegek", "Szinek"};
    QList<QWidget*> tabs;
    for (const char* p : pages) {
        auto* page = new QWidget;
        PageControl1->addTab(page, QString::fromUtf8(p));
        tabs << page;
    }
    buildCompany(tabs[0]);
    buildSecurity(tabs[1]);
    buildSound(tabs[2]);
    buildTexts(tabs[3]);
    buildBase(tabs[4]);
    buildFixedTexts(tabs[5]);
    buildColours(tabs[6]);

    // These two edits belong to the form and not to a tab, so they stay visible below whichever
    // page is open.
    label(this, QStringLiteral("Mentések célkönyvtára"), QRect(10, 512, 200, 18));
    ed_mentesutvonal = dbedit(this, tsystem_plus, "SZOVEG1", QRect(10, 530, 300, 24));
    label(this, QStringLiteral("Ügyfél azonosító "), QRect(330, 512, 200, 18));
    ed_ugyfelazonosito = dbedit(this, tsystem_plus, "SZOVEG2", QRect(330, 530, 200, 24));
    // Leaving either edit posts the system_plus row at once, which ends its editing. Entering
    // therefore has to start editing again, for example when the user goes from the first edit to
    // the second. An empty table is left alone, as there is no row to edit.
    for (QWidget* w : {static_cast<QWidget*>(ed_mentesutvonal), static_cast<QWidget*>(ed_ugyfelazonosito)}) {
        wevents::onEnter(w, [this] {
            if (!tsystem_plus->isEditing() && !tsystem_plus->isEmpty()) tsystem_plus->edit();
        });
        wevents::onLeave(w, [this] {
            if (tsystem_plus->isEditing()) tsystem_plus->post();
        });
    }
    Btn_kilepes = button(this, QStringLiteral("Kilépés"), QRect(670, 560, 100, 30));
    // The button closes the dialog with Accepted, so it takes the saving branch of formClose and
    // not the one used by Esc.
    setModalResult(Btn_kilepes, Accepted);
    // Needs Table1 open. The year and month read here are what refuseBase puts back if the first
    // entry typed is refused.
    rememberBase();
}

TFregistracio::~TFregistracio() = default;

void TFregistracio::buildCompany(QWidget* page) {
    label(page, QStringLiteral("A programot használó neve "), QRect(10, 10, 300, 18));
    ed_tulajdonos = dbedit(page, Table1, "TULAJDONOS", QRect(10, 28, 400, 24));
    label(page, QStringLiteral("( név folytatása )"), QRect(10, 56, 300, 18));
    // Its own column: the bank account must not be overwritten by the name.
    ed_nevfolytatas = dbedit(page, Table1, "TULAJDONOS2", QRect(10, 74, 400, 24));
    label(page, QStringLiteral("Adószáma kötöjel nélkül"), QRect(10, 102, 300, 18));
    ed_adoszam = dbedit(page, Table1, "ADOSZAM", QRect(10, 120, 150, 24));
    label(page, QStringLiteral("Bankszámlaszám"), QRect(180, 102, 300, 18));
    ed_bank = dbedit(page, Table1, "BANK", QRect(180, 120, 320, 24));
    label(page, QStringLiteral("Irszám és település neve és cím"), QRect(10, 148, 300, 18));
    ed_irszam = dbedit(page, Table1, "IRSZAM", QRect(10, 166, 60, 24));
    ed_varos = dbedit(page, Table1, "VAROS", QRect(76, 166, 180, 24));
    ed_cim = dbedit(page, Table1, "CIM", QRect(262, 166, 290, 24));
    Chk_kelllogo =
        dbcheck(page, QStringLiteral("Kell logó az étlapon."), Table1, "KELLLOGO", QRect(10, 198, 300, 22));
    // Uses clicked and not toggled: clicked comes from the user's action, so showing the stored
    // value of the record does not write to the session.
    connect(Chk_kelllogo, &QCheckBox::clicked, this, [this](bool on) { session::current().logokell = on; });
    label(page, QStringLiteral("Telefonszám 1. "), QRect(10, 226, 200, 18));
    ed_tc1 = dbedit(page, Table1, "TC1", QRect(10, 244, 350, 24));
    label(page, QStringLiteral("Telefonszám 2. "), QRect(10, 272, 200, 18));
    ed_tc2 = dbedit(page, Table1, "TC2", QRect(10, 290, 350, 24));
    label(page, QStringLiteral("Receptúra egységár forrása"), QRect(10, 318, 300, 18));
    cmb_arforras = new ui::DBComboBox(page);
    cmb_arforras->addItems(
        {QStringLiteral("ELS Elszámolói egységár"), QStringLiteral("MAB Maximális beszerzési ár"),
         QStringLiteral("UTB Utolsó beszerzési ár"), QStringLiteral("KAL Előkalkulációs egységár"),
         QStringLiteral("ELA Eladási egységár")});
    cmb_arforras->bind(tsystem_plus, QStringLiteral("SZOVEG3"));
    cmb_arforras->setGeometry(10, 336, 300, 24);
    label(page, QStringLiteral("A számlakiállító aláírása a számlán"), QRect(10, 364, 300, 18));
    ed_alairas = dbedit(page, Table1, "ALAIRAS", QRect(10, 382, 400, 24));

    logo = new ui::Picture(page);
    logo->setGeometry(560, 10, 180, 140);
    logo->setToolTip(
        QStringLiteral("Kattintson a képre, ha változtatott a logón és látni kivánja a változásokat."));
    // The picture is looked up in the working directory. A missing file is passed over silently
    // here; logoDblClick loads the same file again and reports the outcome.
    logo->load(QDir::current().filePath(QStringLiteral("logo.jpg")));
    connect(logo, &ui::Picture::doubleClicked, this, [this] { logoDblClick(); });
    auto* note =
        label(page, QStringLiteral("Logó beolvasása dupla\nkattintás a képre"), QRect(560, 154, 180, 36));
    note->setStyleSheet(QStringLiteral("color: red;"));
}

void TFregistracio::buildSecurity(QWidget* page) {
    auto* ask = new QGroupBox(QStringLiteral("Jelszó kérés"), page);
    ask->setGeometry(10, 10, 400, 80);
    RadioButton1 = new QRadioButton(QStringLiteral("Nincs szükség jelszós védelmi rendszerre"), ask);
    RadioButton1->setGeometry(10, 22, 380, 22);
    // Just a starting state. It is set before the signals are connected, and formActivate replaces
    // it with the state held in the session.
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("Jelszós védelem aktivizálása"), ask);
    RadioButton2->setGeometry(10, 48, 380, 22);
    // Both connections use clicked, which setChecked does not emit. With toggled, formActivate
    // would run these handlers while setting the buttons, and so rewrite the password fields and
    // show their messages.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });

    GroupBox_jelszo =
        new QGroupBox(QStringLiteral("jelszó megadása, cseréje [ elso esetben a jelszó = qorvemta"), page);
    GroupBox_jelszo->setGeometry(10, 100, 500, 230);
    label(GroupBox_jelszo, QStringLiteral("Eddig használt régi jelszó"), QRect(10, 24, 300, 18));
    Ed_regijelszo = new QLineEdit(GroupBox_jelszo);
    Ed_regijelszo->setGeometry(10, 42, 200, 24);
    label(GroupBox_jelszo, QStringLiteral("Uj jelszó amire lekivánja cserélni"), QRect(10, 72, 300, 18));
    Ed_ujjelszo1 = new QLineEdit(GroupBox_jelszo);
    Ed_ujjelszo1->setGeometry(10, 90, 200, 24);
    label(GroupBox_jelszo, QStringLiteral("Uj jelszó megegyszer biztos ami biztos. "),
          QRect(10, 120, 300, 18));
    Ed_ujjelszo2 = new QLineEdit(GroupBox_jelszo);
    Ed_ujjelszo2->setGeometry(10, 138, 200, 24);
    Btn_jelszocsere =
        button(GroupBox_jelszo, QStringLiteral("Az uj jelszó érvényesitése"), QRect(10, 180, 240, 30));
    // Leaving the old password merely warns about a mismatch. The check that decides is made again
    // in Btn_jelszocsereClick, with all three edits together.
    wevents::onLeave(Ed_regijelszo, [this] { Ed_regijelszoExit(); });
    connect(Btn_jelszocsere, &QPushButton::clicked, this, [this] { Btn_jelszocsereClick(); });
    Btn_ok_jelszo = button(page, QStringLiteral("ok"), QRect(640, 420, 100, 30));
    connect(Btn_ok_jelszo, &QPushButton::clicked, this, [this] { Btn_ok_jelszoClick(); });
}

void TFregistracio::buildSound(QWidget* page) {
    auto* group = new QGroupBox(QStringLiteral("Hangjelzés"), page);
    group->setGeometry(10, 10, 400, 80);
    RadioButton3 = new QRadioButton(QStringLiteral("Nincs szükség hangjelzésekre"), group);
    RadioButton3->setGeometry(10, 22, 380, 22);
    RadioButton3->setChecked(true);
    RadioButton4 = new QRadioButton(QStringLiteral("Hangjelzések bekapcsolása"), group);
    RadioButton4->setGeometry(10, 48, 380, 22);
    // Both radio buttons share one handler, which reads the state of RadioButton4 to learn which
    // of them was chosen.
    connect(RadioButton3, &QRadioButton::clicked, this, [this] { hangRadioClick(); });
    connect(RadioButton4, &QRadioButton::clicked, this, [this] { hangRadioClick(); });

    DBGrid_hang = new ui::DBGrid(page);
    DBGrid_hang->setGeometry(10, 100, 740, 220);
    // The grid moves the current row of Table2. The trial and assign buttons below work on that
    // row, so the selection in the grid decides which sound they use.
    DBGrid_hang->setDataSet(Table2);
    DBGrid_hang->setColumns(
        {ui::GridColumn(QStringLiteral("KOD"), QStringLiteral("Azon."), 80, true),
         ui::GridColumn(QStringLiteral("NEV"), QStringLiteral("Hangüzenet értelmezése"), 260, true),
         ui::GridColumn(QStringLiteral("HANGFILE"), QStringLiteral("Hangfile (wav )"), 260),
         ui::GridColumn(QStringLiteral("HANGERO"), QString(), 80)});
    wevents::onLeave(DBGrid_hang, [this] {
        if (!Table2->isEmpty()) m_playerFile = Table2->field(QStringLiteral("HANGFILE")).asString();
    });
    connect(DBGrid_hang, &ui::DBGrid::rowDoubleClicked, this, [this] {
        if (!Table1->isEditing()) Table1->edit();
    });
    FilenameEdit1 = new ui::FileNameEdit(page);
    FilenameEdit1->setFilter(QStringLiteral("All files (*.*)|*.wav"));
    FilenameEdit1->setGeometry(10, 330, 400, 26);
    // Leaving the file name edit assigns the file to the current row without a press of the assign
    // button. That includes leaving it by a click on another control that takes the focus.
    wevents::onLeave(FilenameEdit1->lineEdit(), [this] {
        // Tabbing through an empty edit does not wipe the row's sound.
        if (!FilenameEdit1->fileName().trimmed().isEmpty()) Btn_hozzarendelesClick();
    });
    Btn_hangproba = button(page, QStringLiteral("hangproba "), QRect(420, 330, 100, 28));
    Btn_hangproba_file = button(page, QStringLiteral("<- hangproba"), QRect(530, 330, 110, 28));
    Btn_hozzarendeles =
        button(page, QStringLiteral("Az aktuális sor szerinti funkcióhoz rendelés"), QRect(10, 366, 330, 28));
    Btn_ok_hang = button(page, QStringLiteral("ok"), QRect(640, 420, 100, 30));
    connect(Btn_hangproba, &QPushButton::clicked, this, [this] { Btn_hangprobaClick(); });
    connect(Btn_hangproba_file, &QPushButton::clicked, this, [this] { Btn_hangproba_fileClick(); });
    connect(Btn_hozzarendeles, &QPushButton::clicked, this, [this] {
        Btn_hozzarendelesClick();
        if (!Table1->isEditing()) Table1->edit();
    });
    connect(Btn_ok_hang, &QPushButton::clicked, this, [this] { Btn_ok_hangClick(); });
}

// The KELLKESES, K_SZOVEG, KELLSZOVEG and SZ_SZOVEG fields are bound here and again in
// buildFixedTexts. Both pages show the same stored values, so a change made on one of them is a
// change for the other too.
void TFregistracio::buildTexts(QWidget* page) {
    dbcheck(page, QStringLiteral("Kell késedelmi pótlék figyelmeztetés a számlán."), Table1, "KELLKESES",
            QRect(10, 10, 400, 22));
    dbmemo(page, Table1, "K_SZOVEG", QRect(10, 34, 740, 60));
    dbcheck(page, QStringLiteral("Kell általános megjegyzés a számlán."), Table1, "KELLSZOVEG",
            QRect(10, 100, 400, 22));
    dbmemo(page, Table1, "SZ_SZOVEG", QRect(10, 124, 740, 60));
    label(page, QStringLiteral("Szöveg az étlapokon. ( hetes, csak ebéd, normál, epés,cukros  )"),
          QRect(10, 190, 600, 18));
    dbmemo(page, Table1, "ETLAPSZVG", QRect(10, 208, 740, 70));
    label(page, QStringLiteral("Szöveg az étlapokon (A/B menüs három étkezéses )."), QRect(10, 284, 600, 18));
    dbmemo(page, Table1, "ETLAPASZVG", QRect(10, 302, 740, 70));
    label(page, QString::fromUtf8(kMemoNote), QRect(10, 390, 740, 40));
}

void TFregistracio::buildBase(QWidget* page) {
    label(page, QStringLiteral("Aktuális év "), QRect(10, 10, 200, 18));
    ed_aktev = dbedit(page, Table1, "AKTEV", QRect(10, 28, 80, 24));
    label(page, QStringLiteral("Aktuális hónap"), QRect(220, 10, 200, 18));
    ed_aktho = dbedit(page, Table1, "AKTHO", QRect(220, 28, 50, 24));
    // The year and month are checked when the user leaves the edit, not while typing, because a
    // half-typed year such as "20" would be refused. A good year also rewrites BIZELOSZAM and a
    // good month rewrites LEZARTHO, both shown further down this page.
    wevents::onLeave(ed_aktev, [this] { ed_aktevExit(); });
    wevents::onLeave(ed_aktho, [this] { ed_akthoExit(); });
    label(page, QStringLiteral("Könyvelés szerint lezárt hónap ( ultosó naptári napja )"),
          QRect(10, 58, 400, 18));
    ed_lezartho = new ui::DBDateEdit(page);
    ed_lezartho->bind(Table1, QStringLiteral("LEZARTHO"));
    ed_lezartho->setEmptyAllowed(false); // an empty closed month would open month 1900.01
    ed_lezartho->setGeometry(10, 76, 130, 24);
    label(page, QStringLiteral("Bizonylat elokód"), QRect(10, 106, 200, 18));
    ed_bizeloszam = dbedit(page, Table1, "BIZELOSZAM", QRect(10, 124, 50, 24));
    label(page, QStringLiteral("Östermelőoi bevételezés bizonylatszáma"), QRect(220, 106, 300, 18));
    ed_ostermkod = dbedit(page, Table1, "OSTERMKOD", QRect(220, 124, 80, 24));
    label(page, QStringLiteral("Receptek, étlapok kalkulációs ára"), QRect(10, 154, 300, 18));
    cmb_kalkar = new ui::DBComboBox(page);
    cmb_kalkar->addItems({QStringLiteral("1 Elszámolói ár"), QStringLiteral("2 Utolsó beszerzési ár"),
                          QStringLiteral("3 Maximális beszerzési ár"), QStringLiteral("4 Kalkulációs ár")});
    cmb_kalkar->bind(Table1, QStringLiteral("TC3"));
    cmb_kalkar->setGeometry(10, 172, 250, 24);
    label(page, QStringLiteral("Text ( tablónyomtató ) port "), QRect(10, 202, 300, 18));
    dbedit(page, Table1, "TEXTPRINT", QRect(10, 220, 80, 24));
    label(page, QStringLiteral("Esztétikai ( deskjet, lézer nyomtató ) port "), QRect(220, 202, 320, 18));
    dbedit(page, Table1, "INKPRINT", QRect(220, 220, 80, 24));
    label(page, QStringLiteral("Bizonylatok példányszáma "), QRect(10, 250, 300, 18));
    dbedit(page, Table1, "BIZPLSZAM", QRect(10, 268, 60, 24));
    dbcheck(page, QStringLiteral("Beszerzési bizonylatoknál legyen az ötre kerekités bekapcsolva. "),
            tsystem_plus, "LOGIKA04", QRect(10, 300, 500, 22));
    label(page, QStringLiteral("Windows verzió"), QRect(10, 330, 200, 18));
    // This and the two fields below are shown for information; the user cannot change them here.
    dbedit(page, Table1, "OP_NEV", QRect(10, 348, 200, 24))->setReadOnly(true);
    label(page, QStringLiteral("Program verzió"), QRect(220, 330, 200, 18));
    dbedit(page, Table1, "PRG_VER", QRect(220, 348, 200, 24))->setReadOnly(true);
    label(page, QStringLiteral("Domukonyha adatbázis elérési útvonala"), QRect(10, 378, 300, 18));
    dbedit(page, Table1, "KONYHA_UTV", QRect(10, 396, 600, 24))->setReadOnly(true);

    // Meals in use: kept on the form but not offered.
    auto* meals = new QGroupBox(QStringLiteral("Járatos étkezések"), page);
    meals->setGeometry(560, 10, 190, 230);
    // Pairs of caption and field of the system table. The captions hold accented letters and are
    // read as UTF-8.
    const char* names[][2] = {{"Reggeli", "REGGELI"}, {"Tízórai", "TIZORAI"},   {"Ebéd", "EBED"},
                              {"Uzsonna", "UZSONNA"}, {"Vacsora", "VACSORA"},   {"Ebéd B", "EBEDB"},
                              {"Ebéd C", "EBEDC"},    {"Utóvacsora", "UTOVACS"}};
    int y = 22;
    for (const auto& n : names) {
        // The boxes are hidden one by one and the group is hidden as well. In Qt a child hidden
        // explicitly stays hidden when its parent is shown, so offering the meals again takes a
        // change in both places.
        dbcheck(meals, QString::fromUtf8(n[0]), Table1, n[1], QRect(10, y, 170, 22))->hide();
        // Rows are 25 pixels apart, starting at 22: the second box is at 47 and the eighth at 22 +
        // 7 * 25 = 197, which still fits the group's height of 230.
        y += 25;
    }
    meals->hide();
}

void TFregistracio::buildFixedTexts(QWidget* page) {
    dbcheck(page, QStringLiteral("Kell késedelmi pótlék figyelmeztetés a számlán."), Table1, "KELLKESES",
            QRect(10, 10, 400, 22));
    dbmemo(page, Table1, "K_SZOVEG", QRect(10, 34, 740, 70));
    dbcheck(page, QStringLiteral("Kell szöveg a szállítóleveleken. "), Table1, "KELLSZOVEG",
            QRect(10, 110, 400, 22));
    dbmemo(page, Table1, "SZ_SZOVEG", QRect(10, 134, 740, 70));
    label(page, QStringLiteral("Rendelés szöveg a rendelési bizonylaton"), QRect(10, 210, 400, 18));
    dbmemo(page, Table1, "RENDSZOVEG", QRect(10, 228, 740, 90));
    label(page, QString::fromUtf8(kMemoNote), QRect(10, 330, 740, 40));
}

void TFregistracio::buildColours(QWidget* page) {
    label(page, QStringLiteral("Aktivált szinkombináció ( Ha 00 akkor  eredeti gyári beállítás )"),
          QRect(10, 6, 460, 18));
    ed_szinkod = dbedit(page, Table1, "SZINKOD", QRect(470, 4, 50, 24));
    DBGrid_szinek = new ui::DBGrid(page);
    DBGrid_szinek->setGeometry(10, 32, 300, 150);
    // The grid and the colour edits below share Tsystem_color. The row selected here is the one
    // the edits show and the one colourButtonClick writes to.
    DBGrid_szinek->setDataSet(Tsystem_color);
    DBGrid_szinek->setReadOnly(true);
    DBGrid_szinek->setColumns(
        {ui::GridColumn(QStringLiteral("KOD"), QStringLiteral("Kód"), 50, true),
         ui::GridColumn(QStringLiteral("NEV"), QStringLiteral("Megnevezés"), 220, true)});

    // The samples that show the chosen colours.
    Panel_minta = new QFrame(page);
    Panel_minta->setFrameShape(QFrame::Panel);
    // A plain child frame does not paint its own background by default. Without this, a new Window
    // colour in its palette would not be seen; sampleGrid needs it for the same reason.
    Panel_minta->setAutoFillBackground(true);
    Panel_minta->setGeometry(10, 190, 300, 270);
    Label_feliratok = label(Panel_minta, QStringLiteral("Feliratok"), QRect(10, 8, 200, 18));
    // The samples are bound to the sound table just to have some text to show in the chosen
    // colours. They are read-only so that nobody edits a sound row from this page.
    auto* sampleEdit = dbedit(Panel_minta, Table2, "KOD", QRect(10, 30, 200, 24));
    sampleEdit->setReadOnly(true);
    auto* sampleMemo = dbmemo(Panel_minta, Table2, "NEV", QRect(10, 60, 280, 60));
    sampleMemo->setReadOnly(true);
    auto* sampleCheck = new QCheckBox(QStringLiteral("Rádiógomb"), Panel_minta);
    sampleCheck->setGeometry(10, 126, 200, 22);
    auto* sampleButton = button(Panel_minta, QStringLiteral("Gomb"), QRect(10, 154, 100, 28));
    auto* sampleGrid = new QFrame(Panel_minta);
    sampleGrid->setFrameShape(QFrame::Box);
    sampleGrid->setAutoFillBackground(true);
    sampleGrid->setGeometry(10, 190, 280, 70);
    // Maps a column of system_color to the widget that previews it. Some widgets serve several
    // columns: sampleEdit stands for both the TEDIT and the TDBEDIT pairs, so it shows whichever
    // was chosen last. TFORMSZIN points to the form itself, so choosing that colour repaints the
    // dialog. A column without an entry here is stored but gets no preview.
    m_samples = {{"TPANELSZIN", Panel_minta}, {"TPANELBET", Panel_minta},     {"TDBGRIDSZI", sampleGrid},
                 {"TDBGRIDBET", sampleGrid},  {"TLABELBET", Label_feliratok}, {"TEDITSZIN", sampleEdit},
                 {"TEDITBETU", sampleEdit},   {"TMEMOSZIN", sampleMemo},      {"TMEMOBETU", sampleMemo},
                 {"TRADBTNSZI", sampleCheck}, {"TRADBTNBET", sampleCheck},    {"TDBEDITSZI", sampleEdit},
                 {"TDBEDITBET", sampleEdit},  {"TBITBTNSZI", sampleButton},   {"TBITBTNBET", sampleButton},
                 {"TFORMSZIN", this}};

    label(page, QStringLiteral("Háttérszín"), QRect(450, 32, 140, 18));
    label(page, QStringLiteral("Betűszín"), QRect(600, 32, 140, 18));
    QStringList rows;
    // The rows of the page come from the colourButtons() table. Entries with the same row name
    // share one line, with the background at x = 450 and the text colour at x = 600.
    for (const auto& b : settingsrules::colourButtons()) {
        const QString row = QString::fromUtf8(b.row);
        if (!rows.contains(row)) rows << row;
        // The height follows from the position of the row name in the list of names seen so far:
        // the first row is at 54, the second at 84, the third at 114.
        const int y = 54 + int(rows.indexOf(row)) * 30;
        if (rows.size() - 1 == rows.indexOf(row)) label(page, row, QRect(330, y + 4, 120, 18));
        const int x = b.text ? 600 : 450;
        auto* edit = dbedit(page, Tsystem_color, b.column, QRect(x, y, 110, 24));
        edit->setReadOnly(true);
        const QString name = QString::fromLatin1(b.button);
        auto* btn = button(page, QStringLiteral(">"), QRect(x + 114, y, 26, 24));
        btn->setObjectName(name);
        colourButtons.insert(name, btn);
        // The name is captured by value, because the loop variables are gone by the time the
        // button is clicked. colourButtonClick uses it to find the entry again.
        connect(btn, &QPushButton::clicked, this, [this, name] { colourButtonClick(name); });
    }
}

// ------------------------------------------------------------ activation and closing

void TFregistracio::formActivate() {
    // Opened again after the last closing: the stored year and month are the accepted ones.
    if (!Table1->isActive()) {
        Table1->open();
        rememberBase();
    }
    // formClose closes these three tables but hides the form, so the same object can be shown
    // again with its tables closed. Tsystem_color is not in the list because formClose leaves it
    // open.
    for (db::Table* t : {Table1, Table2, tsystem_plus})
        if (!t->isActive()) t->open();
    // system_plus may have no row yet. A blank one is stored first, since editAll skips an empty
    // table and the controls bound to it would have no record to write to.
    if (tsystem_plus->isEmpty()) {
        tsystem_plus->append();
        tsystem_plus->post();
    }
    // Show the switches as they stand, without running their click actions.
    RadioButton2->setChecked(session::current().jelszokell);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so the call that
    // passes true is the one that moves the mark. With jelszokell false the line above may change
    // nothing and this one does the work; with true it is the other way round. The sound pair
    // below works alike.
    RadioButton1->setChecked(!session::current().jelszokell);
    GroupBox_jelszo->setEnabled(session::current().jelszokell);
    RadioButton4->setChecked(session::current().hangkell);
    RadioButton3->setChecked(!session::current().hangkell);
    // Comes last, after the tables are open and system_plus surely has a row.
    editAll();
}

// Puts the current rows into edit state so that the bound controls can take input. Closed, empty
// and already edited tables are skipped, which makes repeated calls harmless. Tsystem_color is
// left out: colourButtonClick opens and posts its own edit.
void TFregistracio::editAll() {
    for (db::Table* t : {Table1, Table2, tsystem_plus})
        if (t->isActive() && !t->isEmpty() && !t->isEditing()) t->edit();
}

void TFregistracio::keyPressEvent(QKeyEvent* event) {
    // Esc that no control used: leave without a change (not "Kilépés", which ends the program).
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The flag tells formClose, which runs during done(), to cancel instead of save. It is
        // cleared right afterwards, because the form object is used again and its next closing
        // must take the normal branch.
        m_leavingUnchanged = true;
        done(kLeftUnchanged);
        m_leavingUnchanged = false;
        return;
    }
    // Esc with Shift, Ctrl or Alt, and the other keys, get the form's usual handling.
    ui::Form::keyPressEvent(event);
}

// Has two branches: after Esc the edits still open are dropped, otherwise they are posted and the
// session is brought up to date. Both end by hiding the form, so its members, such as m_thanked
// and the kept year and month, survive until the next opening.
void TFregistracio::formClose(CloseAction& action) {
    if (m_leavingUnchanged) {
        for (db::Table* t : {Table1, Table2, tsystem_plus}) {
            // The cancel comes before the close, so a pending edit is discarded and its values are
            // not checked. An invalid entry therefore does not hold up leaving with Esc.
            t->cancel();
            t->close();
        }
        action = CloseAction::Hide;
        return;
    }
    // Save first: a refused value keeps the form open with the error shown.
    for (db::Table* t : {Table1, Table2, tsystem_plus})
        if (t->isActive()) t->checkBrowseMode();
    // Reads the owner's data after the posting above, so the session receives the values that were
    // stored and not ones a refused post would have left behind.
    Table1->first();
    session::current().tulajnev = Table1->field(QStringLiteral("TULAJDONOS")).asString();
    session::current().tulajcim = Table1->field(QStringLiteral("CIM")).asString();
    session::current().tulajvaros = Table1->field(QStringLiteral("VAROS")).asString();
    session::current().alairasszoveg = Table1->field(QStringLiteral("ALAIRAS")).asString();
    // Done after the session values are replaced, so the main window's line is refreshed once the
    // new data is in place. Fooldal() can be null, hence the test.
    if (Fooldal()) Fooldal()->showOwner(settingsload::ownerLine());
    // The fields keep their values while the farewell shows: blanked fields would look like lost data.
    if (!m_thanked) {
        // The flag is never reset here, so the farewell shows once for the life of this form
        // object, however often it is reopened. Leaving with Esc does not use it up.
        m_thanked = true;
        ui::showMessage(QStringLiteral("Köszönjük hogy használja a programot."));
    }
    for (db::Table* t : {Table1, Table2, tsystem_plus})
        t->close();
    action = CloseAction::Hide;
}

// Stores a pending edit of the system row while the form stays open. The row is then no longer
// being edited; without a pending edit nothing happens.
void TFregistracio::postSystem() {
    if (Table1->isEditing()) Table1->post();
}

// ------------------------------------------------------------ password

void TFregistracio::RadioButton1Click() {
    GroupBox_jelszo->setEnabled(false);
    session::current().taroltjelszo.clear();
    Table1->first();
    // Table1 is normally in edit state already, through editAll. The guard covers the moments
    // after a post, when it is not.
    if (!Table1->isEditing()) Table1->edit();
    Table1->field(QStringLiteral("KELLJELSZO")).setAsBoolean(false);
    Table1->field(QStringLiteral("JELSZO")).setAsString(QString());
    Table1->post();
    session::current().jelszokell = false;
    ui::showMessage(QStringLiteral(" A jelszós védelem törölve. "));
    // The post ended the editing. It is started again so that the other controls bound to the
    // system row keep taking input.
    Table1->edit();
}

void TFregistracio::RadioButton2Click() {
    GroupBox_jelszo->setEnabled(true);
    // Switching the protection on sets the stored password to kInitialPassword, in the session and
    // in the row alike. That is the old password to type for the first change afterwards.
    session::current().taroltjelszo = settingsrules::kInitialPassword;
    Table1->first();
    if (!Table1->isEditing()) Table1->edit();
    Table1->field(QStringLiteral("KELLJELSZO")).setAsBoolean(true);
    Table1->field(QStringLiteral("JELSZO")).setAsString(settingsrules::kInitialPassword);
    Table1->post();
    session::current().jelszokell = true;
    ui::showMessage(QStringLiteral(" A jelszós védelem kiélesitve. "));
    Table1->edit();
}

// Compares the typed text with the row's present value and shows a message at most: nothing is
// blocked and no field is changed.
void TFregistracio::Ed_regijelszoExit() {
    if (Ed_regijelszo->text() != Table1->field(QStringLiteral("JELSZO")).asString())
        ui::showMessage(QStringLiteral("Hibásan irta be az eddig érvényes jelszót"));
}

void TFregistracio::Btn_jelszocsereClick() {
    const QString fresh = Ed_ujjelszo1->text();
    const auto result =
        settingsrules::checkPasswordChange(Table1->field(QStringLiteral("JELSZO")).asString(),
                                           Ed_regijelszo->text(), fresh, Ed_ujjelszo2->text());
    // Any result but Accepted leaves before the row or the session is touched, so a refused change
    // keeps the previous password in both.
    if (result != settingsrules::PasswordChange::Accepted) {
        ui::showMessage(settingsrules::refusalText(result));
        return;
    }
    if (!Table1->isEditing()) Table1->edit();
    // The new password goes into the edit buffer and is not posted here. Btn_ok_jelszoClick or the
    // saving branch of formClose stores it.
    Table1->field(QStringLiteral("JELSZO")).setAsString(fresh);
    session::current().aktjelszo = fresh;
    session::current().taroltjelszo = fresh;
    // refusalText also supplies the text for Accepted, so the same call reports success.
    ui::showMessage(settingsrules::refusalText(result));
}

void TFregistracio::Btn_ok_jelszoClick() {
    Table1->first();
    if (!Table1->isEditing()) Table1->edit();
    Table1->field(QStringLiteral("KELLJELSZO")).setAsBoolean(RadioButton2->isChecked());
    Table1->post();
    // The session is filled from the row after the post, not from the controls, so it matches what
    // was stored.
    session::current().jelszokell = Table1->field(QStringLiteral("KELLJELSZO")).asBoolean();
    session::current().hangkell = Table1->field(QStringLiteral("KELLSOUND")).asBoolean();
    session::current().taroltjelszo = Table1->field(QStringLiteral("JELSZO")).asString();
    session::current().aktjelszo = settingsrules::kInitialPassword;
    if (session::current().hangkell && Fooldal()) Fooldal()->hang(QStringLiteral("üdv"));
    // done() leads through formClose, which posts the remaining edits and closes the tables. The
    // fields of Table1 must be read before this call.
    done(Accepted);
}

// ------------------------------------------------------------ sounds

void TFregistracio::hangRadioClick() {
    // clicked arrives after Qt has moved the mark, so this is already the new state, whichever of
    // the two buttons was pressed.
    const bool on = RadioButton4->isChecked();
    Table1->first();
    if (!Table1->isEditing()) Table1->edit();
    Table1->field(QStringLiteral("KELLSOUND")).setAsBoolean(on);
    Table1->post();
    session::current().hangkell = on;
    Table1->edit();
}

// Unlike hangRadioClick, this does not post: done() closes the form, and formClose stores the
// edit.
void TFregistracio::Btn_ok_hangClick() {
    const bool on = RadioButton4->isChecked();
    if (!Table1->isEditing()) Table1->edit();
    Table1->field(QStringLiteral("KELLSOUND")).setAsBoolean(on);
    session::current().hangkell = on;
    // The session switch is set before this call, so the tune is requested with sounds already on.
    if (on && Fooldal()) Fooldal()->hang(QStringLiteral("enter"));
    done(Accepted);
}

void TFregistracio::play(const QString& file) {
    m_playerFile = file;
    QString path = file.trimmed();
    // Stored names may use backslashes. "hang\a.wav" becomes "hang/a.wav" and is then looked up
    // below the working directory; filePath returns an absolute path unchanged. A blank name plays
    // nothing.
    path.replace('\\', '/');
    if (!path.isEmpty()) ui::playSound(QDir::current().filePath(path));
}

void TFregistracio::Btn_hangprobaClick() {
    if (!Table2->isEmpty()) play(Table2->field(QStringLiteral("HANGFILE")).asString());
}

void TFregistracio::Btn_hangproba_fileClick() {
    play(FilenameEdit1->fileName());
}

// Writes the chosen file name into the current row of the sound table and stores it at once, so it
// does not wait for the form to close. Pressed with an empty edit, the button clears the row's
// file name; the leave handler in buildSound filters that case out before calling.
void TFregistracio::Btn_hozzarendelesClick() {
    if (Table2->isEmpty()) return;
    if (!Table2->isEditing()) Table2->edit();
    Table2->field(QStringLiteral("HANGFILE")).setAsString(FilenameEdit1->fileName());
    Table2->post();
    Table2->refresh();
}

// ------------------------------------------------------------ base data

void TFregistracio::rememberBase() {
    // With the table closed or empty the values kept earlier stay as they are.
    if (!Table1->isActive() || Table1->isEmpty()) return;
    m_aktevKept = Table1->field(QStringLiteral("AKTEV")).asString();
    m_akthoKept = Table1->field(QStringLiteral("AKTHO")).asString();
}

// Common end of a failed check of the year or the month: restores the last accepted value in the
// given field and then shows the problem. The value goes into the edit buffer and is stored with
// the row's next post.
void TFregistracio::refuseBase(const char* field, const QString& kept, const QString& problem) {
    // Put back before the message: "Kilépés" must never store the refused
    // value (the open month "2026.13" of a year change).
    if (!Table1->isEditing()) Table1->edit();
    Table1->field(QString::fromLatin1(field)).setAsString(kept);
    ui::showError(problem);
}

void TFregistracio::ed_aktevExit() {
    const QString year = Table1->field(QStringLiteral("AKTEV")).asString().trimmed();
    if (!ui::isFourDigitYear(year)) {
        refuseBase("AKTEV", m_aktevKept, ui::yearProblemText(year));
        return;
    }
    // The kept year moves on just after the check has passed, so it is at all times a value that
    // refuseBase may put back. With "2026" accepted and then "26" typed, the field returns to
    // "2026".
    m_aktevKept = year;
    if (!Table1->isEditing()) Table1->edit();
    // The document prefix is derived from the year, so a new year overwrites whatever stood in
    // BIZELOSZAM.
    Table1->field(QStringLiteral("BIZELOSZAM")).setAsString(settingsrules::bizeloszam(year));
}

void TFregistracio::ed_akthoExit() {
    const QString year = Table1->field(QStringLiteral("AKTEV")).asString();
    const QString month = Table1->field(QStringLiteral("AKTHO")).asString();
    // Gives the last day of the month before the typed one, or nothing when year and month make no
    // valid date. For 2026 and "3" the day is 2026.02.28; for 2026 and "1" it is 2025.12.31.
    const auto day = settingsrules::lezartho(year, month);
    if (!day) {
        refuseBase("AKTHO", m_akthoKept,
                   QStringLiteral("'%1.%2.01' nem érvényes dátum.").arg(year.trimmed(), month.trimmed()));
        return;
    }
    // The month as the month keys write it: "3" is "03".
    const QString two = QStringLiteral("%1").arg(day->addDays(1).month(), 2, 10, QChar(u'0'));
    m_akthoKept = two;
    if (!Table1->isEditing()) Table1->edit();
    // Rewrites the field just when the spelling differs, as with "3"; a typed "03" is left alone.
    if (month != two) Table1->field(QStringLiteral("AKTHO")).setAsString(two);
    // The closed month follows the open one, so leaving the month edit replaces a date entered by
    // hand in LEZARTHO.
    Table1->field(QStringLiteral("LEZARTHO")).setAsDate(*day);
}

// ------------------------------------------------------------ logo and colours

void TFregistracio::logoDblClick() {
    // Reads the file again under the same name, so a logo replaced on disk while the dialog is
    // open can be checked without reopening it.
    if (logo->load(QDir::current().filePath(QStringLiteral("logo.jpg")))) {
        logo->update();
        ui::showMessage(QStringLiteral("Az embléma betöltése megtörtént."));
    } else {
        ui::showMessage(QStringLiteral("Nincs a program könytárában a logo.jpg képfájl."));
    }
}

// Runs for all the colour buttons: finds the entry by the button's name, asks for a colour and
// stores it in that entry's column of the selected combination. An unknown name or an empty table
// ends it without asking.
void TFregistracio::colourButtonClick(const QString& name) {
    const settingsrules::ColourButton* which = nullptr;
    for (const auto& b : settingsrules::colourButtons())
        if (name == QLatin1String(b.button)) which = &b;
    if (!which || Tsystem_color->isEmpty()) return;
    const QString column = QString::fromLatin1(which->column);
    // The picker starts from the stored colour. An invalid result means that no colour was chosen,
    // and the row stays untouched.
    const QColor chosen = ui::modal().color(storedColour(Tsystem_color->field(column).asString()));
    if (!chosen.isValid()) return;
    const QString text = colorToString(fromQColor(chosen));
    if (!Tsystem_color->isEditing()) Tsystem_color->edit();
    Tsystem_color->field(column).setAsString(text);
    // Stored at once. The three-table loops of formClose do not include Tsystem_color, so an edit
    // left open here would be neither posted nor cancelled there.
    Tsystem_color->post();
    paintSample(column, text);
}

void TFregistracio::paintSample(const QString& column, const QString& colour) {
    QWidget* sample = m_samples.value(column);
    const QColor c = storedColour(colour);
    if (!sample || !c.isValid()) return;
    // The end of the column name decides what is painted: "TPANELBET" and "TEDITBETU" are text
    // colours, while "TPANELSZIN" and "TDBGRIDSZI" are backgrounds.
    const bool text = column.endsWith(QLatin1String("BET")) || column.endsWith(QLatin1String("BETU"));
    // Starts from the sample's present palette, so a new text colour keeps the background chosen
    // before it, and the reverse.
    QPalette p = sample->palette();
    if (text) {
        // Different widgets draw their text from different roles: labels use WindowText, edits use
        // Text and buttons use ButtonText. Setting all three lets one routine serve every sample;
        // the background roles below follow the same pattern.
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
        p.setColor(QPalette::ButtonText, c);
    } else {
        p.setColor(QPalette::Window, c);
        p.setColor(QPalette::Base, c);
        p.setColor(QPalette::Button, c);
    }
    // Qt passes a palette on to child widgets for the roles they have not set themselves.
    // Colouring the panel or the form can therefore show on the samples inside it until they get a
    // colour of their own.
    sample->setPalette(p);
}

#include "moc_fregistracio.cpp"
