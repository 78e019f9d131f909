#pragma once
#include <QString>
#include <stdexcept>

namespace sheet {

// A workbook that cannot be read or written; text() is the reason for the user.
class SheetError : public std::runtime_error {
  public:
    explicit SheetError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

  private:
    QString m_text;
};

} // namespace sheet
