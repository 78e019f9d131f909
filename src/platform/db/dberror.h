#pragma once
#include <QString>
#include <stdexcept>

namespace db {

// A refused statement or a misuse of a dataset. text() (and what(), UTF-8)
// is the user's message, code() the server's error number (0 for layer
// errors) and serverText() the server's own text (empty for layer errors).
class DbError : public std::runtime_error {
  public:
    explicit DbError(const QString& text, unsigned code = 0, const QString& serverText = QString())
        : std::runtime_error(text.toStdString()), m_text(text), m_code(code), m_serverText(serverText) {}
    const QString& text() const { return m_text; }
    unsigned code() const { return m_code; }
    const QString& serverText() const { return m_serverText; }

  private:
    QString m_text;
    unsigned m_code;
    QString m_serverText;
};

} // namespace db
