#pragma once

#include <QString>
#include <exception>
#include <utility>

// Writes a failure of a user operation to standard error; the event loop goes on.
void reportFailure(const QString &message);

// Runs the body of a slot so that no exception reaches the Qt event loop: a failure stops the
// operation where it happened and is reported, and what the body changed before stays.
template <typename Body>
void guarded(Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (const std::exception &error) {
        reportFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        reportFailure(QStringLiteral("unknown error"));
    }
}
