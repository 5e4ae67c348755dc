#pragma once

#include <QtGlobal>

// Told about every statement while it runs, so that a long read can show its progress and be
// stopped. Called on the thread that runs the statement, from inside SQLite.
class ReadWatcher
{
public:
    virtual ~ReadWatcher() = default;
    virtual void statementStarted() = 0;
    // Returns false to stop the statement; it then fails with "the read was stopped".
    virtual bool keepReading(qint64 rowsRead) = 0;
    virtual void statementFinished() = 0;
};
