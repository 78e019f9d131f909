#pragma once
// Writes a new one-sheet .xlsx row by row. The sheet's rows go to a
// temporary file as they come, so memory does not grow with the row count;
// finish() packs the workbook and replaces the target. Cells must come in
// ascending order (row, then column). Text is always a string cell.
#include "platform/sheet/packageparts.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class QFile;
class QTemporaryFile;

namespace sheet {

class StreamWriter {
  public:
    explicit StreamWriter(const QString& path, const QString& sheetName = QStringLiteral("Munka1"));
    ~StreamWriter(); // without finish() the target is untouched
    StreamWriter(const StreamWriter&) = delete;
    StreamWriter& operator=(const StreamWriter&) = delete;

    // A style index for cells (0 = default); equal specs share an index.
    int style(const StyleSpec& spec);
    // Width in 1/256 of a character; may be set at any time before finish().
    void setColumnWidth(int column, int width256);
    // Frozen panes, zoom, print setup and auto-filter; any time before finish().
    void setLook(const SheetLook& look) { m_look = look; }
    const SheetLook& look() const { return m_look; }

    void text(int row, int column, const QString& value, int style = 0);
    void number(int row, int column, double value, int style = 0);
    void boolean(int row, int column, bool value, int style = 0);
    // A1 formula without "=".
    void formula(int row, int column, const QString& formula, int style = 0);

    void finish(); // throws SheetError
    int lastRow() const { return m_row; }

  private:
    void cellStart(int row, int column, int style, const char* type);
    void flush(bool force);

    QString m_path;
    QString m_sheetName;
    std::unique_ptr<QTemporaryFile> m_rows;
    QByteArray m_buf;
    std::vector<StyleSpec> m_styles;
    std::map<int, int> m_widths;
    SheetLook m_look;
    int m_row = 0;
    int m_col = 0;
    bool m_finished = false;
};

} // namespace sheet
