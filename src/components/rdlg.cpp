#include "components/rdlg.h"

#include "components/html/htmllayout.h"
#include "components/html/rhtmllabel.h"
#include "components/html/rurllabel.h"
#include "components/liberror.h"
#include "components/controls/rdlgform.h"
#include "components/rtools.h"
#include "components/zelkcompconfig.h"
#include "platform/ui/modal.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDialog>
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

QFont dialogFont() {
    const TrDBToolCfg& cfg = GlobalCfg().rDBToolCfg;
    QFont font(cfg.rDlg_DefaultFont, cfg.rDlg_DefaultSize);
    SetDefaultFontHeight(font);
    return font;
}

TrHTMLLabel* newLabel(QWidget* parent, int x, int y, int width, bool wordWrap) {
    auto* label = new TrHTMLLabel(parent);
    label->setFont(parent->font());
    label->move(x, y);
    label->resize(width, label->height());
    label->setWordWrap(wordWrap);
    label->OnAnchorClick = [](QObject* sender, const QString& link) {
        if (GlobalCfg().rDBToolCfg.rDlg_AnchorClick) GlobalCfg().rDBToolCfg.rDlg_AnchorClick(sender, link);
    };
    return label;
}

int desktopRight() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry().right() + 1 : 1024;
}

// Runs a built dialog through the modal seam with the default cursor.
int runDialog(TrDlgForm& form) {
    const int previous = SetDefaultCursor();
    int result = ui::execModal(form);
    SetScreenCursor(previous);
    // Closed without a button (Esc, the close box, a handler that rejected):
    // the button result it ended with, else the cancel button's.
    if (result == QDialog::Rejected)
        result = form.result() != QDialog::Rejected ? form.result() : form.cancelResult();
    return result;
}

struct ButtonDef {
    const char* caption;
    int glyph;
    int result;
};

QPointer<QWidget>& progressForm() {
    static QPointer<QWidget> form;
    return form;
}

} // namespace

QString ApplyTextCodes(QFont& font, bool skipPrefix, const QString& input) {
    QString text = skipPrefix ? input.mid(2) : input;
    while (text.size() > 1 && text.startsWith(u'^')) {
        switch (text.at(1).unicode()) {
        case u'B':
            font.setBold(true);
            break;
        case u'I':
            font.setItalic(true);
            break;
        case u'U':
            font.setUnderline(true);
            break;
        case u'L':
        case u'X': {
            const int add = text.at(1) == u'L' ? 2 : 4;
            if (font.pointSize() > 0)
                font.setPointSize(font.pointSize() + add);
            else
                font.setPixelSize(font.pixelSize() + qRound(add * ScreenPixelsPerInch() / 72.0));
            break;
        }
        default:
            break;
        }
        text.remove(0, 2);
    }
    return text.trimmed();
}

int MsgDialog(int iconKind, int buttonKind, const QList<MsgItem>& items, bool wordWrap) {
    static const char* const captions[] = {"", "Információ", "Kérdés", "Figyelmeztetés", "Hiba"};
    TrDlgForm form(DialogOwner());
    int cw = ScaleToScreen(400);
    form.setClientSize(cw, ScaleToScreen(600));
    if (iconKind >= 0 && iconKind <= 4) form.setWindowTitle(QString::fromUtf8(captions[iconKind]));
    form.setFont(dialogFont());
    int y = 10, x = 10;

    std::vector<ButtonDef> defs;
    int cancel = 0;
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
        defs = {{"", -1, mrYes}, {"", -1, mrNo}};
        break;
    default:
        defs = {{"", -1, mrYes}, {"", -1, mrNo}, {"", -1, mrCancel}};
        cancel = mrCancel;
        break;
    }
    std::vector<QPushButton*> buttons;
    for (const ButtonDef& d : defs)
        buttons.push_back(form.addButton(QString::fromUtf8(d.caption), d.glyph, d.result));
    form.setCancelResult(cancel);

    if (iconKind >= 1 && iconKind <= 4) {
        QLabel* img = iconKind == 1   ? form.imgI
                      : iconKind == 2 ? form.imgQ
                      : iconKind == 3 ? form.imgW
                                      : form.imgE;
        img->move(10, y);
        img->show();
        x = 10 + img->width() + 10;
        y += 8;
    }

    for (const MsgItem& item : items) {
        if (item.kind == MsgItem::HelpContext) {
            form.setProperty("helpContext", item.helpContext);
            continue;
        }
        const QString text = item.text + QStringLiteral("   ");
        const QString head = text.left(2);
        if (item.kind == MsgItem::Text && head == u"^C") {
            form.setWindowTitle(text.mid(2).trimmed());
            continue;
        }
        if (item.kind == MsgItem::Text && (head == u"@1" || head == u"@2" || head == u"@3")) {
            const size_t n = size_t(head.at(1).digitValue() - 1);
            if (n < buttons.size()) {
                QFont f = buttons[n]->font();
                buttons[n]->setText(ApplyTextCodes(f, true, item.text));
                buttons[n]->setFont(f);
            }
            continue;
        }
        TrHTMLLabel* label = newLabel(&form, x, y, cw - x - 10, wordWrap);
        QFont f = label->font();
        const QString caption =
            item.kind == MsgItem::Plain ? htmlEscape(item.text) : ApplyTextCodes(f, false, item.text);
        label->setFont(f);
        label->setCaption(caption);
        label->adjustBounds();
        if (label->x() + label->width() > desktopRight())
            label->resize(desktopRight() - x - 20, label->height());
        if (label->width() > cw - x - 10) {
            cw = x + label->width() + 10;
            form.setClientSize(cw, form.height());
        }
        y += label->height() + 10;
    }
    y += 10;
    y = std::max(y, ScaleToScreen(60));

    const int n = int(buttons.size());
    const int w = (buttonKind == 4 || buttonKind == 5) ? (cw - 50) / n : 100;
    for (int i = 1; i <= n; ++i) {
        QPushButton* b = buttons[size_t(i - 1)];
        b->setGeometry(((cw - 20 - n * w) / (n + 1)) * i + 10 + (i - 1) * w, y, w, 38);
    }
    y += 38 + 10;
    form.setClientSize(cw, y);
    buttons.front()->setDefault(true);
    buttons.front()->setFocus();
    return runDialog(form);
}

int MsgInfo(const QString& text, bool wordWrap) {
    return MsgDialog(1, 0, {MsgItem(text)}, wordWrap);
}
int MsgWarning(const QString& text, bool wordWrap) {
    return MsgDialog(3, 0, {MsgItem(text)}, wordWrap);
}
int MsgError(const QString& text, bool wordWrap) {
    return MsgDialog(4, 0, {MsgItem(text)}, wordWrap);
}
int MsgQuestion(const QString& headline, const QString& text, bool wordWrap) {
    return MsgDialog(2, 2, {MsgItem(QStringLiteral("^B") + headline), MsgItem(text)}, wordWrap);
}
int MsgErrorTitled(const QString& headline, const QString& text, bool wordWrap) {
    return MsgDialog(4, 0, {MsgItem(QStringLiteral("^B") + headline), MsgItem(text)}, wordWrap);
}

bool InputQueryList(const QString& caption, const QString& prompt, QString& value, bool listOnly,
                    const QStringList* items, QChar passwordChar, int width) {
    TrDlgForm form(DialogOwner());
    int cw = ScaleToScreen(width);
    form.setWindowTitle(caption);
    form.setFont(dialogFont());
    TrHTMLLabel* label = newLabel(&form, 10, 10, cw - 20, true);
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
        if (listOnly)
            combo->setCurrentIndex(int(items->indexOf(value)));
        else {
            combo->setCurrentText(value);
            combo->lineEdit()->selectAll();
        }
        control = combo;
    } else {
        edit = new QLineEdit(value, &form);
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
    if (runDialog(form) != mrOk) return false;
    value = combo ? combo->currentText() : edit->text();
    return true;
}

bool InputQueryEx(const QString& caption, const QString& prompt, QString& value, QChar passwordChar,
                  int width) {
    return InputQueryList(caption, prompt, value, false, nullptr, passwordChar, width);
}

bool InputQueryDlg(const QString& caption, const QString& prompt, QString& value) {
    return InputQueryEx(caption, prompt, value, QChar(), 350);
}

bool InputIntegerDlg(const QString& caption, const QString& prompt, int& value) {
    while (true) {
        QString text = QString::number(value);
        if (!InputQueryEx(caption, prompt, text, QChar(), 240)) return false;
        bool ok = false;
        const int v = text.trimmed().toInt(&ok);
        if (ok) {
            value = v;
            return true;
        }
        MsgErrorTitled(QStringLiteral("Hiba a bemeneti paraméterekben."),
                       QString::fromUtf8("Rossz számformátum."), true);
    }
}

void ShowProgressEx(const QString& text, QWidget* control, int percent, std::function<void()> onCancel) {
    static bool busy = false;
    QPointer<QWidget>& form = progressForm();
    if (text.isEmpty()) {
        SetDefaultCursor();
        if (form) {
            form->hide();
            delete form.data();
        }
        return;
    }
    if (!form) {
        form = new QWidget(DialogOwner(), Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        form->setWindowTitle(QString::fromUtf8("Információ"));
        form->setFont(dialogFont());
        form->resize(ScaleToScreen(300), ScaleToScreen(120));
        auto* panel = new QFrame(form);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setLineWidth(2);
        auto* outer = new QVBoxLayout(form);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(panel);
        auto* layout = new QVBoxLayout(panel);
        auto* label = new TrHTMLLabel(panel);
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
    QObject::disconnect(link, &TrURLLabel::clicked, nullptr, nullptr);
    if (onCancel) QObject::connect(link, &TrURLLabel::clicked, link, [onCancel] { onCancel(); });
    form->show();
    SetScreenCursor(onCancel ? crDefault : crHourGlass);
    form->repaint();
    if (!busy) {
        busy = true;
        // A cancel link must be clickable during the caller's loop.
        QCoreApplication::processEvents(onCancel ? QEventLoop::AllEvents
                                                 : QEventLoop::ExcludeUserInputEvents);
        busy = false;
    }
}

void ShowProgress(const QString& text, QWidget* control) {
    ShowProgressEx(text, control, -1, nullptr);
}

void ShowProgressCancel(const QString& text, QWidget* control, std::function<void()> onCancel) {
    ShowProgressEx(text, control, -1, std::move(onCancel));
}

QWidget* ProgressForm() {
    return progressForm().data();
}

void ShowErrorDescription(const QString& headline, const QString& message, bool terminate) {
    if (QCoreApplication::closingDown()) return;
    QApplication::beep();
    // The message may hold data (names, values from the database): plain text.
    const MsgItem text = MsgItem::plain(QString::fromUtf8("Hibaleírás:") + u'\r' + message);
    if (headline.isEmpty())
        MsgDialog(4, 0, {text}, true);
    else
        MsgDialog(4, 0, {MsgItem(QStringLiteral("^B") + headline), text}, true);
    if (terminate) QCoreApplication::quit();
}

void ShowErrorDescription(const QString& headline, const std::exception& error, bool terminate) {
    const auto* lib = dynamic_cast<const ELibError*>(&error);
    ShowErrorDescription(headline, lib ? lib->message() : QString::fromUtf8(error.what()), terminate);
}

QString OpenDialogExecute(const QString& caption, const QString& directory, const QString& filter) {
    return ui::chooseOpenFile(caption, directory, filter);
}

QString SaveDialogExecute(const QString& caption, const QString& directory, const QString& filter) {
    return ui::chooseSaveFile(caption, directory, filter);
}

bool SelectFontDlg(QFont& font) {
    QFontDialog dialog(font, QApplication::activeWindow());
    if (ui::execModal(dialog) != QDialog::Accepted) return false;
    font = dialog.selectedFont();
    return true;
}

} // namespace rlib
