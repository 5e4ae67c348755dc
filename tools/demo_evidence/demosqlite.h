#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

#include <sqlite3.h>

namespace demo {

// Thrown by the writers; writeDemoEvidence turns it into its error text.
class DemoEvidenceError : public std::runtime_error
{
public:
    explicit DemoEvidenceError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct DemoSqliteCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct DemoSqliteFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using DemoSqliteHandle = std::unique_ptr<sqlite3, DemoSqliteCloser>;
using DemoSqliteStatement = std::unique_ptr<sqlite3_stmt, DemoSqliteFinalizer>;

// A new evidence database being written in one transaction.
class DemoDatabase
{
public:
    explicit DemoDatabase(const QString &path);

    void execute(const char *sql);
    DemoSqliteStatement prepare(const QString &sql);
    [[noreturn]] void fail(const QString &what) const;

    // Commits and closes; any -journal file is gone afterwards.
    void finish();

private:
    DemoSqliteHandle db_;
};

// Creates one table with TEXT columns and appends rows to it through a single prepared insert.
class DemoTableWriter
{
public:
    DemoTableWriter(DemoDatabase &db, const QString &table, const QStringList &columns);

    void add(const QStringList &values);

private:
    DemoDatabase &db_;
    QString table_;
    qsizetype columnCount_;
    DemoSqliteStatement insert_;
};

} // namespace demo
