/*
 * Edits one correction document: its movement kind, paper number and date in the head, and its
 * articles in the grid. Opening the editor starts the kind picker, which stores the chosen code in
 * the head's AVKOD and passes the focus to the paper number; Enter then leads through the date to
 * the grid. There settleCell decides after each cell whether the entry stands and where the cursor
 * goes next. Kind names and the check of the kind both rest on the table belsomozgasok.
 */
#include "stock/keszletjavimp.h"

#include "common/launch.h"
#include "common/settings.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "stock/receipt_rules.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using stock::LineEditor;

Tkeszletjavimp::Tkeszletjavimp(QWidget* parent) : LineEditor(parent) {
    setObjectName(keszletjavimp.name());
    setCaption(QStringLiteral("Saját hatáskörű készletmozgások"));
    defineFields(8);
    // Neither this column nor IDOKOD is shown in the grid: finishRow fills this one from the head,
    // paddedRow fills IDOKOD from the session.
    Table1->addField(QStringLiteral("RAKTARSZAM"), db::FieldType::String, 5);
    Table1->addField(QStringLiteral("IDOKOD"), db::FieldType::String, 6);
    stock::addValueField(*Table1, QStringLiteral("ertek"));
    buildWindow();
    resize(940, 680);
}

Tkeszletjavimp::~Tkeszletjavimp() = default;

void Tkeszletjavimp::buildWindow() {
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto shown = [this](const char* name) { return shownEdit(name); };
    auto* headLayout = new QGridLayout;
    m_outer->addLayout(headLayout);
    DBEvevovaros = shown("DBEvevovaros");
    DBEvevovaros->setMaximumWidth(70);
    dbmvevonev = shown("dbmvevonev");
    // Entering either kind field opens the picker. jogcimValasztas afterwards moves the focus on
    // to the paper number, so the user can come back to the field and open the picker again.
    new stock::UserFocusTap(
        DBEvevovaros, [this] { jogcimValasztas(); }, true);
    new stock::UserFocusTap(
        dbmvevonev, [this] { jogcimValasztas(); }, true);
    DBEdit1 = new ui::DBEdit(this);
    DBEdit1->setObjectName(QStringLiteral("DBEdit1"));
    dbeteljdat = new ui::DBDateEdit(this);
    dbeteljdat->setObjectName(QStringLiteral("dbeteljdat"));
    headLayout->addWidget(label("Helyesbítés jogcíme:"), 0, 0);
    headLayout->addWidget(DBEvevovaros, 0, 1);
    headLayout->addWidget(dbmvevonev, 0, 2, 1, 3);
    headLayout->addWidget(label("Bizonylatszám"), 1, 0);
    headLayout->addWidget(DBEdit1, 1, 1, 1, 2);
    headLayout->addWidget(label("Kiállítás dátuma"), 1, 3);
    headLayout->addWidget(dbeteljdat, 1, 4);

    using stock::maskedColumn;
    using stock::plainColumn;
    // The article code, quantity and price are the columns given an explicit false, and the same
    // three have their own case in settleCell.
    buildGrid({plainColumn("KOD", "", 0), plainColumn("ssz", "Sorszám", 55),
               plainColumn("CIKKSZAM", "Anyagkód", 95, false), plainColumn("NEV", "Tétel megnevezése", 230),
               plainColumn("ITJ", "ITJ SZJ BTO", 0), maskedColumn("AFA", "ÁFA", "0.##", 45),
               maskedColumn("KESZLET", "Készlet", "0.00", 75, false), plainColumn("MEGYSEG", "m.e.", 40),
               maskedColumn("EGYSEGAR", "Egységár", "###,###,##0.00", 100, false),
               maskedColumn("ertek", "Érték", "###,###,##0.00", 110)});
    m_outer->addWidget(DBGrid1, 1);

    buildFooter(QStringLiteral("ÁFA "), QStringLiteral("Összesen: "), dbmvevonev, [this](QHBoxLayout* row) {
        BitBtn4 = addButton(row, QStringLiteral("&Tételek"), "BitBtn4", [this] { DBGrid1->setFocus(); });
        // The button reaches the picker through the focus tap on the name field instead of calling
        // jogcimValasztas itself.
        BitBtn5 = addButton(row, QStringLiteral("&Helyesb. jogcím"), "BitBtn5",
                            [this] { dbmvevonev->setFocus(Qt::ShortcutFocusReason); });
        BitBtn6 =
            addButton(row, QStringLiteral("&Pénzügyi adatok"), "BitBtn6", [this] { dbeteljdat->setFocus(); });
    });
    m_totals->addStretch(1);
    // Enter in the paper number goes to the date, in the date to the grid.
    setEnterMovesFocus(true);
    QWidget::setTabOrder(DBEdit1, dbeteljdat);
    QWidget::setTabOrder(dbeteljdat, DBGrid1);
}

void Tkeszletjavimp::formShow() {
    // The edits are bound again only when the head dataset is a different one from the last
    // showing. The kind is refreshed each time, since its two fields hold plain text.
    if (head() != m_bound) {
        m_bound = head();
        DBEdit1->bind(m_bound, QStringLiteral("BIZSZAM"));
        dbeteljdat->bind(m_bound, QStringLiteral("DATUM"));
    }
    showKind();
    LineEditor::formShow();
}

// These texts do not follow the dataset by themselves, so code that changes AVKOD has to call this
// afterwards, as jogcimValasztas does.
void Tkeszletjavimp::showKind() {
    DBEvevovaros->setText(headPartner());
    dbmvevonev->setText(partnerRow(QStringLiteral("belsomozgasok")).value(QStringLiteral("NEV")).toString());
}

void Tkeszletjavimp::paddedRow(db::DataSet& row) {
    row.field(QStringLiteral("IDOKOD")).setAsString(session::current().aktidokod);
}

// The browser's cancel handler walks this list too: a field added here would also be posted after
// a cancelled modification.
QStringList Tkeszletjavimp::keptOnCancel() {
    return {QStringLiteral("BIZSZAM"), QStringLiteral("DATUM")};
}

void Tkeszletjavimp::opened() {
    // A modification starts on its own kind.
    jogcimValasztas(ownPartner());
}

// Without a result nothing changes, not even the focus. A result with no row chosen leaves AVKOD
// alone but still refreshes the shown kind and moves to the paper number.
void Tkeszletjavimp::jogcimValasztas(const QString& seed) {
    const std::optional<launch::PickResult> r = pickPartner(QStringLiteral("belsomozgasok"), seed);
    if (!r) return;
    if (r->chosen) {
        editHead();
        head()->field(QStringLiteral("AVKOD")).setAsString(r->kod());
    }
    showKind();
    DBEdit1->setFocus();
}

// A code missing from belsomozgasok fails in two ways: an empty or blank one asks the user to
// choose a kind, any other is named in the message as unknown.
bool Tkeszletjavimp::kindChecksPass() {
    const QString kod = head()->field(QStringLiteral("AVKOD")).asString();
    if (stock::rowByCode(QStringLiteral("belsomozgasok"), kod).isEmpty()) {
        ui::showError(
            kod.trimmed().isEmpty()
                ? QStringLiteral("Válassza ki a helyesbítés jogcímét (mozgásnem).")
                : QStringLiteral("Nincs ilyen mozgásnem: %1\nVálasszon a mozgásnemek közül.").arg(kod));
        return false;
    }
    return true;
}

void Tkeszletjavimp::finishRow(db::DataSet& row) {
    // Set before the base class finishes the row, so that it already finds the head's store number
    // there.
    row.field(QStringLiteral("RAKTARSZAM")).setValue(head()->field(QStringLiteral("RAKTARSZAM")).value());
    LineEditor::finishRow(row);
}

// The result is the next column, kNextRow, or kRefused when the entry does not stand. The quantity
// check covers the price column too, so leaving a price while a negative quantity is unconfirmed
// sends the cursor back to the quantity.
int Tkeszletjavimp::settleCell(int pos) {
    // A negative quantity stands only as a return; otherwise the line goes back as it was.
    if ((pos == PosKeszlet || pos == PosEgysegar) && !negativeConfirmed()) {
        setColumn(PosKeszlet);
        return kRefused;
    }
    // A price is never negative: the line's direction is its quantity's and its kind's.
    if (pos == PosEgysegar && Table1->field(QStringLiteral("EGYSEGAR")).asFloat() < 0) {
        ui::showError(stock::negativePriceMessage());
        // A typed price of -3 must not stay in the row, so the values held in m_settled are put
        // back before the cursor returns to the price.
        m_settled.restore(*Table1);
        setColumn(PosEgysegar);
        return kRefused;
    }
    // In the usual course a code leads to the quantity and the quantity to the next row; the price
    // is not on that path and has to be entered on purpose.
    switch (pos) {
    case PosEgysegar:
        return PosSsz; // back to the code of the same row
    case PosKeszlet:
        return kNextRow;
    case PosCikkszam:
        return articleEntered() ? PosKeszlet : kRefused;
    default:
        return pos;
    }
}

bool Tkeszletjavimp::articleEntered() {
    // The whole code takes its article, a begun one (or none) opens the
    // picker on the row it finds, an unknown one is refused; a short code
    // is taken as typed.
    const ArticleChoice choice = enteredArticle(ShortCodes::AsTyped);
    if (choice.outcome == ArticleChoice::Refused) return false;
    // The row can be empty although the code was accepted, as with a short code taken as typed;
    // then no article data is filled in and the cursor still goes on to the quantity.
    const QVariantMap article = articleRow(choice);
    // The accounting average price, not the purchase price.
    if (!article.isEmpty()) storeRow([&] { putArticle(article, "EGYSEGAR"); });
    return true;
}

#include "moc_keszletjavimp.cpp"
