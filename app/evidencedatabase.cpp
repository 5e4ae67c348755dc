#include "evidencedatabase.h"

#include "cellvalue.h"
#include "databaseerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

namespace {

constexpr int busyTimeoutMs = 5000;
// Side files through which SQLite keeps changes that are not yet in the database file itself.
const QStringList journalSuffixes{QStringLiteral("-wal"), QStringLiteral("-journal")};
// Reading the schema is the first thing SQLite does with a database file, so it tells at once
// whether the file is one.
constexpr char probeSql[] = "select count(*) from sqlite_master";

struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

QString errorOf(sqlite3 *db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

QString cellText(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(statement, column));
        return blobDisplayText(QByteArray(data, sqlite3_column_bytes(statement, column)));
    }
    default: {
        // Text, and SQLite's own text for integers and reals; bad UTF-8 becomes U+FFFD.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(statement, column));
    }
    }
}

// The database header records the journal mode: bytes 18 and 19 are 2 for WAL.
bool isWalDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArrayView("SQLite format 3\0", 16)) && header[18] == 2
        && header[19] == 2;
}

QString quotedIdentifier(QString name)
{
    return u'"' + name.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

EvidenceDatabase::EvidenceDatabase(const QString &path)
{
    int flags = 0;
    const QString target = openTarget(path, flags);
    const int rc = sqlite3_open_v2(target.toUtf8().constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString reason = m_db ? errorOf(m_db) : QString::fromUtf8(sqlite3_errstr(rc));
        close();
        throw DatabaseError(reason);
    }
    sqlite3_busy_timeout(m_db, busyTimeoutMs);
    try {
        EvidenceCursor(*this).fetchOne(QString::fromLatin1(probeSql));
        // The private copy is opened for writing so that SQLite can recover it; nothing writes.
        if (readsSnapshot())
            EvidenceCursor(*this).fetchAll(QStringLiteral("PRAGMA query_only = 1;"));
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
}

QString EvidenceDatabase::openTarget(const QString &path, int &flags)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw DatabaseError(QStringLiteral("unable to open database file"));

    bool hasJournal = false;
    for (const QString &suffix : journalSuffixes)
        hasJournal = hasJournal || QFileInfo::exists(file.absoluteFilePath() + suffix);

    if (!hasJournal) {
        // A read-only connection to a rollback-journal database takes shared locks and creates
        // nothing. One to a WAL database would create the shared-memory file beside it; with no
        // WAL file there is nothing to replay, so that file is read as immutable instead.
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        QUrl uri = QUrl::fromLocalFile(file.absoluteFilePath());
        uri.setQuery(isWalDatabase(file.absoluteFilePath()) ? QStringLiteral("mode=ro&immutable=1")
                                                            : QStringLiteral("mode=ro"));
        return QString::fromUtf8(uri.toEncoded());
    }

    m_snapshot = std::make_unique<QTemporaryDir>();
    if (!m_snapshot->isValid())
        throw DatabaseError(QStringLiteral("cannot create a private copy of the evidence: %1")
                                .arg(m_snapshot->errorString()));
    const QString copy = m_snapshot->filePath(QStringLiteral("evidence.db"));
    QStringList suffixes{QString()};
    suffixes += journalSuffixes;
    for (const QString &suffix : suffixes) {
        const QString source = file.absoluteFilePath() + suffix;
        if (!QFileInfo::exists(source))
            continue;
        QFile original(source);
        if (!original.copy(copy + suffix))
            throw DatabaseError(QStringLiteral("cannot copy %1: %2").arg(source, original.errorString()));
        // Copies keep the evidence's read-only permission bits; the copy must be writable for recovery.
        QFile::setPermissions(copy + suffix, QFile::ReadOwner | QFile::WriteOwner);
    }
    flags = SQLITE_OPEN_READWRITE;
    return copy;
}

void EvidenceCursor::forEachRow(const QString &sql, const QStringList &parameters, const RowHandler &handler)
{
    if (!m_database || !m_database->handle())
        throw DatabaseError(QStringLiteral("no database is open"));
    sqlite3 *db = m_database->handle();

    sqlite3_stmt *raw = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &raw, nullptr) != SQLITE_OK)
        throw DatabaseError(errorOf(db));
    const Statement statement(raw);
    if (!statement)
        return; // only white space or a comment

    for (int i = 0; i < parameters.size(); ++i) {
        const QByteArray value = parameters[i].toUtf8();
        if (sqlite3_bind_text(raw, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
            throw DatabaseError(errorOf(db));
    }

    const int columns = sqlite3_column_count(raw);
    for (;;) {
        const int rc = sqlite3_step(raw);
        if (rc == SQLITE_DONE)
            return;
        if (rc != SQLITE_ROW)
            throw DatabaseError(errorOf(db));
        Row row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.append(cellText(raw, column));
        if (!handler(std::move(row)))
            return;
    }
}

QList<Row> EvidenceCursor::fetchAll(const QString &sql, const QStringList &parameters)
{
    QList<Row> rows;
    forEachRow(sql, parameters, [&rows](Row &&row) {
        rows.append(std::move(row));
        return true;
    });
    return rows;
}

std::optional<Row> EvidenceCursor::fetchOne(const QString &sql, const QStringList &parameters)
{
    std::optional<Row> first;
    forEachRow(sql, parameters, [&first](Row &&row) {
        first = std::move(row);
        return false;
    });
    return first;
}

QStringList EvidenceCursor::columnNames(const QString &table)
{
    QStringList names;
    forEachRow(QStringLiteral("PRAGMA table_info(%1);").arg(quotedIdentifier(table)), {},
               [&names](Row &&row) {
                   names.append(row.value(1));
                   return true;
               });
    return names;
}
