#include "lists/deliveries/mszkiimp_kiszal.h"

#include "app/launch.h"
#include "app/registry.h"
#include "app/settings.h"
#include "platform/db/connection.h"
#include "platform/report/formatter.h"
#include "platform/ui/modal.h"
#include "platform/ui/texttable.h"

#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

using namespace deliveries;

namespace {

struct ColumnDef {
    const char* field;
    const char* caption;
    int width;
};
const ColumnDef kColumns[] = {{"KOD", "", 0},
                              {"SSZ", "", 30},
                              {"MUNKASZAM", "Msz", 40},
                              {"MSZNEV", "Msz.neve", 110},
                              {"CIKKSZAM", "Receptkód", 60},
                              {"NEV", "Tétel megnevezése", 180},
                              {"ADAGSZAM", "Adagszám", 60},
                              {"EGYADAG", "1 adag me.", 60},
                              {"EGYADAGME", "me.", 40},
                              {"KESZLET", "Ö.adag.me.", 70},
                              {"MEGYSEG", "m.e.", 40},
                              {"HOFOK", "Hőfok", 45},
                              {"KISZ_VALTO", "Szorzó", 50}};

bool numeric(int c) {
    return c == 6 || c == 7 || c == 9 || c == 12;
}

} // namespace

Tmszkiimp_kiszal::Tmszkiimp_kiszal(Version version, QWidget* parent) : ui::Form(parent), m_version(version) {
    setObjectName(version == Version::Second ? QStringLiteral("mszkiimp_kiszal2")
                                             : QStringLiteral("mszkiimp_kiszal"));
    setCaption(version == Version::Second
                   ? QStringLiteral("Munkaszámra történő anyagkiadás tételei ( 2.sz. variáns )")
                   : QStringLiteral("Munkaszámra történő anyagkiadás tételei"));
    setPosition(Position::ScreenCenter);
    resize(1000, 640);
    auto* grid = new QGridLayout(this);
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    dbmvevokod = edit("dbmvevokod");
    dbmvevokod->setMaximumWidth(70);
    dbmvevonev = edit("dbmvevonev");
    DBE_elkeszites = edit("DBE_elkeszites");
    DBE_elszallitas = edit("DBE_elszallitas");
    DBE_eheto = edit("DBE_eheto");
    DBE_eheto->setMaximumWidth(70);
    DBE_megjegyzes = edit("DBE_megjegyzes");
    BI_GradientButton1 = new QPushButton(QStringLiteral("Átvevők"), this);
    grid->addWidget(new QLabel(QStringLiteral("Átvevő kódja és megnevezése"), this), 0, 0);
    grid->addWidget(dbmvevokod, 1, 0);
    grid->addWidget(dbmvevonev, 1, 1, 1, 2);
    grid->addWidget(BI_GradientButton1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Elkészítés dátuma"), this), 2, 0);
    grid->addWidget(DBE_elkeszites, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Elszállítás dátuma"), this), 2, 2);
    grid->addWidget(DBE_elszallitas, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("Minőségét megőrzi"), this), 4, 0);
    auto* keep = new QHBoxLayout;
    keep->addWidget(DBE_eheto);
    keep->addWidget(new QLabel(QStringLiteral("-ig."), this));
    keep->addStretch();
    grid->addLayout(keep, 5, 0);
    grid->addWidget(new QLabel(QStringLiteral("Megjegyzés"), this), 4, 1);
    grid->addWidget(DBE_megjegyzes, 5, 1, 1, 3);

    DBGrid1 = new ui::ItemGrid(0, cCount, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QStringList captions;
    for (const ColumnDef& c : kColumns)
        captions << QString::fromUtf8(c.caption);
    DBGrid1->setHorizontalHeaderLabels(captions);
    for (int c = 0; c < cCount; ++c)
        DBGrid1->setColumnWidth(c, kColumns[c].width);
    DBGrid1->setColumnHidden(cKod, true);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->installEventFilter(this);
    grid->addWidget(DBGrid1, 6, 0, 1, 4);
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int) {
        if (!m_filling) readRow(row);
    });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, &Tmszkiimp_kiszal::enterInCell);

    int next = 7;
    if (version == Version::First) {
        DBGrid2 = new ui::ItemGrid(0, 3, this);
        DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
        DBGrid2->setHorizontalHeaderLabels(
            {QStringLiteral("Msz"), QStringLiteral("Megnevezése"), QStringLiteral("Kell")});
        DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
        DBGrid2->verticalHeader()->hide();
        DBGrid2->setMaximumHeight(150);
        connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
            auto* item = DBGrid2->item(row, 0);
            if (!item) return;
            const bool on = DBGrid2->item(row, 2)->text() != QLatin1String("X");
            setWorkNumberSelected(db::Connection::main(), item->text(), on);
            DBGrid2->item(row, 2)->setText(on ? QStringLiteral("X") : QString());
        });
        grid->addWidget(
            new QLabel(QStringLiteral("Munkaszámok kiválasztása ( kell = X)  dupla kattintás  "), this), next,
            0, 1, 2);
        grid->addWidget(DBGrid2, next + 1, 0, 3, 2);
        etk_kod = new QComboBox(this);
        etk_kod->setObjectName(QStringLiteral("etk_kod"));
        etk_kod->setEditable(true);
        etk_kod->addItems({QStringLiteral("1 Reggeli"), QStringLiteral("2 Tizórai"),
                           QStringLiteral("3 Ebéd "), QStringLiteral("4 Uzsonna"),
                           QStringLiteral("5 Vacsora"), QStringLiteral("6 Ebéd B "),
                           QStringLiteral("7 Utóvacsora "), QStringLiteral("8 Ebéd C")});
        etk_kod->setCurrentText(QStringLiteral("1 Reggeli"));
        Date_evhonapnap = edit("Date_evhonapnap");
        Date_evhonapnap->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        BitBtn1 = new QPushButton(QStringLiteral("Beemelés étlapokból"), this);
        BitBtn3 = new QPushButton(QStringLiteral("<-- Étlapok"), this);
        grid->addWidget(new QLabel(QStringLiteral("Kiválasztott étkezés"), this), next, 2);
        grid->addWidget(etk_kod, next + 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("Év,hónap,nap"), this), next, 3);
        grid->addWidget(Date_evhonapnap, next + 1, 3);
        grid->addWidget(BitBtn1, next + 2, 2);
        grid->addWidget(BitBtn3, next + 2, 3);
        connect(BitBtn1, &QPushButton::clicked, this, &Tmszkiimp_kiszal::importFromMenus);
        connect(BitBtn3, &QPushButton::clicked, this, [] {
            if (!registry::runLauncher(QStringLiteral("Napitlapszerkesztse1Click")))
                ui::showMessage(QStringLiteral("Az étlapok nyilvántartása nem érhető el."));
        });
        next += 4;
    }
    BitBtrendben = new QPushButton(QStringLiteral("&OK"), this);
    Bitbmegszakit = new QPushButton(QStringLiteral("Megszakitás"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Bitbmegszakit);
    buttons->addWidget(BitBtrendben);
    grid->addLayout(buttons, next, 0, 1, 4);
    connect(BI_GradientButton1, &QPushButton::clicked, this, &Tmszkiimp_kiszal::chooseReceiver);
    connect(BitBtrendben, &QPushButton::clicked, this, [this] {
        m_cancelled = false;
        done(QDialog::Accepted);
    });
    auto cancel = [this] {
        m_cancelled = true;
        done(QDialog::Rejected);
    };
    connect(Bitbmegszakit, &QPushButton::clicked, this, cancel);
    addShortcut(QKeySequence(Qt::Key_Escape), cancel);
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_Return), [this] { dbmvevonev->setFocus(); });
    addShortcut(QKeySequence(Qt::ALT | Qt::Key_V), [this] { dbmvevonev->setFocus(); });
    setEnterMovesFocus(true);
}

Tmszkiimp_kiszal::~Tmszkiimp_kiszal() = default;

void Tmszkiimp_kiszal::load(const Row& head, std::vector<Row> lines) {
    m_head = head;
    m_rows = std::move(lines);
    m_cancelled = true;
    m_opened = false;
    padRows(m_rows, head.value(QStringLiteral("KOD")).toString(), ufooldal::aktidokod);
    dbmvevokod->setText(head.value(QStringLiteral("AVKOD")).toString());
    dbmvevonev->setText(head.value(QStringLiteral("AVNEV")).toString());
    DBE_elkeszites->setText(head.value(QStringLiteral("ELKESZITES")).toString());
    DBE_elszallitas->setText(head.value(QStringLiteral("KISZALLITA")).toString());
    DBE_eheto->setText(head.value(QStringLiteral("FOGYASZTH")).toString());
    DBE_megjegyzes->setText(head.value(QStringLiteral("AVNEV1")).toString());
    showRows();
    if (m_version == Version::First) {
        // Each opening starts with no work number selected.
        clearWorkNumberSelection(db::Connection::main());
        fillWorkNumbers();
    }
}

Row Tmszkiimp_kiszal::headValues() const {
    Row r;
    r.insert(QStringLiteral("AVKOD"), dbmvevokod->text().trimmed());
    r.insert(QStringLiteral("AVNEV"), dbmvevonev->text());
    r.insert(QStringLiteral("ELKESZITES"), DBE_elkeszites->text());
    r.insert(QStringLiteral("KISZALLITA"), DBE_elszallitas->text());
    r.insert(QStringLiteral("FOGYASZTH"), DBE_eheto->text());
    r.insert(QStringLiteral("AVNEV1"), DBE_megjegyzes->text());
    return r;
}

std::vector<Row> Tmszkiimp_kiszal::rows() const {
    return m_rows;
}

void Tmszkiimp_kiszal::formActivate() {
    if (m_opened) return;
    m_opened = true;
    DBGrid1->setFocus();
    DBGrid1->setCurrentCell(0, cMsz);
    // Every opening starts with the receiver's choice.
    chooseReceiver();
}

void Tmszkiimp_kiszal::showRows() {
    m_filling = true;
    DBGrid1->setRowCount(int(m_rows.size()));
    for (int r = 0; r < int(m_rows.size()); ++r) {
        for (int c = 0; c < cCount; ++c) {
            QString text;
            if (c == cSsz)
                text = QString::number(r + 1);
            else if (numeric(c))
                text = report::formatFloat(
                    QString(), m_rows[size_t(r)].value(QLatin1String(kColumns[c].field)).toDouble());
            else
                text = m_rows[size_t(r)].value(QLatin1String(kColumns[c].field)).toString();
            auto* item = new QTableWidgetItem(text);
            if (c == cSsz) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            DBGrid1->setItem(r, c, item);
        }
    }
    m_filling = false;
}

void Tmszkiimp_kiszal::storeRow(int row) {
    m_filling = true;
    for (int c = 0; c < cCount; ++c) {
        if (c == cSsz) continue;
        const QVariant v = m_rows[size_t(row)].value(QLatin1String(kColumns[c].field));
        DBGrid1->item(row, c)->setText(numeric(c) ? report::formatFloat(QString(), v.toDouble())
                                                  : v.toString());
    }
    m_filling = false;
}

void Tmszkiimp_kiszal::readRow(int row) {
    if (row < 0 || row >= int(m_rows.size())) return;
    Row& r = m_rows[size_t(row)];
    for (int c = 0; c < cCount; ++c) {
        if (c == cSsz || c == cKod) continue;
        const QString text = DBGrid1->item(row, c) ? DBGrid1->item(row, c)->text() : QString();
        if (numeric(c)) {
            bool ok = false;
            const double v = QString(text)
                                 .replace(QLatin1Char(','), QLatin1Char('.'))
                                 .remove(QLatin1Char(' '))
                                 .toDouble(&ok);
            // A text that is no number is kept for the save to refuse.
            r.insert(QLatin1String(kColumns[c].field),
                     ok || text.trimmed().isEmpty() ? QVariant(ok ? v : 0.0) : QVariant(text));
        } else {
            r.insert(QLatin1String(kColumns[c].field), text);
        }
    }
}

void Tmszkiimp_kiszal::enterInCell(int row, int column) {
    if (row < 0 || row >= int(m_rows.size())) return;
    readRow(row);
    const int last = int(m_rows.size()) - 1;
    switch (column) {
    case cHofok:
        DBGrid1->setCurrentCell(std::min(row + 1, last), cSsz);
        return;
    case cMegyseg:
    case cKeszlet:
    case cEgyadagme:
    case cEgyadag:
        DBGrid1->setCurrentCell(row, column + 1);
        return;
    case cAdag:
        recomputeTotal(m_rows[size_t(row)]);
        storeRow(row);
        DBGrid1->setCurrentCell(std::min(row + 1, last), cAdag);
        return;
    case cCikkszam:
        pickRecipe(row);
        return;
    case cMsz:
        pickWorkNumber(row);
        return;
    case cKod:
    case cSsz:
        DBGrid1->setCurrentCell(row, cMsz);
        return;
    default:
        return;
    }
}

void Tmszkiimp_kiszal::pickRecipe(int row) {
    Row& r = m_rows[size_t(row)];
    const QString code = r.value(QStringLiteral("CIKKSZAM")).toString().trimmed();
    std::optional<Recipe> recipe = recipeByCode(db::Connection::main(), code);
    if (!recipe) {
        const launch::PickResult p = launch::pick(QStringLiteral("receptek"), code);
        if (p.chosen) recipe = recipeByCode(db::Connection::main(), p.kod());
    }
    if (recipe) {
        r.insert(QStringLiteral("KOD"), m_head.value(QStringLiteral("KOD")));
        applyRecipe(r, *recipe, m_version);
        storeRow(row);
    }
    DBGrid1->setCurrentCell(row, cAdag);
}

void Tmszkiimp_kiszal::pickWorkNumber(int row) {
    const launch::PickResult p = launch::pick(QStringLiteral("Fmunkaszamok"));
    if (p.chosen) {
        m_rows[size_t(row)].insert(QStringLiteral("MUNKASZAM"), p.kod().left(3));
        m_rows[size_t(row)].insert(QStringLiteral("MSZNEV"), p.nev());
        storeRow(row);
    }
    DBGrid1->setCurrentCell(row, cCikkszam);
}

void Tmszkiimp_kiszal::chooseReceiver() {
    const launch::PickResult p = launch::pick(QStringLiteral("Tkiszallitasok"), dbmvevokod->text().trimmed());
    if (p.chosen) {
        dbmvevokod->setText(p.kod());
        dbmvevonev->setText(p.nev());
    }
    DBE_elkeszites->setFocus();
}

void Tmszkiimp_kiszal::fillWorkNumbers() {
    if (!DBGrid2) return;
    const auto rows =
        rowsOf(db::Connection::main(),
               QStringLiteral("SELECT KOD, NEV, SZURO FROM munkaszamok WHERE KOD <> '' ORDER BY KOD"));
    DBGrid2->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        DBGrid2->setItem(i, 0, new QTableWidgetItem(rows[size_t(i)].value(QStringLiteral("KOD")).toString()));
        DBGrid2->setItem(i, 1, new QTableWidgetItem(rows[size_t(i)].value(QStringLiteral("NEV")).toString()));
        DBGrid2->setItem(i, 2,
                         new QTableWidgetItem(rows[size_t(i)].value(QStringLiteral("SZURO")).toBool()
                                                  ? QStringLiteral("X")
                                                  : QString()));
    }
}

void Tmszkiimp_kiszal::importFromMenus() {
    for (int r = 0; r < int(m_rows.size()); ++r)
        readRow(r);
    const QString kod = m_head.value(QStringLiteral("KOD")).toString();
    const auto taken = deliveries::importFromMenus(db::Connection::main(), Date_evhonapnap->text().trimmed(),
                                                   etk_kod->currentText().left(2),
                                                   selectedWorkNumbers(db::Connection::main()), kod);
    placeImported(m_rows, taken, kod, ufooldal::aktidokod);
    showRows();
    DBGrid1->setCurrentCell(0, cMsz);
    ui::showMessage(QStringLiteral("A beemelés megtörtént. (%1 tétel)").arg(taken.size()));
}

bool Tmszkiimp_kiszal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int row = DBGrid1->currentRow(), column = DBGrid1->currentColumn();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enterInCell(row, column);
            return true;
        }
        if (column == cMsz && !key->text().isEmpty() && key->text().at(0).isPrint()) {
            pickWorkNumber(row);
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

#include "moc_mszkiimp_kiszal.cpp"
