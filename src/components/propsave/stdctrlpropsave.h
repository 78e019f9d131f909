#pragma once
// Saver of standard control values, in the section named by the control's
// key: memo lines, list and combo items and selection, check and radio
// states, edit texts, menu checks, tab indexes, colours and dates.
#include "components/propsave/custompropsave.h"

class TStdCtrlPropSave : public TCustomPropSave {
    Q_OBJECT
  public:
    explicit TStdCtrlPropSave(QObject* owner = nullptr);

    void ProcessComponent(TPropSaveAction action, TPropSaveFile& file, QObject* component,
                          const QString& key) override;
    bool CanSave(QObject* component) const override;
};
