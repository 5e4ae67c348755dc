#include "slotguard.h"

#include "failure.h"

#include <cstdio>
#include <exception>

void writeToStandardError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}

bool guarded(const FailureReporter &report, const QString &what, const std::function<void()> &body) noexcept
{
    const auto reportAs = [&](const QString &reason) {
        report(what.isEmpty() ? reason : what + QStringLiteral(": ") + reason);
    };
    try {
        body();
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
