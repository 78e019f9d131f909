#pragma once
#include "platform/ui/form.h"

// "Impressum": the program's title, version and maker.
class TAboutBox : public ui::Form {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);
};
