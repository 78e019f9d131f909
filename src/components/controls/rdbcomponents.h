#pragma once
// Pieces the library's data-aware controls share: a data link that reports
// its state changes, the caption label a control carries beside itself (the
// field's display label with a star for a required field), a mini-HTML label
// bound to a control, the settings of a picture control's toolbar, and the
// routines that name a control after its field and show or hide it by the
// field's visibility.
#include "components/html/rhtmllabel.h"
#include "components/zelkcompconfig.h"
#include "platform/ui/datalink.h"

#include <QIcon>
#include <QLabel>
#include <QList>
#include <QMargins>
#include <QPointer>
#include <QToolButton>

enum TLabelPos { lpTopLeft, lpTopCenter, lpTopRight, lpLeftTop, lpLeftCenter, lpLeftBottom };
enum TBtnPos {
    bpTopLeft,
    bpTopRight,
    bpBottomLeft,
    bpBottomRight,
    bpLeftTop,
    bpLeftBottom,
    bpRightTop,
    bpRightBottom
};

// A field link whose active, editing and dataset changes call events.
class TrDataLink : public ui::DataLink {
    Q_OBJECT
  public:
    TrDataLink(TNotifyEvent activeChanged, TNotifyEvent editingChanged, TNotifyEvent dataSetChanged,
               QObject* parent = nullptr);
    TNotifyEvent ActiveChEvent, EditingChEvent, DataSetChEvent;
    // True without a dataset, or while the dataset is in edit or insert state.
    bool Editing() const;

  private:
    bool m_active = false;
    bool m_editing = false;
};

// Where a label of size `label` stands beside a control of bounds `owner`.
QPoint BoundLabelPosition(TLabelPos position, const QRect& owner, const QSize& label,
                          const QMargins& margins);

// Keeps a label (or other helper widget) beside its control: it follows the
// control's moves, parent, enabled state and visibility.
class TBoundFollower : public QObject {
    Q_OBJECT
  public:
    TBoundFollower(QWidget* owner, QWidget* follower);
    std::function<void()> onBounds;
    std::function<void(bool visible)> onVisible;
    QWidget* owner() const { return m_owner; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_follower;
};

class TDBBoundLabel : public QLabel {
    Q_OBJECT
  public:
    // The label stands beside owner, on the owner's parent.
    explicit TDBBoundLabel(QWidget* owner);

    QString OwnCaption() const { return m_ownCaption; }
    void setOwnCaption(const QString& caption);
    bool ShowRequiredBold() const { return m_showRequiredBold; }
    void setShowRequiredBold(bool on);
    bool ShowRequiredMark() const { return m_showRequiredMark; }
    void setShowRequiredMark(bool on);
    TColor RequiredMarkColor() const { return m_requiredMarkColor; }
    void setRequiredMarkColor(TColor c);
    int RequiredMarkSpace() const { return m_requiredMarkSpace; }
    void setRequiredMarkSpace(int space);
    TLabelPos Position() const { return m_position; }
    void setPosition(TLabelPos position);
    QString FieldCaptionSuffix() const { return m_suffix; }
    void setFieldCaptionSuffix(const QString& suffix);
    bool AlignWithMargins = false;
    QMargins Margins;

    void SetField(db::DataSet* dataSet, const QString& fieldName);
    void SetLabelField(db::DataSet* dataSet, const QString& fieldName);
    db::Field Field() const;
    void RefreshCaption(bool recalculateBounds);
    void AdjustPosition(bool recalculateBounds);
    void ChangeVisible(bool visible);
    void StoreVisible() { m_oldVisible = !isHidden(); }
    // The field is marked required.
    bool IsRequired() const;
    // Where the star stands (label coordinates); empty without one.
    QRect RequiredMarkRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QFont textFont() const;

    QPointer<QWidget> m_owner;
    QPointer<db::DataSet> m_dataSet;
    QString m_fieldName;
    QString m_ownCaption;
    QString m_labelFieldCaption;
    QString m_suffix = QStringLiteral(":");
    TLabelPos m_position = lpTopLeft;
    bool m_oldVisible = true;
    bool m_showRequiredBold = false;
    bool m_showRequiredMark = true;
    TColor m_requiredMarkColor = clRed;
    int m_requiredMarkSpace = 2;
};

// A mini-HTML label bound to a control.
class TBoundLabel : public TrHTMLLabel {
    Q_OBJECT
  public:
    explicit TBoundLabel(QWidget* owner);
    TLabelPos Position() const { return m_position; }
    void setPosition(TLabelPos position);
    QMargins Margins;
    void AdjustPosition();

  private:
    QPointer<QWidget> m_owner;
    TLabelPos m_position = lpTopLeft;
};

// Settings of the toolbar of a picture control; every change calls RefreshEvent.
class TBoundButtons : public QObject {
    Q_OBJECT
  public:
    explicit TBoundButtons(QObject* owner = nullptr);

    QString Captions() const { return m_captions; }
    void setCaptions(const QString& captions);
    bool Visible() const { return m_visible; }
    void setVisible(bool on);
    bool Flat() const { return m_flat; }
    void setFlat(bool on);
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);
    TBtnPos Position() const { return m_position; }
    void setPosition(TBtnPos position);
    int Size() const { return m_size; }
    void setSize(int size);
    bool ShowGlyphs() const { return m_showGlyphs; }
    void setShowGlyphs(bool on);
    const QList<QIcon>& Images() const { return m_images; }
    void setImages(const QList<QIcon>& images);

    std::function<void()> RefreshEvent;

  private:
    void changed();

    QString m_captions = QStringLiteral("Fit;+;-;Edit");
    bool m_visible = false;
    bool m_flat = true;
    bool m_transparent = true;
    TBtnPos m_position = bpBottomLeft;
    int m_size = 23;
    bool m_showGlyphs = false;
    QList<QIcon> m_images;
};

// A small button held by a control (format and editing-window buttons).
class TBoundSpeedButton : public QToolButton {
    Q_OBJECT
  public:
    using QToolButton::QToolButton;
};

namespace rlib {

// With a prefix, the control is named prefix + field name ("NoDataField"
// without a field), followed by 1, 2, 3 ... when another object of the window
// already has that name. Without a prefix the name stays.
void NameAfterDataField(QWidget* control, const QString& prefix, const QString& fieldName);
// Shows or hides the control by its field's visibility, as the configuration
// allows (VisibilityFromField_AutoShow, VisibilityFromField_AutoHide).
void ApplyFieldVisibility(QWidget* control, db::DataSet* dataSet, const QString& fieldName);

} // namespace rlib
