// The widgets of the library's message, input and progress dialogs (the
// routines of rdlg.h reach them through the builder installed below).
#include "components/controls/rdlgform.h"
#include "components/html/htmllayout.h"
#include "components/html/rhtmllabel.h"
#include "components/html/rurllabel.h"
#include "components/rdlg.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace rlib {

namespace {

// Reads the configuration anew on each call, so a changed font name or size applies to the next
// dialog. The progress window calls this once, when it is built, and keeps that font until it is
// closed.
QFont dlgDefaultFont() {
    const TrDBToolCfg& cfg = GlobalCfg().rDBToolCfg;
    QFont font(cfg.rDlg_DefaultFont, cfg.rDlg_DefaultSize);
    SetDefaultFontHeight(font);
    return font;
}

// The label copies its parent's font here, so the form's font has to be set before the first label
// is made; both dialog builders do that.
TrHTMLLabel* newDlgLabel(QWidget* parent, int x, int y, int width, bool wordWrap) {
    auto* label = new TrHTMLLabel(parent);
    label->setFont(parent->font());
    label->move(x, y);
    label->resize(width, label->height());
    label->setWordWrap(wordWrap);
    label->OnAnchorClick = [](QObject* sender, const QString& link) {
        // The handler is looked up at the click, not when the label is made, so one installed or
        // replaced later still works. With none installed a click does nothing.
        if (GlobalCfg().rDBToolCfg.rDlg_AnchorClick) GlobalCfg().rDBToolCfg.rDlg_AnchorClick(sender, link);
    };
    return label;
}

int dlgDesktopRight() {
    const QScreen* s = QGuiApplication::primaryScreen();
    // QRect::right() is the last pixel inside, so 1 is added to get the edge just past it: an area
    // of 0..1919 gives 1920. Without a screen 1024 stands in.
    return s ? s->availableGeometry().right() + 1 : 1024;
}

// Runs a built dialog through the modal seam with the default cursor.
int runDlgForm(TrDlgForm& form) {
    const int previous = SetDefaultCursor();
    int result = ui::execModal(form);
    SetScreenCursor(previous);
    // Closed without a button (Esc, the close box, a handler that rejected):
    // the button result it ended with, else the cancel button's.
    if (result == QDialog::Rejected)
        result = form.result() != QDialog::Rejected ? form.result() : form.cancelResult();
    return result;
}

// One button to create: glyph is an index into the form's button images, and -1 leaves the button
// without one; result is the value the dialog ends with.
struct DlgButtonDef {
    const char* caption;
    int glyph;
    int result;
};

// The one progress window, shared by buildProgress and builtProgressForm. The QPointer turns null
// when the window is deleted, also when its owner deletes it, and the next buildProgress then
// builds a new one.
QPointer<QWidget>& progressWindow() {
    static QPointer<QWidget> form;
    return form;
}

// The buttons of a button kind; the result of closing without one into cancel.
std::vector<DlgButtonDef> dialogButtons(int buttonKind, int& cancel) {
    std::vector<DlgButtonDef> defs;
    // Kinds 2 and 4 leave cancel as the caller set it. buildMsgDialog passes 0, so those yes/no
    // dialogs have to be answered with a button. The order of the definitions is also the
    // numbering that "@1".."@3" refer to.
    switch (buttonKind) {
    case 0:
        defs = {{"&Rendben", 0, mrOk}};
        cancel = mrOk;
        break;
    case 1:
        defs = {{"&Rendben", 0, mrOk}, {"&Mégsem", 1, mrCancel}};
        cancel = mrCancel;
        break;
    case 2:
        defs = {{"&Igen", 0, mrYes}, {"&Nem", 2, mrNo}};
        break;
    case 3:
        defs = {{"&Igen", 0, mrYes}, {"&Nem", 2, mrNo}, {"&Mégsem", 1, mrCancel}};
        cancel = mrCancel;
        break;
    case 4:
        // Empty captions, to be filled in by the "@1".."@3" items of the message.
        defs = {{"", -1, mrYes}, {"", -1, mrNo}};
        break;
    default:
        defs = {{"", -1, mrYes}, {"", -1, mrNo}, {"", -1, mrCancel}};
        cancel = mrCancel;
        break;
    }
    return defs;
}

// The message's items from (x, y) down: labels, and the codes that set the
// title ("^C") or a button's caption ("@1".."@3"); the form widens (cw) to
// the widest label.
void layMessageItems(TrDlgForm& form, const QList<MsgItem>& items, const std::vector<QPushButton*>& buttons,
                     int x, int& y, int& cw, bool wordWrap) {
    for (const MsgItem& item : items) {
        if (item.kind == MsgItem::HelpContext) {
            form.setProperty("helpContext", item.helpContext);
            continue;
        }
        const QString text = item.text + QStringLiteral("   ");
        const QString head = text.left(2);
        // Codes are looked for in Text items alone; a Plain item that starts with "^C" is shown as
        // it stands.
        if (item.kind == MsgItem::Text && head == u"^C") {
            form.setWindowTitle(text.mid(2).trimmed());
            continue;
        }
        if (item.kind == MsgItem::Text && (head == u"@1" || head == u"@2" || head == u"@3")) {
            // "@1" gives index 0. "@3" in a dialog of two buttons gives 2, which is out of range:
            // the item is dropped without becoming a label.
            const size_t n = size_t(head.at(1).digitValue() - 1);
            if (n < buttons.size()) {
                QFont f = buttons[n]->font();
                buttons[n]->setText(ApplyTextCodes(f, true, item.text));
                buttons[n]->setFont(f);
            }
            continue;
        }
        TrHTMLLabel* label = newDlgLabel(&form, x, y, cw - x - 10, wordWrap);
        QFont f = label->font();
        const QString caption =
            item.kind == MsgItem::Plain ? htmlEscape(item.text) : ApplyTextCodes(f, false, item.text);
        label->setFont(f);
        label->setCaption(caption);
        label->adjustBounds();
        // A label that would pass the desktop's right edge is cut to fit. With the edge at 1920
        // and x = 10 it becomes 1890 wide, and the form below then 1910.
        if (label->x() + label->width() > dlgDesktopRight())
            label->resize(dlgDesktopRight() - x - 20, label->height());
        // The new cw also goes back to the caller, which needs it to place the buttons; the height
        // set here is provisional.
        if (label->width() > cw - x - 10) {
            cw = x + label->width() + 10;
            form.setClientSize(cw, form.height());
        }
        y += label->height() + 10;
    }
}

// The order matters: the font comes before the children that copy it, the buttons before the items
// that may rename them, and the buttons' places after the items, which may widen the form.
int buildMsgDialog(int iconKind, int buttonKind, const QList<MsgItem>& items, bool wordWrap) {
    static const char* const captions[] = {"", "Információ", "Kérdés", "Figyelmeztetés", "Hiba"};
    TrDlgForm form(DialogOwner());
    int cw = ScaleToScreen(400);
    form.setClientSize(cw, ScaleToScreen(600));
    if (iconKind >= 0 && iconKind <= 4) form.setWindowTitle(QString::fromUtf8(captions[iconKind]));
    form.setFont(dlgDefaultFont());
    int y = 10, x = 10;

    int cancel = 0;
    const std::vector<DlgButtonDef> defs = dialogButtons(buttonKind, cancel);
    std::vector<QPushButton*> buttons;
    for (const DlgButtonDef& d : defs)
        buttons.push_back(form.addButton(QString::fromUtf8(d.caption), d.glyph, d.result));
    form.setCancelResult(cancel);

    if (iconKind >= 1 && iconKind <= 4) {
        // The icon is 48 wide, so the text starts at 10 + 48 + 10 = 68; without an icon it stays
        // at 10.
        x = 10 + form.showIcon(iconKind, QPoint(10, y)) + 10;
        y += 8;
    }

    layMessageItems(form, items, buttons, x, y, cw, wordWrap);
    y += 10;
    // Keeps the buttons below the icon, which ends at 10 + 48 = 58, when the text is a single
    // short line.
    y = std::max(y, ScaleToScreen(60));

    const int n = int(buttons.size());
    // Buttons with captions of the caller's own share the width: cw = 400 and two buttons give 175
    // each. The others have a fixed 100.
    const int w = (buttonKind == 4 || buttonKind == 5) ? (cw - 50) / n : 100;
    for (int i = 1; i <= n; ++i) {
        QPushButton* b = buttons[size_t(i - 1)];
        // The space left over is split into n + 1 equal gaps. For cw = 400 and two buttons of 175
        // the gap is 30 / 3 = 10, so they start at 20 and 205 and end at 380.
        b->setGeometry(((cw - 20 - n * w) / (n + 1)) * i + 10 + (i - 1) * w, y, w, 38);
    }
    y += 38 + 10;
    form.setClientSize(cw, y);
    buttons.front()->setDefault(true);
    buttons.front()->setFocus();
    return runDlgForm(form);
}

// Runs the dialog with a combo box when items is given, else with a line edit. The caller's value
// is written only after OK; any other way out returns false and leaves it alone.
bool buildInputQuery(const QString& caption, const QString& prompt, QString& value, bool listOnly,
                     const QStringList* items, QChar passwordChar, int width) {
    TrDlgForm form(DialogOwner());
    int cw = ScaleToScreen(width);
    form.setWindowTitle(caption);
    form.setFont(dlgDefaultFont());
    TrHTMLLabel* label = newDlgLabel(&form, 10, 10, cw - 20, true);
    label->setCaption(prompt);
    label->adjustBounds();
    if (label->width() > cw - 20) cw = label->x() + label->width() + 10;

    QWidget* control = nullptr;
    QComboBox* combo = nullptr;
    QLineEdit* edit = nullptr;
    if (items) {
        combo = new QComboBox(&form);
        combo->setMaxVisibleItems(12);
        combo->addItems(*items);
        combo->setEditable(!listOnly);
        // A value that is not in the list gives index -1, which clears the selection instead of
        // leaving the first item chosen.
        if (listOnly)
            combo->setCurrentIndex(int(items->indexOf(value)));
        else {
            // setEditable has to come first: a combo box that is not editable has no line edit to
            // select in.
            combo->setCurrentText(value);
            combo->lineEdit()->selectAll();
        }
        control = combo;
    } else {
        edit = new QLineEdit(value, &form);
        // The character's presence alone switches to password display; which character it is makes
        // no difference.
        if (!passwordChar.isNull()) edit->setEchoMode(QLineEdit::Password);
        edit->selectAll();
        control = edit;
    }
    control->setGeometry(10, label->height() + 20, cw - 20, control->sizeHint().height());
    const int e = control->y() + control->height() + 10;
    QPushButton* ok = form.addButton(QStringLiteral("&Rendben"), 0, mrOk);
    ok->setGeometry(10, e, 100, 38);
    ok->setDefault(true);
    QPushButton* cancel = form.addButton(QString::fromUtf8("&Mégsem"), 1, mrCancel);
    cancel->setGeometry(ok->x() + ok->width() + 20, e, 100, 38);
    form.setCancelResult(mrCancel);
    form.setClientSize(cw, 38 + e + 10);
    control->setFocus();
    if (runDlgForm(form) != mrOk) return false;
    value = combo ? combo->currentText() : edit->text();
    return true;
}

void buildProgress(const QString& text, QWidget* control, int percent, std::function<void()> onCancel) {
    // Set while events are processed below. Those events may call this function again; the inner
    // call still updates the window but does not start another round of event processing.
    static bool busy = false;
    QPointer<QWidget>& form = progressWindow();
    if (text.isEmpty()) {
        SetDefaultCursor();
        if (form) {
            form->hide();
            // Deleting the window also nulls the shared pointer, so builtProgressForm returns null
            // from here on.
            delete form.data();
        }
        return;
    }
    if (!form) {
        form = new QWidget(DialogOwner(), Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        form->setWindowTitle(QString::fromUtf8("Információ"));
        form->setFont(dlgDefaultFont());
        form->resize(ScaleToScreen(300), ScaleToScreen(120));
        auto* panel = new QFrame(form);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(2);
        auto* outer = new QVBoxLayout(form);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(panel);
        auto* layout = new QVBoxLayout(panel);
        auto* label = new TrHTMLLabel(panel);
        // Later calls find the label, the bar and the link again by these object names, so a name
        // must change in both places.
        label->setObjectName(QStringLiteral("label"));
        label->setAutoSize(false);
        label->setWordWrap(true);
        label->setAlignment(taCenter);
        label->setLayout(tlCenter);
        layout->addWidget(label, 1);
        auto* row = new QHBoxLayout();
        auto* bar = new QProgressBar(panel);
        bar->setObjectName(QStringLiteral("bar"));
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->hide();
        auto* link = new TrURLLabel(panel);
        link->setObjectName(QStringLiteral("link"));
        link->setCaption(QString::fromUtf8("Elvetél"));
        link->hide();
        row->addWidget(bar, 1);
        row->addSpacing(8);
        row->addWidget(link);
        layout->addLayout(row);
    }
    auto* label = form->findChild<TrHTMLLabel*>(QStringLiteral("label"));
    auto* bar = form->findChild<QProgressBar*>(QStringLiteral("bar"));
    auto* link = form->findChild<TrURLLabel*>(QStringLiteral("link"));
    // Centres the window over the control: one at x = 100 and 500 wide puts a 300 wide window at
    // 200. Without a control the window stays where it is.
    if (control) {
        const QPoint origin =
            control->isWindow() ? control->frameGeometry().topLeft() : control->mapToGlobal(QPoint());
        form->move(origin.x() + (control->width() - form->width()) / 2,
                   origin.y() + (control->height() - form->height()) / 2);
    }
    label->setCaption(text);
    if (percent >= 0) SetProgressBarPosition(bar, percent, 100);
    bar->setVisible(percent >= 0);
    link->setVisible(bool(onCancel));
    // Drops the handler of the previous call; otherwise one click would run the old and the new
    // callback together.
    QObject::disconnect(link, &TrURLLabel::clicked, nullptr, nullptr);
    if (onCancel) QObject::connect(link, &TrURLLabel::clicked, link, [onCancel] { onCancel(); });
    form->show();
    SetScreenCursor(onCancel ? crDefault : crHourGlass);
    // Paints at once, since the caller may be in a long loop that does not return to the event
    // loop.
    form->repaint();
    if (!busy) {
        busy = true;
        // A cancel link must be clickable during the caller's loop.
        QCoreApplication::processEvents(onCancel ? QEventLoop::AllEvents
                                                 : QEventLoop::ExcludeUserInputEvents);
        busy = false;
    }
}

QWidget* builtProgressForm() {
    return progressWindow().data();
}

// Installed as the library loads, before any code can ask for a dialog.
[[maybe_unused]] const bool dlgBuilderInstalled = [] {
    // These routines are local to this file, so other code reaches them through this table alone.
    SetDlgBuilder({&buildMsgDialog, &buildInputQuery, &buildProgress, &builtProgressForm});
    return true;
}();

} // namespace

} // namespace rlib
