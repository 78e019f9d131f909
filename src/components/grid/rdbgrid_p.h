#pragma once
// The parts of TrDBGrid: its model, delegate, title header, indicator column
// and footer strip. Each part paints and reports input through the grid.
#include "components/grid/rdbgrid.h"
#include "platform/ui/datasetmodel.h"

#include <QHeaderView>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

// A hint for Qt's own tooltip (where no HTML hint window is installed): the
// text as it stands, its "<" never read as a tag.
QString qtToolTipText(const QString& hint);

class TrDBGridModel : public ui::DataSetModel {
    Q_OBJECT
  public:
    explicit TrDBGridModel(TrDBGrid* grid) : ui::DataSetModel(grid), m_grid(grid) {}
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    friend class TrDBGrid;
    TrDBGrid* m_grid;
};

// Paints the data cells; editing goes to the plain grid's editors.
class TrDBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    TrDBGridDelegate(TrDBGrid* grid, QAbstractItemDelegate* editors);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  private:
    TrDBGrid* m_grid;
    QPointer<QAbstractItemDelegate> m_editors;
};

class TrDBGridHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit TrDBGridHeader(TrDBGrid* grid);
    QSize sizeHint() const override;
    int pressedSection = -1; // section drawn pressed

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    friend class TrDBGrid;
    QPoint toGrid(const QPoint& p) const;
    TrDBGrid* m_grid;
    bool m_swallowed = false; // the press was the grid's own: the header saw none of it
};

class TrDBGridIndicator : public QHeaderView {
    Q_OBJECT
  public:
    explicit TrDBGridIndicator(TrDBGrid* grid);
    QSize sizeHint() const override;

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    TrDBGrid* m_grid;
};

class TrDBGridFooter : public QWidget {
    Q_OBJECT
  public:
    explicit TrDBGridFooter(TrDBGrid* grid);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    TrDBGrid* m_grid;
};
