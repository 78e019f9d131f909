/*
 * Builds the main window and carries the program from start-up through login to closing. The
 * constructor lays out the controls and binds menu and buttons to named launchers in the registry.
 * formCreate() then reads the database name, applies a waiting restore, opens the database and
 * loads the settings; formActivate() logs the employee in, and formClose() runs the closing
 * backup. The flags m_nameUsable, m_dbReady, m_loginRefused and m_closed record how far the run
 * has come, and the later steps depend on them. The rest are handlers and routines that other
 * parts call through the window.
 */
#include "app/fooldal.h"

#include "app/aboutbox.h"
#include "common/backuppending.h"
#include "app/fbetoltes_zip.h"
#include "app/fmentes_zip.h"
#include "platform/db/server.h"
#include "common/dolgozom.h"
#include "app/jelszobekeres.h"
#include "app/login.h"
#include "app/maintenance.h"
#include "app/mainmenu.h"
#include "common/registry.h"
#include "common/settings.h"
#include "common/settings_load.h"
#include "common/shared_routines.h"
#include "components/html/rhtmlhint.h"
#include "components/html/rhtmllabel.h"
#include "components/propsave/propsavefile.h"
#include "components/propsave/propsavemain.h"
#include "components/tcolor.h"
#include "data/database.h"
#include "platform/base/huformat.h"
#include "platform/db/connection.h"
#include "platform/ui/help.h"
#include "platform/ui/modal.h"
#include "platform/ui/printer.h"
#include "platform/ui/sound.h"
#include "platform/ui/styles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSysInfo>
#include <QTableView>
#include <QTextStream>
#include <QVBoxLayout>

// The subsystems reach the main window through common/shell.h.
[[maybe_unused]] static const bool fooldalShellSource =
    (shell::setWindowSource([]() -> shell::Window* { return Fooldal(); }), true);

namespace {

// A panel that reports clicks and double clicks.
class ClickPanel : public QFrame {
  public:
    using QFrame::QFrame;
    // Either function may stay empty, in which case that event does nothing; only the left button
    // counts.
    std::function<void()> onClick, onDoubleClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onClick) onClick();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && onDoubleClick) onDoubleClick();
    }
};

QFrame* roundedFrame(QWidget* parent, const QRect& r) {
    auto* f = new QFrame(parent);
    f->setGeometry(r);
    f->setStyleSheet(QStringLiteral("QFrame { border: 2px solid rgba(30, 80, 70, 140); border-radius: 12px; "
                                    "background: rgba(255, 255, 255, 40); }"));
    f->lower();
    return f;
}

QLabel* pageLabel(QWidget* parent, const QString& text, const QRect& r, bool bold = false) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    // Owner names and paths are shown letter by letter; with automatic detection a text that looks
    // like HTML would be rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

QString workDir() {
    // The folder the process currently runs in, not the folder of the executable. Configuration,
    // data, pictures and sounds are looked up from here, so changing the current directory during
    // a run moves all of these lookups.
    return QDir::currentPath();
}

} // namespace

QString TFooldal::programTitle() {
    return QStringLiteral("Konyhai anyag- és étlapkezelő program");
}

TFooldal::TFooldal(QWidget* parent) : ui::Form(parent) {
    setObjectName(Fooldal.name());
    setBorder(Border::Single);
    setPosition(Position::ScreenCenter);
    setKeyPreview(true);
    // The size in the caption is written out by hand and matches the client area and picture size
    // in buildWindow(); a new window size has to be entered in all of these places. The date is
    // the day this source file was compiled.
    setCaption(
        programTitle() +
        QStringLiteral("  V 2.2.2  (%1x%2, %3, embedded)").arg(994).arg(513).arg(QStringLiteral(__DATE__)));
    Table1 = new db::Table(QStringLiteral("system"), this);
    tsystem_plus = new db::Table(QStringLiteral("system_plus"), this);
    dbsound = new db::Table(QStringLiteral("hang"), this);
    szerver_nosleep = new QTimer(this);
    szerver_nosleep->setInterval(60000);
    connect(szerver_nosleep, &QTimer::timeout, this, &TFooldal::szerver_nosleepTimer);
    buildWindow();
    buildMenu();
    // Needs the button and action maps that the two builders fill, so it must follow both of them.
    refreshLaunchers();

    // The program's property file: every form's saver keeps its settings in
    // it; it is written when the program ends after the main window closed.
    PSFile = new TPropSaveFile(this);
    PSFile->setUseAsGlobalFile(true);
    // m_closed becomes true only when formClose() runs for an accepted login, so destroying the
    // window after a refused login leaves the property file as it was.
    PSFile->OnSaveContent = [this](TPropSaveFile* file) {
        if (m_closed) file->SaveFile();
    };
    PSFile->loaded();
    // The main window's own saver has no file: its bounds are not stored.
    PropSaveMain1 = new TPropSaveMain(this);
    PropSaveMain1->loaded();

    rHTMLHint1 = new TrHTMLHint(this);
    rHTMLHint1->setUseAsGlobalHint(true);
    rHTMLHint1->MaxWidth = 450;
    rHTMLHint1->MaxHeight = 450;
    rHTMLHint1->HintFont = QFont(QApplication::font().family(), 8);
}

TFooldal::~TFooldal() {
    // Saved while the window and its controls still exist.
    PropSaveMain1->formDestroy();
    // Deleted by hand, because QWidget would delete its children only after the members of this
    // class are gone, and the save callback reads m_closed.
    delete PSFile;
    PSFile = nullptr;
}

// Places the controls at fixed pixel positions inside one client widget of 994 by 513; the layout
// only holds that widget under the menu bar. Nothing moves by itself, so a control that grows
// needs its neighbours shifted by hand.
void TFooldal::buildWindow() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    outer->setMenuBar(MainMenu1);
    auto* client = new QWidget(this);
    client->setFixedSize(994, 513);
    outer->addWidget(client);

    image1 = new ui::Picture(client);
    image1->setGeometry(0, 0, 994, 513);
    connect(image1, &ui::Picture::clicked, this, &TFooldal::Image1Click);

    Shape1 = roundedFrame(client, QRect(8, 60, 236, 300));
    Shape2 = roundedFrame(client, QRect(252, 60, 236, 300));
    Shape3 = roundedFrame(client, QRect(496, 60, 236, 300));
    Shape4 = roundedFrame(client, QRect(740, 60, 246, 300));
    Shape5 = roundedFrame(client, QRect(8, 368, 978, 60));

    Labtulajdonos = pageLabel(client, QString(), QRect(12, 6, 720, 20), true);
    muveletsor = new ui::StatusLine(client);
    muveletsor->setGeometry(12, 30, 720, 24);
    muveletsor->setAutoFillBackground(true);
    QFont bold = muveletsor->font();
    bold.setBold(true);
    muveletsor->setFont(bold);
    muveletsor->setMessage(QStringLiteral("->"));

    Panel1 = new QFrame(client);
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setAutoFillBackground(true);
    Panel1->setGeometry(740, 6, 246, 48);
    Label2 = pageLabel(Panel1, QStringLiteral("Aktuális hónap:"), QRect(8, 4, 110, 18));
    lakthonap = pageLabel(Panel1, QString(), QRect(120, 4, 110, 18), true);
    lezarthonap = pageLabel(Panel1, QString(), QRect(120, 24, 110, 18));
    // Stays out of sight, yet formCreate() still writes the closed month into it, so the label
    // must exist.
    lezarthonap->hide();

    Llogin_emb = pageLabel(client, QString(), QRect(12, 436, 300, 18));
    Ladatbazis_path = pageLabel(client, QString(), QRect(12, 456, 600, 18));

    dolgozo_panel = new QFrame(client);
    dolgozo_panel->setFrameShape(QFrame::Panel);
    dolgozo_panel->setGeometry(12, 478, 470, 28);
    Label1 = pageLabel(dolgozo_panel, QStringLiteral("Dolgozó kódszáma: "), QRect(6, 5, 130, 18));
    Ldolgkod = pageLabel(dolgozo_panel, QStringLiteral("000"), QRect(136, 5, 40, 18), true);
    Ldolgnev = pageLabel(dolgozo_panel, QStringLiteral("Nincs kiválasztva, alapértemezett."),
                         QRect(180, 5, 285, 18));

    Panel3 = new QFrame(client);
    Panel3->setGeometry(620, 432, 76, 76);
    Image2 = new ui::Picture(Panel3);
    Image2->setGeometry(2, 2, 72, 72);
    connect(Image2, &ui::Picture::doubleClicked, this, &TFooldal::Image2DblClick);

    logo_panel = new QFrame(client);
    logo_panel->setGeometry(700, 432, 76, 76);
    jpeg_logo = new ui::Picture(logo_panel);
    jpeg_logo->setGeometry(2, 2, 72, 72);
    connect(jpeg_logo, &ui::Picture::doubleClicked, this, &TFooldal::Image2DblClick);
    logo_panel->hide();

    Rxora = new ui::Clock(client);
    Rxora->setGeometry(900, 486, 80, 20);
    Rxora->setToolTip(QStringLiteral("Egy müveletes idozito."));

    p_nyomtato = pageLabel(client, QString(), QRect(452, 404, 320, 20));
    p_nyomtato->setAutoFillBackground(true);

    auto* info = new ClickPanel(client);
    Panel_szerver_info = info;
    info->setFrameShape(QFrame::Panel);
    info->setAutoFillBackground(true);
    info->setGeometry(780, 432, 206, 50);
    info->onClick = [this] { Panel_szerver_infoClick(); };
    info->onDoubleClick = [this] { Panel_szerver_infoDblClick(); };
    Label_adatbazis = pageLabel(info, QString(), QRect(4, 2, 198, 14));
    L_hozzaferes = pageLabel(info, QStringLiteral("Hozzáférés: teljes "), QRect(4, 16, 198, 14));
    Lstilus = pageLabel(info, QStringLiteral("Stilus: ") + ui::defaultStyleName(), QRect(4, 30, 198, 14));
    // This label and Label_felhasznalo have no size and are hidden; they only hold the server and
    // user names that Database1_szerverBeforeConnect() stores in them.
    Label_szerver = pageLabel(info, QString(), QRect(0, 0, 0, 0));
    Label_szerver->hide();
    Label_felhasznalo = pageLabel(info, QString(), QRect(0, 0, 0, 0));
    Label_felhasznalo->hide();
    Cmb_vcl_stilusok = new QComboBox(client);
    Cmb_vcl_stilusok->setGeometry(780, 400, 206, 26);
    connect(Cmb_vcl_stilusok, &QComboBox::activated, this, [this] { Cmb_vcl_stilusokChange(); });
    // Shown by formCreate() once the database has opened, so the panel does not appear after a
    // failed start.
    Panel_szerver_info->hide();

    rHTMLLabel2 = new TrHTMLLabel(client);
    rHTMLLabel2->setCaption(QStringLiteral("<A HREF=\"https://www.domusoft.hu\">www.domusoft.hu</A>"));
    rHTMLLabel2->setGeometry(490, 486, 125, 20);
    rHTMLLabel2->loaded();

    buildButtons(client);
}

// Creates one push button for each entry of the button table and binds it to its launcher. Groups
// 0 to 3 stand in the framed columns and group 4 is the bottom row; any other group number would
// index past inGroup.
void TFooldal::buildButtons(QWidget* client) {
    // Columns of the four framed groups, then the bottom row.
    int inGroup[5] = {0, 0, 0, 0, 0};
    for (const mainmenu::Button& b : mainmenu::buttons()) {
        auto* button = new QPushButton(mainmenu::shownCaption(b.caption), client);
        button->setObjectName(b.name);
        // Position of the button within its group, counted in table order, so reordering the table
        // moves buttons on the screen.
        const int k = inGroup[b.group]++;
        if (b.group < 4) {
            // Columns are 244 pixels apart and rows 44: the third button of group 2 has k = 2 and
            // lands at x = 18 + 488 = 506, y = 72 + 88 = 160.
            button->setGeometry(18 + b.group * 244, 72 + k * 44, 216, 34);
        } else {
            static const int x[] = {16, 204, 452, 610, 880};
            static const int w[] = {180, 240, 150, 110, 100};
            // The row has five places of different widths; the remainder keeps the index inside
            // the arrays, so a sixth button would land on the first place again.
            button->setGeometry(x[k % 5], 376, w[k % 5], 26);
        }
        // Long captions get a smaller font rather than being cut off.
        QFont font = button->font();
        // Measured before the loop shrinks the font, because afterwards the text may fit and the
        // need for a tooltip would no longer show. The 12 pixels are room for the button's edges,
        // so a 216 pixel button offers 204 to the text.
        const bool tooWide = QFontMetrics(font).horizontalAdvance(button->text()) > button->width() - 12;
        while (font.pointSizeF() > 7 &&
               QFontMetrics(font).horizontalAdvance(button->text()) > button->width() - 12)
            font.setPointSizeF(font.pointSizeF() - 0.5);
        // Shrinking stops at about 7 points, where the text can still be too long, so the tooltip
        // gives the full caption without its shortcut mark.
        if (tooWide) {
            button->setFont(font);
            button->setToolTip(QString(b.caption).remove('&'));
        }
        // Copied so that the lambda owns its handler name and does not depend on the loop
        // variable.
        const QString handler = b.handler;
        connect(button, &QPushButton::clicked, this, [handler] { registry::runLauncher(handler); });
        m_buttons.insert(b.name, button);
    }
    // value() gives a null pointer for a name missing from the button table, so a renamed entry
    // leaves its member null with no error here; the names must match the table exactly.
    auto named = [this](const char* name) { return m_buttons.value(QString::fromLatin1(name)); };
    Button1 = named("Button1");
    Button2 = named("Button2");
    Button16 = named("Button16");
    Button6 = named("Button6");
    Button15 = named("Button15");
    btnreceptek = named("btnreceptek");
    Button = named("Button");
    Button3 = named("Button3");
    Button12 = named("Button12");
    Btn_szerk_etl_mszkent = named("Btn_szerk_etl_mszkent");
    Button4 = named("Button4");
    Button5 = named("Button5");
    Button13 = named("Button13");
    Button10 = named("Button10");
    Button14 = named("Button14");
    Button7 = named("Button7");
    Button_kisz_1v = named("Button_kisz_1v");
    Button_kisz_2v = named("Button_kisz_2v");
    Button_kiszallitas_szerkesztese = named("Button_kiszallitas_szerkesztese");
    Button_kiszallitas3 = named("Button_kiszallitas3");
    Button8 = named("Button8");
    Button9 = named("Button9");
    btn_grafika = named("btn_grafika");
    PngBitBtn2 = named("PngBitBtn2");
}

QPushButton* TFooldal::launchButton(const QString& name) const {
    return m_buttons.value(name);
}

QList<QAction*> TFooldal::actionsFor(const QString& handler) const {
    return m_actions.value(handler);
}

// Searches the whole widget tree by object name, so unlike launchButton() it also finds buttons
// that are not in the launcher table, provided they were given an object name.
QAbstractButton* TFooldal::button(const QString& name) const {
    return findChild<QAbstractButton*>(name);
}

void TFooldal::showOwner(const QString& line) {
    Labtulajdonos->setText(line);
}

void TFooldal::showAutoBackup(const QString& caption) {
    // The caption comes in with its raw menu spelling, as toggleAutoBackup() returns it, and goes
    // through the same conversion as at building time.
    if (Button9) Button9->setText(mainmenu::shownCaption(caption));
}

void TFooldal::setMenusEnabled(const QStringList& captions, bool on) {
    const std::vector<mainmenu::Item>& tree = mainmenu::tree();
    // topItems and the tree run in parallel because buildMenu() appends exactly one entry for each
    // top item, so the same index means the same menu. Captions are compared in the raw form of
    // the tree, not as shown.
    for (qsizetype i = 0; i < topItems.size() && i < qsizetype(tree.size()); ++i)
        if (topItems[i] && captions.contains(tree[size_t(i)].caption)) topItems[i]->setEnabled(on);
}

// Several menu items can share one handler, and all of them change together. Push buttons with the
// same handler are not touched.
void TFooldal::setCommandEnabled(const QString& handler, bool on) {
    for (QAction* a : actionsFor(handler))
        a->setEnabled(on);
}

// Enables exactly those commands whose handler has a launcher. It sets both states, so it also
// undoes an earlier setCommandEnabled() wherever its answer differs. Items without a handler are
// not in m_actions and keep their state.
void TFooldal::refreshLaunchers() {
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        for (QAction* a : *it)
            a->setEnabled(registry::hasLauncher(it.key()));
    for (const mainmenu::Button& b : mainmenu::buttons())
        if (QPushButton* button = m_buttons.value(b.name))
            button->setEnabled(registry::hasLauncher(b.handler));
}

void TFooldal::buildMenu() {
    // Each item runs its handler through the registry; the shortcuts are the
    // form's own, so they work before any child control sees the key.
    std::function<void(QMenu*, const std::vector<mainmenu::Item>&)> fill =
        [&](QMenu* menu, const std::vector<mainmenu::Item>& items) {
            // The function is a std::function because it calls itself for each submenu; a plain
            // lambda held in auto could not name itself.
            for (const mainmenu::Item& item : items) {
                if (item.isSeparator()) {
                    menu->addSeparator();
                } else if (item.isSubmenu()) {
                    fill(menu->addMenu(mainmenu::shownCaption(item.caption)), item.children);
                } else {
                    QAction* action = menu->addAction(mainmenu::shownCaption(item.caption));
                    bindAction(action, item);
                }
            }
        };
    for (const mainmenu::Item& top : mainmenu::tree()) {
        if (top.isSubmenu()) {
            QMenu* menu = MainMenu1->addMenu(mainmenu::shownCaption(top.caption));
            fill(menu, top.children);
            topMenus << menu;
            topItems << menu->menuAction();
        } else {
            QAction* action = MainMenu1->addAction(mainmenu::shownCaption(top.caption));
            bindAction(action, top);
            // The null pointer keeps topMenus the same length as topItems, so an index means the
            // same top entry in both lists.
            topMenus << nullptr;
            topItems << action;
        }
    }
    // These two are found by their place in the menu bar, counted from 0; inserting a top entry
    // before them shifts the meaning of both indexes.
    Sug1 = topItems.value(9);
    Vge1 = topItems.value(10);
}

// Registers the action under its handler, so that refreshLaunchers() and setCommandEnabled() can
// find it, and gives the form the item's shortcut.
void TFooldal::bindAction(QAction* action, const mainmenu::Item& item) {
    if (item.handler.isEmpty()) return; // an item without action
    const QString handler = item.handler;
    m_actions[handler] << action;
    connect(action, &QAction::triggered, this, [handler] { registry::runLauncher(handler); });
    if (item.shortcut.isEmpty()) return;
    const QKeySequence key = mainmenu::shortcutKey(item);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WidgetShortcut); // shown in the menu; the form shortcut below acts
    // Tests the action's state when the key is pressed, so disabling a command in the menu
    // switches off its shortcut as well.
    addShortcut(key, [action] {
        if (action->isEnabled()) action->trigger();
    });
}

// ------------------------------------------------------------ start-up

void TFooldal::Database1BeforeConnect() {
    const database::ConfName conf = database::readLoginEmbConf(workDir());
    session::current().adatbazisnev = conf.name;
    if (!conf.notice.isEmpty()) ui::showMessage(conf.notice);
    // The exception leaves formCreate() before m_nameUsable is set, so no restore is offered when
    // there is no database name to restore into. The notice has already been shown by then.
    if (!conf.usable) throw db::DbError(QStringLiteral("Nincs megadva használható adatbázisnév."));
    Label_adatbazis->setText(session::current().adatbazisnev);
    Llogin_emb->setText(session::current().adatbazisnev);
}

database::ServerParams TFooldal::Database1_szerverBeforeConnect() {
    const database::ServerParams p = database::readLoginConf(workDir());
    if (!p.error.isEmpty()) ui::showMessage(p.error);
    // Server, database and user go into labels; the password is only handed back to
    // connectServer().
    Label_szerver->setText(p.server);
    Label_adatbazis->setText(p.database);
    Label_felhasznalo->setText(p.user);
    return p;
}

void TFooldal::connectServer() {
    const database::ServerParams p = Database1_szerverBeforeConnect();
    Database1_szerver.openRemote(p.server, p.user, p.password, p.database, 0);
}

void TFooldal::szerver_nosleepTimer() {
    // Stopped during the query and started again at the end, so the next minute counts from the
    // end of this check and ticks do not pile up behind a slow server.
    szerver_nosleep->stop();
    const QString saved = muveletsor->message();
    try {
        // The rows are dropped, as the query only has to reach the server. A database error is
        // swallowed so that the timer still gets restarted below.
        if (Database1_szerver.isOpen()) Database1_szerver.select(QStringLiteral("select * from hang;"));
    } catch (const db::DbError&) {
    }
    muveletsor->setMessage(QStringLiteral("Szerver kapcsolat ellenörzés."));
    muveletsor->setMessage(saved);
    szerver_nosleep->start();
}

// Brings the program up to the point where a login is possible. The order matters: database name,
// waiting restore, opening, settings, then the labels that show those settings. A DbError may
// leave it at several points; m_dbReady then stays false, which blocks formActivate() and opens
// the way for offerRestore().
void TFooldal::formCreate() {
    // Connection and settings.
    Llogin_emb->clear();
    Database1BeforeConnect();
    // Reached only if reading the name did not throw; offerRestore() relies on this.
    m_nameUsable = true;
    // A restore waiting since the last run replaces the table files before
    // the server opens them.
    if (!db::Server::running()) {
        const auto restored = backuppending::applyPendingRestore(
            QDir(workDir()).filePath(QStringLiteral("data")), session::current().adatbazisnev, workDir());
        if (restored.state != backuppending::PendingRestoreStatus::None) ui::showMessage(restored.message);
    }
    closeHook = [] { dailyBackupOnClose(); };
    const database::OpenResult opened =
        database::openProgramDatabase(session::current().adatbazisnev, QDate::currentDate());
    // Shown before the error is tested, so the notices also appear when opening has failed.
    for (const QString& n : opened.notices)
        ui::showMessage(n);
    // Kept for offerRestore(), which adds the reason to its question after the exception has ended
    // this method.
    m_openFailure = opened.error;
    if (!opened.ok()) throw db::DbError(opened.error);
    Panel_szerver_info->show();
    session::current().prgvaltozat = QStringLiteral("222");
    mkodverem.clear();
    db::Connection& conn = db::Connection::main();
    settingsload::loadProgramSettings(conn);
    showOwner(settingsload::ownerLine());
    // Built from the name the connection reports, not from the configured one, and closed with a
    // slash so that a file name can be appended directly.
    session::current().adatbazisutvonal =
        QDir(workDir()).filePath(QStringLiteral("data/") + conn.database()) + '/';
    Ladatbazis_path->setText(session::current().adatbazisutvonal);
    if (session::current().hangkell) hang(QStringLiteral("üdv"));
    const QDate lezartho = [&] {
        // Only the row with the lowest id counts. An empty table or a NULL becomes the zero date,
        // so deriveMonths() receives a date value in these cases too.
        auto r = conn.select(QStringLiteral("SELECT LEZARTHO FROM `system` ORDER BY id LIMIT 1"));
        const QVariant v = r->rowCount() ? r->value(0, 0) : QVariant();
        return v.isNull() ? hu::zeroDate() : v.toDate();
    }();
    const settingsload::Months months = settingsload::deriveMonths(lezartho);
    lezarthonap->setText(months.lezarthonap);
    lakthonap->setText(session::current().akthonap);
    p_nyomtato->setText(ui::printerDisplayText());
    // A developer machine only reads the settings, so a test run there does not write start values
    // back into the database.
    if (!session::isDeveloperMachine()) settingsload::writeBackStartValues(conn, workDir());
    // Set only after settings and labels are in place, because formActivate() starts the login as
    // soon as it sees this flag.
    m_dbReady = true;
    prepareWindow();
}

void TFooldal::offerRestore() {
    // Makes sense only between two states: the database did not open, but its name is known. After
    // a normal start, or without a name, the question does not appear.
    if (m_dbReady || !m_nameUsable) return;
    QString offer = QStringLiteral("Kíván most egy adatmentést visszatölteni?\n"
                                   "A visszatöltött adatokkal a program a következő indításkor indul.");
    if (!m_openFailure.isEmpty())
        offer += QStringLiteral("\n\nA program nem indulhat: %1").arg(m_openFailure);
    if (!ui::askYesNo(offer)) return;
    TFbetoltes_zip::launch();
}

void TFooldal::prepareWindow() {
    m_helpFile = QStringLiteral("pelvarbe.hlp");
    if (session::current().logokell) {
        jpeg_logo->load(QDir(workDir()).filePath(QStringLiteral("logo.jpg")));
        logo_panel->show();
    }
    // Hides the twelfth top entry until Image2DblClick() shows it. The entry must be a submenu,
    // since a plain item has a null pointer in topMenus; moving the entry means changing the index
    // in both places.
    topMenus.value(11)->menuAction()->setVisible(false);
    Image2->load(QDir(workDir()).filePath(QStringLiteral("program.jpg")));
    // Must agree with the picture loaded on the next line, because Image1Click() counts on from
    // this number.
    session::current().hatterkepszam = 0;
    image1->load(QDir(workDir()).filePath(QStringLiteral("hatterkep0.jpg")));
    for (QWidget* w : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(muveletsor),
                       static_cast<QWidget*>(p_nyomtato)})
        w->setAutoFillBackground(true);
    Cmb_vcl_stilusok->clear();
    Cmb_vcl_stilusok->addItems(ui::styleNames());
    // The combo box reacts to activated, which Qt emits only for the user's choice, so filling and
    // presetting it here does not apply a style.
    Cmb_vcl_stilusok->setCurrentText(ui::activeStyleName());
    Lstilus->setText(QStringLiteral("Stilus: ") + ui::activeStyleName());
    backPictureLabels();
}

void TFooldal::backPictureLabels() {
    // The light text of a dark style would vanish on the light background
    // pictures: such a style gives these labels its own background.
    const bool lightText = QApplication::palette().color(QPalette::WindowText).lightness() > 128;
    // Lightness runs from 0 to 255: white text has 255 and turns the fill on, black has 0 and
    // turns it off. Both directions are needed, because the method runs again after each change of
    // style.
    for (QWidget* w : {static_cast<QWidget*>(Labtulajdonos), static_cast<QWidget*>(Llogin_emb),
                       static_cast<QWidget*>(Ladatbazis_path), static_cast<QWidget*>(dolgozo_panel),
                       static_cast<QWidget*>(Rxora)})
        w->setAutoFillBackground(lightText);
}

// ------------------------------------------------------------ login

void TFooldal::formActivate() {
    // A refused login has ended the run: no activation asks again.
    if (m_inActivate || !m_dbReady || m_loginRefused) return;
    // The login dialog takes the focus and gives it back, which can activate this window again
    // while login() is still running; the flag keeps a second prompt from opening.
    m_inActivate = true;
    // The code "xxx" means that nobody has logged in yet. login() replaces it on success, so
    // finding it again two lines below means that the login was refused and the window is closing.
    if (session::current().aktdolgozokod == QLatin1String("xxx")) login();
    m_inActivate = false;
    if (session::current().aktdolgozokod == QLatin1String("xxx")) return; // closing
    // Takes the year from the first four characters of the month label, so the label's text must
    // begin with the year.
    session::current().aktualisev = lakthonap->text().left(4);
    // A print may have chosen the PDF file the prints go into.
    p_nyomtato->setText(ui::printerDisplayText());
    datumforma_ellenorzes();
}

// Lets login::run() work through two callbacks, one that asks for the password and one that shows
// messages, so the dialog stays out of the checking. An empty result means refusal and closes the
// window; otherwise the employee goes into the session and onto the panel.
void TFooldal::login() {
    auto prompt = [] {
        Jelszobekeres()->showModal();
        return Jelszobekeres()->typed();
    };
    auto message = [](const QString& text) { ui::showMessage(text); };
    const auto employee = login::run(db::Connection::main(), prompt, message);
    Jelszobekeres()->hide();
    if (!employee) {
        // The program ends at once (the message loop ends with the main
        // window, then the forms, the connection and the server close).
        m_loginRefused = true;
        close();
        return;
    }
    session::current().aktdolgozokod = employee->kod;
    session::current().aktdolgozonev = employee->nev;
    session::current().taroltjelszo = session::current().aktjelszo;
    Ldolgkod->setText(employee->kod);
    Ldolgnev->setText(employee->nev);
}

// ------------------------------------------------------------ closing

void TFooldal::formClose(CloseAction& action) {
    action = CloseAction::Hide;
    // Nobody was let in: neither the daily backup nor the property file is written.
    if (m_loginRefused) return;
    // Set before the hook runs, so the property file is still written when the backup throws.
    m_closed = true;
    try {
        if (closeHook) closeHook();
    } catch (...) {
        // The daily backup never stops the program from closing.
    }
}

void TFooldal::Vge1Click() {
    if (session::current().hangkell) hang(QStringLiteral("vége"));
    // The about box is modal, so the window closes only after the user has dismissed it.
    TAboutBox about(this);
    about.showModal();
    close();
}

void TFooldal::PngBitBtn2Click() {
    close();
}

void TFooldal::Sug1Click() {
    m_helpFile = QStringLiteral("pelvar.HLP");
    ui::showHelp(m_helpFile);
}

// ------------------------------------------------------------ window handlers

void TFooldal::Image1Click() {
    // Ten pictures are shown in a circle, numbered 0 to 9: after 8 comes 9, and after 9 comes 0
    // again.
    session::current().hatterkepszam =
        session::current().hatterkepszam == 9 ? 0 : session::current().hatterkepszam + 1;
    image1->load(
        QDir(workDir()).filePath(QStringLiteral("hatterkep%1.jpg").arg(session::current().hatterkepszam)));
}

void TFooldal::Image2DblClick() {
    // Shows the menu hidden by prepareWindow() and sets progmod for the session; both stay on, as
    // a second double click only repeats the same values.
    topMenus.value(11)->menuAction()->setVisible(true);
    session::current().progmod = true;
}

void TFooldal::btn_grafikaClick() {
    tsystem_plus->open();
    tsystem_plus->edit();
    // The caption names the next action and is also the state that is read. With "Grafika (ki)" on
    // the button, off is true: the caption turns to "Grafika (be)", picture and frames are hidden,
    // and LOGIKA01 is stored as false. The next click reverses all three, so the two captions must
    // stay exactly as written.
    const bool off = btn_grafika->text() == QLatin1String("Grafika (ki)");
    btn_grafika->setText(off ? QStringLiteral("Grafika (be)") : QStringLiteral("Grafika (ki)"));
    for (QWidget* w :
         {static_cast<QWidget*>(image1), static_cast<QWidget*>(Shape1), static_cast<QWidget*>(Shape2),
          static_cast<QWidget*>(Shape3), static_cast<QWidget*>(Shape4), static_cast<QWidget*>(Shape5)})
        w->setVisible(!off);
    tsystem_plus->field(QStringLiteral("LOGIKA01")).setAsBoolean(!off);
    tsystem_plus->post();
    tsystem_plus->close();
}

void TFooldal::Button15Click() {
    ui::choosePrinter();
    p_nyomtato->setText(ui::printerDisplayText());
}

QString TFooldal::styleRefusedText(const QString& name) {
    return QStringLiteral("A(z) \"%1\" stílus nem alkalmazható, a megjelenés nem változik.").arg(name);
}

void TFooldal::Cmb_vcl_stilusokChange() {
    const QString name = Cmb_vcl_stilusok->currentText();
    if (ui::applyStyle(name)) {
        Lstilus->setText(QStringLiteral("Stilus: ") + name);
        backPictureLabels();
        return;
    }
    ui::showError(styleRefusedText(name));
    // Puts the list back to the style really in use, so it does not show the refused name; setting
    // the text from code does not emit activated, so this handler is not called again.
    Cmb_vcl_stilusok->setCurrentText(ui::activeStyleName());
}

void TFooldal::Panel_szerver_infoClick() {
    Cmb_vcl_stilusok->hide();
}
void TFooldal::Panel_szerver_infoDblClick() {
    Cmb_vcl_stilusok->show();
}

// ------------------------------------------------------------ shared routines

void TFooldal::uzenet(const QString& szoveg) {
    muveletsor->setMessage(szoveg);
    // This sound is the only difference from nema_uzenet(), which shows the same line silently.
    if (session::current().hangkell) hang(QStringLiteral("uzenet"));
}

void TFooldal::nema_uzenet(const QString& szoveg) {
    muveletsor->setMessage(szoveg);
}

// Plays the sound file stored under a key of the hang table. The first matching row in the order
// of KOD and id decides, even if its file name is empty, in which case nothing is heard. Database
// errors are swallowed, so a missing sound does not stop the action that asked for it.
void TFooldal::hang(const QString& dallam) {
    // An unknown key plays nothing.
    try {
        auto r =
            db::Connection::main().select(QStringLiteral("SELECT KOD, HANGFILE FROM hang ORDER BY KOD, id"));
        for (size_t i = 0; i < r->rowCount(); ++i) {
            if (!hu::sameKey(r->value(i, 0).toString(), dallam)) continue;
            QString file = r->value(i, 1).toString().trimmed();
            // Stored paths may use backslashes; with forward slashes QDir can join them to the
            // work folder on any platform.
            file.replace('\\', '/');
            if (!file.isEmpty()) ui::playSound(QDir(workDir()).filePath(file));
            return;
        }
    } catch (const db::DbError&) {
    }
}

double TFooldal::otrekerekites(double beszam) {
    return routines::otrekerekites(beszam);
}

double TFooldal::szarkereso(const QString& smcikkszam, bool) {
    // The month comes from the session, so the same item number can give another result after the
    // current month has changed.
    return routines::szarkereso(db::Connection::main(), smcikkszam, session::current().akthonap);
}

int TFooldal::od(const QString& foszlop) {
    return routines::od(foszlop);
}
QString TFooldal::ostermkodker() {
    return routines::ostermkodker(db::Connection::main());
}
QString TFooldal::idokodker() {
    return routines::idokodker(db::Connection::main());
}
QString TFooldal::idezojel_vagas(const QString& smnev) {
    return routines::idezojel_vagas(smnev);
}
QString TFooldal::vagas(const QString& mfilenev) {
    return routines::vagas(mfilenev);
}

void TFooldal::datumforma_ellenorzes() {
    // Warn once per run: the messages themselves re-activate the window.
    if (m_dateWarned) return;
    const QStringList messages = routines::datumforma_uzenetek(hu::shortDate(QDate::currentDate()));
    if (messages.isEmpty()) return;
    // Set before the first message, because closing a message box activates the window and
    // formActivate() calls this method again. As long as there is nothing to warn about the flag
    // stays false, and the check is repeated on each activation.
    m_dateWarned = true;
    for (const QString& m : messages)
        ui::showWarning(m);
}

// Colours the window's controls from the first row of system_color, by widget class. An empty
// table leaves all colours as they are.
void TFooldal::szinbeallitas() {
    db::Table colors(QStringLiteral("system_color"));
    colors.open();
    if (colors.isEmpty()) return;
    auto color = [&](const char* column) -> QString {
        const QString text = colors.field(QString::fromLatin1(column)).asString().trimmed();
        // A cell may hold a colour name or a whole number; the name is tried first. A text that is
        // neither ends the method with a DbError naming the text.
        auto c = identToColor(text);
        bool ok = false;
        const int n = text.toInt(&ok);
        if (!c && !ok) throw db::DbError(QStringLiteral("'%1' nem érvényes színérték.").arg(text));
        return toQColor(c ? *c : TColor(n)).name();
    };
    auto style = [&](QWidget* w, const char* back, const char* text) {
        QString css;
        // A null column name leaves that part of the style out, which is how buttons and labels
        // keep their background.
        if (back) css += QStringLiteral("background-color: %1;").arg(color(back));
        if (text) css += QStringLiteral("color: %1;").arg(color(text));
        w->setStyleSheet(css);
    };
    // The order of the tests matters: QPlainTextEdit, QTableView and QLabel all derive from
    // QFrame, so the frame test has to come last or they would get the panel colours. Frames that
    // are direct children of the window are left alone.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w))
            style(w, "TEDITSZIN", "TEDITBETU");
        else if (qobject_cast<QPlainTextEdit*>(w))
            style(w, "TMEMOSZIN", "TMEMOBETU");
        else if (qobject_cast<QTableView*>(w))
            style(w, "TDBGRIDSZI", "TDBGRIDBET");
        else if (qobject_cast<QRadioButton*>(w))
            style(w, "TRADBTNSZI", "TRADBTNBET");
        else if (qobject_cast<QPushButton*>(w))
            style(w, nullptr, "TBITBTNBET");
        else if (qobject_cast<QLabel*>(w) && !qobject_cast<ui::StatusLine*>(w))
            style(w, nullptr, "TLABELSZIN");
        else if (qobject_cast<QFrame*>(w) && w->parent() != this)
            style(w, "TPANELSZIN", "TPANELBET");
    }
    // The selector limits the colour to the window itself; a bare background-color would pass down
    // to its child widgets.
    setStyleSheet(QStringLiteral("TFooldal { background-color: %1; }").arg(color("TFORMSZIN")));
}

void TFooldal::nincsjogodhozza() {
    ui::showMessage(QStringLiteral("Nics jogosítványa a menüpont használatához."));
}

QString TFooldal::wintipus() {
    return QSysInfo::prettyProductName();
}

void TFooldal::fowin78kiir() {
    QFile f(QDir(workDir()).filePath(QStringLiteral("op_rendszer.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
    QTextStream(&f) << "windowsxp\n";
}

void TFooldal::hullatorles(const QString& mask) {
    // The mask is applied in the work folder, where the logo and background pictures lie as well,
    // so a broad mask such as *.jpg would match them too.
    maintenance::deleteMatchingFiles(workDir(), mask);
}

void TFooldal::RestartThisApp() {
    // The new process is started before this one quits, so both exist for a moment. It gets no
    // arguments and inherits the current directory, which keeps workDir() the same for the new
    // run.
    QProcess::startDetached(QApplication::applicationFilePath(), {});
    QApplication::quit();
}

#include "moc_fooldal.cpp"
