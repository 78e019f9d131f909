#include "app/backupform.h"

#include "components/controls/gradpan.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QThread>

namespace {
constexpr int kPanelHeight = 58;
constexpr int kCoverDownTo = 6; // the rolled-up cover stays visible as a strip
} // namespace

BackupFormBase::BackupFormBase(QWidget* parent) : ui::Form(parent) {
    setBorder(Border::Single);
    setPosition(Position::ScreenCenter);
}

QWidget* BackupFormBase::buildProgressPanel(const QString& labelText) {
    progressPanel = new QWidget(this);
    progressPanel->setFixedHeight(kPanelHeight);
    mostmasolom = new QLabel(labelText, progressPanel);
    mostmasolom->setObjectName(QStringLiteral("mostmasolom"));
    mostmasolom->setTextFormat(Qt::PlainText);
    mostmasolom->setGeometry(8, 4, 400, 18);
    folyamatjelzo = new QProgressBar(progressPanel);
    folyamatjelzo->setObjectName(QStringLiteral("folyamatjelzo"));
    folyamatjelzo->setToolTip(QStringLiteral("Mentés folyamatának kijelzője"));
    folyamatjelzo->setTextVisible(false);
    folyamatjelzo->setGeometry(8, 26, 360, 20);
    szazalek = new QLabel(QStringLiteral("100 %"), progressPanel);
    szazalek->setGeometry(376, 26, 40, 20);
    rolo = new TGradPan(progressPanel);
    rolo->setObjectName(QStringLiteral("rolo"));
    rolo->setToolTip(QStringLiteral("Másolás folyamatjelző takaró lemeze."));
    rolo->setGeometry(0, 0, 420, kPanelHeight);
    rolo->raise();
    rolo->installEventFilter(this);
    m_coverHeight = kPanelHeight;
    progressPanel->setFixedWidth(420);
    return progressPanel;
}

void BackupFormBase::setCoverHeight(int h) {
    rolo->resize(rolo->width(), h);
    rolo->repaint();
    if (animationStepMs <= 0) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < animationStepMs)
        QThread::usleep(200);
}

void BackupFormBase::rollUp() {
    for (int h = m_coverHeight; h >= kCoverDownTo; --h)
        setCoverHeight(h);
    m_up = true;
}

void BackupFormBase::rollDown() {
    for (int h = kCoverDownTo; h <= m_coverHeight; ++h)
        setCoverHeight(h);
    m_up = false;
}

void BackupFormBase::roloClick() {
    rollUp();
    QThread::msleep(animationStepMs > 0 ? 300 : 0);
    rollDown();
}

bool BackupFormBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rolo && event->type() == QEvent::MouseButtonPress) {
        roloClick();
        return true;
    }
    return ui::Form::eventFilter(watched, event);
}

QString BackupFormBase::restoreNameWarning(const QString& fileName, const QString& variant) {
    const QString mark = QStringLiteral("konyha") + variant.left(2);
    if (fileName.contains(mark) || fileName.contains(QLatin1String("*.bck"))) return QString();
    return QStringLiteral(
               "Valóban ezt a mentést fájlt kivánja betölteni ?\nNem szerepel a megnevezésében a konyha") +
           variant.left(2) +
           QStringLiteral(" kifejezés.\nElképzelhető hogy ez egy másik DomuSoft program mentése.");
}

QLineEdit* BackupFormBase::addEdit(QGridLayout* grid, const QString& caption, const char* name) {
    const int row = grid->rowCount();
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QPushButton* BackupFormBase::addButton(QWidget* parent, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setAutoDefault(false);
    return b;
}
