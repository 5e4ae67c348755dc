#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the evidence database layer: carries SQLite's own message.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
