/*
 * Declares a scrolling picture widget that keeps its own TPicture and derives the view from it.
 * Outside code changes the view through the setters, while the getters read the stored state back.
 * The zoom asked for and the zoom used for drawing are separate values. The coordinate methods
 * convert points between two spaces, one axis at a time. The menu, clipboard, file, resizing and
 * editor operations are virtual, so a derived control can replace them and reach the picture
 * through protected access.
 */
#pragma once
// A picture view: zoom, fitting to the control, right-angle turns, scroll
// bars and dragging, a background colour and text, and its own menu with
// resizing, the clipboard, files and the picture editor.
#include "components/pictures/rpictool.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;

// The values run from 0 to 3 in quarter turns, so the value times 90 gives the number in the name:
// rt270 is 3, and 3 * 90 = 270. Keep the order if arithmetic is to rely on it.
enum TRotateType { rt0, rt090, rt180, rt270 };
// With these values tsHorz (1) combined bitwise with tsVert (2) equals tsBoth (3), which a new
// entry in the middle would break.
enum TTypeScrollbar { tsNone, tsHorz, tsVert, tsBoth };
enum TImageShowEditor { ieShowModal, ieShowNoModal, ieEditModal, ieNone };

// Two rectangles, source and destination, each held as a size and an offset.
struct TScaleInfo {
    QSize SrcSize;
    QPoint SrcOffset;
    QSize DstSize;
    QPoint DstOffset;
};

class TrImageZoom : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TrImageZoom(QWidget* parent = nullptr);
    ~TrImageZoom() override;

    // Stored only.
    bool IncrementalDisplay = false;
    // These are plain fields: assigning one runs no code, so the assignment itself neither
    // recomputes nor repaints anything.
    bool DragAndMove = true;
    bool UseFocus = false;
    bool SaveInJPG = false;
    bool ReadOnly = false;
    TImageShowEditor ShowEditor = ieShowModal;
    QString LastFileName;

    // Returns a reference to the control's own picture, so a later setPicture() shows through it.
    // Copy the result to keep the present picture.
    const TPicture& Picture() const { return m_picture; }
    // Copies the picture; the zoom is recomputed.
    void setPicture(const TPicture& picture);
    // The picture changed in place (after the editor): recompute and repaint.
    void PictureChanged();

    bool Transparent() const { return m_transparent; }
    void setTransparent(bool on);
    QPoint ZoomOffset() const { return m_zoomOffset; }
    void SetZoomOffset(const QPoint& offset);
    bool ScrollBar() const { return m_scrollBar; }
    void setScrollBar(bool on);
    bool LockOriginalZoom() const { return m_lockOriginalZoom; }
    void setLockOriginalZoom(bool on);
    // The whole number kept by the control, declared as 100, whereas InternalZoom() is a double
    // declared as 0. Use InternalZoom() for anything that must match the drawn picture.
    int Zoom() const { return m_zoom; }
    void setZoom(int zoom); // 0 or below is ignored
    bool EnlargeToFit() const { return m_enlargeToFit; }
    void setEnlargeToFit(bool on);
    bool ReduceToFit() const { return m_reduceToFit; }
    void setReduceToFit(bool on);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool on);
    TRotateType RotateType() const { return m_rotateType; }
    void setRotateType(TRotateType r);
    TColor BorderColor() const { return m_borderColor; }
    void setBorderColor(TColor c);
    TColor BackgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(TColor c);
    QString BackgroundText() const { return m_backgroundText; }
    void setBackgroundText(const QString& text);
    bool ShowBackgroundText() const { return m_showBackgroundText; }
    void setShowBackgroundText(bool on);
    bool ShowPopupMenu() const { return m_showPopupMenu; }
    void setShowPopupMenu(bool on);
    // Has no field of its own: it is true only while both fit options are on, so with ReduceToFit
    // alone it reads false.
    bool AutoFit() const { return m_reduceToFit && m_enlargeToFit; }
    void setAutoFit(bool on);

    TNotifyEvent OnPaint, OnChangeZoom, OnResize;

    // The zoom in per cent used for drawing.
    double InternalZoom() const { return m_internalZoom; }
    TrGraphicType ImgGraphicType() const { return m_imgGraphicType; }
    bool CanDrag() const { return m_canDrag; }
    TTypeScrollbar TypeScrollBar() const { return m_typeScrollBar; }
    // Size of the picture after the turn.
    QSize PictureSize() const;
    // The client area (the control without the scroll bars shown).
    QSize ClientSize() const;

    TScaleInfo ScaleInfo() const;
    int XSrc2Pict(int x) const;
    int YSrc2Pict(int y) const;
    int XPict2Src(int x) const;
    int YPict2Src(int y) const;
    // Each axis is converted on its own, so the resulting x does not depend on p.y().
    QPoint Src2Pict(const QPoint& p) const { return QPoint(XSrc2Pict(p.x()), YSrc2Pict(p.y())); }
    QPoint Pict2Src(const QPoint& p) const { return QPoint(XPict2Src(p.x()), YPict2Src(p.y())); }
    void Fit();
    void ZoomIn(int percent);
    void ZoomOut(int percent);
    QString PictureInfo();

    QMenu* PopupMenu() const { return m_popupMenu; }
    QAction* FindPopupItem(int tag) const;
    virtual void PopupMenuPopup();
    virtual void PopupMenuItemClick(int tag);
    // Read afresh at each call, so a change to ReadOnly counts from the next check. An override
    // can add conditions of its own.
    virtual bool CanModify() const { return !ReadOnly; }
    virtual bool CutImageToClipboard();
    virtual bool CopyImageToClipboard();
    virtual bool PasteImageFromClipboard();
    virtual bool SaveAsFile(const QString& fileName);
    virtual bool LoadFromFile(const QString& fileName);
    virtual bool ResizePic(double ratio);
    virtual bool ShowEditorWindow();

    // Paints the control into the painter (the paint event uses it).
    void paintView(QPainter& painter);

  protected:
    virtual void DoChangeZoom();
    virtual void DoResize();
    // Only stores the kind; it neither touches the picture nor repaints.
    void setImgGraphicType(TrGraphicType kind) { m_imgGraphicType = kind; }
    // Gives derived classes write access that bypasses setPicture(). Call PictureChanged() after
    // altering the picture, or the zoom and the view stay as they were for the old content.
    TPicture& picture() { return m_picture; }
    QString dialogFolder() const;

    // In a QAbstractScrollArea the paint, mouse and resize events handled here are those of the
    // viewport, so painting goes to viewport() and mouse positions are relative to it.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Qt calls this when a scroll bar's value changes, including changes made by code, so
    // adjusting the bars can lead straight back into this class.
    void scrollContentsBy(int dx, int dy) override;

  private:
    void recomputeZoom();
    void updateScrollState();
    void scrollAction(Qt::Orientation o, int action);
    const QImage& turnedBitmap() const;
    QImage metafilePart(const TScaleInfo& info) const;
    void buildMenu();

    TPicture m_picture;
    bool m_transparent = false;
    QPoint m_zoomOffset;
    bool m_scrollBar = false;
    bool m_lockOriginalZoom = false;
    int m_zoom = 100;
    double m_internalZoom = 0;
    bool m_enlargeToFit = false;
    bool m_reduceToFit = false;
    bool m_stretch = false;
    TRotateType m_rotateType = rt0;
    TColor m_borderColor = clWindowFrame;
    TColor m_backgroundColor = clNone;
    QString m_backgroundText;
    bool m_showBackgroundText = true;
    bool m_showPopupMenu = true;
    bool m_firstOpenMenu = true;
    bool m_drawing = false;
    bool m_updatingBars = false;
    bool m_canDrag = false;
    TTypeScrollbar m_typeScrollBar = tsNone;
    bool m_dragging = false;
    QPoint m_dragStartPoint, m_dragStartOffset;
    TrGraphicType m_imgGraphicType = TrGraphicType::gtNone;
    QMenu* m_popupMenu = nullptr;
    mutable QImage m_turned; // the picture turned, kept until it changes
    // Kept apart from the image, because a filled m_turned does not prove that it is current. A
    // new picture or another turn makes it stale.
    mutable bool m_turnedValid = false;
    mutable QImage m_part; // a metafile's part last drawn, kept while the same part is shown
    mutable QRect m_partSource;
    // Needed besides m_partSource: after a change of picture the same rectangle could match
    // although the cached pixels belong to the old one.
    mutable bool m_partValid = false;
};
