#include "stock/keszletjavimp.h"

#include "common/launch.h"
#include "common/settings.h"
#include "master/fforaktar.h"
#include "platform/base/huformat.h"
#include "platform/report/formatter.h"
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
    setObjectName(QStringLiteral("keszletjavimp"));
    setCaption(QStringLiteral("Saját hatáskörű készletmozgások"));
    defineFields(8);
    Table1->addField(QStringLiteral("RAKTARSZAM"), db::FieldType::String, 5);
    Table1->addField(QStringLiteral("IDOKOD"), db::FieldType::String, 6);
    Table1->addCalcField(QStringLiteral("ertek"), db::FieldType::Float);
    Table1->onCalcFields = [](db::DataSet& ds) {
        ds.field(QStringLiteral("ertek"))
            .setAsFloat(ds.field(QStringLiteral("KESZLET")).asFloat() *
                        ds.field(QStringLiteral("EGYSEGAR")).asFloat());
    };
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
    buildGrid({plainColumn("KOD", "", 0), plainColumn("ssz", "Sorszám", 55),
               plainColumn("CIKKSZAM", "Anyagkód", 95, false), plainColumn("NEV", "Tétel megnevezése", 230),
               plainColumn("ITJ", "ITJ SZJ BTO", 0), maskedColumn("AFA", "ÁFA", "0.##", 45),
               maskedColumn("KESZLET", "Készlet", "0.00", 75, false), plainColumn("MEGYSEG", "m.e.", 40),
               maskedColumn("EGYSEGAR", "Egységár", "###,###,##0.00", 100, false),
               maskedColumn("ertek", "Érték", "###,###,##0.00", 110)});
    m_outer->addWidget(DBGrid1, 1);

    buildFooter(QStringLiteral("ÁFA "), QStringLiteral("Összesen: "), dbmvevonev, [this](QHBoxLayout* row) {
        BitBtn4 = addButton(row, QStringLiteral("&Tételek"), "BitBtn4", [this] { DBGrid1->setFocus(); });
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
    if (head() != m_bound) {
        m_bound = head();
        DBEdit1->bind(m_bound, QStringLiteral("BIZSZAM"));
        dbeteljdat->bind(m_bound, QStringLiteral("DATUM"));
    }
    showKind();
    LineEditor::formShow();
}

void Tkeszletjavimp::showKind() {
    const QString kod = head() ? head()->field(QStringLiteral("AVKOD")).asString() : QString();
    DBEvevovaros->setText(kod);
    dbmvevonev->setText(
        stock::rowByCode(QStringLiteral("belsomozgasok"), kod).value(QStringLiteral("NEV")).toString());
}

void Tkeszletjavimp::paddedRow(db::DataSet& row) {
    row.field(QStringLiteral("IDOKOD")).setAsString(session::current().aktidokod);
}

void Tkeszletjavimp::opened() {
    // A modification starts on its own kind.
    const bool own =
        operation() == QLatin1String("MOD") || head()->field(QStringLiteral("SZAMLFT")).asFloat() < 0;
    jogcimValasztas(own ? head()->field(QStringLiteral("AVKOD")).asString() : QString());
}

void Tkeszletjavimp::jogcimValasztas(const QString& seed) {
    if (m_choosing || !head()) return;
    m_choosing = true;
    const launch::PickResult r = launch::pick(QStringLiteral("belsomozgasok"), seed);
    m_choosing = false;
    if (r.chosen) {
        editHead();
        head()->field(QStringLiteral("AVKOD")).setAsString(r.kod());
    }
    showKind();
    DBEdit1->setFocus();
}

double Tkeszletjavimp::rowValue(db::DataSet& row) const {
    return row.field(QStringLiteral("KESZLET")).asFloat() * row.field(QStringLiteral("EGYSEGAR")).asFloat();
}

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
    for (const char* f : {"RAKTARSZAM", "AVKOD", "DATUM"})
        row.field(QLatin1String(f)).setValue(head()->field(QLatin1String(f)).value());
}

int Tkeszletjavimp::settleCell(int pos) {
    // A negative quantity stands only as a return; otherwise the line goes back as it was.
    if ((pos == PosKeszlet || pos == PosEgysegar) && !negativeConfirmed()) {
        setColumn(PosKeszlet);
        return kRefused;
    }
    // A price is never negative: the line's direction is its quantity's and its kind's.
    if (pos == PosEgysegar && Table1->field(QStringLiteral("EGYSEGAR")).asFloat() < 0) {
        ui::showError(stock::negativePriceMessage());
        m_settled.restore(*Table1);
        setColumn(PosEgysegar);
        return kRefused;
    }
    switch (pos) {
    case PosEgysegar:
        return PosSsz; // back to the code of the same row
    case PosKeszlet:
        return kNextRow;
    case PosCikkszam:
        if (articleEntered()) return PosKeszlet;
        setColumn(PosCikkszam);
        return kRefused;
    default:
        return pos;
    }
}

bool Tkeszletjavimp::articleEntered() {
    auto f = [this](const char* name) { return Table1->field(QLatin1String(name)); };
    // The whole code takes its article, a begun one (or none) opens the
    // picker on the row it finds, an unknown one is refused.
    const ArticleChoice choice = chooseArticle(f("CIKKSZAM").asString());
    if (choice.outcome == ArticleChoice::Refused) return false;
    const QVariantMap article = choice.outcome == ArticleChoice::Chosen
                                    ? stock::rowByCode(QStringLiteral("cikktorzs"), choice.code)
                                    : QVariantMap();
    if (!article.isEmpty()) {
        Table1->edit();
        f("CIKKSZAM").setValue(article.value(QStringLiteral("KOD")));
        f("NEV").setValue(article.value(QStringLiteral("NEV")));
        f("ITJ").setValue(article.value(QStringLiteral("ITJSZTJ")));
        f("AFA").setAsFloat(hu::parseNumber(article.value(QStringLiteral("AFA")).toString()).value_or(0));
        f("KESZLET").setAsFloat(1);
        f("MEGYSEG").setValue(article.value(QStringLiteral("MEGYSEG")));
        // The accounting average price, not the purchase price.
        f("EGYSEGAR").setAsFloat(article.value(QStringLiteral("EGYSEGAR")).toDouble());
        f("KOD").setAsString(headKod());
        Table1->post();
    }
    return true;
}

#include "moc_keszletjavimp.cpp"
