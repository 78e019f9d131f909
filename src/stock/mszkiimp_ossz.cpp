/*
 * Lets a user correct the quantities of one stored day summary and collects the result without
 * writing to the database. load() fills two memory tables: Table1 with the summary's lines and Tet
 * with the issue lines of the whole day, filtered to the article of Table1's current row. In both,
 * KESZLET keeps the quantity as loaded and BESZAR carries the corrected one. javitsdKi() carries a
 * change from the total down to the issue lines, tetelekEnter() from the issue lines up to the
 * total. After okClick() has set the accepted flag, correction() turns both tables into the
 * caller's data.
 */
#include "stock/mszkiimp_ossz.h"

#include "master/line_cells.h"
#include "master/recipe_keys.h"
#include "platform/base/huformat.h"
#include "platform/report/formatter.h"
#include "platform/ui/guarded.h"
#include "stock/document_forms.h"
#include "stock/issue_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// The stored columns of a summary line that the editor carries.
const char* const kLineColumns[] = {"KOD",        "ITJ",        "RAKKOD",   "GYARTO",  "SZALLITO", "SORSZAM",
                                    "KESZLET",    "BESZAR",     "EGYSEGAR", "VEVOKOD", "AFA",      "DATUM",
                                    "MEGYSEG",    "NEV",        "CIKKSZAM", "AVKOD",   "ZSIR",     "FEHERJE",
                                    "KOLESZTERI", "SZENHIDRAT", "KALORIA"};

// Calculates the difference column of both tables. It is loaded minus corrected, so a reduction is
// positive: 10 corrected to 8 gives 2, and 10 corrected to 12 gives -2.
void modification(db::DataSet& ds) {
    ds.field(QStringLiteral("modositas"))
        .setAsFloat(ds.field(QStringLiteral("KESZLET")).asFloat() -
                    ds.field(QStringLiteral("BESZAR")).asFloat());
}

} // namespace

// Both tables get their fields and handlers before buildWindow(), because the grids are bound to
// them there.
Tmszkiimp_ossz::Tmszkiimp_ossz(QWidget* parent) : ui::Form(parent) {
    setObjectName(mszkiimp_ossz.name());
    setCaption(QStringLiteral("Munkaszámra történő anyagkiadás tételei"));
    // Only OK hands the correction on: a close asks before it drops what was typed.
    setTypedOnClose(TypedOnClose::Ask, QStringLiteral("Elveti a bizonylat módosításait?"));
    setBorder(Border::Dialog);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setPosition(Position::ScreenCenter);
    using db::FieldType;
    Table1 = new db::MemTable(this);
    Table1->setObjectName(QStringLiteral("Table1"));
    for (const char* c : kLineColumns) {
        const QString n = QLatin1String(c);
        // Columns named here become Float, apart from DATUM, which becomes Date; the others become
        // String of width 50. A numeric column added to kLineColumns has to be added here too, or
        // it is held as text.
        const bool text = !(n == QLatin1String("KESZLET") || n == QLatin1String("BESZAR") ||
                            n == QLatin1String("EGYSEGAR") || n == QLatin1String("AFA") ||
                            n == QLatin1String("ZSIR") || n == QLatin1String("FEHERJE") ||
                            n == QLatin1String("KOLESZTERI") || n == QLatin1String("SZENHIDRAT") ||
                            n == QLatin1String("KALORIA") || n == QLatin1String("DATUM"));
        Table1->addField(n,
                         n == QLatin1String("DATUM") ? FieldType::Date
                         : text                      ? FieldType::String
                                                     : FieldType::Float,
                         text ? 50 : 0);
    }
    // ssz, ckkeszlet and modositas serve the display only. They are not in kLineColumns, so
    // correction() does not hand them on.
    Table1->addField(QStringLiteral("ssz"), FieldType::Integer);
    Table1->addField(QStringLiteral("ckkeszlet"), FieldType::Float);
    Table1->addCalcField(QStringLiteral("modositas"), FieldType::Float);
    Table1->onCalcFields = modification;

    Tet = new db::MemTable(this);
    Tet->setObjectName(QStringLiteral("Tet"));
    Tet->addField(QStringLiteral("id"), FieldType::Integer);
    Tet->addField(QStringLiteral("KOD"), FieldType::String, 8);
    Tet->addField(QStringLiteral("CIKKSZAM"), FieldType::String, 11);
    Tet->addField(QStringLiteral("KESZLET"), FieldType::Float);
    Tet->addField(QStringLiteral("MEGYSEG"), FieldType::String, 5);
    Tet->addField(QStringLiteral("BESZAR"), FieldType::Float);
    Tet->addField(QStringLiteral("recept"), FieldType::String, 5);
    Tet->addField(QStringLiteral("recnev"), FieldType::String, 50);
    Tet->addField(QStringLiteral("adagszam"), FieldType::Float);
    Tet->addCalcField(QStringLiteral("modositas"), FieldType::Float);
    Tet->onCalcFields = modification;
    // The filter reads m_article each time it runs, so a change of m_article shows only after
    // refilter(); showCurrent() does both.
    Tet->onFilterRecord = [this](db::DataSet& ds) {
        return hu::sameKey(ds.field(QStringLiteral("CIKKSZAM")).asString(), m_article);
    };
    buildWindow();
    resize(900, 640);
}

Tmszkiimp_ossz::~Tmszkiimp_ossz() = default;

void Tmszkiimp_ossz::buildWindow() {
    using stock::maskedColumn;
    using stock::plainColumn;
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(QStringLiteral("Napi összesítőn szereplő anyagok"), this));
    DBGrid1 = new ui::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setTitles(true);
    // The order of the columns matters: formShow() addresses BESZAR by its position, 5 counted
    // from 0.
    DBGrid1->setColumns({plainColumn("ssz", "Ssz", 35), plainColumn("CIKKSZAM", "Cikkszám", 95),
                         plainColumn("NEV", "Tétel megnevezése", 230),
                         maskedColumn("KESZLET", "Készlet", "0.00", 75), plainColumn("MEGYSEG", "m.e.", 40),
                         maskedColumn("BESZAR", "Uj me.", "0.00", 75, false),
                         maskedColumn("modositas", "Módosítás", "0.00", 75),
                         maskedColumn("ckkeszlet", "pill..készlet", "0.00", 80)});
    DBGrid1->setDataSet(Table1);
    outer->addWidget(DBGrid1, 3);

    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    row->addWidget(new QLabel(QStringLiteral("Kalkulált mennyiség"), this));
    Ed_kalkulalt = new QLineEdit(this);
    Ed_kalkulalt->setObjectName(QStringLiteral("Ed_kalkulalt"));
    Ed_kalkulalt->setReadOnly(true);
    row->addWidget(Ed_kalkulalt);
    row->addWidget(new QLabel(QStringLiteral("Javított mennyiség"), this));
    Ed_ujkeszlet = new QLineEdit(QStringLiteral("0"), this);
    Ed_ujkeszlet->setObjectName(QStringLiteral("Ed_ujkeszlet"));
    row->addWidget(Ed_ujkeszlet);
    BitBtn1 = new QPushButton(QStringLiteral("Javítsd ki "), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // Both buttons give up auto-default, since in a dialog such a button would be pressed by
    // Enter, which here confirms cells and moves the focus.
    BitBtn1->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::guarded([this] { javitsdKi(); }); });
    row->addWidget(BitBtn1);
    row->addStretch(1);
    BitBtrendben = new QPushButton(QStringLiteral("OK"), this);
    BitBtrendben->setObjectName(QStringLiteral("BitBtrendben"));
    BitBtrendben->setAutoDefault(false);
    connect(BitBtrendben, &QPushButton::clicked, this, [this] { ui::guarded([this] { okClick(); }); });
    row->addWidget(BitBtrendben);

    outer->addWidget(new QLabel(QStringLiteral("Anyagkiadási bizonylatokon szereplő anyagok"), this));
    DBGrid2 = new ui::DBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setTitles(true);
    // BESZAR must stay at position 6, counted from 0: tetelekEnter() acts only when the cursor is
    // in that column.
    DBGrid2->setColumns({plainColumn("recept", "recept", 50),
                         plainColumn("recnev", "Recept megnevezése", 200),
                         maskedColumn("adagszam", "adagszam", "0", 60), plainColumn("KOD", "Kiad.bsz.", 75),
                         maskedColumn("KESZLET", "Kia.me.", "0.00", 75), plainColumn("MEGYSEG", "M.e.", 40),
                         maskedColumn("BESZAR", "Uj me.", "0.00", 75, false),
                         maskedColumn("modositas", "Módosítás", "0.00", 75)});
    DBGrid2->setDataSet(Tet);
    outer->addWidget(DBGrid2, 2);
    // Enter walks on from a confirmed cell; a number that is none keeps its cell in edit.
    m_cells = new lines::CellEdits(DBGrid2);
    m_cells->onEnter = [this] { tetelekEnter(); };

    connect(Table1, &db::DataSet::currentChanged, this, [this] { showCurrent(); });
    // "Vissza mentés nélkül" (Esc) leaves nothing: the dialog is left through OK.
    auto* popup = new QMenu(this);
    popup->addAction(QStringLiteral("Vissza mentés nélkül"))->setShortcut(QKeySequence(Qt::Key_Escape));
    addShortcut(QKeySequence(Qt::Key_Escape), [] {});
    setEnterMovesFocus(true);
}

// Can be called again for another summary: both tables are emptied first and the accepted flag is
// cleared at the end.
void Tmszkiimp_ossz::load(const QString& kod) {
    Table1->checkBrowseMode();
    Table1->emptyTable();
    if (!Table1->isActive()) Table1->open();
    Tet->checkBrowseMode();
    // The filter is off while Tet is filled with the lines of every article, and goes on again
    // once all rows are in.
    Tet->setFiltered(false);
    Tet->emptyTable();
    if (!Tet->isActive()) Tet->open();
    auto head = db::Connection::main().select(
        QStringLiteral("SELECT KOD, DATUM FROM mszkifej_ossz WHERE KOD = ? ORDER BY id"), {kod});
    QDate day;
    // The server's match can be looser than a whole key, so the key is compared again and the
    // first true match gives the day. Without one, day stays an invalid date.
    for (size_t i = 0; i < head->rowCount(); ++i)
        if (hu::sameKey(head->value(i, 0).toString(), kod)) {
            day = head->value(i, 1).toDate();
            break;
        }
    QStringList cols;
    for (const char* c : kLineColumns)
        cols << QLatin1String(c);
    auto lines = db::Connection::main().select(
        QStringLiteral("SELECT %1 FROM mktet_ossz WHERE KOD = ? ORDER BY id").arg(cols.join(',')), {kod});
    QStringList codes;
    // Values are read by position in kLineColumns, which also sets the order of the SELECT: 0 is
    // KOD, 6 is KESZLET and 14 is CIKKSZAM. Moving an entry of that list shifts these numbers.
    for (size_t i = 0; i < lines->rowCount(); ++i)
        codes << lines->value(i, 14).toString();
    const stock::issue::Articles articles =
        stock::issue::Articles::load(db::Connection::main(), codes, QStringLiteral("2000.01"));
    int n = 0;
    for (size_t i = 0; i < lines->rowCount(); ++i) {
        if (!hu::sameKey(lines->value(i, 0).toString(), kod)) continue;
        const double q = lines->value(i, 6).toDouble();
        // Lines of quantity 0 get no row, so they are missing from correction() as well. The
        // serial number counts kept lines only: quantities 5, 0, 3 give two rows, numbered 1 and
        // 2.
        if (q == 0) continue;
        Table1->append();
        for (int c = 0; c < cols.size(); ++c)
            Table1->field(cols[c]).setValue(lines->value(i, c));
        Table1->field(QStringLiteral("KOD")).setAsString(kod);
        // Has to come after the copying loop, which has just put the stored BESZAR into the field.
        // Starting from the loaded quantity makes the difference 0 until something is corrected.
        Table1->field(QStringLiteral("BESZAR")).setAsFloat(q);
        Table1->field(QStringLiteral("ssz")).setAsInteger(++n);
        const stock::issue::Article* a = articles.find(lines->value(i, 14).toString());
        // An article that is not found shows a stock of 0.
        Table1->field(QStringLiteral("ckkeszlet")).setAsFloat(a ? a->keszlet : 0);
        Table1->post();
    }
    for (const stock::summary::IssueLine& l : stock::summary::issueLinesOfDay(db::Connection::main(), day)) {
        Tet->append();
        // The id is not shown in the grid, but correction() uses it to say which issue line a
        // quantity belongs to.
        Tet->field(QStringLiteral("id")).setAsInteger(l.id);
        Tet->field(QStringLiteral("KOD")).setAsString(l.kod);
        Tet->field(QStringLiteral("CIKKSZAM")).setAsString(l.cikkszam);
        Tet->field(QStringLiteral("KESZLET")).setAsFloat(l.keszlet);
        Tet->field(QStringLiteral("MEGYSEG")).setAsString(l.megyseg);
        Tet->field(QStringLiteral("BESZAR")).setAsFloat(l.keszlet);
        Tet->field(QStringLiteral("recept")).setAsString(l.recept);
        Tet->field(QStringLiteral("recnev")).setAsString(l.recnev);
        Tet->field(QStringLiteral("adagszam")).setAsFloat(l.adagszam);
        Tet->post();
    }
    Tet->setFiltered(true);
    Table1->first();
    showCurrent();
    m_accepted = false;
}

// Brings the filter of the issue lines and the calculated quantity in step with Table1's row. It
// runs on each change of row and is also called directly after BESZAR was written, when the row
// may not have changed. With an empty table the article and the text become empty.
void Tmszkiimp_ossz::showCurrent() {
    const QString article = Table1->isActive() && !Table1->isEmpty()
                                ? Table1->field(QStringLiteral("CIKKSZAM")).asString()
                                : QString();
    if (article != m_article) {
        m_article = article;
        Tet->refilter();
    }
    Ed_kalkulalt->setText(Table1->isActive() && !Table1->isEmpty()
                              ? hu::fixed(Table1->field(QStringLiteral("BESZAR")).asFloat(), 2)
                              : QString());
}

void Tmszkiimp_ossz::formShow() {
    DBGrid1->setFocus();
    DBGrid1->setCurrentIndex(DBGrid1->model()->index(0, 5));
    Ed_ujkeszlet->setFocus();
}

// Spreads the typed total over the visible issue lines, then moves to the next summary line. Each
// row's BESZAR is overwritten, including one typed by hand, because the spread is given the loaded
// quantities.
void Tmszkiimp_ossz::javitsdKi() {
    if (!Table1->isActive() || Table1->isEmpty()) return;
    Table1->checkBrowseMode();
    Tet->checkBrowseMode();
    const double a = Table1->field(QStringLiteral("BESZAR")).asFloat();
    // A text that is no number leaves the total as it is, and the lines are spread to it again.
    const double b = hu::parseNumber(Ed_ujkeszlet->text()).value_or(a);
    std::vector<double> q;
    std::vector<quint64> rows;
    // recNo() counts from 1 and the vectors from 0, so the third row is passed as 2.
    const int current = Tet->isEmpty() ? 0 : Tet->recNo() - 1;
    for (Tet->first(); !Tet->eof(); Tet->next()) {
        q.push_back(Tet->field(QStringLiteral("KESZLET")).asFloat());
        rows.push_back(Tet->bookmark());
    }
    const std::vector<double> spread = stock::issue::spreadTotal(q, a, b, current);
    // The spread needs all quantities at once, hence a second pass for writing. rows and spread
    // run in parallel, so spreadTotal() must return a value for each quantity it was given.
    for (size_t i = 0; i < rows.size(); ++i) {
        Tet->gotoBookmark(rows[i]);
        Tet->edit();
        Tet->field(QStringLiteral("BESZAR")).setAsFloat(spread[i]);
        Tet->post();
    }
    Table1->edit();
    // The total comes from the typed number, not from adding up the spread rows.
    Table1->field(QStringLiteral("BESZAR")).setAsFloat(stock::issue::roundCents(b));
    Table1->post();
    // On the last line the cursor stays put. The input box is then preset with the current line's
    // own quantity.
    if (Table1->recNo() < Table1->recordCount()) Table1->next();
    Ed_ujkeszlet->setText(hu::fixed(Table1->field(QStringLiteral("BESZAR")).asFloat(), 2));
    showCurrent();
}

void Tmszkiimp_ossz::tetelekEnter() {
    if (!Table1->isActive() || Table1->isEmpty() || DBGrid2->currentIndex().column() != 6) return;
    Tet->checkBrowseMode();
    double sum = 0;
    // Summing moves Tet's cursor, so the row is remembered and restored; 0 stands for no row.
    const quint64 mark = Tet->isEmpty() ? 0 : Tet->bookmark();
    for (Tet->first(); !Tet->eof(); Tet->next())
        sum += Tet->field(QStringLiteral("BESZAR")).asFloat();
    if (mark) Tet->gotoBookmark(mark);
    Table1->edit();
    Table1->field(QStringLiteral("BESZAR")).setAsFloat(sum);
    Table1->post();
    showCurrent();
}

void Tmszkiimp_ossz::okClick() {
    // If flush() returns false, the dialog stays open and is not accepted.
    if (!m_cells->flush()) return;
    Table1->checkBrowseMode();
    Tet->checkBrowseMode();
    m_accepted = true;
    done(QDialog::Accepted);
}

// Lists every loaded line, changed or not; comparing with the stored quantities is left to the
// caller.
stock::summary::Correction Tmszkiimp_ossz::correction() const {
    stock::summary::Correction c;
    for (int r = 0; r < Table1->recordCount(); ++r) {
        stock::Values v;
        for (const char* col : kLineColumns)
            v.insert(QLatin1String(col), Table1->rowValue(r, Table1->fieldIndex(QLatin1String(col))));
        const QVariant corrected = Table1->rowValue(r, Table1->fieldIndex(QStringLiteral("BESZAR")));
        // Replaces the loaded quantity copied by the loop. A line loaded with 10 and corrected to
        // 8 goes out with 8 in both KESZLET and BESZAR.
        v.insert(QStringLiteral("KESZLET"), corrected);
        c.lines.push_back(std::move(v));
    }
    // The filter hides the issue lines of the other articles, so they are collected separately;
    // without this loop, corrections made under other summary lines would be lost. Hidden rows are
    // addressed by their stored index, visible ones by their row number.
    for (int stored : Tet->filteredOutRows())
        c.issueLines.push_back(
            {Tet->storedValue(stored, Tet->fieldIndex(QStringLiteral("id"))).toLongLong(),
             Tet->storedValue(stored, Tet->fieldIndex(QStringLiteral("BESZAR"))).toDouble()});
    for (int r = 0; r < Tet->recordCount(); ++r)
        c.issueLines.push_back({Tet->rowValue(r, Tet->fieldIndex(QStringLiteral("id"))).toLongLong(),
                                Tet->rowValue(r, Tet->fieldIndex(QStringLiteral("BESZAR"))).toDouble()});
    return c;
}

#include "moc_mszkiimp_ossz.cpp"
