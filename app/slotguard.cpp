/*
 * Prints a failure message to standard error and flushes it at once.
 */
#include "slotguard.h"

#include <cstdio>

void reportFailure(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
}
