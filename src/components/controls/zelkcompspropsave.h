#pragma once
// Saver of the library's own controls: a group box's visibility, minimised
// state and restore size; a picture view's zoom; the memos' fonts and the
// lines a data-aware memo keeps.
#include "components/propsave/custompropsave.h"

class TZelkCompsPropSave : public TCustomPropSave {
    Q_OBJECT
  public:
    explicit TZelkCompsPropSave(QObject* owner = nullptr);

    void ProcessComponent(TPropSaveAction action, TPropSaveFile& file, QObject* component,
                          const QString& key) override;
    bool CanSave(QObject* component) const override;
};
