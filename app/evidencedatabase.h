#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
class QTemporaryDir;

using Row = QStringList;

// The connection to one evidence database, opened so that viewing can never change the evidence:
// the file is read in place through a read-only connection or, when a rollback journal or WAL
// file lies beside it, from a private copy of those files, so that SQLite may replay or roll back
// in the copy while every byte in the evidence folder stays as it was.
class EvidenceDatabase
{
public:
    // Throws DatabaseError with SQLite's reason when the file is not a readable SQLite database.
    explicit EvidenceDatabase(const QString &path);
    ~EvidenceDatabase();
    EvidenceDatabase(const EvidenceDatabase &) = delete;
    EvidenceDatabase &operator=(const EvidenceDatabase &) = delete;

    sqlite3 *handle() const { return m_db; }
    // True when the evidence is read from a private copy (a journal or WAL file was present).
    bool readsSnapshot() const { return m_snapshot != nullptr; }
    void close() noexcept;

private:
    QString openTarget(const QString &path, int &flags);

    std::unique_ptr<QTemporaryDir> m_snapshot;
    sqlite3 *m_db = nullptr;
};

// The one statement runner on a connection. Statements run one at a time; each call fetches its
// rows before it returns. Every value comes back as display text; a failing statement throws
// DatabaseError.
class EvidenceCursor
{
public:
    explicit EvidenceCursor(EvidenceDatabase &database) : m_database(&database) {}

    // The handler returns false to stop reading further rows.
    using RowHandler = std::function<bool(Row &&)>;
    void forEachRow(const QString &sql, const QStringList &parameters, const RowHandler &handler);
    QList<Row> fetchAll(const QString &sql, const QStringList &parameters = {});
    std::optional<Row> fetchOne(const QString &sql, const QStringList &parameters = {});
    // The table's column names in declaration order; none for a table that does not exist.
    QStringList columnNames(const QString &table);
    void close() noexcept { m_database = nullptr; }

private:
    EvidenceDatabase *m_database;
};
