#pragma once
// A modal handler for tests: records every message and answers message boxes,
// modal forms and file dialogs from queues (or with defaults).
#include "platform/ui/modal.h"
#include "support/printers.h"

#include <QDialog>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

class ScriptedModal : public ui::ModalHandler {
  public:
    ScriptedModal();
    ~ScriptedModal() override;

    // Recorded message boxes, in order.
    std::vector<ui::MessageRequest> messages;
    QStringList texts() const;
    bool saw(const QString& fragment) const; // some message contains the text

    // Answers for message boxes (QMessageBox::StandardButton); when empty the
    // default button (or the first button) is pressed.
    std::deque<int> answers;
    void answer(int button, int times = 1) {
        for (int i = 0; i < times; ++i)
            answers.push_back(button);
    }

    // Handlers for modal forms, one per call; the form is shown (not modal)
    // while the handler runs. When empty, onDialog is used; by default the
    // form is rejected.
    std::deque<std::function<int(QDialog&)>> dialogs;
    std::function<int(QDialog&)> onDialog;
    int dialogCount = 0;
    QStringList dialogTitles;

    std::deque<QString> files; // answers for file and folder dialogs ("" = cancel)
    // Answers a file dialog when files is empty (else it is cancelled); takeOffered
    // takes the name the dialog offers, as Enter would.
    std::function<QString(const ui::FileRequest&)> onFile;
    static QString takeOffered(const ui::FileRequest& request) { return request.directory; }
    std::deque<QColor> colors;
    bool printerAccept = true;

    int message(const ui::MessageRequest& request) override;
    int exec(QDialog& dialog) override;
    QString file(const ui::FileRequest& request) override;
    bool printerDialog(QPrinter& printer) override;
    QColor color(const QColor& initial) override;

  private:
    ui::ModalHandler* m_previous = nullptr;
};
