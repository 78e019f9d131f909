#pragma once
// A request of the master-data logic that was refused before anything was
// written; the text is the message the user sees.
#include <QString>

#include <stdexcept>

namespace articles {

class Refused : public std::runtime_error {
  public:
    explicit Refused(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& text() const { return m_text; }

  private:
    QString m_text;
};

} // namespace articles
