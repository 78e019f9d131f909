#pragma once
// Saver of control bounds: "Left", "Right", "Top", "Bottom" in section
// "<key>_XY" (coordinates in the parent; screen coordinates for a window).
#include "components/propsave/custompropsave.h"

#include <QRect>

struct TLimitRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // right and bottom exclusive
    int MinWidthHeight = 30;
};

class TPositionPropSave : public TCustomPropSave {
    Q_OBJECT
  public:
    explicit TPositionPropSave(QObject* owner = nullptr);

    bool LimitToRect = false;
    TLimitRect LimitRect;

    void ProcessComponent(TPropSaveAction action, TPropSaveFile& file, QObject* component,
                          const QString& key) override;
    bool CanSave(QObject* component) const override;

    // Moves a rectangle (edges as left, top, right, bottom; right and bottom
    // exclusive) into the limit from either side, keeping its size where it
    // fits, and raises each side to the minimum without leaving the limit.
    static void FitToLimitRect(int& left, int& top, int& right, int& bottom, const TLimitRect& limit);
};
