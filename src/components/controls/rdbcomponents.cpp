/*
 * Holds the shared parts of data-bound controls: a data link that splits its signals into separate
 * callbacks, labels that accompany a control, toolbar settings and two helpers driven by a field.
 * A TBoundFollower watches the control's events and calls onBounds and onVisible of its label,
 * which places itself through BoundLabelPosition(). The caption label's setters pass through
 * RefreshCaption(), which chooses the text and then adjusts the position. The toolbar settings
 * store values and announce changes through RefreshEvent.
 */
#include "components/controls/rdbcomponents.h"

#include "platform/ui/fieldflags.h"

#include <QEvent>
#include <QPainter>

TrDataLink::TrDataLink(TNotifyEvent activeChanged, TNotifyEvent editingChanged, TNotifyEvent dataSetChanged,
                       QObject* parent)
    : ui::DataLink(parent), ActiveChEvent(std::move(activeChanged)),
      EditingChEvent(std::move(editingChanged)), DataSetChEvent(std::move(dataSetChanged)) {
    // One signal covers both states, so each is compared with its remembered value and only a real
    // change reaches its callback. The value is stored before the call, so a signal raised inside
    // the callback does not report the same change again.
    connect(this, &ui::DataLink::stateChanged, this, [this] {
        const bool active = isActive(), editing = Editing();
        if (active != m_active) {
            m_active = active;
            if (ActiveChEvent) ActiveChEvent(this);
        }
        if (editing != m_editing) {
            m_editing = editing;
            if (EditingChEvent) EditingChEvent(this);
        }
    });
    connect(this, &ui::DataLink::recordChanged, this, [this] {
        if (DataSetChEvent) DataSetChEvent(this);
    });
    // Takes the starting state, so that the first stateChanged is compared with the real one.
    m_editing = Editing();
}

// Without a data set the answer is true, so attaching one that is not being edited can be reported
// as a change to false.
bool TrDataLink::Editing() const {
    return !dataSet() || dataSet()->isEditing();
}

// Works in the coordinates of the owner's parent, which the label must share. For an owner at
// (100, 50) sized 200 x 24, a 60 x 16 label and no margins, lpTopLeft gives (100, 50 - 16 - 1 =
// 33) and lpLeftCenter gives (100 - 60 - 3 = 37, 50 + (24 - 16) / 2 = 54).
QPoint BoundLabelPosition(TLabelPos position, const QRect& owner, const QSize& label, const QMargins& m) {
    const int L = owner.left(), T = owner.top(), OW = owner.width(), OH = owner.height();
    const int W = label.width(), H = label.height();
    switch (position) {
    case lpTopLeft:
        return QPoint(L + m.left(), T - H - m.top() - 1);
    case lpTopCenter:
        return QPoint(L + m.left() + (OW - W - m.left() - m.right()) / 2, T - H - m.top() - 1);
    case lpTopRight:
        return QPoint(L + OW - W - m.right(), T - H - m.top() - 1);
    case lpLeftTop:
        return QPoint(L - W - m.left() - 3, T + m.top());
    case lpLeftCenter:
        return QPoint(L - W - m.left() - 3, T + (OH - H) / 2);
    case lpLeftBottom:
        return QPoint(L - W - m.left() - 3, T + OH - H - m.bottom());
    }
    return owner.topLeft();
}

// --- follower

TBoundFollower::TBoundFollower(QWidget* owner, QWidget* follower)
    : QObject(follower), m_owner(owner), m_follower(follower) {
    // This object is a child of the follower and is destroyed with it; Qt then drops its event
    // filter on the owner.
    if (!owner) return;
    if (owner->parentWidget()) {
        follower->setParent(owner->parentWidget());
    } else {
        // Waits for the control to be placed on a parent.
        follower->setParent(owner);
        follower->hide();
        // Marks the temporary parent. The ParentChange branch reads it to tell the first
        // placement, where the owner's visibility decides, from a later move, where the follower
        // keeps its own.
        follower->setProperty("waitingForParent", true);
    }
    owner->installEventFilter(this);
}

bool TBoundFollower::eventFilter(QObject* watched, QEvent* event) {
    // The result is false on every path, since the filter only watches and the owner must still
    // handle its events.
    if (watched != m_owner || !m_follower) return false;
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (onBounds) onBounds();
        break;
    // ShowToParent and HideToParent tell of the control itself being shown or hidden, so hiding
    // the whole window does not disturb the label's remembered visibility.
    case QEvent::ShowToParent:
        if (onVisible) onVisible(true);
        if (onBounds) onBounds();
        break;
    case QEvent::HideToParent:
        if (onVisible) onVisible(false);
        break;
    case QEvent::ParentChange:
        if (QWidget* p = m_owner->parentWidget()) {
            const bool waiting = m_follower->property("waitingForParent").toBool();
            // Read before setParent(), which hides a widget; the old state is put back below.
            const bool wasVisible = !m_follower->isHidden();
            m_follower->setProperty("waitingForParent", false);
            m_follower->setParent(p);
            if (!waiting)
                m_follower->setVisible(wasVisible);
            else if (onVisible)
                onVisible(!m_owner->isHidden());
            else
                m_follower->setVisible(!m_owner->isHidden());
            if (onBounds) onBounds();
        }
        break;
    case QEvent::EnabledChange:
        m_follower->setEnabled(m_owner->isEnabled());
        break;
    default:
        break;
    }
    return false;
}

// --- caption label

TDBBoundLabel::TDBBoundLabel(QWidget* owner)
    : QLabel(owner ? owner->parentWidget() : nullptr), m_owner(owner) {
    setObjectName(QStringLiteral("SubDBLabel"));
    setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TranslucentBackground);
    if (owner) {
        setBuddy(owner);
        // Not stored, as the follower makes itself a child of this label.
        auto* follower = new TBoundFollower(owner, this);
        follower->onBounds = [this] { AdjustPosition(false); };
        follower->onVisible = [this](bool v) { ChangeVisible(v); };
    }
}

void TDBBoundLabel::setOwnCaption(const QString& caption) {
    m_ownCaption = caption;
    RefreshCaption(true);
}

void TDBBoundLabel::setShowRequiredBold(bool on) {
    m_showRequiredBold = on;
    RefreshCaption(true);
}

void TDBBoundLabel::setShowRequiredMark(bool on) {
    m_showRequiredMark = on;
    RefreshCaption(true);
}

void TDBBoundLabel::setRequiredMarkColor(TColor c) {
    m_requiredMarkColor = c;
    RefreshCaption(true);
}

void TDBBoundLabel::setRequiredMarkSpace(int space) {
    m_requiredMarkSpace = space;
    RefreshCaption(true);
}

void TDBBoundLabel::setPosition(TLabelPos position) {
    m_position = position;
    // The text stays the same, so the label only moves and keeps its size.
    RefreshCaption(false);
}

void TDBBoundLabel::setFieldCaptionSuffix(const QString& suffix) {
    m_suffix = suffix;
    RefreshCaption(true);
}

void TDBBoundLabel::SetField(db::DataSet* dataSet, const QString& fieldName) {
    m_dataSet = dataSet;
    m_fieldName = fieldName;
    RefreshCaption(true);
}

void TDBBoundLabel::SetLabelField(db::DataSet* dataSet, const QString& fieldName) {
    // The caption is copied once and does not follow later changes of that field. A null data set
    // or an unknown field leaves it empty, and RefreshCaption() goes on to the bound field.
    m_labelFieldCaption.clear();
    if (dataSet) {
        const db::Field f = dataSet->findField(fieldName);
        if (f.isValid())
            m_labelFieldCaption = f.def().displayLabel.isEmpty() ? f.name() : f.def().displayLabel;
    }
    RefreshCaption(true);
}

db::Field TDBBoundLabel::Field() const {
    if (!m_dataSet || m_fieldName.isEmpty()) return db::Field();
    return m_dataSet->findField(m_fieldName);
}

bool TDBBoundLabel::IsRequired() const {
    return ui::isFieldRequired(Field());
}

void TDBBoundLabel::RefreshCaption(bool recalculateBounds) {
    QString text;
    const db::Field f = Field();
    // The first source that has a text wins: own caption, label field, bound field. The suffix is
    // added to field captions only: with ":" a display label "Name" shows as "Name:", while an own
    // caption "Name" stays as it is. With no source the label is empty.
    if (!m_ownCaption.isEmpty())
        text = m_ownCaption;
    else if (!m_labelFieldCaption.isEmpty())
        text = m_labelFieldCaption + m_suffix;
    else if (f.isValid())
        text = (f.def().displayLabel.isEmpty() ? f.name() : f.def().displayLabel) + m_suffix;
    setText(text);
    AdjustPosition(recalculateBounds);
    // The text may be unchanged while the bold setting or the mark's colour is new, so a repaint
    // is requested in any case.
    update();
}

void TDBBoundLabel::AdjustPosition(bool recalculateBounds) {
    // Size comes before position, because places above or left of the control count back from the
    // label's height and width.
    if (recalculateBounds) resize(sizeHint());
    if (!m_owner) return;
    const QMargins m = AlignWithMargins ? Margins : QMargins();
    move(BoundLabelPosition(m_position, m_owner->geometry(), size(), m));
}

void TDBBoundLabel::ChangeVisible(bool visible) {
    if (!visible) {
        // Remembered also when the label was already hidden: it stays hidden
        // when its control is shown again.
        m_oldVisible = !isHidden();
        hide();
    } else if (isHidden()) {
        setVisible(m_oldVisible);
    }
}

QFont TDBBoundLabel::textFont() const {
    QFont f = font();
    if (m_showRequiredBold && IsRequired()) f.setBold(true);
    return f;
}

QRect TDBBoundLabel::RequiredMarkRect() const {
    // The mark takes the right edge, in the room sizeHint() adds for it: text 50, space 2 and a
    // star 6 wide make 58, and the star starts at 52.
    if (!m_showRequiredMark || !IsRequired()) return QRect();
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    const int w = fm.horizontalAdvance(u'*');
    return QRect(width() - w, 0, w, height());
}

QSize TDBBoundLabel::sizeHint() const {
    // Measured in the font used for painting, since bold text is usually wider and would be cut
    // off otherwise.
    const QFontMetrics fm(textFont());
    int w = fm.horizontalAdvance(text());
    if (m_showRequiredMark && IsRequired()) {
        QFont bold = font();
        bold.setBold(true);
        w += QFontMetrics(bold).horizontalAdvance(u'*') + m_requiredMarkSpace;
    }
    return QSize(w, fm.height());
}

void TDBBoundLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(textFont());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text());
    const QRect star = RequiredMarkRect();
    if (!star.isEmpty()) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(toQColor(m_requiredMarkColor));
        p.drawText(star, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("*"));
    }
}

// --- mini-HTML label

TBoundLabel::TBoundLabel(QWidget* owner)
    : TrHTMLLabel(owner ? owner->parentWidget() : nullptr), m_owner(owner) {
    if (owner) {
        auto* follower = new TBoundFollower(owner, this);
        follower->onBounds = [this] { AdjustPosition(); };
        // The label takes over the control's visibility directly; unlike TDBBoundLabel, it does
        // not remember having been hidden on its own.
        follower->onVisible = [this](bool v) { setVisible(v); };
    }
}

void TBoundLabel::setPosition(TLabelPos position) {
    m_position = position;
    AdjustPosition();
}

void TBoundLabel::AdjustPosition() {
    if (m_owner) move(BoundLabelPosition(m_position, m_owner->geometry(), size(), Margins));
}

// --- toolbar settings

TBoundButtons::TBoundButtons(QObject* owner) : QObject(owner) {
    setObjectName(QStringLiteral("SubBoundButtons"));
}

void TBoundButtons::changed() {
    // The callback may be unset, in which case the settings are only stored.
    if (RefreshEvent) RefreshEvent();
}

void TBoundButtons::setCaptions(const QString& captions) {
    // An equal value ends the call here, as in the setters below except setImages(), so that no
    // needless refresh runs.
    if (captions == m_captions) return;
    m_captions = captions;
    changed();
}

void TBoundButtons::setVisible(bool on) {
    if (on == m_visible) return;
    m_visible = on;
    changed();
}

void TBoundButtons::setFlat(bool on) {
    if (on == m_flat) return;
    m_flat = on;
    changed();
}

void TBoundButtons::setTransparent(bool on) {
    if (on == m_transparent) return;
    m_transparent = on;
    changed();
}

void TBoundButtons::setPosition(TBtnPos position) {
    if (position == m_position) return;
    m_position = position;
    changed();
}

void TBoundButtons::setSize(int size) {
    if (size == m_size) return;
    m_size = size;
    changed();
}

void TBoundButtons::setShowGlyphs(bool on) {
    if (on == m_showGlyphs) return;
    m_showGlyphs = on;
    changed();
}

void TBoundButtons::setImages(const QList<QIcon>& images) {
    // QIcon has no equality operator, so the lists are not compared and each call announces a
    // change.
    m_images = images;
    changed();
}

namespace rlib {

void NameAfterDataField(QWidget* control, const QString& prefix, const QString& fieldName) {
    if (!control || prefix.isEmpty()) return;
    const QString base = prefix + (fieldName.isEmpty() ? QStringLiteral("NoDataField") : fieldName);
    QWidget* window = control->window();
    auto taken = [&](const QString& name) {
        // findChildren() leaves out the window itself, so its name is checked separately. The
        // control's own name does not count as taken, or a repeated call would move it to another
        // number.
        if (window != control && window->objectName() == name) return true;
        for (QObject* o : window->findChildren<QObject*>())
            if (o != control && o->objectName() == name) return true;
        return false;
    };
    // With prefix "ed" and field "CITY" the names tried are "edCITY", "edCITY1", "edCITY2" and so
    // on, until one is free in the window.
    QString name = base;
    for (int i = 1; taken(name); ++i)
        name = base + QString::number(i);
    control->setObjectName(name);
}

void ApplyFieldVisibility(QWidget* control, db::DataSet* dataSet, const QString& fieldName) {
    if (!control || !dataSet) return;
    const db::Field f = dataSet->findField(fieldName);
    if (!f.isValid()) return;
    const TrDBComponentsCfg& cfg = GlobalCfg().rDBComponentsCfg;
    // Showing and hiding have separate switches; with the matching one off, the control keeps its
    // present state.
    if (f.def().visible && cfg.VisibilityFromField_AutoShow) control->show();
    if (!f.def().visible && cfg.VisibilityFromField_AutoHide) control->hide();
}

} // namespace rlib

#include "moc_rdbcomponents.cpp"
