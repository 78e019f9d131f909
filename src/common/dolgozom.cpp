#include "common/dolgozom.h"

#include <QApplication>
#include <QFont>

void processPaintEvents() {
    static bool busy = false;
    if (busy) return;
    busy = true;
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    busy = false;
}

Tdolgozom::Tdolgozom(QWidget* parent) : ui::Form(parent) {
    setObjectName(QStringLiteral("dolgozom"));
    setCaption(QStringLiteral("Várakozás"));
    setPosition(Position::ScreenCenter);
    setFixedWidth(420);
    Label1 = new QLabel(QStringLiteral("Az adatok feldolgozása"), this);
    Label2 = new QLabel(QStringLiteral("folyamatban. "), this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2->setFont(bold);
    Label1->setGeometry(12, 8, 220, 18);
    Label2->setGeometry(12, 26, 220, 18);
    RxClock1 = new ui::Clock(this);
    RxClock1->setGeometry(330, 8, 80, 18);
    mitcsinalok = new QLabel(this);
    mitcsinalok->setObjectName(QStringLiteral("mitcsinalok"));
    mitcsinalok->setGeometry(12, 48, 396, 36);
    mitcsinalok->setWordWrap(true);
    mitcsinalok->setTextFormat(Qt::PlainText);
    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setGeometry(12, 92, 396, 18);
    ScrollBar1->setEnabled(false);
    Label3 = new QLabel(QStringLiteral("Észlelt problémák listája"), this);
    Label3->setGeometry(12, 130, 396, 18);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    Memo1->setGeometry(12, 150, 396, 320);
    okbutton = new QPushButton(QStringLiteral("Bezárás"), this);
    okbutton->setGeometry(160, 478, 100, 28);
    connect(okbutton, &QPushButton::clicked, this, &Tdolgozom::okbuttonClick);
    resize(420, kDesignedHeight);
}

void Tdolgozom::progress(const QString& text) {
    mitcsinalok->setText(text);
    mitcsinalok->repaint();
    processPaintEvents();
}

void Tdolgozom::expand() {
    resize(width(), kExpandedHeight);
}

void Tdolgozom::okbuttonClick() {
    resize(width(), kClosedHeight);
    hide();
}

Tdolgozom::~Tdolgozom() = default;

#include "moc_dolgozom.cpp"
