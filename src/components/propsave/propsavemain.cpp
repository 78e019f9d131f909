/*
 * Restores a form's bounds, window state and controls from the property file and writes them back,
 * at the moments chosen by PropSaveEvents. loaded() installs an event filter that passes show,
 * hide and activation to the three hooks; in the create/destroy mode loaded() reads at once and
 * formDestroy() saves. The hooks and the forced public calls meet in DoReadSave(), which handles
 * the form first, then CtrlPosition, StdCtrl and the other savers. A read leaves the geometry and
 * the maximised flag in members, which activationHook() applies when the window becomes active.
 */
#include "components/propsave/propsavemain.h"

#include "components/propsave/propsavefile.h"
#include "components/rdlg.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// A form minimised while maximised carries both Qt flags, so the test order gives 1 for it. Only a
// stored 2 brings back the maximised state, so such a form returns in its normal state.
int windowStateCode(const QWidget* w) {
    if (w->windowState() & Qt::WindowMinimized) return 1;
    if (w->windowState() & Qt::WindowMaximized) return 2;
    return 0;
}

// Dialog-like forms whose size the user cannot change keep their designed size.
bool isFixedSize(const QWidget* w) {
    return w->minimumSize() == w->maximumSize() || (w->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
}

} // namespace

TPropSaveMain::TPropSaveMain(QObject* owner) : QObject(owner) {
    auto* w = qobject_cast<QWidget*>(owner);
    if (w && w->isWindow())
        m_form = w;
    else if (owner) {
        auto* grand = qobject_cast<QWidget*>(owner->parent());
        if (grand && grand->isWindow()) m_form = grand;
    }
    CtrlPosition = new TPositionPropSave(this);
    CtrlPosition->setObjectName(QStringLiteral("CtrlPosition"));
    CtrlPosition->setPropSaveMain(this);
    StdCtrl = new TStdCtrlPropSave(this);
    StdCtrl->setObjectName(QStringLiteral("StdCtrl"));
    StdCtrl->setPropSaveMain(this);
}

TPropSaveMain::~TPropSaveMain() {
    // The save has to run in this body: CtrlPosition and StdCtrl are child objects, which the
    // QObject destructor deletes afterwards.
    if (PropSaveEvents == pseFormCreateDestroy && m_hooked) formDestroy();
}

void TPropSaveMain::loaded() {
    if (!m_form || m_hooked) return;
    // Set before the pseNone test, so a second call does nothing even if PropSaveEvents was
    // changed in between.
    m_hooked = true;
    if (PropSaveEvents == pseNone) return;
    m_form->installEventFilter(this);
    if (PropSaveEvents == pseFormCreateDestroy) readingHook();
}

void TPropSaveMain::formDestroy() {
    if (m_destroyed) return;
    // After the form's own call, the later call from the destructor returns at once and does not
    // save again when the controls may be gone.
    m_destroyed = true;
    if (m_form) savingHook();
}

QString TPropSaveMain::GetFormKey() const {
    if (!FormKey.isEmpty() || !m_form) return FormKey;
    return m_form->objectName();
}

bool TPropSaveMain::FormIsSaved() const {
    return m_file && !m_file->DisableAll && m_file->SectionExists(GetFormKey() + QStringLiteral("_XY"));
}

void TPropSaveMain::ReadProperties() {
    DoReadSave(psaRead, true);
}
void TPropSaveMain::SaveProperties() {
    DoReadSave(psaSave, true);
}

bool TPropSaveMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_form) return false;
    // Spontaneous show and hide events come from minimising and restoring.
    switch (event->type()) {
    case QEvent::Show:
        if (PropSaveEvents == pseFormShowHide && !event->spontaneous()) readingHook();
        break;
    case QEvent::Hide:
        if (PropSaveEvents == pseFormShowHide && !event->spontaneous()) savingHook();
        break;
    case QEvent::WindowActivate:
        activationHook();
        break;
    default:
        break;
    }
    return false;
}

void TPropSaveMain::readingHook() {
    if (m_wasRead) return;
    try {
        DoReadSave(psaRead, false);
    } catch (const std::exception& e) {
        rlib::ShowErrorDescription(QString(), e, false);
    }
    // Set after a failed read too, so the same error is not reported at each show. savingHook()
    // clears it, which makes the next show read again.
    m_wasRead = true;
}

void TPropSaveMain::savingHook() {
    try {
        DoReadSave(psaSave, false);
    } catch (const std::exception& e) {
        rlib::ShowErrorDescription(QString(), e, false);
    }
    m_wasRead = false;
}

void TPropSaveMain::activationHook() {
    if (!m_form) return;
    // Each flag is cleared as it is used, so one read is applied once. The normal bounds go before
    // the maximised state, so that un-maximising returns to them.
    if (m_wasFormPosSaved) {
        m_wasFormPosSaved = false;
        m_form->setGeometry(m_formPosRect);
    }
    if (m_isMaximized) {
        m_isMaximized = false;
        m_form->setWindowState(m_form->windowState() | Qt::WindowMaximized);
    }
}

QList<TCustomPropSave*> TPropSaveMain::savers() const {
    QList<TCustomPropSave*> out;
    // The search is recursive and also finds CtrlPosition and StdCtrl; they are left out because
    // the callers handle them directly.
    if (QObject* owner = parent())
        for (TCustomPropSave* s : owner->findChildren<TCustomPropSave*>())
            if (s->PropSaveMain() == this && s != CtrlPosition && s != StdCtrl) out << s;
    return out;
}

QStringList TPropSaveMain::errors() const {
    QStringList out = CtrlPosition->errors() + StdCtrl->errors();
    for (TCustomPropSave* s : savers())
        out += s->errors();
    return out;
}

void TPropSaveMain::DoReadSave(TPropSaveAction action, bool force) {
    m_wasFormPosSaved = false;
    if (!m_form || !m_file || (!force && m_file->DisableAll)) return;
    QWidget* form = m_form;
    const QString key = GetFormKey();
    const QString section = key + QStringLiteral("_XY");
    if (FormSavePos) {
        // Asked before WinMinMax is written below, since that write puts the section in the file
        // and an unsaved form would then look saved.
        m_wasFormPosSaved = FormIsSaved();
        TPositionPropSave position;
        position.setPropSaveMain(this);
        position.LimitToRect = FormLimitToScreen;
        // Fit into the nearest screen's free area: the union of all screens
        // has dead zones where a window would be lost.
        const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            const QRect avail = screen->availableGeometry();
            // The far edges are x + width and y + height, one more than QRect::right() and
            // bottom() give: an area at 0,40 sized 1920 x 1040 becomes 0, 40, 1920, 1080.
            position.LimitRect = {avail.x(), avail.y(), avail.x() + avail.width(), avail.y() + avail.height(),
                                  120};
        } else {
            position.LimitToRect = false;
        }
        if (action == psaRead && m_wasFormPosSaved) {
            // The bounds are meant for a normal window, so the state is reset first. The default
            // below is then 0, and a missing WinMinMax leaves m_isMaximized false.
            if (windowStateCode(form) != 0) form->setWindowState(Qt::WindowNoState);
            m_isMaximized =
                m_file->ReadInteger(section, QStringLiteral("WinMinMax"), windowStateCode(form)) == 2;
        }
        const int state = windowStateCode(form);
        if (action == psaSave) m_file->WriteInteger(section, QStringLiteral("WinMinMax"), state);
        const QSize designed = form->size();
        if (action == psaSave && state != 0) {
            // A maximised or minimised form stores its normal bounds.
            const QRect normal = form->normalGeometry();
            // Normal bounds at 100,50 sized 800 x 600 are stored as Left 100, Right 900, Top 50,
            // Bottom 650. Without valid ones an earlier stored position is kept, and only a form
            // not saved before stores its current bounds.
            if (normal.isValid()) {
                m_file->WriteInteger(section, QStringLiteral("Left"), normal.x());
                m_file->WriteInteger(section, QStringLiteral("Right"), normal.x() + normal.width());
                m_file->WriteInteger(section, QStringLiteral("Top"), normal.y());
                m_file->WriteInteger(section, QStringLiteral("Bottom"), normal.y() + normal.height());
            } else if (!m_wasFormPosSaved) {
                position.ProcessComponent(action, *m_file, form, key);
            }
        } else {
            position.ProcessComponent(action, *m_file, form, key);
        }
        // The size was taken before ProcessComponent() ran, so a fixed form takes over the stored
        // position but not a stored size.
        if (action == psaRead && windowStateCode(form) == 0 && isFixedSize(form)) form->resize(designed);
        m_formPosRect = form->geometry();
    }
    CtrlPosition->ProcComps(action);
    StdCtrl->ProcComps(action);
    for (TCustomPropSave* s : savers())
        s->ProcComps(action);
    if (action == psaRead && OnReadProperties) OnReadProperties(m_file, key);
    if (action == psaSave && OnSaveProperties) OnSaveProperties(m_file, key);
}

#include "moc_propsavemain.cpp"
