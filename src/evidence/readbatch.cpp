/*
 * Turns a pending Cancel into an exception, with keepWorking() relying on stopIfCancelled() for
 * the check.
 */
#include "readbatch.h"

#include "failure.h"

namespace ostrel {

void ReadBatchControl::keepWorking(qint64 done, qint64 total)
{
    Q_UNUSED(done);
    Q_UNUSED(total);
    // An override that drops this call no longer ends long steps on Cancel.
    stopIfCancelled();
}

void ReadBatchControl::stopIfCancelled() const
{
    if (batchCancelled())
        throw ReadFailure::stoppedByCancel();
}

} // namespace ostrel
