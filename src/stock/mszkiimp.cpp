/*
 * Builds and runs the line editor for issuing materials against a work number: a head bound to the
 * head dataset, a grid over Table1 and a value total. Choosing a work number fills the head, and
 * choosing a bill of materials turns its lines, scaled by the portions, into rows of Table1. Cells
 * typed by hand go through settleCell, which looks up the article, warns on short stock and rounds
 * the quantity. BBTmennyiClick then recomputes the nutrients of the lines and writes the totals to
 * the head. The steps share the current row of Table1, so code that moves the row must put it back
 * or leave it where the next step expects it.
 */
#include "stock/mszkiimp.h"

#include "common/launch.h"
#include "common/settings.h"
#include "components/controls/gradpan.h"
#include "master/receptek.h"
#include "master/typed_article.h"
#include "platform/base/huformat.h"
#include "platform/report/formatter.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "stock/issue_rules.h"
#include "stock/receipt_rules.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using stock::LineEditor;
namespace issue = stock::issue;

namespace {

db::Connection& conn() {
    return db::Connection::main();
}

// Creates a borderless gradient panel. The panel belongs to its Qt parent, so callers keep a plain
// pointer and do not delete it.
TGradPan* gradientPanel(QWidget* parent, const char* name, TDirection effect, TColor start, TColor end) {
    auto* p = new TGradPan(parent);
    p->setObjectName(QLatin1String(name));
    p->setBackGroundEffect(effect);
    p->setColorStart(start);
    p->setColorEnd(end);
    p->BevelOuter = bvNone;
    return p;
}

// Two decimals; trimming drops the padding that the width of 9 puts before short numbers. It
// serves both the quantity still available and the value total.
QString quantityText(double v) {
    return report::formatText(QStringLiteral("%9.2N"), {v}).trimmed();
}

} // namespace

// The fields are added before buildWindow runs, because the grid's columns refer to some of them
// by name, such as ertek and SZAZALEK1.
Tmszkiimp::Tmszkiimp(QWidget* parent) : LineEditor(parent) {
    setObjectName(mszkiimp.name());
    setCaption(QStringLiteral("Munkaszámra történő anyagkiadás tételei"));
    defineFields(8);
    using db::FieldType;
    // Fields the issue lines need beyond those of defineFields. ekeszlet is a working copy of the
    // quantity a line had when it was loaded (see loadedRow).
    struct F {
        const char* name;
        FieldType type;
        int size;
    } const more[] = {{"RAKKOD", FieldType::String, 3},     {"GYARTO", FieldType::String, 2},
                      {"SZALLITO", FieldType::String, 3},   {"SZURO", FieldType::Boolean, 0},
                      {"RAKTARSZAM", FieldType::String, 5}, {"IDOKOD", FieldType::String, 6},
                      {"SZAZALEK1", FieldType::Float, 0},   {"T3", FieldType::Float, 0},
                      {"ekeszlet", FieldType::Float, 0}};
    for (const F& f : more)
        Table1->addField(QLatin1String(f.name), f.type, f.size);
    for (const QString& n : issue::nutrientColumns())
        Table1->addField(n, FieldType::Float);
    stock::addValueField(*Table1, QStringLiteral("ertek"));
    buildWindow();
    resize(900, 680);
}

Tmszkiimp::~Tmszkiimp() = default;

// The three build steps come first because the partner keys and the tab chain need widgets that
// already exist, the grid included.
void Tmszkiimp::buildWindow() {
    buildHead();
    buildLines();
    buildButtons();
    addPartnerKeys(Edmsznev);
    // Enter walks the head's boxes on to the grid.
    setEnterMovesFocus(true);
    QWidget* const chain[] = {DBEdatum,      DBEadagszam, DBEnorma,     DBEbizszam,
                              DBEmegjegyzes, DBErecept,   DBEreceptnev, DBGrid1};
    // Links neighbours pairwise, so eight widgets give seven links; the test on i + 1 keeps
    // chain[i + 1] inside the array.
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

// Creates the head's boxes without data; formShow binds them once the head dataset is known.
// Edmszkod, Edmsznev and Edkiadhato are plain display boxes filled by code, not bound to fields.
void Tmszkiimp::buildHead() {
    GradPan1 = gradientPanel(this, "GradPan1", bdDown, clSkyBlue, clSilver);
    m_outer->addWidget(GradPan1);
    auto* grid = new QGridLayout(GradPan1);
    auto label = [this](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), GradPan1);
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto dbEdit = [this](const char* name) {
        auto* e = new ui::DBEdit(GradPan1);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edmszkod = shownEdit("Edmszkod");
    Edmszkod->setParent(GradPan1);
    Edmszkod->setMaximumWidth(100);
    Edmsznev = shownEdit("Edmsznev", true);
    Edmsznev->setParent(GradPan1);
    // Edmsznev is the entry to the work number choice: the callback opens the picker at the head's
    // present work number.
    new stock::UserFocusTap(Edmsznev, [this] { munkaszamValasztas(headPartner()); });
    BI_GradientButton1 = new QPushButton(QStringLiteral("&Munkaszámok ->"), GradPan1);
    BI_GradientButton1->setObjectName(QStringLiteral("BI_GradientButton1"));
    BI_GradientButton1->setAutoDefault(false);
    // The button does not open the picker itself. It only moves the focus to Edmsznev, whose focus
    // callback does, so both ways share one path. A plain setFocus() would pass OtherFocusReason
    // instead.
    connect(BI_GradientButton1, &QPushButton::clicked, this,
            [this] { Edmsznev->setFocus(Qt::ShortcutFocusReason); });
    DBEdatum = new ui::DBDateEdit(GradPan1);
    DBEdatum->setObjectName(QStringLiteral("DBEdatum"));
    DBEdatum->setToolTip(QStringLiteral("Teljesités dátuma"));
    DBEadagszam = dbEdit("DBEadagszam");
    DBEnorma = dbEdit("DBEnorma");
    DBEbizszam = dbEdit("DBEbizszam");
    DBEmegjegyzes = dbEdit("DBEmegjegyzes");
    DBErecept = dbEdit("DBErecept");
    DBErecept->setMaximumWidth(80);
    DBEreceptnev = dbEdit("DBEreceptnev");
    Button1 = new QPushButton(QStringLiteral("Darabjegyzék ->"), GradPan1);
    Button1->setObjectName(QStringLiteral("Button1"));
    // In a dialog, Qt makes push buttons auto-default, and Enter could then press them; here Enter
    // has to walk the boxes.
    Button1->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, [this] { ui::guarded([this] { Button1Click(); }); });
    Edkiadhato = shownEdit("Edkiadhato", true);
    Edkiadhato->setParent(GradPan1);
    Edkiadhato->setText(QStringLiteral("0"));
    Edkiadhato->setMaximumWidth(120);
    Chk_kell_kerekiteni = new QCheckBox(
        QStringLiteral("A kiadott mennyiségekeket kerekiteni kell a kiadási egységekre."), GradPan1);
    Chk_kell_kerekiteni->setObjectName(QStringLiteral("Chk_kell_kerekiteni"));

    // The layout has six columns, 0 to 5. Wide boxes span several: the work number's name starts
    // at column 2 and spans 3, leaving column 5 for its button, while the rounding box spans 4 and
    // fills columns 2 to 5.
    grid->addWidget(label("Munkaszám kódja és megnevezése"), 0, 0);
    grid->addWidget(Edmszkod, 0, 1);
    grid->addWidget(Edmsznev, 0, 2, 1, 3);
    grid->addWidget(BI_GradientButton1, 0, 5);
    grid->addWidget(label("Kiállitás dátuma"), 1, 0);
    grid->addWidget(DBEdatum, 1, 1);
    grid->addWidget(label("Adagszám"), 1, 2);
    grid->addWidget(DBEadagszam, 1, 3);
    grid->addWidget(label("Normadij"), 1, 4);
    grid->addWidget(DBEnorma, 1, 5);
    grid->addWidget(label("Bizszám"), 2, 0);
    grid->addWidget(DBEbizszam, 2, 1);
    grid->addWidget(label("Megjegyzés"), 2, 2);
    grid->addWidget(DBEmegjegyzes, 2, 3, 1, 3);
    grid->addWidget(label("Darabjegyzék és megnevezése"), 3, 0);
    grid->addWidget(DBErecept, 3, 1);
    grid->addWidget(DBEreceptnev, 3, 2, 1, 3);
    grid->addWidget(Button1, 3, 5);
    grid->addWidget(label("Utolsó kiadható mennyiség"), 4, 0);
    grid->addWidget(Edkiadhato, 4, 1);
    grid->addWidget(Chk_kell_kerekiteni, 4, 2, 1, 4);
}

void Tmszkiimp::buildLines() {
    using stock::maskedColumn;
    using stock::plainColumn;
    // settleCell tells the columns apart by position (IPosCikkszam, IPosKeszlet, IPosEgysegar), so
    // moving, adding or removing a column here means checking those constants too.
    buildGrid({plainColumn("KOD", "", 0), plainColumn("ssz", "", 35),
               plainColumn("CIKKSZAM", "Anyagkód", 95, false), plainColumn("NEV", "Tétel megnevezése", 250),
               maskedColumn("KESZLET", "Készlet", "0.00", 75, false), plainColumn("MEGYSEG", "m.e.", 40),
               maskedColumn("EGYSEGAR", "Egységár", "###,###,##0.00", 100, false),
               maskedColumn("ertek", "Érték", "###,###,##0.00", 100),
               maskedColumn("SZAZALEK1", "V%", "0.##", 45, false)});
    GradPan2 = gradientPanel(this, "GradPan2", bdHorzIn, clSilver, clWhite);
    auto* lines = new QVBoxLayout(GradPan2);
    lines->setContentsMargins(4, 4, 4, 4);
    DBGrid1->setParent(GradPan2);
    lines->addWidget(DBGrid1);
    // The stretch of 1 gives the grid's panel the spare height when the window grows; the head is
    // added without a stretch.
    m_outer->addWidget(GradPan2, 1);
}

// The buttons, and the value total at the bottom right.
void Tmszkiimp::buildButtons() {
    auto* row = new QHBoxLayout;
    m_outer->addLayout(row);
    BitBtn3 = addButton(row, QStringLiteral("Mennyi ?"), "BitBtn3", [this] { BBTmennyiClick(); });
    row->addStretch(1);
    BitBtrendben = addButton(row, QStringLiteral("&OK"), "BitBtrendben", [this] { okClick(); });
    // A second name for the same OK button, not another widget: a change through either pointer
    // shows on both.
    BitBtn1 = BitBtrendben;
    BitBtn2 = addButton(row, QStringLiteral("Megszakitás"), "BitBtn2", [this] { megszakitas(); });
    setCancelButton(BitBtn2);
    row->addSpacing(20);
    row->addWidget(new QLabel(QStringLiteral("Összesen:"), this));
    edmindosszesen = shownEdit("edmindosszesen", true);
    edmindosszesen->setAlignment(Qt::AlignRight);
    edmindosszesen->setMaximumWidth(140);
    row->addWidget(edmindosszesen);
    row->addWidget(new QLabel(QStringLiteral("Ft"), this));
}

// Binds the boxes only when the head dataset is another object than the one last bound. The field
// names do not always tell their use: the remark is kept in DCSEKKSZAM and the name of the bill of
// materials in AVNEV.
void Tmszkiimp::formShow() {
    if (head() != m_bound) {
        m_bound = head();
        DBEdatum->bind(m_bound, QStringLiteral("DATUM"));
        DBEadagszam->bind(m_bound, QStringLiteral("ADAGSZAM"));
        DBEnorma->bind(m_bound, QStringLiteral("NORMA"));
        DBEbizszam->bind(m_bound, QStringLiteral("BIZSZAM"));
        DBEmegjegyzes->bind(m_bound, QStringLiteral("DCSEKKSZAM"));
        DBErecept->bind(m_bound, QStringLiteral("RECEPT"));
        DBEreceptnev->bind(m_bound, QStringLiteral("AVNEV"));
    }
    // Rounding is switched on again at each showing, so a choice to turn it off lasts only until
    // the form is next shown.
    Chk_kell_kerekiteni->setChecked(true);
    Edkiadhato->setText(QStringLiteral("0"));
    showWorkNumber();
    LineEditor::formShow();
}

// The name is looked up from the code each time and is not stored in the head here; a row without
// NEV leaves the name box empty.
void Tmszkiimp::showWorkNumber() {
    Edmszkod->setText(headPartner());
    Edmsznev->setText(partnerRow(QStringLiteral("munkaszamok")).value(QStringLiteral("NEV")).toString());
}

void Tmszkiimp::opened() {
    munkaszamValasztas(headPartner());
}

// Has three outcomes. No result at all leaves the head and the focus as they are; a result without
// a choice only redraws the work number and goes on to the date; a choice also writes the head.
// Each choice overwrites NORMA with the work number's SZAM, so a value typed there before is
// replaced.
void Tmszkiimp::munkaszamValasztas(const QString& seed) {
    const std::optional<launch::PickResult> r = pickPartner(QStringLiteral("Fmunkaszamok"), seed);
    if (!r) return;
    if (r->chosen) {
        editHead();
        head()->field(QStringLiteral("AVKOD")).setAsString(r->kod());
        head()->field(QStringLiteral("NORMA")).setAsFloat(r->row.value(QStringLiteral("SZAM")).toDouble());
    }
    showWorkNumber();
    DBEdatum->setFocus();
}

void Tmszkiimp::paddedRow(db::DataSet& row) {
    row.field(QStringLiteral("IDOKOD")).setAsString(session::current().aktidokod);
}

// Keeps the quantity as loaded, before any edit of KESZLET can change it. The stock checks pass it
// to issue::available beside the current stock, so that a line being changed is judged with its
// earlier quantity known.
void Tmszkiimp::loadedRow(db::DataSet& row) {
    row.field(QStringLiteral("ekeszlet")).setValue(row.field(QStringLiteral("KESZLET")).value());
}

// Loads the articles of all lines in one call, for the session's current month. It reads by row
// index and so leaves the current row of Table1 alone.
issue::Articles Tmszkiimp::lineArticles() const {
    QStringList codes;
    for (int r = 0; r < Table1->recordCount(); ++r)
        codes << Table1->rowText(r, Table1->fieldIndex(QStringLiteral("CIKKSZAM")));
    return issue::Articles::load(conn(), codes, session::current().akthonap);
}

// Returns false after showing a message. A missing work number ends the check at once, while bad
// waste percentages are gathered over all lines and shown together, one per line of text.
bool Tmszkiimp::kindChecksPass() {
    if (head()->field(QStringLiteral("AVKOD")).asString().trimmed().isEmpty()) {
        ui::showError(QStringLiteral("Nincs kiválasztva a munkaszám (Munkaszámok ->)."));
        return false;
    }
    // A waste percentage that cannot apply would give negative or inflated nutrients.
    const issue::Articles articles = lineArticles();
    QStringList bad;
    for (int r = 0; r < Table1->recordCount(); ++r) {
        // Lines with a quantity of exactly 0 are not checked; negative ones, which are returns,
        // are.
        if (Table1->rowValue(r, Table1->fieldIndex(QStringLiteral("KESZLET"))).toDouble() == 0) continue;
        const QString code = Table1->rowText(r, Table1->fieldIndex(QStringLiteral("CIKKSZAM")));
        // The percentage comes from the same function that BBTmennyiClick uses, so the check
        // judges the value the nutrients are computed with.
        const double w = issue::appliedWaste(
            Table1->rowValue(r, Table1->fieldIndex(QStringLiteral("SZAZALEK1"))).toDouble(),
            articles.find(code));
        if (!issue::validWaste(w)) bad << issue::wasteMessage(code, w);
    }
    if (!bad.isEmpty()) {
        ui::showError(bad.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

// Recomputes everything derived from the lines: each line's nutrients and document number first,
// then the head's value, VAT and nutrient sums. The sums start from zero on each run, so it can be
// repeated without counting a line twice.
void Tmszkiimp::BBTmennyiClick() {
    if (!head() || !head()->isActive() || !Table1->isActive()) return;
    const int selected = column();
    // Settles a pending edit before the row is marked and the walk begins, so the sums include
    // what was just typed. An empty table has no row to mark, and 0 stands for that.
    Table1->checkBrowseMode();
    const quint64 mark = Table1->isEmpty() ? 0 : Table1->bookmark();
    const issue::Articles articles = lineArticles();
    const QString kod = headKod();
    issue::Totals totals;
    // Keeps the grid from following the walk row by row. The marked row is restored before the
    // controls are enabled again, and the column after that.
    Table1->disableControls();
    for (Table1->first(); !Table1->eof(); Table1->next()) {
        const issue::Article* a = articles.find(Table1->field(QStringLiteral("CIKKSZAM")).asString());
        const double q = Table1->field(QStringLiteral("KESZLET")).asFloat();
        const double waste = issue::appliedWaste(Table1->field(QStringLiteral("SZAZALEK1")).asFloat(), a);
        const issue::Nutrients n = issue::lineNutrients(a, q, waste);
        Table1->edit();
        for (int i = 0; i < issue::kNutrients; ++i)
            Table1->field(issue::nutrientColumns()[size_t(i)]).setAsFloat(n[size_t(i)]);
        Table1->field(QStringLiteral("KOD")).setAsString(kod);
        Table1->post();
        totals.add(q, Table1->field(QStringLiteral("EGYSEGAR")).asFloat(),
                   Table1->field(QStringLiteral("AFA")).asFloat(), n);
    }
    if (mark) Table1->gotoBookmark(mark);
    Table1->enableControls();
    if (selected >= 0) setColumn(selected);
    editHead();
    db::DataSet& h = *head();
    h.field(QStringLiteral("SZAMLFT")).setAsFloat(totals.value);
    h.field(QStringLiteral("AFA_ERTEK")).setAsFloat(totals.vat);
    for (int i = 0; i < issue::kNutrients; ++i)
        h.field(issue::nutrientColumns()[size_t(i)]).setAsFloat(totals.nutrients[size_t(i)]);
    const QString recept = h.field(QStringLiteral("RECEPT")).asString();
    // Allergens come from the recipe, not from the lines, so they are looked up only when the head
    // names one. allergens[0] goes to ALER1 and allergens[8] to ALER9.
    if (!recept.trimmed().isEmpty()) {
        const auto allergens = issue::recipeAllergens(conn(), recept);
        for (int i = 0; i < 9; ++i)
            h.field(QStringLiteral("ALER%1").arg(i + 1)).setAsString(allergens[size_t(i)]);
    }
    edmindosszesen->setText(quantityText(totals.value));
}

// Reads ekeszlet from the current row, so Table1 must stand on the line that `stock` belongs to.
void Tmszkiimp::showAvailable(double stock) {
    Edkiadhato->setText(
        quantityText(issue::available(stock, Table1->field(QStringLiteral("ekeszlet")).asFloat())));
}

// Checks the cell being left and returns where to go: a column, kNextRow after the quantity, or
// kRefused to stay. Columns without a rule return their own position.
int Tmszkiimp::settleCell(int pos) {
    auto f = [this](const char* name) { return Table1->field(QLatin1String(name)); };
    // A negative quantity stands only as a return; otherwise the line goes back as it was.
    if ((pos == IPosKeszlet || pos == IPosEgysegar) && !negativeConfirmed()) {
        setColumn(IPosKeszlet);
        return kRefused;
    }
    // Unlike a negative quantity, a negative price cannot be confirmed: the row is put back from
    // m_settled and the cursor stays on the price.
    if (pos == IPosEgysegar && f("EGYSEGAR").asFloat() < 0) {
        ui::showError(stock::negativePriceMessage());
        m_settled.restore(*Table1);
        setColumn(IPosEgysegar);
        return kRefused;
    }
    if (pos == IPosKeszlet) {
        const QString code = f("CIKKSZAM").asString();
        const issue::Articles articles = issue::Articles::load(conn(), {code}, session::current().akthonap);
        const issue::Article* a = articles.find(code);
        const double stockNow = a ? a->keszlet : 0;
        showAvailable(stockNow);
        // A code that names no article has no stock to be short of.
        if (!a && !code.trimmed().isEmpty())
            ui::showWarning(articles::unknownCodeMessage(code));
        else if (f("KESZLET").asFloat() > issue::available(stockNow, f("ekeszlet").asFloat()))
            ui::showWarning(QStringLiteral("Nincs elegendő anyag a raktárban."));
        if (Chk_kell_kerekiteni->isChecked())
            storeRow([&] {
                f("KESZLET").setAsFloat(issue::roundToIssueUnit(f("KESZLET").asFloat(), a ? a->kiadMe : 0));
            });
        return kNextRow;
    }
    if (pos == IPosCikkszam) return articleEntered();
    return pos;
}

// Fills the line from the article entered. A refused choice keeps the cursor in place; an entry
// that yields no article leaves the fields alone and goes to the name column; a found article
// fills the line and goes to the quantity, preset to 1.
int Tmszkiimp::articleEntered() {
    auto f = [this](const char* name) { return Table1->field(QLatin1String(name)); };
    const ArticleChoice choice = enteredArticle();
    if (choice.outcome == ArticleChoice::Refused) return kRefused;
    const issue::Articles articles =
        issue::Articles::load(conn(), {choice.code}, session::current().akthonap);
    const issue::Article* a = choice.outcome == ArticleChoice::Chosen ? articles.find(choice.code) : nullptr;
    if (!a) return IPosNev;
    storeRow([&] {
        f("CIKKSZAM").setAsString(a->kod);
        f("NEV").setAsString(a->nev);
        f("KESZLET").setAsFloat(1);
        f("MEGYSEG").setAsString(a->megyseg);
        f("EGYSEGAR").setAsFloat(a->egysegar);
        f("KOD").setAsString(headKod());
        // A VAT text that is no whole number counts 0.
        f("AFA").setAsFloat(issue::vatPercent(a->afa).value_or(0));
        // These are the article's own nutrient values, not yet weighed by quantity or waste;
        // BBTmennyiClick replaces them with the line's figures.
        for (int i = 0; i < issue::kNutrients; ++i)
            Table1->field(issue::nutrientColumns()[size_t(i)]).setAsFloat(a->nutrients[size_t(i)]);
    });
    showAvailable(a->keszlet);
    return IPosKeszlet;
}

// Loads a bill of materials into the lines. It needs a portion count other than 0, since the
// quantities are scaled by it, and writes the recipe to the head only after its header row has
// been found.
void Tmszkiimp::Button1Click() {
    if (!head()) return;
    editHead();
    db::DataSet& h = *head();
    const double portions = h.field(QStringLiteral("ADAGSZAM")).asFloat();
    if (portions == 0) {
        ui::showMessage(QStringLiteral("Előbb határozza meg a főzendő adagok számát"));
        return;
    }
    const launch::PickResult r = launch::pick(receptek);
    if (!r.chosen) return;
    const QVariantMap recipe = stock::rowByCode(QStringLiteral("receptfej"), r.kod());
    if (recipe.isEmpty()) return;
    const QString recept = recipe.value(QStringLiteral("KOD")).toString();
    h.field(QStringLiteral("RECEPT")).setAsString(recept);
    h.field(QStringLiteral("AVNEV")).setAsString(recipe.value(QStringLiteral("NEV")).toString());
    auto lines = conn().select(QStringLiteral("SELECT * FROM recepttet WHERE KOD = ? ORDER BY id"), {recept});
    // Finds a column by name without regard to case, since SELECT * leaves the order to the table;
    // -1 means there is no such column.
    auto col = [&lines](const char* name) {
        for (int c = 0; c < int(lines->columns().size()); ++c)
            if (lines->columns()[size_t(c)].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                return c;
        return -1;
    };
    QStringList codes;
    for (size_t i = 0; i < lines->rowCount(); ++i)
        codes << lines->value(i, col("CIKKSZAM")).toString();
    const issue::Articles articles = issue::Articles::load(conn(), codes, session::current().akthonap);
    const double factor = issue::recipeFactor(portions, recipe.value(QStringLiteral("ADAGSZAM")).toDouble());

    Table1->checkBrowseMode();
    auto f = [this](const QString& name) { return Table1->field(name); };
    // Filling starts at the first row whose article code is blank, so the filled rows before it
    // are kept. If there is none, the walk ends at eof and the lines are appended.
    Table1->first();
    while (!Table1->eof() && !f(QStringLiteral("CIKKSZAM")).asString().trimmed().isEmpty())
        Table1->next();
    for (size_t i = 0; i < lines->rowCount(); ++i) {
        // The query compares codes by the database's collation; hu::sameKey has the last word on
        // whether a line belongs to this recipe. A skipped line uses up no row of the grid.
        if (!hu::sameKey(lines->value(i, col("KOD")).toString(), recept)) continue;
        // Lines beyond the rows get rows of their own.
        if (Table1->eof()) {
            Table1->append();
            paddedRow(*Table1);
            f(QStringLiteral("ssz")).setAsInteger(Table1->recordCount());
        } else {
            Table1->edit();
        }
        const QString code = lines->value(i, col("CIKKSZAM")).toString();
        const issue::Article* a = articles.find(code);
        // With a factor of 2.5, a recipe quantity of 4 becomes 10 before rounding. Rounding comes
        // before the stock test, so the mark reflects the quantity that will be stored.
        double q = lines->value(i, col("KESZLET")).toDouble() * factor;
        if (Chk_kell_kerekiteni->isChecked()) q = issue::roundToIssueUnit(q, a ? a->kiadMe : 0);
        QString nev = lines->value(i, col("NEV")).toString();
        // A leading # marks a line that needs more than the stock: 10 against a stock of 9 is
        // marked, 10 against 10 is not. The name is cut to 50 characters including the mark, and a
        // code without an article gets none.
        if (a && q > a->keszlet) nev = (QStringLiteral("#") + nev).left(50);
        f(QStringLiteral("KOD")).setAsString(headKod());
        f(QStringLiteral("CIKKSZAM")).setAsString(code);
        f(QStringLiteral("KESZLET")).setAsFloat(q);
        f(QStringLiteral("ITJ")).setValue(lines->value(i, col("ITJ")));
        f(QStringLiteral("NEV")).setAsString(nev);
        f(QStringLiteral("MEGYSEG")).setValue(lines->value(i, col("MEGYSEG")));
        f(QStringLiteral("AFA")).setAsFloat(lines->value(i, col("AFA")).toDouble());
        // Two fields are named differently in the recipe lines: ENERGIA goes to KALORIA here, and
        // HULLADEK to SZAZALEK1 below.
        f(QStringLiteral("KALORIA")).setAsFloat(lines->value(i, col("ENERGIA")).toDouble());
        for (const char* n :
             {"FEHERJE", "KOLESZTERI", "SZENHIDRAT", "ZSIR", "TELE_ZSIR", "TRAN_ZSIR", "T1", "T2"})
            f(QLatin1String(n)).setAsFloat(lines->value(i, col(n)).toDouble());
        f(QStringLiteral("SZAZALEK1")).setAsFloat(lines->value(i, col("HULLADEK")).toDouble());
        // The price comes from the article, not from the recipe line; an unknown article is priced
        // at 0.
        f(QStringLiteral("EGYSEGAR")).setAsFloat(a ? a->egysegar : 0);
        Table1->post();
        // Steps to the next row to be filled, or to eof after the last one, which makes the next
        // recipe line append a row.
        Table1->next();
    }
    // BBTmennyiClick returns to the row it started from, so going to the first row here leaves the
    // grid at the top once the totals are done.
    Table1->first();
    BBTmennyiClick();
}

#include "moc_mszkiimp.cpp"
