/*
 * Builds the common parts of the save and restore dialogs: a dark client panel, a progress gauge
 * whose percentage label follows its value, and a cover plate that slides off the gauge and back
 * over it. BackupFormBase supplies the widgets, the blocking cover animation and the message
 * texts. SaveFormBase lays itself out in its constructor, while RestoreFormBase needs layOut()
 * before activate(), because the gauge and the cover are created there. For restores that check
 * names, the file name passes through the warning both on leaving the field and on loading, and a
 * remembered name keeps the same box from appearing twice in a row.
 */
#include "app/backupform.h"

#include "common/settings.h"
#include "common/shared_routines.h"
#include "common/widgetevents.h"
#include "components/controls/gradpan.h"
#include "platform/ui/filenameedit.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>

namespace {
constexpr int kPanelHeight = 58;
constexpr int kCoverDownTo = 6; // the rolled-up cover stays visible as a strip
} // namespace

BackupFormBase::BackupFormBase(QWidget* parent) : ui::Form(parent) {
    setBorder(Border::Single);
    setPosition(Position::ScreenCenter);
    GradPan2 = new TGradPan(this);
    GradPan2->setObjectName(QStringLiteral("GradPan2"));
    GradPan2->setBackGroundEffect(bdDown);
    GradPan2->setColorStart(clBlack);
    GradPan2->setColorEnd(clGray);
    // Light captions stay readable on the dark ramp.
    QPalette light = GradPan2->palette();
    light.setColor(QPalette::WindowText, Qt::white);
    GradPan2->setPalette(light);
}

// Makes GradPan2 fill the dialog and returns a layout installed on that panel, so whatever is
// added to it becomes a child of the panel. Call it once per form: a widget accepts only one
// layout.
QVBoxLayout* BackupFormBase::clientLayout() {
    auto* client = new QVBoxLayout(this);
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(GradPan2);
    return new QVBoxLayout(GradPan2);
}

// Creates the gauge, its label and the cover, so it must run before any rolling or gauge update.
// The children are placed by fixed coordinates within the 420 pixel width; the percentage label,
// for instance, ends at 376 + 40 = 416.
QWidget* BackupFormBase::buildProgressPanel(const QString& labelText) {
    GradPan1 = new TGradPan(this);
    GradPan1->setObjectName(QStringLiteral("GradPan1"));
    GradPan1->setBackGroundEffect(bdVertIn);
    GradPan1->setColorEnd(clBlue);
    GradPan1->setFixedHeight(kPanelHeight);
    mostmasolom = new QLabel(labelText, GradPan1);
    mostmasolom->setObjectName(QStringLiteral("mostmasolom"));
    mostmasolom->setTextFormat(Qt::PlainText);
    mostmasolom->setGeometry(8, 4, 400, 18);
    folyamatjelzo = new QProgressBar(GradPan1);
    folyamatjelzo->setObjectName(QStringLiteral("folyamatjelzo"));
    folyamatjelzo->setToolTip(QStringLiteral("Mentés folyamatának kijelzője"));
    folyamatjelzo->setTextVisible(false);
    folyamatjelzo->setGeometry(8, 26, 360, 20);
    // The percentage follows the gauge: nothing done reads "0 %".
    szazalek = new QLabel(QStringLiteral("0 %"), GradPan1);
    szazalek->setObjectName(QStringLiteral("szazalek"));
    szazalek->setGeometry(376, 26, 40, 20);
    // Integer percentage of the range: value 10 in 0..40 gives 10 * 100 / 40 = 25. An empty range
    // shows 0 instead of dividing by zero, and the clamp catches a reset bar, whose value lies one
    // below the minimum.
    connect(folyamatjelzo, &QProgressBar::valueChanged, szazalek, [this] {
        const int span = folyamatjelzo->maximum() - folyamatjelzo->minimum();
        const int done = folyamatjelzo->value() - folyamatjelzo->minimum();
        szazalek->setText(QStringLiteral("%1 %").arg(span > 0 ? qBound(0, done * 100 / span, 100) : 0));
    });
    rolo = new QFrame(GradPan1);
    rolo->setObjectName(QStringLiteral("rolo"));
    rolo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    rolo->setAutoFillBackground(true);
    rolo->setToolTip(QStringLiteral("Másolás folyamatjelző takaró lemeze."));
    rolo->setGeometry(0, 0, 420, kPanelHeight);
    rolo->raise();
    // QFrame has no clicked signal, so mouse presses on the cover are picked up in eventFilter().
    rolo->installEventFilter(this);
    m_coverHeight = kPanelHeight;
    GradPan1->setFixedWidth(420);
    return GradPan1;
}

// One animation step. repaint() draws at once; update() would wait for the event loop, which does
// not run during the roll, and the intermediate heights would not be seen. A step time of zero or
// less skips the wait.
void BackupFormBase::setCoverHeight(int h) {
    rolo->resize(rolo->width(), h);
    rolo->repaint();
    if (animationStepMs <= 0) return;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < animationStepMs)
        QThread::usleep(200);
}

// Shrinks the cover from its full height to the strip, 58 down to 6, which is 53 steps. It starts
// at full height even if the cover is already up, so a repeated call would first snap it shut.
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

// Shows the gauge briefly and covers it again. The GUI thread is blocked throughout, and the cover
// ends down whatever its state was before.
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

// Returns an empty string when the name is acceptable. With variant "02x", a name passes if it
// contains "konyha02" (case-sensitive) or the unexpanded pattern "*.bck", or if it ends in
// "_pelvar02x.zip" or "_pelvar02x.bck" in any letter case.
QString BackupFormBase::restoreNameWarning(const QString& fileName, const QString& variant) {
    const QString mark = QStringLiteral("konyha") + variant.left(2);
    if (fileName.contains(mark) || fileName.contains(QLatin1String("*.bck"))) return QString();
    const QString own = QStringLiteral("_pelvar") + variant;
    for (const char* extension : {".zip", ".bck"})
        if (fileName.endsWith(own + QLatin1String(extension), Qt::CaseInsensitive)) return QString();
    return QStringLiteral(
               "Valóban ezt a mentést fájlt kivánja betölteni ?\nNem szerepel a megnevezésében a konyha") +
           variant.left(2) +
           QStringLiteral(" kifejezés.\nElképzelhető hogy ez egy másik DomuSoft program mentése.");
}

void BackupFormBase::warnAboutRestoreName(const QString& fileName, const QString& variant) {
    const QString warning = restoreNameWarning(fileName, variant);
    if (warning.isEmpty() || fileName == m_warnedName) return;
    // Stored before the box opens, so a call made while it is showing returns at once for the same
    // name. Only the latest name is kept: A, then B, then A again warns three times.
    m_warnedName = fileName;
    ui::showWarning(warning);
}

QLineEdit* BackupFormBase::addEdit(QGridLayout* grid, const QString& caption, const char* name) {
    // An empty QGridLayout already reports one row, so the first pair lands in row 1 and row 0
    // stays empty.
    const int row = grid->rowCount();
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

QPushButton* BackupFormBase::addButton(QWidget* parent, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    // Buttons in a QDialog are auto-default otherwise, and Enter in an edit field could press one
    // of them.
    b->setAutoDefault(false);
    return b;
}

// Hands the new widgets back through the reference parameters. Neither they nor the grid have a
// parent yet; the caller must add the grid to an installed layout, which then takes ownership.
QGridLayout* BackupFormBase::addSaveRows(QLineEdit*& name, QLineEdit*& folder, QComboBox*& files) {
    auto* grid = new QGridLayout;
    name = addEdit(grid, QStringLiteral("Mentési azonositó"), "mentesnev");
    folder = addEdit(grid, QStringLiteral("A mentett adatok helye: "), "Edceldrv");
    folder->setReadOnly(true);
    files = new QComboBox;
    files->setObjectName(QStringLiteral("tartalom"));
    files->setEditable(true);
    grid->addWidget(files, grid->rowCount(), 0, 1, 2);
    return grid;
}

// Appends each non-empty part on its own line, so a missing reason or detail leaves no blank line.
QString BackupFormBase::withReason(const QString& text, const QString& reason, const QString& detail) {
    QString out = text;
    for (const QString& line : {reason, detail})
        if (!line.isEmpty()) out += QLatin1Char('\n') + line;
    return out;
}

// The "data unchanged" sentence is always present, after the reason if there is one and before the
// detail.
QString BackupFormBase::restoreFailedText(const QString& reason, const QString& detail) {
    const QString unchanged = QStringLiteral("Az adatok nem változtak, a program tovább fut.");
    return withReason(QStringLiteral("A betöltés nem sikerült."),
                      reason.isEmpty() ? unchanged : reason + QLatin1Char('\n') + unchanged, detail);
}

// Only the compression level differs from a fresh TBackupFile; the two modes are set back to their
// defaults in case the archiver was used before.
void BackupFormBase::setUpArchiver(TBackupFile& archiver) {
    archiver.setBackupMode(bmAll);
    archiver.CompressionLevel = TCompressionLevel::clFastest;
    archiver.RestoreMode = rmAll;
}

SaveFormBase::SaveFormBase(QWidget* parent) : BackupFormBase(parent) {
    QGridLayout* grid = addSaveRows(mentesnev, Edceldrv, tartalom);
    btnHdd = addButton(this, QStringLiteral("Mentés HDD-re"));
    btnValasztott = addButton(this, QStringLiteral("Mentés választott helyre"));
    SpeedButton1 = addButton(this, QStringLiteral("Mentés indítása"));
    btnKilepes = addButton(this, QStringLiteral("Kilépés"));
    auto* targets = new QHBoxLayout;
    targets->addWidget(btnHdd);
    targets->addWidget(btnValasztott);
    auto* actions = new QHBoxLayout;
    actions->addWidget(SpeedButton1);
    actions->addWidget(btnKilepes);
    auto* box = clientLayout();
    box->addLayout(grid);
    box->addLayout(targets);
    box->addWidget(buildProgressPanel(QString()));
    box->addLayout(actions);

    connect(btnHdd, &QPushButton::clicked, this, &SaveFormBase::mentesHddClick);
    connect(btnValasztott, &QPushButton::clicked, this, &SaveFormBase::valasztottHelyClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &SaveFormBase::SpeedButton1Click);
    connect(btnKilepes, &QPushButton::clicked, this, &SaveFormBase::kilepesClick);
}

void SaveFormBase::kilepesClick() {
    // The roll blocks until it is finished, so the gauge is covered before the dialog closes.
    if (coverUp()) rollDown();
    reject();
}

// The working directory, database name and variant are copied here, so later changes to the
// session or the current directory do not affect an open form.
RestoreFormBase::RestoreFormBase(const Files& files, QWidget* parent)
    : BackupFormBase(parent), workDir(QDir::currentPath()), database(session::current().adatbazisnev),
      variant(session::current().prgvaltozat), m_files(files) {
    tartalom = new ui::FileNameEdit;
    tartalom->setObjectName(QStringLiteral("tartalom"));
    tartalom->setFilter(files.filter);
    // Focus events go to the inner line edit, not to the composite control, so the filter has to
    // sit there.
    tartalom->lineEdit()->installEventFilter(this);
    btnBeolvasas = addButton(this, QStringLiteral("Beolvasás"));
    btnVissza = addButton(this, QStringLiteral("Vissza a fömenübe"));
    connect(btnBeolvasas, &QPushButton::clicked, this, &RestoreFormBase::beolvasasClick);
    connect(btnVissza, &QPushButton::clicked, this, &QDialog::reject);
}

void RestoreFormBase::layOut(QWidget* below) {
    auto* box = clientLayout();
    box->addWidget(new QLabel(QStringLiteral("Keresett,betöltendő adatmentés")));
    box->addWidget(tartalom);
    box->addWidget(buildProgressPanel(QStringLiteral("A betöltött adatáblák száma ")));
    if (below) box->addWidget(below);
    auto* actions = new QHBoxLayout;
    actions->addWidget(btnBeolvasas);
    actions->addWidget(btnVissza);
    box->addLayout(actions);
}

void RestoreFormBase::activate() {
    const QString dir = workDir + QLatin1Char('/') + m_files.folder;
    tartalom->setFileName(dir + QStringLiteral("/*.") + m_files.extension);
    tartalom->setInitialDir(dir);
    // Nothing is loaded yet: the gauge stands empty.
    folyamatjelzo->setValue(0);
    rollUp();
    if (m_files.checksName) {
        if (!session::current().mentesutvonal.isEmpty())
            tartalom->setFileName(session::current().mentesutvonal);
        folyamatjelzo->setMaximum(session::current().folyamatmax);
    }
}

void RestoreFormBase::tartalomExit() {
    if (!m_files.checksName) return;
    const QString name = routines::idezojel_vagas(tartalom->fileName());
    tartalom->setFileName(name);
    // Left for one of the buttons: a message box now would swallow the
    // click. "Beolvasás" warns itself before it loads.
    QWidget* next = QApplication::focusWidget();
    if (next == btnBeolvasas || next == btnVissza) return;
    warnAboutRestoreName(name.trimmed(), variant);
}

// Returns nullopt after an error box when checking is on and the text is not an existing file,
// which covers empty input, folders and a pattern left unedited. With checking off, the text is
// returned as it is, even if empty.
std::optional<QString> RestoreFormBase::fileToLoad() {
    const QString file = routines::idezojel_vagas(tartalom->fileName().trimmed());
    if (m_files.checksName && (!QFileInfo(file).isFile() || file.contains(QLatin1Char('*')))) {
        ui::showError(QStringLiteral("Ismeretlen adatmentés.\n") + file);
        return std::nullopt;
    }
    // The warning only informs; the file is returned either way.
    if (m_files.checksName) warnAboutRestoreName(file, variant);
    return file;
}

void RestoreFormBase::formClose(CloseAction& action) {
    if (coverUp()) rollDown();
    BackupFormBase::formClose(action);
}

// Leaving the name field triggers its check, but the event is still passed on, so the line edit
// handles its focus change normally.
bool RestoreFormBase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tartalom->lineEdit() && wevents::leavesControl(event)) tartalomExit();
    return BackupFormBase::eventFilter(watched, event);
}

#include "moc_backupform.cpp"
