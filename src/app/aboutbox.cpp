/*
 * Builds a fixed dialog in its constructor: a picture, a column of centred text lines and an OK
 * button tied to the Accepted result.
 */
#include "app/aboutbox.h"

#include "platform/ui/picture.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The widgets get this form as their parent, so Qt deletes them with it.
TAboutBox::TAboutBox(QWidget* parent) : ui::Form(parent) {
    setCaption(QStringLiteral("Impressum"));
    setBorder(Border::Dialog);
    setPosition(Position::ScreenCenter);
    auto* layout = new QVBoxLayout(this);
    auto* icon = new ui::Picture(this);
    icon->load(QStringLiteral("program.jpg"));
    icon->setFixedSize(64, 64);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    const char* lines[] = {"Konyhai anyag- és étlapkezelő program",
                           "élelmezésvezetőknek",
                           "Version 2.2.x",
                           "DomuSoft",
                           "www.domusoft.hu  –  info@domusoft.hu",
                           "Köszönöm hogy megtisztelte figyelmével programomat."};
    // The texts hold accented letters as UTF-8 bytes, hence fromUtf8. Another line needs only
    // another array entry.
    for (const char* l : lines) {
        auto* label = new QLabel(QString::fromUtf8(l), this);
        label->setAlignment(Qt::AlignHCenter);
        layout->addWidget(label);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    setDefaultButton(ok);
    setModalResult(ok, QDialog::Accepted);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
}

#include "moc_aboutbox.cpp"
