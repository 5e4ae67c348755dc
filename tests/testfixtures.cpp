/*
 * Makes and inspects the scratch files that tests run on: it turns SQL text into SQLite databases,
 * writes and hashes plain files, records the state of a folder, damages chosen database pages and
 * limits a child process. The two database helpers open a connection of their own and close it
 * before they return, so the file can be opened, edited or compared right afterwards. Ordinary
 * failures come back as a return value or a warning; a fixture file that cannot be opened ends the
 * program.
 */
#include "testfixtures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <sys/resource.h>

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer by a macro, Clang through __has_feature. The test for the feature
// stands in an inner #if because a compiler without __has_feature could not parse the call.
#define OSTREL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_ADDRESS_SANITIZER 1
#endif
#endif

namespace testsupport {

// SQLite itself finds the pages through dbstat, then the file is patched as plain bytes. With no
// rows given nothing is changed and the result is true.
bool breakOverflowChains(const QString &path, const QString &table, const QList<int> &rows)
{
    sqlite3 *db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QList<qint64> firstOverflowPages;
    qint64 pageSize = 0;
    sqlite3_stmt *statement = nullptr;
    // dbstat names a cell's first overflow page by a path ending in "+000000".
    if (sqlite3_prepare_v2(db,
                           "select pageno, pgsize from dbstat where name = ? and pagetype = 'overflow'"
                           " and path like '%+000000' order by path",
                           -1, &statement, nullptr)
        == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        // The page size is overwritten on every step, which is harmless because the pages of one
        // database share one size.
        while (sqlite3_step(statement) == SQLITE_ROW) {
            firstOverflowPages << sqlite3_column_int64(statement, 0);
            pageSize = sqlite3_column_int64(statement, 1);
        }
    }
    // Finalizing a null statement does nothing, so a failed prepare comes through here too; the
    // list is then empty and the range check below refuses the first row.
    sqlite3_finalize(statement);
    // The connection is closed before the file is written behind SQLite's back, so that it holds
    // no lock and no cached page.
    sqlite3_close(db);
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Pages count from 1: with 1024-byte pages, page 5 starts at (5 - 1) * 1024 = 4096. Rows
    // patched before a refused one stay broken.
    for (const int row : rows) {
        if (row < 1 || row > firstOverflowPages.size()) {
            qWarning("row %d of %s has no overflow chain", row, qPrintable(table));
            return false;
        }
        // A page's first four bytes name the next page of the chain.
        if (!file.seek((firstOverflowPages[row - 1] - 1) * pageSize) || file.write(QByteArray(4, '\xff')) != 4)
            return false;
    }
    return true;
}

// The text runs as one batch that stops at the first failing statement; what ran before it outside
// a transaction stays in the file.
bool execSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        qWarning("cannot open %s", qPrintable(path));
        // SQLite hands out a handle even when opening fails, and it has to be closed as well.
        sqlite3_close(db);
        return false;
    }
    // A fixture is scratch: waiting for the disk after every statement only makes the suites slow.
    sqlite3_exec(db, "PRAGMA synchronous = OFF;", nullptr, nullptr, nullptr);
    char *error = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!ok)
        qWarning("SQL failed: %s", error);
    sqlite3_free(error);
    sqlite3_close(db);
    return ok;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// Gives 64 hex digits, or an empty array when the file cannot be opened, which differs from the
// hash of an empty file.
QByteArray sha256Of(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Sorted by name, so that two states compare line by line. A subfolder gets a line with an empty
// hash; its contents are not visited.
QStringList folderState(const QString &folder)
{
    QStringList state;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        state << QStringLiteral("%1 %2 %3 %4")
                     .arg(entry.fileName())
                     .arg(entry.size())
                     .arg(entry.lastModified().toMSecsSinceEpoch())
                     .arg(QString::fromLatin1(sha256Of(entry.absoluteFilePath())));
    }
    return state;
}

QString fixtureSql(const QString &name)
{
    QFile file(QStringLiteral(OSTREL_SOURCE_DIR "/tests/fixtures/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return QString::fromUtf8(file.readAll());
}

void boundChildMemory(QProcess &child, qint64 bytes, int processorSeconds)
{
#ifdef OSTREL_ADDRESS_SANITIZER
    QProcessEnvironment environment = child.processEnvironment();
    // An empty environment means that the child inherits the parent's. Inserting one variable
    // would end that, so the parent's variables are copied first.
    if (environment.isEmpty())
        environment = QProcessEnvironment::systemEnvironment();
    QStringList options;
    if (environment.contains(QStringLiteral("ASAN_OPTIONS")))
        options << environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Bytes become whole mebibytes: 536870912 >> 20 is 512. Options already set are kept, joined
    // by colons.
    options << QStringLiteral("hard_rss_limit_mb=%1").arg(bytes >> 20);
    environment.insert(QStringLiteral("ASAN_OPTIONS"), options.join(u':'));
    child.setProcessEnvironment(environment);
    const bool boundAddressSpace = false;
#else
    const bool boundAddressSpace = true;
#endif
    // Runs in the child between fork and exec, so the test process keeps its own limits. The
    // values are captured by copy because the child starts after this function has returned.
    child.setChildProcessModifier([bytes, processorSeconds, boundAddressSpace] {
        if (boundAddressSpace) {
            const rlimit memory{rlim_t(bytes), rlim_t(bytes)};
            setrlimit(RLIMIT_AS, &memory);
        }
        if (processorSeconds > 0) {
            const rlimit processor{rlim_t(processorSeconds), rlim_t(processorSeconds)};
            setrlimit(RLIMIT_CPU, &processor);
        }
    });
}

} // namespace testsupport
