#pragma once
// A scripted modal handler whose message boxes behave as the desktop's do:
// while a box is open it is the active window (the window under it is
// deactivated, its focus widget loses the focus), and its closing activates
// that window again and gives the focus back. So an activation or focus
// handler that raises a box whose closing raises it again shows here as a
// growing count of boxes; past `limit` boxes the echo stops, so that such a
// test fails instead of hanging.
#include "support/scripted_modal.h"

class EchoModal : public ScriptedModal {
  public:
    int limit = 20;
    int message(const ui::MessageRequest& request) override;
};
