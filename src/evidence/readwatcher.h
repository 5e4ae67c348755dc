#pragma once

#include <QtGlobal>

namespace ostrel {

// Told about every statement while it runs, so that a long read can show its progress and be
// stopped. Called on the thread that runs the statement, mostly from inside SQLite.
class ReadWatcher
{
public:
    virtual ~ReadWatcher() = default;
    virtual void statementStarted() = 0;
    // Asked from SQLite's progress handler, and also before the first row and after the last, so
    // that a batch of statements too short for the handler is still watched. Returns false to stop
    // the statement; it then fails with "the read was stopped" (after the last row it has nothing
    // left to stop).
    virtual bool keepReading(qint64 rowsRead) = 0;
    virtual void statementFinished() = 0;
};

} // namespace ostrel
