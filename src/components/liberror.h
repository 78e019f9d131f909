#pragma once
// Error raised by the component library; the message is the text shown to the
// user (or the library's English diagnostic).
#include <QString>

#include <stdexcept>

class ELibError : public std::runtime_error {
  public:
    explicit ELibError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

  private:
    QString m_message;
};
