/*
 * Provides a memo bound to a text field and an extended one with formatting and a larger editing
 * window. State changes of the link end in UpdateState, which sets the background colour, the
 * caption and the visibility. In the extended memo the menu and the shortcuts meet in
 * ExecuteFormat, which has rlib::MemoFormat compute the new text and puts it into the document.
 * Its two buttons and the label above it are siblings on the parent, so followers and PlaceButtons
 * keep them beside the memo.
 */
#include "components/controls/rdbmemo.h"

#include "components/glyphs.h"
#include "components/zelkcompconfig.h"
#include "platform/ui/modal.h"

#include <QDialog>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>

// --- TrDBMemo

TrDBMemo::TrDBMemo(QWidget* parent)
    : ui::DBMemo(parent), m_tools(new TMemoTools(this)), m_label(new TDBBoundLabel(this)) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Taken before the first UpdateState, which may replace the base colour by the read-only one.
    m_oldColor = palette().color(QPalette::Base);
    m_tools->CanChangeText = [this] { return CanChangeText(); };
    connect(&link(), &ui::DataLink::stateChanged, this, [this] { UpdateState(); });
    UpdateState();
}

void TrDBMemo::SetDataSource(db::DataSet* dataSet, const QString& dataField) {
    m_oldColor = palette().color(QPalette::Base);
    // The name goes in before the dataset, so a newly attached dataset meets the new field name at
    // once. Values that have not changed are not set again.
    if (link().fieldName() != dataField) link().setFieldName(dataField);
    if (link().dataSet() != dataSet) link().setDataSet(dataSet);
    UpdateState();
}

void TrDBMemo::setDataField(const QString& name) {
    link().setFieldName(name);
    m_label->SetField(link().dataSet(), name);
    rlib::NameAfterDataField(this, m_defaultPrefix, name);
}

void TrDBMemo::setDefaultPrefix(const QString& prefix) {
    m_defaultPrefix = prefix;
    rlib::NameAfterDataField(this, m_defaultPrefix, link().fieldName());
}

void TrDBMemo::setReadOnlyColor(TColor c) {
    m_readOnlyColor = c;
    UpdateState();
}

void TrDBMemo::setReadOnly(bool on) {
    // Kept here as well as in the link, because CanChangeText must also refuse changes in a memo
    // that has no field.
    m_link_readOnly = on;
    link().setReadOnly(on);
}

// Without a valid field the memo is free text and may be changed unless it is read-only; with one,
// the link decides.
bool TrDBMemo::CanChangeText() const {
    if (m_link_readOnly) return false;
    const db::Field f = link().field();
    return !f.isValid() || link().canModify();
}

void TrDBMemo::UpdateState() {
    m_label->SetField(link().dataSet(), link().fieldName());
    // A bound memo looks grey while its record is only browsed.
    const bool notEditing = link().dataSet() && !link().dataSet()->isEditing();
    QPalette pal = palette();
    // Either condition is enough for the read-only colour: a record in edit state still gets it
    // when the field itself cannot be changed.
    pal.setColor(QPalette::Base, notEditing || !CanChangeText() ? toQColor(m_readOnlyColor) : m_oldColor);
    setPalette(pal);
    rlib::ApplyFieldVisibility(this, link().dataSet(), link().fieldName());
}

void TrDBMemo::focusOutEvent(QFocusEvent* event) {
    // A menu of its own or another window is no leaving of the memo.
    const bool leaves =
        event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason;
    const db::Field f = link().field();
    // A refusal by DoExitControl ends the handling here, so ui::DBMemo does not run its own steps
    // for losing the focus.
    if (leaves && !GlobalCfg().rDBComponentsCfg.DoExitControl(this, &f)) return;
    ui::DBMemo::focusOutEvent(event);
}

void TrDBMemo::keyPressEvent(QKeyEvent* event) {
    // Delete is dropped when the record cannot be edited.
    if (event->key() == Qt::Key_Delete && !link().edit()) {
        event->accept();
        return;
    }
    ui::DBMemo::keyPressEvent(event);
}

// --- TrDBMemoEx

namespace {

QIcon glyphIcon(const char* name, double scale) {
    TrGlyphsRec& glyphs = GlobalGlyphs();
    // The glyphs are loaded on first use. A name without an image gives an empty icon, and the
    // button still works.
    if (glyphs.BmpArray.empty()) glyphs.LoadGlyphs();
    const QImage* img =
        glyphs.BmpFromIndex(TrGlyphsRec::ButtonIndex(QString::fromLatin1(name)), scale, nullptr);
    return img ? QIcon(QPixmap::fromImage(*img)) : QIcon();
}

} // namespace

TrDBMemoEx::TrDBMemoEx(QWidget* parent) : TrDBMemo(parent) {
    m_buttonFrm = new TBoundSpeedButton(parentWidget());
    m_buttonFrm->setObjectName(QStringLiteral("SubBtnFrm"));
    m_buttonEdit = new TBoundSpeedButton(parentWidget());
    m_buttonEdit->setObjectName(QStringLiteral("SubBtnEdit"));
    for (auto [button, glyph, hint] : {std::tuple{m_buttonFrm, "FORMAT", "Kiválasztott szöveg formátuma"},
                                       std::tuple{m_buttonEdit, "EDITWIN", "Megjelenítés ablakban"}}) {
        button->resize(18, 15);
        button->setAutoRaise(true);
        button->setIcon(glyphIcon(glyph, m_scaleRatio));
        button->setToolTip(QString::fromUtf8(hint));
        button->setFocusPolicy(Qt::NoFocus);
        auto* follower = new TBoundFollower(this, button);
        follower->onBounds = [this] { PlaceButtons(); };
        follower->onVisible = [this](bool v) { followVisibility(v); };
        connect(button, &QToolButton::clicked, this, [this, b = button] { ButtonClick(b); });
    }
    m_boundLabel = new TBoundLabel(this);
    m_boundLabel->setObjectName(QStringLiteral("SubLabel"));
    m_boundLabel->setPosition(lpTopRight);
    m_boundLabel->Margins = QMargins(0, 0, 40, 0);
    m_formatMenu = new QMenu(this);
    BuildFormatMenu();
    followVisibility(!isHidden());
    PlaceButtons();
    // The call made in the base constructor ran TrDBMemo's version only, since the buttons did not
    // exist then; this one sets their enabled state.
    UpdateState();
}

void TrDBMemoEx::setFormatType(TFormatType type) {
    // The menu depends on the type, so it is built anew.
    m_formatType = type;
    BuildFormatMenu();
}

void TrDBMemoEx::setShowButtonFrm(bool on) {
    m_showButtonFrm = on;
    followVisibility(!isHidden());
    PlaceButtons();
}

void TrDBMemoEx::setShowButtonEdit(bool on) {
    m_showButtonEdit = on;
    followVisibility(!isHidden());
    PlaceButtons();
}

void TrDBMemoEx::followVisibility(bool visible) {
    // Helpers wait hidden until the memo stands on a parent.
    auto set = [](QWidget* w, bool on) {
        if (!w->property("waitingForParent").toBool()) w->setVisible(on);
    };
    set(m_buttonFrm, visible && m_showButtonFrm);
    set(m_buttonEdit, visible && m_showButtonEdit);
    set(m_boundLabel, visible);
}

// Lines the buttons up above the memo's right edge, the editing button outermost. For a memo at
// (10, 50) that is 300 wide, right is 310: the 18 x 15 editing button goes to (292, 35), and the
// format button, 2 pixels further left, to (272, 35). Without the editing button the format button
// takes (292, 35).
void TrDBMemoEx::PlaceButtons() {
    const QRect g = geometry();
    const int right = g.left() + g.width();
    const int h = m_buttonEdit->height();
    if (m_showButtonEdit)
        m_buttonEdit->move(right - m_buttonEdit->width(), g.top() - h);
    else
        m_buttonEdit->move(right - m_buttonEdit->width(), g.top());
    const int frmRight = m_showButtonEdit ? m_buttonEdit->x() - 2 : right;
    if (m_showButtonFrm)
        m_buttonFrm->move(frmRight - m_buttonFrm->width(), g.top() - m_buttonFrm->height());
    else
        m_buttonFrm->move(frmRight - m_buttonFrm->width(), g.top());
    m_boundLabel->AdjustPosition();
}

void TrDBMemoEx::UpdateState() {
    TrDBMemo::UpdateState();
    if (!m_buttonFrm) return;
    // Formatting needs a text that may change; the editing window stays available for a read-only
    // text too.
    m_buttonFrm->setEnabled(isEnabled() && CanChangeText());
    m_buttonEdit->setEnabled(isEnabled());
}

void TrDBMemoEx::changeEvent(QEvent* event) {
    TrDBMemo::changeEvent(event);
    // The helpers stand on the parent and do not inherit the memo's disabled state. The pointer
    // test covers an event that comes before they are created.
    if (event->type() == QEvent::EnabledChange && m_buttonFrm) {
        m_boundLabel->setEnabled(isEnabled());
        UpdateState();
    }
}

void TrDBMemoEx::BuildFormatMenu() {
    m_formatMenu->clear();
    m_formatMenu->setObjectName(objectName() + QStringLiteral("_Popup"));
    struct Item {
        const char* caption;
        int tag;
        int shownFor; // 0 both, 1 RTF, 2 HTML
    };
    static const Item items[] = {
        {"Kiválasztott szöveg formátuma", 0, 0},
        {"-", 0, 0},
        {"Kövér", 1, 0},
        {"Dőlt", 2, 0},
        {"Aláhúzott", 3, 0},
        {"Száozatlan lista", 11, 2},
        {"Számozott lista", 12, 2},
        {"-", 0, 0},
        {"Beszúrás az oldal végére", 21, 1},
        {"Beszúrás a sor végére", 22, 2},
        {"Beszúrás minden sor végére", 23, 2},
        {"Vízszintes vonal beszúrása", 24, 2},
        {"HTML link beszúrása", 31, 2},
        {"-", 0, 0},
        {"Összes formátum törlése", 99, 0},
    };
    for (const Item& it : items) {
        // Entries for both types, separators among them, stay in. For ftRTF command 21 remains,
        // while the list, line and link commands marked 2 are left out.
        if ((it.shownFor == 1 && m_formatType != ftRTF) || (it.shownFor == 2 && m_formatType != ftHTML))
            continue;
        if (qstrcmp(it.caption, "-") == 0) {
            m_formatMenu->addSeparator();
            continue;
        }
        QAction* a = m_formatMenu->addAction(QString::fromUtf8(it.caption));
        a->setData(it.tag);
        // Tag 0 marks the heading: it is shown disabled and has no command connected.
        if (it.tag == 0) {
            a->setEnabled(false);
            continue;
        }
        const int tag = it.tag;
        connect(a, &QAction::triggered, this, [this, tag] { ExecuteFormat(tag); });
    }
}

void TrDBMemoEx::ExecuteFormat(int command) {
    if (!link().edit()) return;
    QTextCursor c = textCursor();
    const rlib::TMemoEdit r = rlib::MemoFormat(toPlainText(), c.selectionStart(),
                                               c.selectionEnd() - c.selectionStart(), command, m_formatType);
    // An unchanged result leaves the document alone, so it adds no undo step. A changed one is
    // inserted over a full selection, which can be undone, whereas setPlainText would clear the
    // undo history.
    if (r.text != toPlainText()) {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        all.insertText(r.text);
    }
    QTextCursor caret(document());
    // Limited to the length of the text, because QTextCursor does not move to a position beyond
    // the end. Only the start is restored, so the selection is gone afterwards.
    caret.setPosition(std::min(r.selStart, int(toPlainText().size())));
    setTextCursor(caret);
    setFocus();
    viewport()->update();
}

void TrDBMemoEx::ButtonClick(QObject* sender) {
    if (sender == m_buttonFrm) {
        const QPoint below = m_buttonFrm->mapToGlobal(QPoint(0, m_buttonFrm->height()));
        m_formatMenu->popup(below);
    } else if (sender == m_buttonEdit) {
        ShowEditWin();
    }
}

// Opens a modal window with a second memo on the same dataset and field. Both work on one field,
// so no text is copied back when the window closes. The dialog lives on the stack and takes its
// memo and button with it.
void TrDBMemoEx::ShowEditWin() {
    QDialog window(this->window());
    window.setWindowFlags(window.windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    window.setWindowTitle(DBEditLabel()->text());
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // An available area of 1920 x 1040 gives a window of 1840 x 880; neither side goes below 200.
    window.resize(std::max(200, avail.width() - 80), std::max(200, avail.height() - 160));
    window.move(avail.center() - QPoint(window.width() / 2, window.height() / 2));

    auto* memo = new TrDBMemoEx(&window);
    memo->setObjectName(QStringLiteral("EditWinMemo"));
    // The 22 pixels on top hold the label and the format button, which stand above the memo, and
    // the 32 below hold the OK button. In a window 880 high the memo ends at 848 and the button
    // starts at 852.
    memo->setGeometry(0, 22, window.width(), window.height() - 22 - 32);
    memo->Tools().setSettings(m_tools->Settings());
    memo->Tools().setPageBreaksCharNumber(m_tools->PageBreaksCharNumber());
    // Also turns off F2 in the inner memo, so the window cannot open another one of its kind.
    memo->setShowButtonEdit(false);
    memo->setShowButtonFrm(m_showButtonFrm);
    memo->ButtonFrm()->resize(30, 18);
    memo->setReadOnly(ReadOnly());
    memo->setReadOnlyColor(ReadOnlyColor());
    // Comes after the read-only setting and colour, because it ends in UpdateState, which uses
    // both.
    memo->SetDataSource(link().dataSet(), link().fieldName());
    memo->setFont(font());
    memo->CloseOnCancel = true;
    memo->setFormatType(m_formatType);
    memo->setTabChangesFocus(tabChangesFocus());
    auto* ok = new QPushButton(QStringLiteral("Rendben"), &window);
    ok->setObjectName(QStringLiteral("btOk"));
    ok->setDefault(true);
    ok->setGeometry(window.width() - 100, window.height() - 28, 92, 25);
    connect(ok, &QPushButton::clicked, &window, &QDialog::accept);
    ui::execModal(window);
    setFocus();
}

void TrDBMemoEx::paintEvent(QPaintEvent* event) {
    TrDBMemo::paintEvent(event);
    QPainter p(viewport());
    // Painted after the base class, so the marks lie over the text.
    m_tools->PaintPageBreaks(p);
}

void TrDBMemoEx::resizeEvent(QResizeEvent* event) {
    TrDBMemo::resizeEvent(event);
    // The new width can wrap the lines differently, so the tools are refreshed after the base
    // class has laid out the text.
    m_tools->Refresh();
}

void TrDBMemoEx::mousePressEvent(QMouseEvent* event) {
    TrDBMemo::mousePressEvent(event);
    viewport()->update();
}

void TrDBMemoEx::keyPressEvent(QKeyEvent* event) {
    if (CloseOnCancel && event->key() == Qt::Key_Escape) {
        // A memo without a parent is its own window and is not closed. Escape goes no further in
        // either case.
        if (QWidget* w = window(); w && w != this) w->close();
        return;
    }
    if (event->key() == Qt::Key_F2 && m_buttonEdit->isVisibleTo(parentWidget()) && m_showButtonEdit) {
        m_buttonEdit->click();
        return;
    }
    if (m_showButtonFrm && event->modifiers() == Qt::ControlModifier) {
        const int key = event->key();
        if (key == Qt::Key_B || key == Qt::Key_I || key == Qt::Key_U) {
            ExecuteFormat(key == Qt::Key_B ? 1 : key == Qt::Key_I ? 2 : 3);
            return;
        }
    }
    TrDBMemo::keyPressEvent(event);
}

#include "moc_rdbmemo.cpp"
