/*
 * Writes the evidence tables to an SQLite file inside one transaction, which the DemoDatabase
 * constructor opens and finish() commits. Each DemoTableWriter creates its table and keeps a
 * prepared insert on that connection, so it must be destroyed before finish(), because
 * sqlite3_close refuses while statements remain. SQLite failures surface as DemoEvidenceError; if
 * one ends the run before the commit, closing the connection rolls the rows back.
 */
#include "demosqlite.h"

namespace demo {

namespace {

// Doubling embedded quotes keeps them part of the name: a"b becomes "a""b". Quoting also admits
// spaces and SQL keywords.
QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

DemoDatabase::DemoDatabase(const QString &path)
{
    sqlite3 *raw = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw); // sqlite3_open_v2 hands out a handle even on failure; it must still be closed
    // raw is null when SQLite could not even allocate a handle, so the text then comes from the
    // result code alone.
    if (rc != SQLITE_OK)
        throw DemoEvidenceError(
            QStringLiteral("cannot create %1: %2")
                .arg(path, raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc))));
    // The collector leaves an ordinary rollback-journal database; synchronous=OFF only skips fsyncs
    // while this one big transaction is written.
    execute("PRAGMA journal_mode=DELETE");
    execute("PRAGMA synchronous=OFF");
    execute("BEGIN");
}

void DemoDatabase::execute(const char *sql)
{
    char *message = nullptr;
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QStringLiteral("unknown error");
        sqlite3_free(message);
        throw DemoEvidenceError(QStringLiteral("%1 failed: %2").arg(QString::fromUtf8(sql), text));
    }
}

DemoSqliteStatement DemoDatabase::prepare(const QString &sql)
{
    sqlite3_stmt *raw = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_.get(), utf8.constData(), int(utf8.size()), &raw, nullptr) != SQLITE_OK)
        fail(QStringLiteral("cannot prepare \"%1\"").arg(sql));
    return DemoSqliteStatement(raw);
}

// Reads the connection's latest error, so call it straight after the failing SQLite call, before
// another one replaces the message.
void DemoDatabase::fail(const QString &what) const
{
    throw DemoEvidenceError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db_.get()))));
}

void DemoDatabase::finish()
{
    execute("COMMIT");
    // On failure db_ still owns the open handle. On success it must be released, or the deleter
    // would close the same handle twice.
    if (sqlite3_close(db_.get()) != SQLITE_OK)
        fail(QStringLiteral("cannot close the evidence database"));
    (void)db_.release(); // closed above
}

DemoTableWriter::DemoTableWriter(DemoDatabase &db, const QString &table, const QStringList &columns)
    : db_(db), table_(table), columnCount_(columns.size())
{
    QStringList declarations;
    QStringList placeholders;
    for (const QString &column : columns) {
        declarations << quotedIdentifier(column) + QStringLiteral(" TEXT");
        placeholders << QStringLiteral("?");
    }
    const QString create =
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedIdentifier(table), declarations.join(QStringLiteral(", ")));
    DemoSqliteStatement createStatement = db_.prepare(create);
    if (sqlite3_step(createStatement.get()) != SQLITE_DONE)
        db_.fail(QStringLiteral("cannot create table %1").arg(table));

    // Prepared only after the CREATE has run, since SQLite resolves the table name while
    // compiling. Values map to columns by position: two columns give VALUES (?, ?).
    insert_ = db_.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                              .arg(quotedIdentifier(table), placeholders.join(QStringLiteral(", "))));
}

void DemoTableWriter::add(const QStringList &values)
{
    // Bindings survive sqlite3_reset, so without this check a short row would silently repeat
    // values from the row before.
    if (values.size() != columnCount_)
        throw DemoEvidenceError(QStringLiteral("row for %1 has %2 values, the table has %3 columns")
                                    .arg(table_)
                                    .arg(values.size())
                                    .arg(columnCount_));
    sqlite3_stmt *statement = insert_.get();
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QByteArray utf8 = values.at(i).toUtf8();
        // Parameters count from 1, hence i + 1. SQLITE_TRANSIENT makes SQLite copy the bytes,
        // because utf8 is gone after each pass.
        if (sqlite3_bind_text(statement, int(i + 1), utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            db_.fail(QStringLiteral("cannot bind a value for %1").arg(table_));
    }
    if (sqlite3_step(statement) != SQLITE_DONE)
        db_.fail(QStringLiteral("cannot insert into %1").arg(table_));
    // A statement that has been stepped must be reset before the next row can be bound to it.
    sqlite3_reset(statement);
}

} // namespace demo
