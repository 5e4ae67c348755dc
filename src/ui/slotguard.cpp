#include "slotguard.h"

#include "casehost.h"

#include <QCoreApplication>

#include <cstdio>

void writeToStandardError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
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
    return {[&host](const QString &message) { host.reportFailure(message); },
            [&host](const QString &message) { host.showStatus(message); }, leftOnStop};
}
