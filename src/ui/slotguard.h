#pragma once

#include "failure.h"

#include <QString>

#include <exception>
#include <functional>
#include <utility>

// Where the failures of user operations go: "<what failed>: <reason>".
using FailureReporter = std::function<void(const QString &message)>;

void writeToStandardError(const QString &message);

// Runs the body of a slot so that no failure reaches the Qt event loop: a Failure stops the
// operation where it happened and is reported as "<what>: <reason>", and what the body changed
// before stays. Returns whether the body ran to its end. Any other exception is a bug: a debug
// build stops on it, a release build reports it and goes on.
template <typename Body>
bool guarded(const FailureReporter &report, const QString &what, Body &&body) noexcept
{
    const auto reportAs = [&](const QString &reason) {
        report(what.isEmpty() ? reason : what + QStringLiteral(": ") + reason);
    };
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const Failure &failure) {
        reportAs(failure.message());
#ifdef QT_NO_DEBUG
    } catch (const std::exception &error) {
        reportAs(QStringLiteral("internal error: ") + QString::fromUtf8(error.what()));
    } catch (...) {
        reportAs(QStringLiteral("internal error"));
#endif
    }
    return false;
}
