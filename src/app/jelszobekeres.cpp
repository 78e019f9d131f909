/*
 * Collects a password one key at a time into a hidden label, while a second label shows a "#" for
 * each character. formKeyDown breaks key events into single characters and FormKeyPress applies
 * them to both labels, so the two texts keep the same length. Button1Click stores the text in the
 * current session and closes the form as accepted.
 */
#include "app/jelszobekeres.h"

#include "common/settings.h"

#include <QKeyEvent>

TJelszobekeres::TJelszobekeres(QWidget* parent) : ui::Form(parent) {
    setObjectName(Jelszobekeres.name());
    setCaption(QStringLiteral("Jelszó bekérése"));
    setPosition(Position::ScreenCenter);
    setBorder(Border::Dialog);
    setKeyPreview(true);
    setFixedSize(300, 120);
    csillagsor = new QLabel(this);
    csillagsor->setGeometry(40, 20, 220, 20);
    ed_jelszokeres = new QLabel(this);
    ed_jelszokeres->hide();
    Label1 = new QLabel(QStringLiteral("_______________________"), this);
    Label1->setGeometry(40, 30, 220, 20);
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(110, 70, 80, 28);
    connect(Button1, &QPushButton::clicked, this, &TJelszobekeres::Button1Click);
}

// Empties both labels together, so text left from an earlier activation is not part of the next
// entry.
void TJelszobekeres::formActivate() {
    ed_jelszokeres->clear();
    csillagsor->clear();
    Button1->setFocus();
}

void TJelszobekeres::FormKeyPress(QChar key) {
    if (key == QChar(13) || key == QChar(27)) {
        Button1->setFocus();
        return;
    }
    if (key == QChar(8)) {
        // Backspace deletes the last character.
        QString t = ed_jelszokeres->text();
        // Chopping an empty text does nothing, so Backspace needs no check for an empty entry.
        t.chop(1);
        ed_jelszokeres->setText(t);
        csillagsor->setText(QString(t.size(), QChar('#')));
        return;
    }
    if (key.isNull()) return;
    ed_jelszokeres->setText(ed_jelszokeres->text() + key);
    csillagsor->setText(csillagsor->text() + QChar('#'));
}

bool TJelszobekeres::formKeyDown(QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Button1->hasFocus()) return false; // Enter on OK confirms
        FormKeyPress(QChar(13));
        return true;
    case Qt::Key_Escape:
        FormKeyPress(QChar(27));
        return true;
    case Qt::Key_Backspace:
        FormKeyPress(QChar(8));
        return true;
    default:
        if (!event.text().isEmpty() && !event.text().at(0).isNull()) {
            // One key event can carry several characters, and each of them must add its own "#".
            for (QChar c : event.text())
                FormKeyPress(c);
            return true;
        }
        return false;
    }
}

void TJelszobekeres::Button1Click() {
    session::current().aktjelszo = ed_jelszokeres->text();
    done(QDialog::Accepted);
}

TJelszobekeres::~TJelszobekeres() = default;

#include "moc_jelszobekeres.cpp"
