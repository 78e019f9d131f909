#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// A refused statement or a misuse of a dataset. what() carries the server's
// text (UTF-8), code() the server's error number (0 for layer errors).
class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& text, unsigned code = 0)
        : std::runtime_error(text.toStdString()), m_text(text), m_code(code) {}
    const QString& text() const { return m_text; }
    unsigned code() const { return m_code; }

  private:
    QString m_text;
    unsigned m_code;
};

} // namespace db
