#pragma once

#include "celltextlimit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace ostrel {

class EvidenceState;
class ReadWatcher;
class StatementBounds;

using Row = QStringList;

// The connection to one evidence database, opened so that viewing can never change the evidence:
// the file is read where it lies, through a read-only VFS that creates nothing beside it and keeps
// what recovery needs (the WAL index, a hot journal's rolled-back pages) in memory, so rows still
// in a WAL file are shown and an interrupted write is rolled back in what is shown.
// What one statement may cost is bounded (see StatementBounds), and the files are watched for
// a writer: once they differ from what was opened, every read fails with EvidenceChanged.
class EvidenceDatabase
{
public:
    // Throws Failure with SQLite's reason when the file is not a readable SQLite database.
    explicit EvidenceDatabase(const QString &path);
    ~EvidenceDatabase();
    EvidenceDatabase(const EvidenceDatabase &) = delete;
    EvidenceDatabase &operator=(const EvidenceDatabase &) = delete;

    sqlite3 *handle() const { return m_db; }
    void close() noexcept;

    // Throws EvidenceChanged naming the file when the evidence differs from what was opened.
    void checkUnchanged() const;
    StatementBounds &bounds() const { return *m_bounds; }

private:
    friend class EvidenceCursor;

    sqlite3 *m_db = nullptr;
    // Set while SQLite works on a statement of this connection (preparing or stepping it). The
    // progress handler runs the event loop then, and SQLite forbids using the connection from there.
    bool m_insideSqlite = false;
    std::unique_ptr<StatementBounds> m_bounds;
    QString m_path; // the file SQLite reads, links resolved: its -wal and -journal lie beside it
    // The files as opened; held by pointer so that this header, read by most of the program,
    // does not depend on how a state is kept.
    std::unique_ptr<const EvidenceState> m_openedState;
};

// The current row of a running statement, every value as the text a cell shows: NULL as empty text,
// numbers as SQLite writes them, a BLOB as hex, bad UTF-8 with replacement characters, and a long
// text or BLOB cut to its first characters and its length.
class RowCells
{
public:
    explicit RowCells(sqlite3_stmt *statement);

    int size() const { return m_columns; }
    // Valid UTF-8; the view lasts until the next call of utf8() or the next row. A text longer
    // than `limit` characters is cut there.
    QByteArrayView utf8(int column, qsizetype limit = cellTextLimit);
    QString text(int column, qsizetype limit = cellTextLimit) { return QString::fromUtf8(utf8(column, limit)); }
    Row texts();

private:
    sqlite3_stmt *m_statement;
    int m_columns;
    QByteArray m_scratch;
};

// The one statement runner on a connection. Statements run one at a time; each call reads its
// rows before it returns. A failing statement throws Failure with SQLite's message. A statement
// started while SQLite works on another of the same connection, as from an event delivered while
// a long read shows its progress, throws Failure and leaves the running one alone; a row handler
// may run statements of its own.
class EvidenceCursor
{
public:
    explicit EvidenceCursor(EvidenceDatabase &database) : m_database(&database) {}

    // The handler returns false to stop reading further rows.
    using RowHandler = std::function<bool(RowCells &)>;
    void forEachRow(const QString &sql, const QStringList &parameters, const RowHandler &handler);
    // The same for SQL given as bytes, which may name a table by bytes that are not UTF-8.
    void forEachRowOfSqlBytes(QByteArrayView sql, const QStringList &parameters, const RowHandler &handler);
    QList<Row> fetchAll(const QString &sql, const QStringList &parameters = {});
    std::optional<Row> fetchOne(const QString &sql, const QStringList &parameters = {});
    // The table's column names in declaration order; none for a table that does not exist.
    QStringList columnNames(const QString &table);

    // Told about every statement from now on; nullptr for none. Not owned.
    void setWatcher(ReadWatcher *watcher) { m_watcher = watcher; }
    void close() noexcept { m_database = nullptr; }

private:
    EvidenceDatabase *m_database;
    ReadWatcher *m_watcher = nullptr;
};

// A table or view name as an SQL identifier, whatever it holds.
QString quotedIdentifier(QString name);

} // namespace ostrel
