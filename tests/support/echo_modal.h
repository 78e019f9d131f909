#pragma once
// A scripted modal handler whose message boxes and modal forms behave as the
// desktop's do: while one is open it is the active window (the window under
// it is deactivated, its focus widget loses the focus), and its closing
// activates that window again, which gives the focus back and repaints it.
// So an activation, focus or paint handler that raises a box whose closing
// raises it again shows here as a growing count of boxes; past `limit` boxes
// the echo stops, so that such a test fails instead of hanging.
#include "support/scripted_modal.h"

class EchoModal : public ScriptedModal {
  public:
    int limit = 20;
    int message(const ui::MessageRequest& request) override;
    int exec(QDialog& dialog) override;

  private:
    int boxes() const { return int(messages.size()) + dialogCount; }
};
