#pragma once

#include <QString>

#include <functional>

namespace ostrel {

class CaseHost;

// Where the failures of user operations go: "<what failed>: <reason>".
using FailureReporter = std::function<void(const QString &message)>;

void writeToStandardError(const QString &message);

// Where a slot says how its operation ended when it did not run to its end. A failure goes to
// `failed`. Cancel is no failure: it goes to `stopped` (the status bar alone, in the window), as
// stoppedMessage() words it with `leftOnStop`.
struct SlotReporter
{
    FailureReporter failed;
    FailureReporter stopped;
    QString leftOnStop; // what stays of the operation's work; empty: nothing is shown
};

// "<what>: the read was stopped; nothing is shown", or with what stays of the work instead
// ("nothing was copied").
QString stoppedMessage(const QString &what, const QString &leftOnStop = {});

// As the window's own slots report: failures to its status bar and the failure sink, a Cancel to
// its status bar; for the dialogs and Tools windows, which see the window as their host.
SlotReporter hostReporter(CaseHost &host, const QString &leftOnStop = {});

// Runs the body of a slot so that no failure reaches the Qt event loop: a Failure stops the
// operation where it happened and is reported as "<what>: <reason>", and what the body changed
// before stays. The stopped ReadFailure of a Cancel is said as stoppedMessage(): the body let it
// pass, so it shows nothing of what it read. Returns whether the body ran to its end. Any other
// exception is a bug: a debug build stops on it, a release build reports it and goes on.
bool guarded(const SlotReporter &report, const QString &what, const std::function<void()> &body) noexcept;

// The same with one place for a failure and a Cancel alike, such as a window's own status line.
bool guarded(const FailureReporter &report, const QString &what, const std::function<void()> &body) noexcept;

} // namespace ostrel
