#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

#include <sqlite3.h>

// Thrown by the writers; writeDemoEvidence turns it into its error text.
class DemoEvidenceError : public std::runtime_error {
public:
    explicit DemoEvidenceError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

struct SqliteCloser {
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using SqliteHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// A new evidence database being written in one transaction.
class EvidenceDatabase {
public:
    explicit EvidenceDatabase(const QString &path);

    void execute(const char *sql);
    SqliteStatement prepare(const QString &sql);
    [[noreturn]] void fail(const QString &what) const;

    // Commits and closes; any -journal file is gone afterwards.
    void finish();

private:
    SqliteHandle db_;
};

// Creates one table with TEXT columns and appends rows to it through a single prepared insert.
class TableWriter {
public:
    TableWriter(EvidenceDatabase &db, const QString &table, const QStringList &columns);

    void add(const QStringList &values);

private:
    EvidenceDatabase &db_;
    QString table_;
    qsizetype columnCount_;
    SqliteStatement insert_;
};
