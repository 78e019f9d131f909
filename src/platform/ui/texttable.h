#pragma once
// A grid of texts drawn from a model through a view: no item per cell, so
// a grid of thousands of cells is filled in one model reset and costs
// nothing per cell until a cell is drawn or read.
//
// An assistive technology (a screen reader over AT-SPI) that walks the grid
// leaves one accessible object per cell, each holding a persistent index of
// the model; dropping them one by one while the model lives takes time that
// grows with the square of their number. The grid therefore lets its model
// go first (its persistent indexes are dropped at once) when it is
// destroyed, and a reset drops them at once as well.
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <QTableWidget>

#include <functional>
#include <vector>

namespace ui {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit TextTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    // Replaces every row (missing cells are empty) and the column titles, in one reset.
    void reset(std::vector<QStringList> rows, const QStringList& titles = {}, int columns = -1);
    QString text(int row, int column) const;
    // Changes one cell as the program does (no cellEdited).
    void setText(int row, int column, const QString& text);
    const std::vector<QStringList>& rows() const { return m_rows; }
    // Which cells the user may edit (none by default).
    void setEditable(std::function<bool(int row, int column)> editable) { m_editable = std::move(editable); }
    void setTitles(const QStringList& titles);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  signals:
    // The user changed a cell.
    void cellEdited(int row, int column);

  private:
    std::vector<QStringList> m_rows;
    QStringList m_titles;
    int m_columns = 0;
    std::function<bool(int, int)> m_editable;
};

class TextTable : public QTableView {
    Q_OBJECT
  public:
    explicit TextTable(QWidget* parent = nullptr);
    ~TextTable() override;

    TextTableModel& cells() { return *m_model; }
    const TextTableModel& cells() const { return *m_model; }
    QString text(int row, int column) const { return m_model->text(row, column); }

  private:
    TextTableModel* m_model;
};

// A string grid whose cells are items (forms that keep values beside the
// texts): on destruction its model goes first, for the reason above.
class ItemGrid : public QTableWidget {
    Q_OBJECT
  public:
    using QTableWidget::QTableWidget;
    ~ItemGrid() override;
};

} // namespace ui
