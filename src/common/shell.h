#pragma once
// What the subsystems ask of the program's main window: the status line,
// messages and sounds, the open and closed month it shows, menus enabled by
// name and command, the report on offer. The shell fills it; without a main
// window (tests, tools) shell::window() is null and the callers skip it.
#include "platform/ui/statusline.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAbstractButton;
class QObject;

namespace shell {

class Window {
  public:
    virtual ~Window() = default;

    virtual ui::StatusLine* statusLine() = 0;
    // A message on the status line (with the window's sound when set).
    virtual void message(const QString& text) = 0;
    virtual void sound(const QString& tune) = 0;
    // The text a handler appends to the status line.
    virtual void setOperation(const QString& text) = 0;
    // The code of the record last chosen in a picker.
    virtual void setPickedCode(const QString& code) = 0;
    // The report being previewed.
    virtual QObject* offeredReport() const = 0;
    virtual void setOfferedReport(QObject* report) = 0;
    // A button of the window by its object name; null when there is none.
    virtual QAbstractButton* button(const QString& name) const = 0;
    // The open and the last closed month as the window shows them.
    virtual QString openMonth() const = 0;
    virtual QString closedMonth() const = 0;
    // Top menus by their caption; menu items by the handler they run.
    virtual void setMenusEnabled(const QStringList& captions, bool on) = 0;
    virtual void setCommandEnabled(const QString& handler, bool on) = 0;
    // Closes the main window (the program ends).
    virtual void closeWindow() = 0;
};

// The main window, or null. The shell tells where to find it once.
Window* window();
void setWindowSource(std::function<Window*()> source);

} // namespace shell
