// Every window takes what was typed in its focused field. The walk types
// into a field of each window the program registers, as a person types, and
// leaves the text in its editor (no Enter, no Tab); then
//  (a) it accepts the window (its OK, ✔ or save key, clicked as a person
//      clicks): what was typed is stored exactly;
//  (b) it closes the window as the window manager does: what was typed is
//      stored, or "Elveti a … módosításait?" is asked with "Nem" the
//      default; "Nem" keeps the window and the text, "Igen" stores nothing;
//  (c) where the field feeds a text column, it types one character more than
//      the column holds: the field stops at the column's width, and what it
//      shows is what its accept stores.
// Each window is reached on a small generated kitchen the way its menu
// reaches it. Every form the program registers is walked or named below
// with the reason it is not.
#include "app/fdatabase_desktop.h"
#include "app/fooldal.h"
#include "app/fregistracio.h"
#include "app/register_all.h"
#include "common/launch.h"
#include "common/registry.h"
#include "common/settings_load.h"
#include "fixtures/kitchen.h"
#include "lists/deliveries/day_planner.h"
#include "lists/deliveries/fkiszallitas_szerkesztes.h"
#include "lists/deliveries/fmunkaszamra_kia_kiszal.h"
#include "lists/deliveries/kiszallitasok3.h"
#include "lists/norms/mszagcsoportnorma.h"
#include "master/code_tables.h"
#include "master/codetable.h"
#include "master/fbevelaimp.h"
#include "master/fdolgozok.h"
#include "master/receptek.h"
#include "master/receptek_korcsop.h"
#include "menus/fetlapok.h"
#include "platform/db/table.h"
#include "platform/ui/datalink.h"
#include "platform/ui/dateedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/form.h"
#include "stock/bevetelek.h"
#include "stock/document_forms.h"
#include "stock/fmunkaszamra_kia.h"
#include "stock/fmunkaszamra_kia_ossz.h"
#include "stock/keszlethelyesbites.h"
#include "support/grid_cells.h"
#include "support/scripted_modal.h"
#include "support/testdb.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <typeinfo>

namespace {

// ---- a person's hands

void key(QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

// Types the text key by key into the widget, over what it held (or after it).
void typeOver(QWidget* w, const QString& text, bool over = true) {
    if (!over) key(w, Qt::Key_End);
    if (auto* e = qobject_cast<QLineEdit*>(w); e && over) e->selectAll();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w); m && over) m->selectAll();
    for (const QChar c : text) {
        const int key = c.unicode() < 128 ? c.toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

void click(QWidget* w) {
    const QPoint at = w->rect().center();
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, at, w->mapToGlobal(at), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }
    gridcells::settleEvents();
}

// The window's button with this caption (one, shown).
QAbstractButton* button(QWidget& window, const QString& caption) {
    QAbstractButton* found = nullptr;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>())
        if (b->text() == caption && b->isVisibleTo(&window)) {
            EXPECT_EQ(found, nullptr) << "two buttons: " << caption.toStdString();
            found = b;
        }
    EXPECT_NE(found, nullptr) << "no button: " << caption.toStdString();
    return found;
}

// ---- where the text goes

// A control of the window: an object name, or "grid.FIELD" for the current
// row's cell of that field in a grid (typed into the cell's own editor).
struct Field {
    QString control, column;
    explicit Field(const char* spec) {
        const QString s = QString::fromUtf8(spec);
        control = s.section('.', 0, 0);
        column = s.section('.', 1);
    }
};

class Typed {
  public:
    // Types into the field of the window (over what it shows, or after it)
    // and leaves the text in its editor.
    Typed(ui::Form& form, const Field& field, const QString& text, bool over = true) : Typed(form, field) {
        type(text, over);
    }
    // The field found, its editor open, nothing typed yet.
    Typed(ui::Form& form, const Field& field) : m_field(field) {
        QWidget* w = nullptr;
        if (field.control.startsWith('=')) { // the control bound to the field
            for (ui::DataLink* link : form.findChildren<ui::DataLink*>())
                if (link->fieldName().compare(field.control.mid(1), Qt::CaseInsensitive) == 0 &&
                    static_cast<QWidget*>(link->parent())->isVisibleTo(&form))
                    w = static_cast<QWidget*>(link->parent());
        } else {
            w = form.findChild<QWidget*>(field.control);
        }
        EXPECT_NE(w, nullptr) << "no control " << field.control.toStdString();
        if (!w) return;
        if (auto* grid = qobject_cast<ui::DBGrid*>(w)) {
            m_grid = grid;
            m_ds = grid->dataSet();
            EXPECT_TRUE(grid->editCell(grid->columnOfField(field.column)));
            w = gridcells::openEditor(*grid);
            EXPECT_NE(w, nullptr) << "no cell editor";
            if (!w) return;
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) { // a text grid: "grid.column"
            m_view = view;
            m_cell = view->model()->index(0, field.column.toInt());
            view->setCurrentIndex(m_cell);
            view->edit(m_cell);
            w = nullptr;
            for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible()) w = e;
            EXPECT_NE(w, nullptr) << "no cell editor";
            if (!w) return;
        } else if (auto* link = w->findChild<ui::DataLink*>(QString(), Qt::FindDirectChildrenOnly)) {
            m_ds = link->dataSet();
            m_column = link->fieldName();
        }
        if (m_grid) m_column = field.column;
        if (auto* table = qobject_cast<db::Table*>(m_ds.data()); table && !table->isEmpty())
            if (table->state() != db::DataSetState::Insert) {
                m_table = table->tableName();
                m_id = table->recordId();
            }
        m_editor = w;
    }
    void type(const QString& text, bool over = true) {
        if (!m_editor) return;
        m_editor->setFocus(Qt::MouseFocusReason);
        typeOver(m_editor, text, over);
    }
    // What the field shows now.
    QString shown() const {
        if (m_grid) { // the cell's editor, or the value the cell took
            if (QLineEdit* e = gridcells::openEditor(*m_grid)) return e->text();
            return m_ds ? m_ds->field(m_field.column).asString() : QString();
        }
        if (m_view)
            return m_editor ? qobject_cast<QLineEdit*>(m_editor.data())->text() : m_cell.data().toString();
        if (auto* e = qobject_cast<QLineEdit*>(m_editor.data())) return e->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(m_editor.data())) return m->toPlainText();
        return QString();
    }
    // The editor typed into (a cell's own while it is open).
    QWidget* editor() const { return m_editor; }
    // The stored value of a bound control's row (an existing one), by SQL.
    QString storedSql() const {
        if (m_table.isEmpty()) return QString();
        return QStringLiteral("SELECT %1 FROM %2 WHERE id = %3").arg(m_column, m_table).arg(m_id);
    }

  private:
    Field m_field;
    QPointer<ui::DBGrid> m_grid;
    QPointer<QAbstractItemView> m_view;
    QPersistentModelIndex m_cell;
    QPointer<QWidget> m_editor;
    QPointer<db::DataSet> m_ds;
    QString m_column, m_table;
    qint64 m_id = 0;
};

// ---- the walk

class TypedFields;
using Step = std::function<void(ui::Form&)>;

struct Walk {
    const char* form;     // the registry name (the window's object name)
    const char* field;    // the control typed into (Field)
    const char* typed;    // the text (a close types it with a "9" after it)
    const char* accept;   // the caption of the button that accepts
    const char* question; // what a close asks; null: a close stores
    // Shows the window on the kitchen the way the program does and runs the
    // step while it is shown.
    std::function<void(TypedFields&, ScriptedModal&, const Step&)> open;
    // SQL of the stored value ("%1": the text typed); null: the bound row's field.
    const char* stored = nullptr;
    Step prepare = {};                // what a person does in the window before typing
    const char* closeTyped = nullptr; // what a close types, where "9" would not fit
    // SQL of the stored value, where only the shown window knows its row.
    std::function<QString(ui::Form&)> storedOf = {};
};

class TypedFields : public SchemaTest {
  public:
    QString value(const QString& sql) {
        const QVariant v = conn->scalar(sql);
        return v.toString().trimmed();
    }
    // The width of the text column a query of a stored value reads
    // ("SELECT column FROM table ..."); 0 for any other column.
    int textWidth(const QString& sql) {
        static const QRegularExpression read(QStringLiteral(R"(^SELECT\s+(\w+)\s+FROM\s+(\w+))"),
                                             QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = read.match(sql);
        if (!m.hasMatch()) return 0;
        return conn
            ->scalar(QStringLiteral("SELECT IF(DATA_TYPE = 'varchar', CHARACTER_MAXIMUM_LENGTH, 0) FROM "
                                    "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                                    "LOWER(TABLE_NAME) = LOWER(?) AND LOWER(COLUMN_NAME) = LOWER(?)"),
                     {m.captured(2), m.captured(1)})
            .toInt();
    }

  protected:
    void SetUp() override {
        SchemaTest::SetUp();
        fixtures::fillKitchen(*conn,
                              fixtures::kitchenPlan(fixtures::KitchenScale::Small, QDate(2026, 12, 20)));
        // The generated kitchen has no column recipe, nor a delivery document of the browsers.
        conn->exec(QStringLiteral(
            "INSERT INTO receptfej_oszlop (KOD, NEV, ADAGSZAM) VALUES ('00001', 'Oszlopos', 100)"));
        for (const char* heads : {"mszkifej_kiszal", "mszkifej_kiszal2"})
            conn->exec(QStringLiteral("INSERT INTO %1 (KOD, AVKOD, AVNEV, DATUM) "
                                      "VALUES ('26-00001', '00001', 'Napsugár', '2026-12-18')")
                           .arg(QLatin1String(heads)));
        settingsload::loadProgramSettings(*conn);
        registry::registerAll();
        Fooldal.set(new TFooldal);
        // The start set is made when first asked for, as the program makes it.
        for (const QString& name : registry::startFormNames())
            if (name != Fooldal.name())
                registry::formSlot(name).setMaker([this, name] {
                    QObject* made = registry::startForm(name)();
                    registry::setForm(name, made);
                    m_made.emplace_back(made);
                    if (auto* f = qobject_cast<ui::Form*>(made)) f->runCreate();
                });
    }
    void TearDown() override {
        for (const QString& name : registry::startFormNames())
            registry::formSlot(name).setMaker({});
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
            delete it->data();
        delete Fooldal();
        SchemaTest::TearDown();
    }

  private:
    std::vector<QPointer<QObject>> m_made;
};

// A start-set form shown as its menu item shows it.
ui::Form* startSet(const char* name) {
    auto* f = registry::form<ui::Form>(QString::fromLatin1(name));
    EXPECT_NE(f, nullptr) << name;
    return f;
}

// Routes the windows a road shows: `target` gets the step; each window
// named in `through` runs its action (which opens the next), and the rest
// are cancelled.
void route(ScriptedModal& modal, const QString& target, const Step& step,
           std::map<QString, std::function<int(QDialog&)>> through = {}) {
    modal.onDialog = [target, step, through](QDialog& d) {
        auto* form = qobject_cast<ui::Form*>(&d);
        if (form && d.objectName() == target) {
            step(*form);
            return d.result();
        }
        if (const auto it = through.find(d.objectName()); it != through.end()) return it->second(d);
        // A picker that an editor opens as it opens is cancelled, as Esc would.
        if (!d.findChild<QLineEdit*>(QStringLiteral("betuk")))
            ADD_FAILURE() << "window on the way: " << d.objectName().toStdString() << " '"
                          << d.windowTitle().toStdString() << "'";
        return int(QDialog::Rejected);
    };
}

// The window `name` of the start set, shown modally as its menu item shows it.
auto startSetWindow(const char* name) {
    return [name](TypedFields&, ScriptedModal& modal, const Step& step) {
        ui::Form* f = startSet(name);
        if (!f) return;
        route(modal, QString::fromLatin1(name), step);
        f->showModal();
    };
}

// A launcher of the main menu; `through` handles the windows before the one walked.
auto launcher(const char* handler, const char* name,
              std::map<QString, std::function<int(QDialog&)>> through = {}) {
    return [=](TypedFields&, ScriptedModal& modal, const Step& step) {
        route(modal, QString::fromLatin1(name), step, through);
        EXPECT_TRUE(registry::runLauncher(QString::fromLatin1(handler)));
    };
}

// A window that another, of the start set, opens: `how` on that window
// (shown as its menu item shows it) opens the one walked.
auto fromStartSet(const char* owner, const char* name, std::function<void(ui::Form&)> how) {
    return [=](TypedFields&, ScriptedModal& modal, const Step& step) {
        ui::Form* f = startSet(owner);
        if (!f) return;
        route(modal, QString::fromLatin1(name), step, {{QString::fromLatin1(owner), [how](QDialog& d) {
                                                            how(static_cast<ui::Form&>(d));
                                                            return int(QDialog::Rejected);
                                                        }}});
        f->showModal();
    };
}

// A window made on demand, shown as its launcher shows it (here without what
// the launcher does after it).
template <class T> auto onDemandWindow(const registry::FormRef<T>& ref) {
    return [&ref](TypedFields&, ScriptedModal& modal, const Step& step) {
        launch::FormSet forms;
        ASSERT_TRUE(forms.create(ref));
        route(modal, ref.name(), step);
        ref()->showModal();
    };
}

// A window that another, opened by a launcher, opens: `how` on that window opens the one walked.
auto fromLauncher(const char* handler, const char* owner, const char* name,
                  std::function<void(ui::Form&)> how) {
    return launcher(handler, name, {{QString::fromLatin1(owner), [how](QDialog& d) {
                                         how(static_cast<ui::Form&>(d));
                                         return int(QDialog::Rejected);
                                     }}});
}

template <class Browser> std::function<void(ui::Form&)> correct() {
    return [](ui::Form& f) {
        auto& browser = static_cast<Browser&>(f);
        browser.toLastDocument();
        browser.javitas();
    };
}

std::function<void(ui::Form&)> lastNoteCorrected() {
    return [](ui::Form& f) {
        auto& browser = static_cast<Tfmunkaszamra_kia_kiszal&>(f);
        browser.toLastNote();
        browser.correct();
    };
}

// The day planner on the last planned day, as its launcher makes it after the day dialog.
void dayPlanner(TypedFields& t, ScriptedModal& modal, const Step& step) {
    const QString day = t.value(QStringLiteral("SELECT MAX(DATUM) FROM szerkesztett_kiszallitasok"));
    const QString meals = t.value(
        QStringLiteral("SELECT MAX(ETK_TIP) FROM szerkesztett_kiszallitasok WHERE DATUM = '%1'").arg(day));
    TFkiszallitas_szerkesztes planner(
        {QDate::fromString(day, QStringLiteral("yyyy.MM.dd")), meals, "00000", "", ""}, meals);
    ASSERT_TRUE(planner.runCreate());
    route(modal, planner.objectName(), step);
    planner.showModal();
}

const Walk kWalks[] = {
    {"kiszallitasok3", "EditR", "32", "OK", nullptr, launcher("Button_kiszallitas3Click", "kiszallitasok3"),
     "SELECT reggeli FROM kiszallitasok3 WHERE KOD = '00001' ORDER BY id LIMIT 1"},
    {"kiszallitasok3", "DBMemo1", "MEMO1", "OK", nullptr,
     launcher("Button_kiszallitas3Click", "kiszallitasok3")},
    {"fcikkimp", "EditNEV", "Sertéscomb X", "OK", "Elveti az anyag módosításait?",
     fromStartSet("fforaktar", "fcikkimp", [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    {"fcikkimp", "EditNEV", "Sertéscomb Új", "OK", "Elveti az anyag módosításait?",
     fromStartSet("fforaktar", "fcikkimp", [](ui::Form& f) { static_cast<TCodeTable&>(f).insertRow(); }),
     "SELECT NEV FROM cikktorzs WHERE NEV = '%1'",
     [](ui::Form& f) { typeOver(f.findChild<QWidget*>(QStringLiteral("edmegyseg")), QStringLiteral("kg")); }},
    {"Fbevelaimp", "=TELEFON", "06 1 234 5678", "&OK", "Elveti az ügyfél módosításait?",
     fromStartSet("fugyfelek", "Fbevelaimp", [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    {"Kiszallitasimp3", "=CIM", "Fő utca 2.", "&OK", "Elveti a kiszállítási hely módosításait?",
     fromLauncher("Button_kiszallitas3Click", "kiszallitasok3", "Kiszallitasimp3",
                  [](ui::Form& f) { static_cast<Tkiszallitasok3&>(f).modify(); })},
    {"fbevetelimp", "=BIZSZAM", "T-1", "OK", "Elveti a bizonylat módosításait?",
     fromLauncher("Bevtelezsiszmlk1Click", "Bevetelek", "fbevetelimp", correct<TBevetelek>())},
    {"mszkiimp", "DBEmegjegyzes", "Pótlás", "&OK", "Elveti a bizonylat módosításait?",
     fromLauncher("Anyagkiadsmunkaszmra1Click", "fmunkaszamra_kia", "mszkiimp",
                  correct<Tfmunkaszamra_kia>())},
    // A cancelled correction keeps its typed paper number and date.
    {"keszletjavimp", "=BIZSZAM", "H-1", "OK", nullptr,
     fromLauncher("Kszlethelyesbits1Click", "keszlethelyesbites", "keszletjavimp",
                  correct<Tkeszlethelyesbites>())},
    {"receptimp", "=NEV", "Gulyásleves X", "OK", "Elveti a recept módosításait?",
     fromLauncher("Receptekkarbantartsa1Click", "receptek", "receptimp",
                  [](ui::Form& f) { static_cast<Treceptek&>(f).javitas(); })},
    {"receptimp_korcsop", "=NEV", "Oszlopos X", "OK", "Elveti a recept módosításait?",
     fromLauncher("ButtonClick", "receptek_korcsop", "receptimp_korcsop",
                  [](ui::Form& f) { static_cast<Treceptek_korcsop&>(f).javitas(); })},
    // The table browser: a new row's code typed into its cell, stored by ✔.
    {"Fdatabase_desktop", "DBGrid1.KOD", "09", "✔", nullptr,
     launcher("Databasedesktop1Click", "Fdatabase_desktop"), "SELECT KOD FROM kategoriak WHERE KOD = '%1'",
     [](ui::Form& f) {
         auto& form = static_cast<TFdatabase_desktop&>(f);
         form.cmb_tabla->setCurrentText(QStringLiteral("kategoriak"));
         click(form.Btn_megnyitas);
         click(button(form, QStringLiteral("+")));
     },
     "08"},
    {"leltarjav", "DBGrid1.LKESZLET", "17", "ok", nullptr,
     [](TypedFields& t, ScriptedModal& modal, const Step& step) {
         // The sheet made first ("Leltár törzs készítése", with the book stock).
         modal.answer(QMessageBox::Yes, 2);
         EXPECT_TRUE(registry::runLauncher(QStringLiteral("Leltrtrzskszitse1Click")));
         launcher("Leltreltrsekfelvitele1Click", "leltarjav")(t, modal, step);
     }},
    // A new code table row's code and name strip.
    {"finsmod", "Edkod", "991", "OK", "Elveti az adatok módosításait?",
     fromStartSet("fokszamok", "finsmod", [](ui::Form& f) { static_cast<TCodeTable&>(f).insertRow(); }),
     "SELECT KOD FROM fokszamok WHERE KOD = '%1'"},
    {"mszkiimp_ossz", "DBGrid1.BESZAR", "17", "OK", "Elveti a bizonylat módosításait?",
     fromLauncher("Anyagkiadsnapontasszesitve1Click", "fmunkaszamra_kia_ossz", "mszkiimp_ossz",
                  correct<Tfmunkaszamra_kia_ossz>()),
     "SELECT KESZLET FROM mktet_ossz WHERE KOD = (SELECT MAX(KOD) FROM mszkifej_ossz) AND KESZLET <> 0 "
     "ORDER BY id LIMIT 1"},
    // The delivery documents' editor, a part of their browsers.
    {"fmunkaszamra_kia_kiszal", "DBE_megjegyzes", "Hűtve", "&OK", "Elveti a bizonylat módosításait?",
     fromLauncher("Button_kisz_1vClick", "fmunkaszamra_kia_kiszal", "mszkiimp_kiszal", lastNoteCorrected()),
     "SELECT AVNEV1 FROM mszkifej_kiszal ORDER BY KOD DESC LIMIT 1"},
    {"fmunkaszamra_kia_kiszal2", "DBE_megjegyzes", "Hűtve", "&OK", "Elveti a bizonylat módosításait?",
     fromLauncher("Button_kisz_2vClick", "fmunkaszamra_kia_kiszal2", "mszkiimp_kiszal2", lastNoteCorrected()),
     "SELECT AVNEV1 FROM mszkifej_kiszal2 ORDER BY KOD DESC LIMIT 1"},
    // The day planner: a place's portions of a dish.
    {"Fkiszallitas_szerkesztes",
     "SGrid1.1",
     "77",
     "Szerkesztett adatok kiíása",
     "Elveti a kiszállítások módosításait?",
     dayPlanner,
     nullptr,
     {},
     nullptr,
     [](ui::Form& f) {
         const deliveries::DayPlan& plan = static_cast<TFkiszallitas_szerkesztes&>(f).plan();
         return QStringLiteral("SELECT KESZLET FROM szerkesztett_kiszallitasok WHERE DATUM = '%1' AND "
                               "KISZALLITO = '%2' AND RECEPTKOD = '%3'")
             .arg(plan.dayKey, plan.places.at(0).label.left(5), plan.dishes.at(0).code.left(5));
     }},
    // The menu register's day: its head's meal name.
    {"etlapimp", "DBEdit1", "Ünnepi menü", "OK", "Elveti az étlap módosításait?",
     fromLauncher("Napitlapszerkesztse1Click", "fetlapok", "etlapimp",
                  [](ui::Form& f) {
                      auto& reg = static_cast<MenuRegisterBase&>(f);
                      reg.toLastDay();
                      reg.BitBtn3Click();
                  })},
    // The note of the current receipt, stored by the navigator's ✔ and by the way out.
    {"Bevetelek", "DBMemo1", "Hiányos szállítás", "✔", nullptr,
     launcher("Bevtelezsiszmlk1Click", "Bevetelek")},
    // The settings: saved by "Kilépés" and by the close box (Esc alone leaves them unsaved).
    {"Fregistracio", "=TULAJDONOS", "Napsugár Konyha", "Kilépés", nullptr, onDemandWindow(Fregistracio)},
    // The code tables' own dialogs: their close hands the row to the table, which stores it.
    {"korinsmod", "ednev", "Bölcsi X", "&OK", nullptr,
     fromStartSet("korcsoportok", "korinsmod", [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    {"tipinsmod", "ednev", "Levesek X", "Kész", nullptr,
     fromStartSet("etelkaegoria", "tipinsmod", [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    {"aginsmod", "ednev", "Zöldség X", "OK", nullptr,
     fromStartSet("anyagcsoport", "aginsmod", [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    {"ebetuinsmod", "ednev", "Adalék X", "OK", nullptr,
     fromStartSet("ebetusok", "ebetuinsmod", [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    {"tipinsmod_adag", "ednev", "Diétás X", "Kész", nullptr,
     fromStartSet("orv_etelkaegoria", "tipinsmod_adag",
                  [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    {"munkaszamimp", "=NEV", "Konyha X", "&OK", nullptr,
     fromStartSet("Fmunkaszamok", "munkaszamimp",
                  [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    {"Kiszallitasimp", "EditNEV", "Napsugár X", "&OK", nullptr,
     fromLauncher("Button7Click", "Tkiszallitasok", "Kiszallitasimp",
                  [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); })},
    // The article browser's editable page: an article's shelf.
    {
        "fforaktar", "DBGrid5.POLC", "A3", "OK", nullptr, startSetWindow("fforaktar"), nullptr,
        [](ui::Form& f) {
            auto* pages = static_cast<TCodeTable&>(f).PageControl1;
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i)
                if (pages->tabText(i) == QStringLiteral("Leltár  sorrend")) pages->setCurrentIndex(i);
        }},
    // The code tables: the information memo of the current row.
    {"Fvarosok", "DBMemo1", "Postán át", "OK", nullptr, startSetWindow("Fvarosok")},
    {"Fitjsztj", "DBMemo1", "Vámtarifa", "OK", nullptr, startSetWindow("Fitjsztj")},
    {"alergenek", "DBMemo1", "Jelölendő", "OK", nullptr, startSetWindow("alergenek")},
    {"anyagcsoport", "DBMemo1", "Hűtött", "OK", nullptr, startSetWindow("anyagcsoport")},
    {"belsomozgasok", "DBMemo1", "Belső", "OK", nullptr, startSetWindow("belsomozgasok")},
    {"cikkfej", "DBMemo1", "Főcsoport", "OK", nullptr, startSetWindow("cikkfej")},
    {"ebetusok", "DBMemo1", "Adalék", "OK", nullptr, startSetWindow("ebetusok")},
    {"etelkaegoria", "DBMemo1", "Levesek", "OK", nullptr, startSetWindow("etelkaegoria")},
    {"fokszamok", "DBMemo1", "Főkönyv", "OK", nullptr, startSetWindow("fokszamok")},
    {"korcsoportok", "DBMemo1", "Óvodások", "OK", nullptr, startSetWindow("korcsoportok")},
    {"orv_etelkaegoria", "DBMemo1", "Diétás", "OK", nullptr, startSetWindow("orv_etelkaegoria")},
    {"Fmunkaszamok", "DBMemo1", "Konyha", "OK", nullptr, startSetWindow("Fmunkaszamok")},
    {"fnaptar", "DBMemo1", "Ünnep", "OK", nullptr, startSetWindow("fnaptar")},
    {"hetek", "DBMemo1", "Első hét", "OK", nullptr, startSetWindow("hetek")},
    {"fugyfelek", "DBMemo1", "Szállító", "OK", nullptr, startSetWindow("fugyfelek")},
    {"kiszallitasok", "DBMemo1", "Hátsó kapu", "OK", nullptr, launcher("Button7Click", "Tkiszallitasok")},
    {"Fdolgozok", "dbmnev", "Kovács B", "&OK", "Elveti a dolgozó módosításait?",
     [](TypedFields&, ScriptedModal& modal, const Step& step) {
         ui::Form* f = startSet("Fdolgozok");
         if (!f) return;
         route(modal, QStringLiteral("Fdolgozok"), [step](ui::Form& form) {
             static_cast<TCodeTable&>(form).modifyRow();
             step(form);
         });
         f->showModal();
     }},
};

// The registered forms the walk leaves out, each with its reason.
const std::pair<const char*, const char*> kLeftOut[] = {
    {"Fooldal", "the main window: nothing is typed into it"},
    {"adat", "no window: the data module of the start set"},
    {"Dleltar", "no window: the inventory's data module"},
    {"fpbevetelnyom", "no window: the print of a receipt"},
    {"keszlethelyesbitesnyom", "no window: the print of a correction"},
    {"dolgozom", "the wait box: nothing is typed into it"},
    {"Jelszobekeres", "the password prompt takes keys without a field and stores nothing"},
    {"hibasanyagok", "a list of faulty articles: nothing is typed into it"},
    {"hozaras", "the closing's summary table: nothing is typed into it"},
    // Parameter dialogs: their OK hands the values to the command that
    // asked for them (DateEdit takes a typed date on OK); a close cancels
    // the command, and nothing typed there is kept as data.
    {"datumtol", "a parameter dialog"},
    {"datumtol_etktip", "a parameter dialog"},
    {"datumtol_etktip_kisz", "a parameter dialog"},
    {"datumtolig", "a parameter dialog"},
    {"hettolig", "a parameter dialog"},
    {"evho", "a parameter dialog"},
    {"inputdlg1", "a parameter dialog"},
    {"inputdlg1_tapkalk", "a parameter dialog"},
    {"munkaszamtolig", "a parameter dialog"},
    {"szamlaszamtol_ig", "a parameter dialog"},
    // Commands whose fields are their input, run by their button.
    {"cikkszamcsere", "a code swap: the codes typed are the command's input; a close runs nothing"},
    {"cikkszamcsere_megyseg", "a unit change: the unit and factor typed are the command's input"},
    {"cikkszamcsere_receptek", "a code swap: the codes typed are the command's input; a close runs nothing"},
    {"Fbetoltes_zip", "a restore: the archive chosen is the command's input"},
    {"rakkeszletlist_gyujtes_excel", "a list: its field names the spreadsheet the list writes"},
    {"etlapnyomtatas_excel_fekvo", "a print: its field names the spreadsheet the print writes"},
    // Browsers whose fields search, filter or feed a print; their rows are
    // typed in the editors walked above.
    {"fmunkaszamra_kia", "a document browser: only its search field (documents: mszkiimp)"},
    {"fmunkaszamra_kia_ossz", "a summary browser: only its search field (corrections: mszkiimp_ossz)"},
    {"keszlethelyesbites", "a document browser: only its search field (documents: keszletjavimp)"},
    {"receptek",
     "the recipe browser: its search fields and the margin of its price command (recipes: receptimp)"},
    {"receptek_korcsop", "the column-recipe browser: only its search fields (recipes: receptimp_korcsop)"},
    {"fetlapok", "the menu register: its search field and the flyer page's texts, which go into the flyer "
                 "spreadsheet (days: etlapimp)"},
    {"fetlapok_egymsz", "the one-work-number register: only its search field (days: etlapimp's own kind)"},
    {"Forakkarton", "the stock card: its article box chooses what it shows; the quantity of the maintenance "
                    "panel (program mode only) goes into a document by „Bizonylatba” alone"},
    {"etlapkiadas",
     "the day menu editor: its cells are plain boxes its save reads as shown, and every way out "
     "asks \"Elveti az étlap módosításait?\" (walked cell by cell in tests/menus/editor_test)"},
};

QString storedSql(const Walk& w, const QString& typed) {
    const QString sql = QString::fromUtf8(w.stored);
    return sql.contains(QStringLiteral("%1")) ? sql.arg(typed) : sql;
}

void walkTooLong(TypedFields& t, const Walk& w);

// The walk of one window: (a) typed and accepted, (b) typed and closed,
// (c) typed one character longer than its column and accepted.
void walk(TypedFields& t, const Walk& w) {
    {
        SCOPED_TRACE("accepted");
        ScriptedModal modal;
        QString sql = storedSql(w, QString::fromUtf8(w.typed));
        int shown = 0;
        w.open(t, modal, [&](ui::Form& form) {
            ++shown;
            if (w.prepare) w.prepare(form);
            Typed typed(form, Field(w.field), QString::fromUtf8(w.typed));
            if (w.storedOf) sql = w.storedOf(form);
            if (sql.isEmpty()) sql = typed.storedSql();
            QAbstractButton* accept = button(form, QString::fromUtf8(w.accept));
            if (accept) click(accept);
            // An accept that leaves the window open (a panel's OK) stored what it took.
            if (form.isVisible()) form.done(QDialog::Rejected);
        });
        EXPECT_EQ(shown, 1);
        ASSERT_FALSE(sql.isEmpty()) << "no way to read the stored value";
        EXPECT_EQ(t.value(sql), QString::fromUtf8(w.typed)) << modal.texts().join('|').toStdString();
    }
    {
        SCOPED_TRACE("closed");
        ScriptedModal modal;
        const QString typedText =
            w.closeTyped ? QString::fromUtf8(w.closeTyped) : QString::fromUtf8(w.typed) + QStringLiteral("9");
        QString sql = storedSql(w, typedText);
        QString before;
        int shown = 0;
        w.open(t, modal, [&](ui::Form& form) {
            ++shown;
            if (w.prepare) w.prepare(form);
            Typed typed(form, Field(w.field), typedText);
            if (w.storedOf) sql = w.storedOf(form);
            if (sql.isEmpty()) sql = typed.storedSql();
            before = t.value(sql);
            modal.messages.clear();
            if (w.question) {
                modal.answer(QMessageBox::No);
                EXPECT_FALSE(form.close());
                ASSERT_EQ(modal.messages.size(), 1u) << modal.texts().join('|').toStdString();
                EXPECT_EQ(modal.messages[0].text, QString::fromUtf8(w.question));
                EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(typed.shown(), typedText);
                modal.answer(QMessageBox::Yes);
            }
            EXPECT_TRUE(form.close()) << modal.texts().join('|').toStdString();
            EXPECT_FALSE(form.isVisible());
        });
        EXPECT_EQ(shown, 1);
        ASSERT_FALSE(sql.isEmpty());
        if (w.question)
            EXPECT_EQ(t.value(sql), before);
        else
            EXPECT_EQ(t.value(sql), typedText) << modal.texts().join('|').toStdString();
    }
    walkTooLong(t, w);
}

// (c) A text one character longer than its column: the field stops at the
// column's width, as a data-aware edit does, and its accept stores what it
// shows. (A field that takes the text whole, the table browser's cell, has
// its accept refuse it with a message naming the width: nothing is cut.)
void walkTooLong(TypedFields& t, const Walk& w) {
    SCOPED_TRACE("one character too many");
    // A stored value known beforehand that is no text: nothing to open.
    if (w.stored && t.textWidth(QString::fromUtf8(w.stored)) == 0) return;
    ScriptedModal modal;
    QString sql, kept;
    bool whole = false;
    w.open(t, modal, [&](ui::Form& form) {
        if (w.prepare) w.prepare(form);
        Typed typed(form, Field(w.field));
        sql = w.storedOf ? w.storedOf(form) : w.stored ? QString::fromUtf8(w.stored) : typed.storedSql();
        const int width = t.textWidth(sql);
        if (width > 0) {
            QString text = QString::fromUtf8(w.typed);
            while (text.size() <= width)
                text += QLatin1Char('x');
            // Another text than the accept of (a) stored, where that filled the column.
            if (text.left(width) == QString::fromUtf8(w.typed))
                text = text.left(width - 1) + QStringLiteral("xx");
            kept = text.left(width);
            text = text.left(width + 1);
            typed.type(text);
            whole = typed.shown() == text;
            if (!whole) {
                EXPECT_EQ(typed.shown(), kept);
            }
            modal.messages.clear();
            if (QAbstractButton* accept = button(form, QString::fromUtf8(w.accept))) click(accept);
            if (whole) {
                EXPECT_EQ(modal.messages.size(), 1u) << "a text longer than its column taken without a word";
                for (db::DataSet* ds : form.typedDataSets())
                    ds->cancel();
            }
        }
        if (form.isVisible()) form.done(QDialog::Rejected);
    });
    if (kept.isEmpty()) return; // no text column
    if (sql.contains(QStringLiteral("%1"))) sql = sql.arg(kept);
    if (whole) {
        EXPECT_NE(t.value(sql), kept);
    } else {
        EXPECT_EQ(t.value(sql), kept) << modal.texts().join('|').toStdString();
    }
}

// The names of the forms the sources register (`registry::FormRef<T> name{"name"}`).
QStringList registeredForms() {
    static const QRegularExpression comment(QStringLiteral(R"(//[^\n]*|/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression ref(
        QStringLiteral(R"re(\bFormRef\s*<[^;{}()]*>\s+\w+\s*\{\s*"([^"]*)"\s*\})re"));
    QStringList names;
    QDirIterator it(QStringLiteral(PELVAR_SOURCE_DIR "/src"),
                    {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString text = QString::fromUtf8(f.readAll()).remove(comment);
        for (auto m = ref.globalMatch(text); m.hasNext();)
            names << m.next().captured(1);
    }
    names.removeDuplicates();
    return names;
}

TEST(TypedFieldsWalk, EveryRegisteredFormIsWalkedOrLeftOutWithItsReason) {
    QSet<QString> walked, leftOut;
    for (const Walk& w : kWalks)
        walked << QString::fromLatin1(w.form);
    for (const auto& [name, reason] : kLeftOut) {
        EXPECT_FALSE(walked.contains(QString::fromLatin1(name))) << name << " is walked and left out";
        EXPECT_TRUE(QByteArray(reason).size() > 10) << name;
        leftOut << QString::fromLatin1(name);
    }
    const QStringList registered = registeredForms();
    EXPECT_GT(registered.size(), 70);
    for (const QString& name : registered)
        EXPECT_TRUE(walked.contains(name) || leftOut.contains(name))
            << "a registered form neither walked nor left out with its reason: " << name.toStdString();
    for (const QString& name : walked + leftOut)
        EXPECT_TRUE(registered.contains(name)) << "no such registered form: " << name.toStdString();
}

TEST_F(TypedFields, EveryWindowStoresWhatItShowsOnItsAcceptAndAsksBeforeACloseDropsIt) {
    for (const Walk& w : kWalks) {
        SCOPED_TRACE(w.form);
        walk(*this, w);
    }
}

// ---- every way out

// A message box runs the event loop under it: what was queued before it comes meanwhile.
class LoopingModal : public ScriptedModal {
  public:
    int message(const ui::MessageRequest& request) override {
        QApplication::processEvents();
        return ScriptedModal::message(request);
    }
};

// The employee form with its panel open on the boss, "D" typed after the
// name: each way out of the form stores it as the panel's "&OK" does, or
// asks "Elveti a dolgozó módosításait?" ("Nem" keeps the form, the panel and
// the text; "Igen" leaves and stores nothing).
TEST_F(TypedFields, EveryWayOutOfTheEmployeePanelStoresWhatWasTypedOrAsks) {
    using Leave = std::function<void(TFdolgozok&)>;
    const struct {
        const char* way;
        Leave leave;
        bool stores;                          // else it asks
        bool formGoes;                        // the form closes (else only the panel)
        const char* secondPassword = nullptr; // typed into the repeated password first
    } ways[] = {
        {"the form's OK", [](TFdolgozok& f) { click(button(f, QStringLiteral("OK"))); }, true, true},
        {"Enter in the grid", [](TFdolgozok& f) { key(f.DBGrid1, Qt::Key_Return); }, true, true},
        {"the form's Mégse", [](TFdolgozok& f) { click(f.BitBtn9); }, false, true},
        {"Esc in the grid", [](TFdolgozok& f) { key(f.DBGrid1, Qt::Key_Escape); }, false, true},
        {"Esc in the panel's name", [](TFdolgozok& f) { key(f.dbmnev, Qt::Key_Escape); }, false, false},
        {"the close box", [](TFdolgozok& f) { f.close(); }, false, true},
        // Passwords that differ: the form's OK is refused as the panel's is.
        {"the form's OK, the passwords differing",
         [](TFdolgozok& f) { click(button(f, QStringLiteral("OK"))); }, false, false, "x"},
    };
    const QString sql = QStringLiteral("SELECT NEV FROM dolgozok WHERE KOD = '00001'");
    const QString before = value(sql);
    ASSERT_EQ(before, QStringLiteral("Konyhavezető"));
    const QString question = QStringLiteral("Elveti a dolgozó módosításait?");
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        ScriptedModal modal;
        int shown = 0;
        startSetWindow("Fdolgozok")(*this, modal, [&](ui::Form& form) {
            ++shown;
            auto& f = static_cast<TFdolgozok&>(form);
            f.Table1->first();
            f.modifyRow();
            if (w.secondPassword) typeOver(f.edjelszo2, QString::fromLatin1(w.secondPassword), false);
            typeOver(f.dbmnev, QStringLiteral("D"), false);
            ASSERT_EQ(f.dbmnev->text(), QStringLiteral("KonyhavezetőD"));
            if (!w.stores && !w.secondPassword) modal.answer(QMessageBox::No);
            modal.messages.clear();
            w.leave(f);
            if (w.stores) {
                EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
                EXPECT_FALSE(f.isVisible());
                return;
            }
            // Refused or asked: the form, the panel and the text stay.
            ASSERT_EQ(modal.messages.size(), 1u) << modal.texts().join('|').toStdString();
            EXPECT_TRUE(f.isVisible());
            EXPECT_TRUE(f.dolgozokimp->isVisible());
            EXPECT_EQ(f.dbmnev->text(), QStringLiteral("KonyhavezetőD"));
            if (w.secondPassword) {
                EXPECT_EQ(modal.messages[0].text,
                          QStringLiteral("A két jelszó nem egyezik. Írja be újra mindkét helyre."));
                f.panelCancel();
            } else {
                EXPECT_EQ(modal.messages[0].text, question);
                EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
                modal.answer(QMessageBox::Yes);
                w.leave(f);
                EXPECT_EQ(f.isVisible(), !w.formGoes);
                EXPECT_FALSE(f.dolgozokimp->isVisible());
            }
            EXPECT_EQ(value(sql), before);
            if (f.isVisible()) f.done(QDialog::Rejected);
        });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(value(sql), w.stores ? QStringLiteral("KonyhavezetőD") : before);
        conn->exec(QStringLiteral("UPDATE dolgozok SET NEV = 'Konyhavezető' WHERE KOD = '00001'"));
    }
}

// The head of a receipt, an issue and a correction: "20261345" typed over
// its date and left there. OK, Esc and the close box each name the value
// once ("'2026.13.45' nem érvényes dátum.") and keep the editor with the
// text; the stored date stays.
TEST_F(TypedFields, AWrongDateLeftInADocumentsHeadIsNamedOnceOnEveryWayOut) {
    const struct {
        const char* editor;
        const char* dateEdit;
        const char* accept;
        const char* head; // the head table, its last document corrected
        std::function<void(TypedFields&, ScriptedModal&, const Step&)> open;
    } editors[] = {
        {"fbevetelimp", "DBeteljdat", "OK", "kulbefej",
         fromLauncher("Bevtelezsiszmlk1Click", "Bevetelek", "fbevetelimp", correct<TBevetelek>())},
        {"mszkiimp", "DBEdatum", "&OK", "mszkifej",
         fromLauncher("Anyagkiadsmunkaszmra1Click", "fmunkaszamra_kia", "mszkiimp",
                      correct<Tfmunkaszamra_kia>())},
        {"keszletjavimp", "dbeteljdat", "OK", "helyfej",
         fromLauncher("Kszlethelyesbits1Click", "keszlethelyesbites", "keszletjavimp",
                      correct<Tkeszlethelyesbites>())},
    };
    using Leave = std::function<void(ui::Form&, ui::DateEdit&, const char* accept)>;
    const std::pair<const char*, Leave> ways[] = {
        {"OK, clicked as the mouse clicks",
         [](ui::Form& f, ui::DateEdit&, const char* accept) {
             QAbstractButton* ok = button(f, QString::fromUtf8(accept));
             ok->setFocus(Qt::MouseFocusReason); // the press takes the focus, the release clicks
             ok->click();
         }},
        {"Esc", [](ui::Form&, ui::DateEdit& d, const char*) { key(d.lineEdit(), Qt::Key_Escape); }},
        {"the close box", [](ui::Form& f, ui::DateEdit&, const char*) { f.close(); }},
    };
    const QString named = QStringLiteral("'2026.13.45' nem érvényes dátum.");
    for (const auto& e : editors) {
        const QString sql =
            QStringLiteral("SELECT DATUM FROM %1 ORDER BY KOD DESC LIMIT 1").arg(QLatin1String(e.head));
        const QString before = value(sql);
        for (const auto& [way, leave] : ways) {
            SCOPED_TRACE(std::string(e.editor) + ", " + way);
            LoopingModal modal;
            int shown = 0;
            e.open(*this, modal, [&](ui::Form& form) {
                ++shown;
                form.activateWindow();
                QApplication::processEvents();
                auto* date = form.findChild<ui::DateEdit*>(QString::fromLatin1(e.dateEdit));
                ASSERT_NE(date, nullptr);
                date->lineEdit()->setFocus(Qt::MouseFocusReason);
                typeOver(date->lineEdit(), QStringLiteral("20261345"));
                ASSERT_EQ(date->text(), QStringLiteral("2026.13.45"));
                modal.messages.clear();
                leave(form, *date, e.accept);
                QApplication::processEvents();
                EXPECT_EQ(modal.texts(), QStringList{named});
                EXPECT_TRUE(form.isVisible());
                EXPECT_EQ(date->text(), QStringLiteral("2026.13.45"));
                form.done(QDialog::Rejected);
            });
            EXPECT_EQ(shown, 1);
            EXPECT_EQ(value(sql), before);
        }
    }
}

// The navigator beside a grid: a change typed into a cell of an existing
// row (the cell's editor still open) makes ✔ and ✖ act at once; ✔ stores
// what the cell shows, ✖ drops it.
TEST_F(TypedFields, TheNavigatorsPostAndCancelActOnATypedChangeOfAnExistingRow) {
    const auto tableBrowser = [](ui::Form& f) {
        auto& form = static_cast<TFdatabase_desktop&>(f);
        form.cmb_tabla->setCurrentText(QStringLiteral("kategoriak"));
        click(form.Btn_megnyitas);
        ASSERT_TRUE(form.Table1->locate(QStringLiteral("KOD"), QStringLiteral("02"), {}));
    };
    const auto firstRow = [](ui::Form& f) { static_cast<Tmszagcsoportnorma&>(f).Table1->first(); };
    const struct {
        const char* form;
        std::function<void(TypedFields&, ScriptedModal&, const Step&)> open;
        Step prepare;
        const char* cell;
        const char* typed;
        bool after; // typed after what the cell shows (else over it)
        const char* press;
        const char* stored;
    } cases[] = {
        {"Fdatabase_desktop", launcher("Databasedesktop1Click", "Fdatabase_desktop"), tableBrowser,
         "DBGrid1.NEV", "K", true, "✔", "ÓvodaK"},
        {"Fdatabase_desktop", launcher("Databasedesktop1Click", "Fdatabase_desktop"), tableBrowser,
         "DBGrid1.NEV", "K", true, "✖", nullptr},
        {"mszagcsoportnorma", launcher("Munkaszmanyagcsoportnorma1Click", "mszagcsoportnorma"), firstRow,
         "DBGrid1.AG01", "73", false, "✔", "73"},
        {"mszagcsoportnorma", launcher("Munkaszmanyagcsoportnorma1Click", "mszagcsoportnorma"), firstRow,
         "DBGrid1.AG01", "73", false, "✖", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.press);
        ScriptedModal modal;
        QString sql, before;
        int shown = 0;
        c.open(*this, modal, [&](ui::Form& form) {
            ++shown;
            c.prepare(form);
            auto* nav = form.findChild<ui::DBNavigator*>();
            ASSERT_NE(nav, nullptr);
            EXPECT_FALSE(nav->button(ui::DBNavigator::Post)->isEnabled());
            EXPECT_FALSE(nav->button(ui::DBNavigator::Cancel)->isEnabled());
            Typed typed(form, Field(c.cell), QString::fromUtf8(c.typed), !c.after);
            sql = typed.storedSql();
            ASSERT_FALSE(sql.isEmpty());
            before = value(sql);
            EXPECT_TRUE(nav->button(ui::DBNavigator::Post)->isEnabled());
            EXPECT_TRUE(nav->button(ui::DBNavigator::Cancel)->isEnabled());
            click(button(form, QString::fromUtf8(c.press)));
            EXPECT_FALSE(nav->button(ui::DBNavigator::Post)->isEnabled());
            EXPECT_EQ(value(sql), c.stored ? QString::fromUtf8(c.stored) : before);
            EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
            form.close();
        });
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(value(sql), c.stored ? QString::fromUtf8(c.stored) : before);
    }
}

} // namespace

namespace {

// ---- Esc in a code table's editor

// Esc in the inline editor of every code table that edits there, after
// "Javítás" and (where it adds rows there too) after "Új": with nothing
// typed the editor closes without a word; with typed text the form asks
// "Elveti az adatok módosításait?" ("Nem" the default): "Nem" keeps the
// editor and the text, "Igen" drops them and nothing is stored. The insert
// strip of the others asks the same, and the edit dialogs whose Esc leaves
// as their cancel does their own questions.
TEST_F(TypedFields, EscInACodeTablesEditorAsksBeforeItDropsWhatWasTyped) {
    const QString question = QStringLiteral("Elveti az adatok módosításait?");
    QStringList tables;
    for (const QString& name : registry::startFormNames()) {
        auto* t = qobject_cast<TCodeTable*>(registry::form<ui::Form>(name));
        // The declared tables only: the forms derived from the template have editors of their own.
        if (!t || typeid(*t) != typeid(TCodeTable)) continue;
        const CodeTableSpec::Edit edit = t->tableSpec().edit;
        if (edit == CodeTableSpec::Edit::Inline || edit == CodeTableSpec::Edit::InlineBoth) tables << name;
    }
    for (const char* named : {"fokszamok", "Fvarosok", "cikkfej", "Fitjsztj", "belsomozgasok"})
        EXPECT_TRUE(tables.contains(QLatin1String(named))) << named;
    // Esc in the editor's field: asked (answered), or closed without a word.
    auto esc = [](ScriptedModal& modal, TCodeTable& t, QWidget* in, std::optional<int> answer) {
        modal.messages.clear();
        if (answer) modal.answer(*answer);
        key(in, Qt::Key_Escape);
        if (!answer) {
            EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
        } else {
            ASSERT_EQ(modal.messages.size(), 1u);
            EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
        }
        EXPECT_EQ(t.itjsztjimp->isVisible(), answer == QMessageBox::No);
    };
    for (const QString& name : tables) {
        SCOPED_TRACE(name.toStdString());
        ScriptedModal modal;
        QString sql, before;
        startSetWindow(name.toLatin1().constData())(*this, modal, [&](ui::Form& form) {
            auto& t = static_cast<TCodeTable&>(form);
            const CodeTableSpec& spec = t.tableSpec();
            t.Table1->first();
            sql = QStringLiteral("SELECT %1 FROM %2 WHERE id = %3")
                      .arg(spec.nameField, spec.table)
                      .arg(t.Table1->recordId());
            before = value(sql);
            t.modifyRow();
            ASSERT_TRUE(t.itjsztjimp->isVisible());
            esc(modal, t, t.dbmnev, std::nullopt);
            t.modifyRow();
            typeOver(t.dbmnev, QStringLiteral("Z9"), false);
            const QString shown = t.dbmnev->text();
            ASSERT_TRUE(shown.endsWith(QStringLiteral("Z9"))) << shown.toStdString();
            esc(modal, t, t.dbmnev, QMessageBox::No);
            EXPECT_EQ(modal.messages.at(0).text, question);
            EXPECT_EQ(t.dbmnev->text(), shown);
            esc(modal, t, t.dbmnev, QMessageBox::Yes);
            EXPECT_EQ(value(sql), before);
            if (spec.edit == CodeTableSpec::Edit::InlineBoth) {
                const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(spec.table);
                const QString rows = value(count);
                t.insertRow();
                esc(modal, t, t.dbmkod, std::nullopt);
                t.insertRow();
                typeOver(t.dbmkod, QStringLiteral("9998"));
                key(t.dbmkod, Qt::Key_Return);
                typeOver(t.dbmnev, QStringLiteral("UJTELEP"));
                esc(modal, t, t.dbmnev, QMessageBox::No);
                EXPECT_EQ(t.dbmkod->text(), QStringLiteral("9998"));
                EXPECT_EQ(t.dbmnev->text(), QStringLiteral("UJTELEP"));
                esc(modal, t, t.dbmnev, QMessageBox::Yes);
                EXPECT_EQ(value(count), rows);
            }
            form.done(QDialog::Rejected);
        });
        EXPECT_EQ(value(sql), before);
    }
    // The strip that inserts into the others.
    ScriptedModal modal;
    int shown = 0;
    fromStartSet("fokszamok", "finsmod", [](ui::Form& f) { static_cast<TCodeTable&>(f).insertRow(); })(
        *this, modal, [&](ui::Form& form) {
            ++shown;
            auto* kod = form.findChild<QLineEdit*>(QStringLiteral("Edkod"));
            ASSERT_NE(kod, nullptr);
            typeOver(kod, QStringLiteral("991"));
            modal.answer(QMessageBox::No);
            key(kod, Qt::Key_Escape);
            ASSERT_EQ(modal.texts(), QStringList{question});
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(kod->text(), QStringLiteral("991"));
            modal.answer(QMessageBox::Yes);
            key(kod, Qt::Key_Escape);
            EXPECT_FALSE(form.isVisible());
        });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM fokszamok WHERE KOD = '991'")), QStringLiteral("0"));

    // The dialogs whose Esc leaves as their cancel button does (the
    // partners' and the articles' dialogs, the recipes' and the column
    // recipes' editors, a ticket recipient, a delivery document, a menu
    // register's day): Esc closes one without a word when nothing was typed;
    // with typed text it asks the close's question, "Nem" keeps the dialog
    // and the text, "Igen" drops them and nothing is stored. The cancel
    // button itself drops them without a question.
    const std::pair<const char*, const char*> dialogs[] = {
        {"Fbevelaimp", "Mégse"},      {"fcikkimp", "Mégse"},
        {"receptimp", "Megszakitás"}, {"receptimp_korcsop", "Megszakitás"},
        {"Kiszallitasimp3", "Mégse"}, {"fmunkaszamra_kia_kiszal", "Megszakitás"},
        {"etlapimp", "Megszakitás"}};
    enum class Way { EscUntyped, EscTyped, CancelTyped };
    for (const auto& [name, cancel] : dialogs) {
        const auto w = std::find_if(std::begin(kWalks), std::end(kWalks),
                                    [name = name](const Walk& k) { return qstrcmp(k.form, name) == 0; });
        ASSERT_NE(w, std::end(kWalks)) << name;
        ASSERT_NE(w->question, nullptr) << name;
        const QString text = w->closeTyped ? QString::fromUtf8(w->closeTyped)
                                           : QString::fromUtf8(w->typed) + QStringLiteral("9");
        for (const Way way : {Way::EscUntyped, Way::EscTyped, Way::CancelTyped}) {
            SCOPED_TRACE(std::string(name) + (way == Way::EscUntyped ? ": Esc, nothing typed"
                                              : way == Way::EscTyped ? ": Esc, typed"
                                                                     : ": cancel button, typed"));
            ScriptedModal modal;
            int opened = 0;
            QString sql = storedSql(*w, text), before;
            w->open(*this, modal, [&](ui::Form& form) {
                ++opened;
                if (w->prepare) w->prepare(form);
                Typed typed(form, Field(w->field));
                if (w->storedOf) sql = w->storedOf(form);
                if (sql.isEmpty()) sql = typed.storedSql();
                before = value(sql);
                QWidget* in = typed.editor();
                ASSERT_NE(in, nullptr);
                modal.messages.clear();
                if (way == Way::EscUntyped) {
                    in->setFocus(Qt::MouseFocusReason);
                    key(in, Qt::Key_Escape);
                } else if (way == Way::CancelTyped) {
                    typed.type(text);
                    if (QAbstractButton* b = button(form, QString::fromUtf8(cancel))) click(b);
                } else {
                    typed.type(text);
                    modal.answer(QMessageBox::No);
                    key(in, Qt::Key_Escape);
                    ASSERT_EQ(modal.texts(), QStringList{QString::fromUtf8(w->question)});
                    EXPECT_EQ(modal.messages[0].defaultButton, QMessageBox::No);
                    EXPECT_TRUE(form.isVisible());
                    EXPECT_EQ(typed.shown(), text);
                    modal.messages.clear();
                    modal.answer(QMessageBox::Yes);
                    key(in, Qt::Key_Escape);
                    EXPECT_EQ(modal.messages.size(), 1u);
                    modal.messages.clear();
                }
                EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
                EXPECT_FALSE(form.isVisible());
                if (form.isVisible()) form.done(QDialog::Rejected);
            });
            EXPECT_EQ(opened, 1);
            ASSERT_FALSE(sql.isEmpty());
            EXPECT_EQ(value(sql), before);
        }
    }
}

// ---- the table browser's other table

// "Megnyitás" of another table while a row of the open one is in edit
// stores the row first, as "Kilépés" does; a row the table refuses keeps
// the table open with its message.
TEST_F(TypedFields, OpeningAnotherTableStoresTheRowInEditFirst) {
    ScriptedModal modal;
    int shown = 0;
    QString sql, before;
    launcher("Databasedesktop1Click", "Fdatabase_desktop")(*this, modal, [&](ui::Form& f) {
        ++shown;
        auto& form = static_cast<TFdatabase_desktop&>(f);
        auto open = [&form](const char* table) {
            form.cmb_tabla->setCurrentText(QLatin1String(table));
            click(form.Btn_megnyitas);
        };
        open("kategoriak");
        form.Table1->last();
        Typed name(form, Field("DBGrid1.NEV"), QStringLiteral("W"), false);
        sql = name.storedSql();
        before = value(sql);
        key(gridcells::openEditor(*form.DBGrid1), Qt::Key_Return);
        ASSERT_TRUE(form.Table1->isEditing());
        open("alergenek");
        EXPECT_TRUE(modal.messages.empty()) << modal.texts().join('|').toStdString();
        EXPECT_EQ(form.Table1->tableName(), QStringLiteral("alergenek"));
        EXPECT_EQ(value(sql), before + QStringLiteral("W"));

        // A code that another row holds: refused, the table and the row stay.
        open("kategoriak");
        form.Table1->first();
        const QString taken = form.Table1->field(QStringLiteral("KOD")).asString();
        form.Table1->last();
        Typed code(form, Field("DBGrid1.KOD"), taken);
        key(gridcells::openEditor(*form.DBGrid1), Qt::Key_Return);
        open("alergenek");
        EXPECT_EQ(modal.messages.size(), 1u);
        EXPECT_EQ(form.Table1->tableName(), QStringLiteral("kategoriak"));
        EXPECT_TRUE(form.Table1->isEditing());
        form.Table1->cancel();
        form.close();
    });
    EXPECT_EQ(shown, 1);
}

// ---- the focus after a message

// Message boxes as the desktop's are: one takes the activation while it is
// open, and the window manager gives it back to the window under it once the
// program is idle again, after the handler that showed the box has finished.
class DesktopModal : public ScriptedModal {
  public:
    int message(const ui::MessageRequest& request) override {
        const int answer = ScriptedModal::message(request);
        QApplication::processEvents();
        const QPointer<QWidget> under = QApplication::activeWindow();
        {
            QWidget box;
            box.setWindowTitle(request.text);
            box.show();
            box.activateWindow();
            QApplication::processEvents();
        }
        QTimer::singleShot(0, [under] {
            if (under && under->isVisible()) under->activateWindow();
        });
        return answer;
    }
};

// In the windows whose activation moves the focus (to the partner's name,
// to the grid of a code table, to a recipient's first field), a field's own
// message leaves the focus where the message put it: on the field it names,
// or where it was.
TEST_F(TypedFields, AfterAFieldsMessageTheFocusStaysWhereTheMessagePutIt) {
    const struct {
        const char* form;
        std::function<void(TypedFields&, ScriptedModal&, const Step&)> open;
        // Types into the window and sets off the message; returns the widget that must have the focus.
        std::function<QWidget*(TypedFields&, ui::Form&)> act;
        const char* message;
    } cases[] = {
        {"Fbevelaimp",
         fromStartSet("fugyfelek", "Fbevelaimp",
                      [](ui::Form& f) { static_cast<TCodeTable&>(f).modifyRow(); }),
         [](TypedFields&, ui::Form& f) -> QWidget* {
             auto* date = qobject_cast<ui::DateEdit*>(static_cast<TFbevelaimp&>(f).control("SZULIDO"));
             if (!date) return nullptr;
             date->lineEdit()->setFocus(Qt::MouseFocusReason);
             typeOver(date->lineEdit(), QStringLiteral("20261345"));
             QAbstractButton* ok = button(f, QStringLiteral("&OK"));
             ok->setFocus(Qt::MouseFocusReason); // the press takes the focus, the release clicks
             ok->click();
             return date->lineEdit();
         },
         "'2026.13.45' nem érvényes dátum."},
        {"Kiszallitasimp3",
         fromLauncher("Button_kiszallitas3Click", "kiszallitasok3", "Kiszallitasimp3",
                      [](ui::Form& f) { static_cast<Tkiszallitasok3&>(f).modify(); }),
         [](TypedFields& t, ui::Form& f) -> QWidget* {
             auto* code = f.findChild<QLineEdit*>(QStringLiteral("Editetkezokod"));
             if (!code) return nullptr;
             const QString other = t.value(
                 QStringLiteral("SELECT etkezokod FROM kiszallitasok3 WHERE etkezokod <> '%1' LIMIT 1")
                     .arg(code->text()));
             code->setFocus(Qt::MouseFocusReason);
             typeOver(code, other);
             click(button(f, QStringLiteral("&OK")));
             return code;
         },
         nullptr},
        // The work numbers' "Keresés" holds what was typed, and keeps the focus.
        {"Fmunkaszamok", startSetWindow("Fmunkaszamok"),
         [](TypedFields&, ui::Form& f) -> QWidget* {
             auto& t = static_cast<TCodeTable&>(f);
             t.betuk->setFocus(Qt::MouseFocusReason);
             typeOver(t.betuk, QStringLiteral("1"));
             click(button(f, QStringLiteral("Ajánlott értékek átvétele")));
             EXPECT_EQ(t.betuk->text(), QStringLiteral("1"));
             return t.betuk;
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        DesktopModal modal;
        int shown = 0;
        c.open(*this, modal, [&](ui::Form& form) {
            ++shown;
            form.activateWindow();
            QApplication::processEvents();
            QWidget* named = c.act(*this, form);
            ASSERT_NE(named, nullptr);
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            ASSERT_EQ(modal.messages.size(), 1u) << modal.texts().join('|').toStdString();
            if (c.message) {
                EXPECT_EQ(modal.messages[0].text, QString::fromUtf8(c.message));
            }
            EXPECT_TRUE(form.isVisible());
            EXPECT_TRUE(form.isActiveWindow());
            EXPECT_EQ(QApplication::focusWidget(), named)
                << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                : std::string("none"));
            if (form.isVisible()) form.done(QDialog::Rejected);
        });
        EXPECT_EQ(shown, 1);
    }
}

} // namespace
