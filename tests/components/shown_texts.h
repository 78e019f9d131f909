#pragma once
// Records what the library's dialogs show: every modal form's label texts
// (mini-HTML labels laid out, plain labels as they stand), one entry per form.
#include "components/html/drawhtmltext.h"
#include "components/html/rhtmllabel.h"
#include "support/scripted_modal.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

struct ShownTexts : ScriptedModal {
    QStringList shown;
    // Answer of the next forms (the modal result); 0 closes them as cancelled.
    int result = 0;

    ShownTexts() {
        onDialog = [this](QDialog& d) {
            QString all;
            for (TrHTMLLabel* l : d.findChildren<TrHTMLLabel*>()) {
                const HtmlLayoutResult r = l->layoutCaption(false, QtHtmlFontMetrics(l));
                for (const HtmlRun& run : r.runs)
                    all += run.text;
                all += u'\n';
            }
            for (QLabel* l : d.findChildren<QLabel*>())
                all += l->text() + u'\n';
            shown << all;
            return result;
        };
    }
    bool showed(const QString& fragment) const {
        for (const QString& s : shown)
            if (s.contains(fragment)) return true;
        return saw(fragment);
    }
};

// Records the captions of every modal form's mini-HTML labels as written
// (markup included), one entry per form; the forms close as cancelled.
struct ShownCaptions : ScriptedModal {
    QStringList boxes;

    ShownCaptions() {
        onDialog = [this](QDialog& d) {
            QString text;
            for (TrHTMLLabel* l : d.findChildren<TrHTMLLabel*>())
                text += l->Caption() + u'\n';
            boxes << text;
            return 0;
        };
    }
};

// Key presses as the keyboard sends them (press and release).
inline void typeKey(QWidget* w, int key, const QString& text = QString(),
                    Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text)
        typeKey(w, c.isLetter() ? int(c.toUpper().unicode()) : (c == u' ' ? int(Qt::Key_Space) : 0),
                QString(c));
}
