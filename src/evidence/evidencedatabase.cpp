#include "evidencedatabase.h"

#include "celltext.h"
#include "evidencestate.h"
#include "evidencevfs.h"
#include "failure.h"
#include "openrefusal.h"
#include "readwatcher.h"
#include "statementbounds.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

#include <sqlite3.h>

namespace ostrel {

namespace {

constexpr int busyTimeoutMs = 5000;
// Reading the schema is the first thing SQLite does with a database file, so it tells at once
// whether the file is one.
constexpr char probeSql[] = "select count(*) from sqlite_master";
// The text of a view longer than a statement may be is not read, and the view is not weighed;
// a view of a longer name no statement can name.
constexpr char viewsSql[] = "select hex(name), case when length(cast(sql as blob)) <= cast(?1 as integer)"
                            " then hex(sql) end from sqlite_master where type = 'view'"
                            " and length(cast(name as blob)) <= cast(?1 as integer)";

struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString errorOf(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// SQLite calls this every few hundred virtual machine steps of a running statement.
struct RunningStatement
{
    ReadWatcher *watcher;
    qint64 rows = 0;
    bool stopped = false;
};

int onProgress(void *context) noexcept
{
    auto *running = static_cast<RunningStatement *>(context);
    try {
        running->stopped = !running->watcher->keepReading(running->rows);
    } catch (...) {
        running->stopped = true;
    }
    return running->stopped ? 1 : 0;
}

// Often enough that a statement of few but costly steps still reaches the handler.
constexpr int progressSteps = 100;

// Marks the connection as inside SQLite for one call into it.
class InsideSqlite
{
public:
    explicit InsideSqlite(bool &inside) : m_inside(inside) { m_inside = true; }
    ~InsideSqlite() { m_inside = false; }
    InsideSqlite(const InsideSqlite &) = delete;
    InsideSqlite &operator=(const InsideSqlite &) = delete;

private:
    bool &m_inside;
};

// Installs the watcher on the connection for the life of one statement.
class WatchedStatement
{
public:
    WatchedStatement(sqlite3 *db, ReadWatcher *watcher) : m_db(db), m_running{watcher}
    {
        if (!watcher)
            return;
        watcher->statementStarted();
        sqlite3_progress_handler(db, progressSteps, &onProgress, &m_running);
    }
    ~WatchedStatement()
    {
        if (!m_running.watcher)
            return;
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        m_running.watcher->statementFinished();
    }
    WatchedStatement(const WatchedStatement &) = delete;
    WatchedStatement &operator=(const WatchedStatement &) = delete;

    void rowRead() { ++m_running.rows; }
    bool stopped() const { return m_running.stopped; }
    // A statement of few rows ends before SQLite's handler first runs: a batch of many such
    // statements is watched at their starts and ends instead.
    bool keepReading()
    {
        m_running.stopped = m_running.watcher && !m_running.watcher->keepReading(m_running.rows);
        return !m_running.stopped;
    }

private:
    sqlite3 *m_db;
    RunningStatement m_running;
};

} // namespace

EvidenceDatabase::EvidenceDatabase(const QString &path)
{
    if (const QString refusal = refusalBeforeOpening(path); !refusal.isEmpty())
        throw Failure(refusal);
    const QFileInfo file(path);
    // SQLite takes an empty file for an empty database; as evidence it is nothing.
    if (file.size() == 0)
        throw Failure(QStringLiteral("the file is empty"));

    m_path = file.canonicalFilePath();
    if (const QString link = sideFileLinkRefusal(m_path); !link.isEmpty())
        throw Failure(link);
    m_openedState = std::make_unique<const EvidenceState>(EvidenceState::of(m_path));
    // One thread uses the connection, so SQLite's own mutex would only cost time on every value.
    // An absolute path is never taken for a "file:" URI.
    const QByteArray target = QDir::toNativeSeparators(file.absoluteFilePath()).toUtf8();
    const int rc =
        sqlite3_open_v2(target.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, evidenceVfsName());
    if (rc != SQLITE_OK) {
        const QString reason = m_db ? errorOf(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        throw Failure(refusalAfterOpening(m_path, reason));
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    m_bounds = std::make_unique<StatementBounds>(m_db);
    // A schema entry SQLite cannot take (a trigger that does not parse, a root page past the end)
    // then hides only what it names instead of every table. The connection stays read-only.
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_WRITABLE_SCHEMA, 1, nullptr);
    try {
        EvidenceCursor cursor(*this);
        // Sorts and temporary tables stay in memory rather than spill evidence to disk.
        cursor.fetchAll(QStringLiteral("PRAGMA temp_store = MEMORY;"));
        // SQLite reads the schema at the first statement, within the length a statement may have,
        // and one entry longer than that would hide every table: SQLite's own limit holds while it
        // reads it, here, once.
        sqlite3_limit(m_db, SQLITE_LIMIT_SQL_LENGTH, std::numeric_limits<int>::max());
        cursor.fetchOne(QString::fromLatin1(probeSql));
        sqlite3_limit(m_db, SQLITE_LIMIT_SQL_LENGTH, StatementBounds::sqlBytes);
        // Whole and as stored, for a view may be named by bytes that are not UTF-8.
        QList<StatementBounds::ViewText> views;
        constexpr qsizetype whole = std::numeric_limits<qsizetype>::max();
        cursor.forEachRow(
            QString::fromLatin1(viewsSql), {QString::number(StatementBounds::sqlBytes)}, [&views](RowCells &view) {
                const QByteArrayView sql = view.utf8(1, whole);
                views.append({QByteArray::fromHex(view.utf8(0, whole).toByteArray()),
                              sql.isNull() ? std::nullopt : std::optional(QByteArray::fromHex(sql.toByteArray()))});
                return true;
            });
        m_bounds->learnViews(views);
    } catch (const EvidenceChanged &) {
        close();
        throw;
    } catch (const Failure &error) {
        close();
        throw Failure(refusalAfterOpening(m_path, error.message()));
    } catch (...) {
        close();
        throw;
    }
}

EvidenceDatabase::~EvidenceDatabase()
{
    close();
}

void EvidenceDatabase::close() noexcept
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    // After the connection, whose functions and authorizer use them.
    m_bounds.reset();
}

void EvidenceDatabase::checkUnchanged() const
{
    const QString change = EvidenceState::of(m_path).changeSince(*m_openedState);
    if (!change.isEmpty())
        throw EvidenceChanged(
            QStringLiteral("%1 since the case was opened; open the case again to read its new state").arg(change));
}

RowCells::RowCells(sqlite3_stmt *statement) : m_statement(statement), m_columns(sqlite3_column_count(statement))
{}

QByteArrayView RowCells::utf8(int column, qsizetype limit)
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        m_scratch = blobDisplayUtf8(QByteArrayView(data, sqlite3_column_bytes(m_statement, column)));
        return m_scratch;
    }
    default: {
        // Text, and SQLite's own text for integers and reals.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return displayUtf8(QByteArrayView(text, sqlite3_column_bytes(m_statement, column)), m_scratch, limit);
    }
    }
}

Row RowCells::texts()
{
    Row row;
    row.reserve(m_columns);
    for (int column = 0; column < m_columns; ++column)
        row.append(text(column));
    return row;
}

void EvidenceCursor::forEachRow(const QString &sql, const QStringList &parameters, const RowHandler &handler)
{
    forEachRowOfSqlBytes(sql.toUtf8(), parameters, handler);
}

void EvidenceCursor::forEachRowOfSqlBytes(QByteArrayView text, const QStringList &parameters, const RowHandler &handler)
{
    if (!m_database || !m_database->handle())
        throw Failure(QStringLiteral("no database is open"));
    sqlite3 *db = m_database->handle();
    bool &insideSqlite = m_database->m_insideSqlite;
    if (insideSqlite)
        throw Failure(QStringLiteral("a read of the evidence cannot start while another one is running"));
    StatementBounds &bounds = m_database->bounds();

    // Before and after each read, so that no read shows rows of evidence a writer changed.
    m_database->checkUnchanged();
    sqlite3_stmt *raw = nullptr;
    if (const QString refusal = bounds.refusalBeforePrepare(text); !refusal.isEmpty())
        throw Failure(refusal);
    bounds.startPrepare();
    int prepared;
    {
        const InsideSqlite inside(insideSqlite);
        prepared = sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr);
    }
    if (prepared != SQLITE_OK) {
        const QString refusal = bounds.prepareRefusal(prepared);
        throw Failure(refusal.isEmpty() ? errorOf(db) : refusal);
    }
    const Statement statement(raw);
    if (!statement)
        return; // only white space or a comment

    for (int i = 0; i < parameters.size(); ++i) {
        const QByteArray value = parameters[i].toUtf8();
        if (sqlite3_bind_text(raw, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            throw Failure(errorOf(db));
    }

    WatchedStatement watched(db, m_watcher);
    // The watcher may deliver events: a read they start now would take this statement's watch.
    bool going;
    {
        const InsideSqlite inside(insideSqlite);
        going = watched.keepReading();
    }
    if (!going)
        throw ReadFailure::stoppedByCancel();
    RowCells cells(raw);
    for (;;) {
        int rc;
        {
            const InsideSqlite inside(insideSqlite);
            rc = sqlite3_step(raw);
        }
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            // What the evidence looked like when SQLite failed is the first thing to tell.
            m_database->checkUnchanged();
            if (watched.stopped())
                throw ReadFailure::stoppedByCancel();
            const int primary = rc & 0xff;
            const auto cause = primary == SQLITE_CORRUPT || primary == SQLITE_TOOBIG ? ReadFailure::Cause::unreadableRow
                                                                                     : ReadFailure::Cause::other;
            const QString refusal = bounds.refusal(rc);
            throw ReadFailure(refusal.isEmpty() ? errorOf(db) : refusal, cause);
        }
        watched.rowRead();
        if (!handler(cells))
            break;
    }
    m_database->checkUnchanged();
    // Every row is read: a Cancel seen now stops the batch's next statement, not this one.
    const InsideSqlite inside(insideSqlite);
    watched.keepReading();
}

QList<Row> EvidenceCursor::fetchAll(const QString &sql, const QStringList &parameters)
{
    QList<Row> rows;
    forEachRow(sql, parameters, [&rows](RowCells &row) {
        rows.append(row.texts());
        return true;
    });
    return rows;
}

std::optional<Row> EvidenceCursor::fetchOne(const QString &sql, const QStringList &parameters)
{
    std::optional<Row> first;
    forEachRow(sql, parameters, [&first](RowCells &row) {
        first = row.texts();
        return false;
    });
    return first;
}

QStringList EvidenceCursor::columnNames(const QString &table)
{
    QStringList names;
    forEachRow(QStringLiteral("PRAGMA table_info(%1);").arg(quotedIdentifier(table)), {}, [&names](RowCells &row) {
        names.append(row.text(1));
        return true;
    });
    return names;
}

QString quotedIdentifier(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace ostrel
