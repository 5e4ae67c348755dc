#pragma once
// A collector still writing while its evidence is read: a second, ordinary connection on the
// evidence, and a watcher that makes the writer's change from inside the read under way.

#include "readwatcher.h"

#include <QString>
#include <QtTest>

#include <sqlite3.h>

#include <functional>
#include <utility>

namespace testsupport {

// A connection of its own on the evidence, as the collector has. Closing it leaves a WAL as it is,
// since a collector that stops does not checkpoint what it wrote either.
class EvidenceWriter
{
public:
    explicit EvidenceWriter(const QString &path)
    {
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &m_db), SQLITE_OK);
        sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ~EvidenceWriter() { sqlite3_close(m_db); }
    EvidenceWriter(const EvidenceWriter &) = delete;
    EvidenceWriter &operator=(const EvidenceWriter &) = delete;

    bool run(const QString &sql)
    {
        char *error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
            qWarning("writer: %s", error);
        sqlite3_free(error);
        return rc == SQLITE_OK;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Calls `write` once, from inside the running read: at the first look at its progress for which
// `when` holds, or at the very first when there is no `when`.
class WritingWatcher : public ostrel::ReadWatcher
{
public:
    std::function<void()> write;
    std::function<bool(qint64 rowsRead)> when;

    void statementStarted() override {}
    bool keepReading(qint64 rowsRead) override
    {
        if (write && (!when || when(rowsRead)))
            std::exchange(write, nullptr)();
        return true;
    }
    void statementFinished() override {}
};

} // namespace testsupport
