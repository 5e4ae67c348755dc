/*
 * Turns exceptions thrown by a slot's body into messages for the user. guarded() runs the body and
 * sorts what it throws: a cancelled read goes to one reporter, worded by stoppedMessage(), and a
 * failure goes to the other with its reason. hostReporter() supplies both reporters for code that
 * has a CaseHost.
 */
#include "slotguard.h"

#include "casehost.h"
#include "failure.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

namespace ostrel {

void writeToStandardError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Being noexcept, it ends the program if a reporter itself throws, or if an exception matches none
// of the handlers compiled in.
bool guarded(const SlotReporter &report, const QString &what, const std::function<void()> &body) noexcept
{
    const auto reportAs = [&](const QString &reason) {
        report.failed(what.isEmpty() ? reason : what + QStringLiteral(": ") + reason);
    };
    try {
        body();
        return true;
    } catch (const Failure &failure) {
        if (failure.stopped())
            report.stopped(stoppedMessage(what, report.leftOnStop));
        else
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

bool guarded(const FailureReporter &report, const QString &what, const std::function<void()> &body) noexcept
{
    return guarded(SlotReporter{report, report, {}}, what, body);
}

QString stoppedMessage(const QString &what, const QString &leftOnStop)
{
    const QString said = QCoreApplication::translate("SlotGuard", "the read was stopped; %1")
                             .arg(leftOnStop.isEmpty() ? QCoreApplication::translate("SlotGuard", "nothing is shown")
                                                       : leftOnStop);
    return what.isEmpty() ? said : what + QStringLiteral(": ") + said;
}

SlotReporter hostReporter(CaseHost &host, const QString &leftOnStop)
{
    // The host is captured by reference and must outlive the reporter; the text is copied in.
    return {[&host](const QString &message) { host.reportFailure(message); },
            [&host](const QString &message) { host.showStatus(message); }, leftOnStop};
}

} // namespace ostrel
