/*
 * Edits one supplier receipt: the supplier, dates and payment method in its head, and its article
 * lines. Showing the form binds the head boxes to the current head, and opened() brings up the
 * supplier picker, whose result may also set the payment method and the deadline. In the grid,
 * settleCell() takes the column just finished, brings quantity, price and value into line with
 * each other and answers where the cursor goes next. The value has a field of its own, ertek,
 * which loadedRow() fills where it is missing and rowValue() hands back.
 */
#include "stock/fbevetelimp.h"

#include "common/launch.h"
#include "common/settings.h"
#include "platform/ui/guarded.h"
#include "platform/ui/modal.h"
#include "stock/receipt_rules.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

using stock::LineEditor;

Tfbevetelimp::Tfbevetelimp(QWidget* parent) : LineEditor(parent) {
    setObjectName(fbevetelimp.name());
    setCaption(QStringLiteral("Bevételezési bizonylat tételei"));
    defineFields(10);
    // ertek is a field that is written to, not a calculated one, so a value typed by the user can
    // stand while the price is worked out from it. The grid columns set in buildWindow() refer to
    // it by this name.
    Table1->addField(QStringLiteral("ertek"), db::FieldType::Float);
    Table1->addField(QStringLiteral("SZAV_LEJAR"), db::FieldType::Date);
    buildWindow();
    resize(980, 700);
}

Tfbevetelimp::~Tfbevetelimp() = default;

void Tfbevetelimp::buildWindow() {
    auto label = [this](const char* text) { return new QLabel(QString::fromUtf8(text), this); };
    auto shown = [this](const char* name, bool bold = false) { return shownEdit(name, bold); };
    auto* headLayout = new QGridLayout;
    m_outer->addLayout(headLayout);
    dbmvevonev = shown("dbmvevonev", true);
    DBEvevovaros = shown("DBEvevovaros");
    DBEvevoirszam = shown("DBEvevoirszam");
    DBEvevocim = shown("DBEvevocim");
    BitBtn4 = new QPushButton(QStringLiteral("&Beszállítók ->"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    BitBtn4->setAutoDefault(false);
    // The button only moves the focus; the tap on the name box then opens the picker, so the
    // button and a click in the box share one path.
    connect(BitBtn4, &QPushButton::clicked, this, [this] { dbmvevonev->setFocus(Qt::OtherFocusReason); });
    new stock::UserFocusTap(dbmvevonev, [this] { beszallitoValasztas(headPartner()); });
    CBMegrendeles = new ui::DBEdit(this);
    CBMegrendeles->setObjectName(QStringLiteral("CBMegrendeles"));
    DBCfizmod = new ui::DBComboBox(this);
    DBCfizmod->setObjectName(QStringLiteral("DBCfizmod"));
    DBCfizmod->addItems({QStringLiteral("Készpénz"), QStringLiteral("Átutalás"), QStringLiteral("FAH")});
    DBEbizszam = new ui::DBEdit(this);
    DBEbizszam->setObjectName(QStringLiteral("DBEbizszam"));
    DBeteljdat = new ui::DBDateEdit(this);
    DBeteljdat->setObjectName(QStringLiteral("DBeteljdat"));
    DBeszamlakelte = new ui::DBDateEdit(this);
    DBeszamlakelte->setObjectName(QStringLiteral("DBeszamlakelte"));
    DBeszamlakelte->setToolTip(QStringLiteral("Ez a fontos dátum"));
    DBefizhat = new ui::DBDateEdit(this);
    DBefizhat->setObjectName(QStringLiteral("DBefizhat"));
    new stock::UserFocusTap(DBeszamlakelte->lineEdit(), [this] { datumMasolas(DBeszamlakelte); });
    new stock::UserFocusTap(DBefizhat->lineEdit(), [this] { datumMasolas(DBefizhat); });
    // The deadline is the last box of the head, so finishing it leads to the article code of the
    // line grid. The column is set before the focus arrives there.
    connect(DBefizhat, &ui::DateEdit::editingFinished, this, [this] {
        setColumn(PosCikkszam);
        DBGrid1->setFocus();
    });

    headLayout->addWidget(label("Beszállító:"), 0, 0);
    headLayout->addWidget(dbmvevonev, 0, 1, 1, 3);
    headLayout->addWidget(BitBtn4, 0, 4);
    headLayout->addWidget(DBEvevoirszam, 1, 1);
    headLayout->addWidget(DBEvevovaros, 1, 2);
    headLayout->addWidget(DBEvevocim, 1, 3);
    headLayout->addWidget(label("FELIR szám"), 2, 0);
    headLayout->addWidget(CBMegrendeles, 2, 1);
    headLayout->addWidget(label("Fizetés módja:"), 2, 2);
    headLayout->addWidget(DBCfizmod, 2, 3);
    headLayout->addWidget(label("Bizonylat szám:"), 3, 0);
    headLayout->addWidget(DBEbizszam, 3, 1);
    headLayout->addWidget(label("Telj. dátuma"), 3, 2);
    headLayout->addWidget(DBeteljdat, 3, 3);
    headLayout->addWidget(label("Számla kelte:"), 4, 0);
    headLayout->addWidget(DBeszamlakelte, 4, 1);
    headLayout->addWidget(label("Fizetési határidő"), 4, 2);
    headLayout->addWidget(DBefizhat, 4, 3);

    using stock::maskedColumn;
    using stock::plainColumn;
    buildGrid({plainColumn("KOD", "", 0), plainColumn("ssz", "SSZ", 35),
               plainColumn("CIKKSZAM", "Anyagkód", 95, false), plainColumn("NEV", "Tétel megnevezése", 230),
               plainColumn("ITJ", "ITJ SZJ BTO", 0), maskedColumn("AFA", "AFA", "0.##", 45, false),
               maskedColumn("KESZLET", "Készlet", "0.###", 70, false), plainColumn("MEGYSEG", "m.e.", 40),
               maskedColumn("EGYSEGAR", "Egységár", "###,###,##0.000", 100, false),
               maskedColumn("ertek", "Érték", "###,###,##0.000", 110, false)});
    m_outer->addWidget(DBGrid1, 1);

    buildFooter(QStringLiteral("AFA "), QStringLiteral("Fizetendő összesen"), dbmvevonev);
    edmindosszesen->setText(QStringLiteral("0,00")); // as the total shows zero, never "0.00-"
    muvelet = new QLabel(this);
    muvelet->setObjectName(QStringLiteral("muvelet"));
    m_totals->addWidget(muvelet, 1);
    // The popup's entries without an action.
    PopupMenu1->addAction(QStringLiteral("&Pénzügyi adatok megadása"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_P));
    PopupMenu1->addAction(QStringLiteral("Számla&tételek felvitele"))
        ->setShortcut(QKeySequence(Qt::ALT | Qt::Key_T));
    setEnterMovesFocus(true);
    setKeyPreview(true); // Enter in "FELIR szám" passes the payment method by
    QWidget* const chain[] = {CBMegrendeles,  DBCfizmod, DBEbizszam, DBeteljdat,
                              DBeszamlakelte, DBefizhat, DBGrid1};
    // Each box is linked to its successor, so the loop stops one short of the end: seven boxes
    // make six pairs, the last being the deadline and the grid.
    for (size_t i = 0; i + 1 < std::size(chain); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

bool Tfbevetelimp::formKeyDown(QKeyEvent& e) {
    // The payment method comes with the supplier; the Enter walk of the
    // head's boxes does not stop in its editable box, where the next typed
    // text would replace it (Tab and the mouse still reach it).
    const bool enter = (e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter) &&
                       (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // Masking out the keypad modifier makes the numeric pad's Enter count as a plain one, while
    // Shift+Enter or Ctrl+Enter is left to the usual handling.
    if (!enter || QApplication::focusWidget() != CBMegrendeles) return false;
    DBEbizszam->setFocus(Qt::TabFocusReason);
    return true;
}

void Tfbevetelimp::bindHead() {
    // Repeated shows with the same head keep their bindings; a different data set rebinds all six
    // boxes.
    if (head() == m_bound) return;
    m_bound = head();
    CBMegrendeles->bind(m_bound, QStringLiteral("RENDMOD"));
    DBCfizmod->bind(m_bound, QStringLiteral("FIZMOD"));
    DBEbizszam->bind(m_bound, QStringLiteral("BIZSZAM"));
    // The column names do not follow the captions: "Telj. dátuma" edits DATUM, while TELJ_DAT
    // belongs to "Számla kelte:". The deadline is therefore counted from TELJ_DAT when a supplier
    // is picked.
    DBeteljdat->bind(m_bound, QStringLiteral("DATUM"));
    DBeszamlakelte->bind(m_bound, QStringLiteral("TELJ_DAT"));
    DBefizhat->bind(m_bound, QStringLiteral("FIZ_HAT"));
}

void Tfbevetelimp::formShow() {
    bindHead();
    showSupplier();
    muvelet->setText(operation() == QLatin1String("MOD") ? QStringLiteral("Módosítás")
                                                         : QStringLiteral("Felvitel"));
    LineEditor::formShow();
}

// A value missing from the partner row reads as an empty text, so the boxes are cleared and do not
// go on showing an earlier supplier.
void Tfbevetelimp::showSupplier() {
    const QVariantMap s = partnerRow(QStringLiteral("ugyfelek"));
    dbmvevonev->setText(s.value(QStringLiteral("NEV1")).toString());
    DBEvevovaros->setText(s.value(QStringLiteral("VAROS")).toString());
    DBEvevoirszam->setText(s.value(QStringLiteral("IRSZAM")).toString());
    DBEvevocim->setText(s.value(QStringLiteral("CIM")).toString());
}

void Tfbevetelimp::opened() {
    // A modification and a reversing receipt start on their own supplier.
    beszallitoValasztas(ownPartner());
}

void Tfbevetelimp::beszallitoValasztas(const QString& seed) {
    const std::optional<launch::PickResult> picked = pickPartner(QStringLiteral("fugyfelek"), seed);
    // Without a result the head, the boxes and the focus stay as they are. A result with nothing
    // chosen still passes on to the "FELIR szám" box, but writes no supplier data.
    if (!picked) return;
    const launch::PickResult& r = *picked;
    editHead();
    db::DataSet& h = *head();
    if (r.chosen) {
        h.field(QStringLiteral("AVKOD")).setAsString(r.kod());
        const QString fizmod = r.text(QStringLiteral("FIZMOD"));
        // A supplier without a payment method leaves the head's own in place. The transfer test
        // below reads the head, so a transfer that was already there also gets a new deadline.
        if (!fizmod.isEmpty()) h.field(QStringLiteral("FIZMOD")).setAsString(fizmod);
        if (h.field(QStringLiteral("FIZMOD")).asString() == QStringLiteral("Átutalás")) {
            // The deadline is the invoice date, or today when there is none, plus the supplier's
            // days: 10 March and 8 days give 18 March. An empty or non-numeric day count converts
            // to 0, making the deadline the invoice date itself.
            const QDate invoice = h.field(QStringLiteral("TELJ_DAT")).isNull()
                                      ? QDate::currentDate()
                                      : h.field(QStringLiteral("TELJ_DAT")).asDate();
            h.field(QStringLiteral("FIZ_HAT"))
                .setAsDate(invoice.addDays(r.text(QStringLiteral("ATUT_HAT")).toInt()));
        }
        if (!r.text(QStringLiteral("T1")).isEmpty())
            h.field(QStringLiteral("RENDMOD")).setAsString(r.text(QStringLiteral("T1")));
    }
    showSupplier();
    // The user goes on in the head; the grid column is only prepared, so that the line entry later
    // begins at the article code.
    CBMegrendeles->setFocus(Qt::OtherFocusReason);
    setColumn(PosCikkszam);
}

// With cash payment the invoice date and the deadline equal the date in "Telj. dátuma", so
// entering either box copies that date and moves on. With other payment methods, or without a
// head, the box is left for typing.
void Tfbevetelimp::datumMasolas(ui::DBDateEdit* box) {
    if (!head() || DBCfizmod->currentText() != QStringLiteral("Készpénz")) return;
    box->setDate(DBeteljdat->date());
    // The date goes to the head's field as well as to the box, and the head has to be in edit
    // state before the field is written.
    editHead();
    head()
        ->field(box == DBefizhat ? QStringLiteral("FIZ_HAT") : QStringLiteral("TELJ_DAT"))
        .setAsDate(DBeteljdat->date());
    focusNextChild();
}

double Tfbevetelimp::rowValue(db::DataSet& row) const {
    return row.field(QStringLiteral("ertek")).asFloat();
}

bool Tfbevetelimp::kindChecksPass() {
    // A code made of blanks counts as no supplier. The head is used without a test, so it must
    // exist when this check runs.
    if (head()->field(QStringLiteral("AVKOD")).asString().trimmed().isEmpty()) {
        ui::showError(QStringLiteral("Nincs kiválasztva a beszállító (Beszállítók ->)."));
        return false;
    }
    return true;
}

void Tfbevetelimp::loadedRow(db::DataSet& row) {
    // A stored line keeps the value it was given; one stored before lines
    // kept their value is worth its quantity at its price.
    const db::Field value = row.field(QStringLiteral("ertek"));
    // Only a null value is filled in: 4 pieces at 250 give 1000, while a stored 0 is kept as a
    // value.
    if (value.isNull())
        value.setAsFloat(row.field(QStringLiteral("KESZLET")).asFloat() *
                         row.field(QStringLiteral("EGYSEGAR")).asFloat());
}

// The result is the column to go to, kNextRow when the line is finished, or kRefused when the
// entry does not stand; before refusing here, the cursor is put on the quantity.
int Tfbevetelimp::settleCell(int pos) {
    auto f = [this](const char* name) { return Table1->field(QLatin1String(name)); };
    const double vat = f("AFA").asFloat();
    // A negative quantity stands only as a return; otherwise the line goes back as it was.
    if ((pos == PosKeszlet || pos == PosEgysegar || pos == PosErtek) && !negativeConfirmed()) {
        setColumn(PosKeszlet);
        return kRefused;
    }
    switch (pos) {
    case PosEgysegar: {
        // A negative price is a gross price: the price itself is never negative.
        if (f("EGYSEGAR").asFloat() < 0)
            storeRow([&] { f("EGYSEGAR").setAsFloat(stock::netOfGross(f("EGYSEGAR").asFloat(), vat)); });
        // The price gives the value.
        const double p = f("EGYSEGAR").asFloat();
        // A zero price leaves the value alone, since the user may be about to give the value
        // instead: with quantity 4 and no price, a value of 1000 entered next makes the price 250.
        if (p != 0) storeRow([&] { f("ertek").setAsFloat(f("KESZLET").asFloat() * p); });
        return PosErtek;
    }
    case PosErtek: {
        // A value gives the price; a negative value is a gross value.
        if (f("ertek").asFloat() == 0) return PosErtek;
        const double q = f("KESZLET").asFloat();
        // No price can be worked out from a value without a quantity, so the line returns to its
        // last settled state and the quantity is asked for first.
        if (q == 0) {
            ui::showWarning(stock::valueWithoutQuantityMessage());
            m_settled.restore(*Table1);
            setColumn(PosKeszlet);
            return kRefused;
        }
        // The value must become net before the price is taken from it, or the price would include
        // VAT. At 27% VAT a typed -1270 with quantity 4 is stored as value 1000 and price 250.
        // Dereferencing the price relies on the zero quantity having been turned away above.
        storeRow([&] {
            f("ertek").setAsFloat(stock::lineValue(f("ertek").asFloat(), q, vat));
            f("EGYSEGAR").setAsFloat(*stock::priceOfValue(f("ertek").asFloat(), q));
        });
        return kNextRow;
    }
    // There is no test for a zero price here: until a price or a value is entered, a changed
    // quantity sets the value to 0.
    case PosKeszlet:
        // The quantity gives the value.
        storeRow([&] { f("ertek").setAsFloat(f("KESZLET").asFloat() * f("EGYSEGAR").asFloat()); });
        return PosEgysegar;
    case PosCikkszam:
        return articleEntered();
    default:
        return pos;
    }
}

int Tfbevetelimp::articleEntered() {
    auto f = [this](const char* name) { return Table1->field(QLatin1String(name)); };
    const ArticleChoice choice = enteredArticle();
    if (choice.outcome == ArticleChoice::Refused) return kRefused;
    const QVariantMap article = articleRow(choice);
    // The typed code is cleared when no article row belongs to it, so the line does not keep a
    // code without an article.
    if (article.isEmpty()) {
        storeRow([&] { f("CIKKSZAM").clear(); });
        return PosNev; // the cursor stays on the name
    }
    // The value starts as the bare purchase price. The cursor goes to the quantity next, and
    // settling that replaces it with quantity times price.
    storeRow([&] {
        putArticle(article, "BESZAR");
        f("ertek").setAsFloat(article.value(QStringLiteral("BESZAR")).toDouble());
    });
    return PosKeszlet;
}

#include "moc_fbevetelimp.cpp"
