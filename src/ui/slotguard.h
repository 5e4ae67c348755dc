#pragma once

#include <QString>

#include <functional>

// Where the failures of user operations go: "<what failed>: <reason>".
using FailureReporter = std::function<void(const QString &message)>;

void writeToStandardError(const QString &message);

// Runs the body of a slot so that no failure reaches the Qt event loop: a Failure stops the
// operation where it happened and is reported as "<what>: <reason>", and what the body changed
// before stays. Returns whether the body ran to its end. Any other exception is a bug: a debug
// build stops on it, a release build reports it and goes on.
bool guarded(const FailureReporter &report, const QString &what, const std::function<void()> &body) noexcept;
