#pragma once
// A container that draws its own caption bar (on any side), frame and
// background (gradient or picture), minimises to its caption strip and
// restores (also after the mouse has been away or back for a while), switches
// its children with itself, takes dropped files, and can lay out its
// children by percentages of its free space.
#include "components/pictures/rpictool.h"
#include "components/vcltypes.h"

#include <QElapsedTimer>
#include <QFont>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class TrGroupBox;

enum TCaptionPosition { cpTop, cpBottom, cpLeft, cpRight };
enum TMinMaxBtnType { mmbNone, mmbRound, mmbRect, mmbPicture };
enum TBackgroundPictureType { bkpNone, bkpCenter, bkpStretch, bkpTile };
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum TSetChildrenValueType { chvSetVisibility, chvSetEnability, chvSetColor, chvSetDataSource };
enum TrGroupBoxVerticalAlignment {
    gbvaNothing,
    gbvaColumn,
    gbvaColumnLeft,
    gbvaColumnRight,
    gbvaLeft,
    gbvaRight,
    gbvaExpand
};
enum TrGroupBoxHorizontalAlignment { gbhaNothing, gbhaExpand, gbhaBottom };

// Where a child group box stands in its parent box's percentage grid.
class TAutoResizePos {
  public:
    explicit TAutoResizePos(TrGroupBox* box) : m_box(box) {}
    int ColumnIndexFrom() const { return m_colFrom; }
    int ColumnIndexTo() const { return m_colTo; }
    int RowIndexFrom() const { return m_rowFrom; }
    int RowIndexTo() const { return m_rowTo; }
    bool LastColumn() const { return m_lastColumn; }
    bool LastRow() const { return m_lastRow; }
    // Negative values become 0; a "From" above its "To" raises the "To", a
    // "To" below its "From" lowers the "From".
    void setColumnIndexFrom(int v);
    void setColumnIndexTo(int v);
    void setRowIndexFrom(int v);
    void setRowIndexTo(int v);
    void setLastColumn(bool on);
    void setLastRow(bool on);

  private:
    void changed();
    TrGroupBox* m_box;
    int m_colFrom = 0, m_colTo = 0, m_rowFrom = 0, m_rowTo = 0;
    bool m_lastColumn = false, m_lastRow = false;
};

// The grid and the placing of a box's own children.
class TAutoResizeChild {
  public:
    explicit TAutoResizeChild(TrGroupBox* box) : m_box(box) {}
    bool AutoResizeActive() const { return m_active; }
    void setAutoResizeActive(bool on);
    int AutoResizeDelay = 100; // ms; 0 or less = at once
    bool AutoSetTabOrder = true;
    int ColSpacing() const { return m_colSpacing; }
    void setColSpacing(int v);
    int RowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(int v);
    int BorderSpacing() const { return m_borderSpacing; }
    void setBorderSpacing(int v);
    int BorderLeftAddSpacing() const { return m_borderLeft; }
    void setBorderLeftAddSpacing(int v);
    const QStringList& ColWidthsPercent() const { return m_cols; }
    void setColWidthsPercent(const QStringList& v);
    const QStringList& RowHeightsPercent() const { return m_rows; }
    void setRowHeightsPercent(const QStringList& v);
    // One line per child: its name, "=" and its position text.
    const QStringList& ChildCompsPos() const { return m_childCompsPos; }
    void setChildCompsPos(const QStringList& v);
    // The 1-based entry as a whole number; 0 beyond the list or for no number.
    int GetColWidthPercent(int colIndex) const;
    int GetRowHeightPercent(int rowIndex) const;
    // Runs the box's layout when it is active.
    void UpdateChildComp();

  private:
    TrGroupBox* m_box;
    bool m_active = false;
    int m_colSpacing = 4, m_rowSpacing = 4, m_borderSpacing = 8, m_borderLeft = 0;
    QStringList m_cols, m_rows, m_childCompsPos;
};

// A parsed position text of a placed child.
struct TChildCompPos {
    TrGroupBoxVerticalAlignment vertical = gbvaNothing;
    int columnFrom = 0, columnTo = 0, reduceWidth = 0;
    TrGroupBoxHorizontalAlignment horizontal = gbhaNothing;
    int reduceHeight = 0;
};

namespace rlib {
// "C;2;3;0;0;0" read field by field (unknown codes and numbers count as 0).
TChildCompPos ParseChildCompPos(const QString& text);
QString ChildCompPosText(const TChildCompPos& pos);
// The client area of a box (left, top, right, bottom exclusive as a QRect):
// the size, the padding, the scaled caption height, its side, the frame.
QRect GroupBoxClientRect(const QSize& size, const QMargins& padding, int captionHeight,
                         TCaptionPosition position, TFrameType frame, int clientRectTop);
// The thickness of a minimised box.
int GroupBoxMinimizedSize(int captionHeight, TFrameType frame);
} // namespace rlib

class TrGroupBox : public QWidget {
    Q_OBJECT
  public:
    explicit TrGroupBox(QWidget* parent = nullptr);
    ~TrGroupBox() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool AutoEnableChildren = true;
    bool AutoHint() const { return m_autoHint; }
    void setAutoHint(bool on);
    int ClientRectTop() const { return m_clientRectTop; }
    void setClientRectTop(int v);
    TFrameType FrameType() const { return m_frameType; }
    void setFrameType(TFrameType t);
    TColor FrameColor() const { return m_frameColor; }
    void setFrameColor(TColor c);
    int CaptionHeight() const { return m_captionHeight; }
    void setCaptionHeight(int h);
    TColor CaptionColor() const { return m_captionColor; }
    void setCaptionColor(TColor c);
    TColor CaptionFontColor() const { return m_captionFontColor; }
    void setCaptionFontColor(TColor c);
    TColor CaptionDisableFontColor() const { return m_captionDisableFontColor; }
    void setCaptionDisableFontColor(TColor c);
    QFont CaptionFont() const { return m_captionFont; }
    // Any change of the caption font stops it following the box's font.
    void setCaptionFont(const QFont& f);
    bool CaptionParentFont() const { return m_captionParentFont; }
    void setCaptionParentFont(bool on);
    TAlignment CaptionAlignment() const { return m_captionAlignment; }
    void setCaptionAlignment(TAlignment a);
    TCaptionPosition CaptionPosition() const { return m_captionPosition; }
    void setCaptionPosition(TCaptionPosition p);
    TColor GradientColorFrom() const { return m_gradientFrom; }
    void setGradientColorFrom(TColor c);
    TColor GradientColorTo() const { return m_gradientTo; }
    void setGradientColorTo(TColor c);
    TGradientType GradientType() const { return m_gradientType; }
    void setGradientType(TGradientType t);
    TMinMaxBtnType MinMaxBtnType() const { return m_minMaxBtnType; }
    void setMinMaxBtnType(TMinMaxBtnType t);
    TPicture MinBtnPicture, MaxBtnPicture;
    const TPicture& BackgroundPicture() const { return m_backgroundPicture; }
    void setBackgroundPicture(const TPicture& p);
    TBackgroundPictureType BackgroundPictureType() const { return m_backgroundPictureType; }
    void setBackgroundPictureType(TBackgroundPictureType t);
    bool UseTabColor() const { return m_useTabColor; }
    void setUseTabColor(bool on);
    // Background colour of the box; clNone = the parent's background.
    TColor Color() const { return m_color; }
    void setColor(TColor c);
    bool Minimized() const { return m_minimized; }
    void setMinimized(bool on);
    bool MinimizeAnimate = false;
    unsigned AutoMinimizeTime = 0, AutoMaximizeTime = 0;
    bool ShowSizeGrip() const { return m_showSizeGrip; }
    void setShowSizeGrip(bool on);
    // The box's alignment in its parent (alClient boxes do not minimise).
    TAlign Align = alNone;
    bool EnableDropFile() const { return m_enableDropFile; }
    void setEnableDropFile(bool on);

    TAutoResizePos& AutoResizePos() { return m_autoResizePos; }
    TAutoResizeChild& AutoResizeChild() { return m_autoResizeChild; }

    TNotifyEvent OnResize, OnRefreshAutoPosition, OnMinimizeChange;
    std::function<void(QWidget* control, const QRect& rect)> OnDrawControl;
    std::function<void(QObject* sender, int x, int y)> OnDropFiles;
    TChangeScaleEvent OnChangeScale;

    double ScaleRatio() const { return m_scaleRatio; }
    int ScaledCaptionHeight() const { return m_scaledCaptionHeight; }
    int DropFilesCount() const { return int(m_dropFiles.size()); }
    QString GetDropFileNames(int index) const { return m_dropFiles.value(index); }
    QPoint DropPoint() const { return m_dropPoint; }
    QWidget* DropControl() const;
    // Files dropped at a point of the box (the drop event's work).
    void DoDropFiles(const QList<QUrl>& urls, const QPoint& at);
    // The size before minimising, at 96 dpi (width for a box that minimises sideways).
    int OriginSize = 0;
    bool Minimizing() const { return m_minimizing; }
    // True while the box minimises sideways (caption left or right, or aligned left or right).
    bool MinimizesSideways() const;
    QRect MinMaxButtonRect() const { return m_btnRect; }

    // Applies the loaded settings (tab-sheet colour).
    void Loaded();
    void ChangeScale(int m, int d, bool isDpiChange);
    void SetAllChildren(TSetChildrenValueType kind, const QVariant& value, int excludeTag);
    // Meant to be called periodically; the overload takes the cursor and the clock.
    void CheckAutoMinimize();
    void CheckAutoMinimizeAt(const QPoint& globalCursor, qint64 tickMs);
    // The client area for children (as the contents rectangle).
    QRect AdjustedClientRect() const;

    // --- automatic layout
    QString SetAutoResizeChildComponentPos(const QString& compName, TrGroupBoxVerticalAlignment verticalAlign,
                                           int columnIndexFrom, int columnIndexTo, int reduceWidth,
                                           TrGroupBoxHorizontalAlignment horizontalAlign, int reduceHeight);
    bool GetAutoResizeChildComponentPos(const QString& compName, TChildCompPos& pos) const;
    void RefreshAutoPosition();
    int LayoutCount() const { return m_layoutCount; }
    // Asks the box to lay out its children after its delay (or at once).
    void RequestLayout();

    void paintBox(QPainter& painter);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend class TAutoResizePos;
    friend class TAutoResizeChild;
    void realign();
    void updateDropAcceptance();
    void minimize();
    void restore();
    void finishMinimize(bool sideways, int thickness);
    void finishRestore();
    void setThickness(bool sideways, int value, std::function<void()> done);
    int scaled(int v) const;
    struct Spacing;
    void placeChildBoxes(const QRect& area, const Spacing& spacing);
    void placeChildComponents(const QRect& area, const Spacing& spacing);
    void drawCaptionText(QPainter& p, const QRect& bar, bool sideways, const QColor& color);
    void paintBackground(QPainter& p, const QRect& content);
    void paintMinMaxButton(QPainter& p, const QRect& bar, const QColor& textColor);
    void paintFrame(QPainter& p, int W, int H);

    QString m_caption;
    bool m_autoHint = false;
    int m_clientRectTop = -1;
    TFrameType m_frameType = ft3D;
    TColor m_frameColor = clWindowFrame;
    int m_captionHeight;
    TColor m_captionColor;
    TColor m_captionFontColor;
    TColor m_captionDisableFontColor = clBtnShadow;
    QFont m_captionFont;
    bool m_captionParentFont = true;
    TAlignment m_captionAlignment = taCenter;
    TCaptionPosition m_captionPosition = cpTop;
    TColor m_gradientFrom = clBtnFace, m_gradientTo = clBtnFace;
    TGradientType m_gradientType = gtNone;
    TMinMaxBtnType m_minMaxBtnType = mmbNone;
    TPicture m_backgroundPicture;
    TBackgroundPictureType m_backgroundPictureType = bkpNone;
    bool m_useTabColor = false;
    TColor m_color = clNone;
    bool m_minimized = false;
    bool m_showSizeGrip = false;
    bool m_enableDropFile = false;
    TAutoResizePos m_autoResizePos;
    TAutoResizeChild m_autoResizeChild;
    double m_scaleRatio = 1.0;
    int m_scaledCaptionHeight = 14;
    QStringList m_dropFiles;
    QPoint m_dropPoint;
    qint64 m_lastTickCount = 0;
    QRect m_btnRect;
    bool m_minimizing = false;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_controlsVisibility;
    QTimer m_layoutTimer;
    bool m_refPosImmediately = false;
    int m_layoutCount = 0;
    QElapsedTimer m_clock;
};
