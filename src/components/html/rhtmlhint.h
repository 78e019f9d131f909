#pragma once
// Settings of the application's hint window, placed once on a form (the main
// window). Every control hint of the program is then drawn as mini-HTML
// inside a frame with a coloured bar on the left (and optionally the right)
// and an optional picture above or below the text.
#include "components/tcolor.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>

#include <functional>
#include <stdexcept>

class QWidget;

class ErHTMLHintError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TrHTMLHint : public QObject {
    Q_OBJECT
  public:
    // Throws ErHTMLHintError when the owner is no form or already holds one.
    // Installs the HTML hint window for the whole application.
    explicit TrHTMLHint(QWidget* ownerForm);

    QFont HintFont;
    TColor HintFontColor = clWindowText;
    int MinWidth = 0, MaxWidth = 0; // 0: screen width - 100
    int MinHeight = 0, MaxHeight = 0;
    int BorderLeft = 2, BorderRight = 2, BorderTop = 2, BorderBottom = 2;
    int TabGridWidth = 90;
    QList<QImage> Images;
    int LeftBarWidth = 16;
    TColor LeftBarColor = clSilver;
    int LeftBarImageIndex = -1;
    int RightBarWidth = 0;
    TColor RightBarColor = clSilver;
    int RightBarImageIndex = -1;
    QImage HintImage; // shown where a hint holds "<<HINTIMG>>"
    bool HintSkipEnter = false;
    bool HintPlainText = false;
    std::function<void(QWidget* window)> OnPaint;

    bool UseAsGlobalHint() const { return m_useAsGlobal; }
    void setUseAsGlobalHint(bool on);

    // The component the hint window uses: the global one, else the first one
    // on a top-level window; nullptr when there is none.
    static TrHTMLHint* current();
    // The picture of picture hints (the global component's HintImage);
    // nullptr without a component. Callers assign to it and append
    // "<<HINTIMG>>" to the hint text.
    static QImage* globalHintPicture();

  private:
    bool m_useAsGlobal = false;
};
