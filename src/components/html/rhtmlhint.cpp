/*
 * Shows the tooltips of the application's widgets in one shared HTML window. Constructing a
 * TrHTMLHint installs an event filter on the application; the filter turns ToolTip events into
 * ActivateHint() calls and hides the window on a timeout, a key, a click, the wheel or when the
 * mouse leaves. The window asks TrHTMLHint::current() for its settings, so the filter itself knows
 * nothing of the component.
 */
#include "components/html/rhtmlhint.h"

#include "components/html/rhtmlhintwindow.h"
#include "components/zelkcompconfig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

// Replaces Qt's tooltips: every hint of every widget goes to the one HTML
// hint window while a TrHTMLHint exists.
class HintWindowManager : public QObject {
  public:
    static void install() {
        static QPointer<HintWindowManager> manager;
        // The manager is a child of qApp and dies with it; the QPointer then becomes null, so a
        // further call creates one only when none is alive.
        if (!manager && qApp) manager = new HintWindowManager(qApp);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::ToolTip: {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget) return false;
            auto* help = static_cast<QHelpEvent*>(event);
            const QString hint = hintOf(widget, help->pos());
            if (hint.isEmpty()) {
                // Tab bars, menus and headers show their own parts' hints.
                hide();
                return false;
            }
            if (!m_window) m_window = new TrHTMLHintWindow();
            m_owner = widget;
            m_window->ActivateHint(help->globalPos() + QPoint(0, 20), hint);
            // start() restarts a running timer, so a new hint gets its full 10 seconds even when
            // it replaces another one.
            m_timer.start(10000);
            return true;
        }
        case QEvent::Leave:
            if (watched == m_owner) hide();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            hide();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    // The widget's hint, or for the viewport of an item view the hint of the
    // item under the mouse (the model gives it ready to draw).
    static QString hintOf(QWidget* widget, const QPoint& pos) {
        if (!widget->toolTip().isEmpty()) return widget->toolTip();
        auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
        // Item views get their tooltip events on the viewport, and indexAt() expects viewport
        // coordinates, so pos fits unchanged. Over an empty area the index is invalid and the hint
        // comes out empty.
        if (!view || view->viewport() != widget) return QString();
        return view->indexAt(pos).data(Qt::ToolTipRole).toString();
    }

    explicit HintWindowManager(QObject* parent) : QObject(parent) {
        qApp->installEventFilter(this);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { hide(); });
    }
    // The window has no parent, so it is deleted here.
    ~HintWindowManager() override { delete m_window.data(); }
    void hide() {
        if (m_window) m_window->hide();
        m_owner = nullptr;
    }

    QPointer<TrHTMLHintWindow> m_window;
    QPointer<QWidget> m_owner;
    QTimer m_timer;
};

} // namespace

TrHTMLHint::TrHTMLHint(QWidget* ownerForm) : QObject(ownerForm) {
    if (!ownerForm || !ownerForm->isWindow())
        throw ErHTMLHintError("rHTMLHint component must be placed on a form.");
    // This object is already a child of the form, so it counts itself; a second match means
    // another component was there before.
    if (ownerForm->findChildren<TrHTMLHint*>(Qt::FindDirectChildrenOnly).size() >= 2)
        throw ErHTMLHintError("There can be only one instance of TrHTMLHint.");
    HintWindowManager::install();
    HintFont = ownerForm->font();
}

void TrHTMLHint::setUseAsGlobalHint(bool on) {
    if (on == m_useAsGlobal) return;
    m_useAsGlobal = on;
    if (on) GlobalCfg().Global_HTMLHintComponent = this;
}

TrHTMLHint* TrHTMLHint::current() {
    if (TrHTMLHint* global = GlobalCfg().Global_HTMLHintComponent.data()) return global;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = w->findChild<TrHTMLHint*>(QString(), Qt::FindDirectChildrenOnly)) return h;
    return nullptr;
}

// Does not fall back to the top-level search of current(). The pointer leads into the component
// and is valid only while that lives.
QImage* TrHTMLHint::globalHintPicture() {
    TrHTMLHint* global = GlobalCfg().Global_HTMLHintComponent.data();
    return global ? &global->HintImage : nullptr;
}

#include "moc_rhtmlhint.cpp"
