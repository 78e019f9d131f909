#pragma once
// The drop-down list of a lookup: the records of the list dataset in
// columns of their own widths, the record whose key equals the key value
// selected, each cell's text, glyph and separator lines open to an event, and
// the width the list needs.
#include "platform/db/dataset.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QVariant>

#include <functional>

using TGetLookupListItemProps =
    std::function<void(QWidget* sender, QPainter& canvas, int rowIndex, int colIndex, bool selected,
                       const db::Field& keyField, const db::Field& listField, int& width, int height,
                       QString& text, QImage& showBmp, bool& drawSeparatorTop, bool& drawSeparatorBottom)>;

class TrPopupDataList : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TrPopupDataList(QWidget* parent = nullptr);

    // The list: its dataset, key field and the fields shown (";"-separated).
    void setListSource(db::DataSet* dataSet, const QString& keyField, const QString& listFields);
    db::DataSet* ListSource() const { return m_ds; }
    QVariant KeyValue() const { return m_keyValue; }
    void setKeyValue(const QVariant& key);

    int ItemHeight = 0;         // fixed row height; 0 = automatic
    int ItemIncreaseHeight = 2; // added to the automatic height
    int ItemIncreaseWidth = 0;  // added to each measured text width
    TGetLookupListItemProps GetListItemProps;

    int RowHeight() const;
    int RowCount() const;    // visible rows
    int RecordCount() const; // records of the list dataset
    int TopRecord() const;
    const QList<int>& ColWidth() const { return m_colWidth; }
    // Measures every record's texts; the widths are used by the next paint.
    int GetMaxItemWidth();
    // The left edge and width of each column for a client width.
    QList<QPair<int, int>> ColumnLayout(int clientWidth) const;
    void paintList(QPainter& painter, const QSize& client);

  signals:
    void chosen(const QVariant& key);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void updateBar();
    QList<db::Field> listFields() const;

    QPointer<db::DataSet> m_ds;
    QString m_keyField;
    QStringList m_listFields;
    QVariant m_keyValue;
    QList<int> m_colWidth;
};
