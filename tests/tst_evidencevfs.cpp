// The read-only VFS through which evidence is read: what SQLite shows through it for each state a
// collector can leave a database in, and that reading never changes the evidence folder.
#include "evidencevfs.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace testsupport;

namespace {

struct ConnectionCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

Connection openThroughVfs(const QString &path, int flags = SQLITE_OPEN_READONLY, int *rc = nullptr)
{
    sqlite3 *db = nullptr;
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, evidenceVfsName());
    if (rc)
        *rc = result;
    return Connection(db);
}

// Every row of every statement in sql, columns joined by '|'; a failure ends the list with SQLite's message.
QStringList rowsOf(sqlite3 *db, const QString &sql)
{
    QStringList rows;
    const QByteArray text = sql.toUtf8();
    const char *next = text.constData();
    while (next && *next) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, next, -1, &statement, &next) != SQLITE_OK)
            return rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
        if (!statement)
            continue;
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
            rows << columns.join(u'|');
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            return rows << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db));
    }
    return rows;
}

const QString processNames = QStringLiteral("select name from Process order by name");

void patchFile(const QString &path, qint64 offset, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(offset));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Each builder writes one state of the evidence at a database path with the ordinary SQLite API.
using BuildEvidence = void (*)(const QString &path);

void writeRollbackDatabase(const QString &path)
{
    QVERIFY(execSql(path, QStringLiteral("pragma journal_mode=delete; create table Process(name text);"
                                         "insert into Process values('a'),('b');")));
}

// Closing the last connection checkpoints and removes the -wal: only the header says WAL.
void writeWalDatabase(const QString &path)
{
    QVERIFY(execSql(path, QStringLiteral("pragma journal_mode=wal; create table Process(name text);"
                                         "insert into Process values('a'),('b');")));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-wal")));
}

// A collector killed before a checkpoint: row 'c' is committed only in the -wal, a -shm lies beside it.
void writeRowOnlyInWal(const QString &path)
{
    writeWalDatabase(path);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const int rc = sqlite3_exec(db, "pragma wal_autocheckpoint=0; insert into Process values('c');", nullptr,
                                nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-shm")));
}

// A -shm that describes the WAL as it was before row 'c' was committed: a reader trusting it
// would miss the row.
void writeStaleShm(const QString &path)
{
    writeWalDatabase(path);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    QCOMPARE(sqlite3_exec(db, "pragma wal_autocheckpoint=0; insert into Process values('b2');", nullptr, nullptr,
                          nullptr),
             SQLITE_OK);
    const QString stale = path + QStringLiteral(".stale-shm");
    QVERIFY(QFile::copy(path + QStringLiteral("-shm"), stale));
    QCOMPARE(sqlite3_exec(db, "delete from Process where name = 'b2'; insert into Process values('c');", nullptr,
                          nullptr, nullptr),
             SQLITE_OK);
    sqlite3_close(db);
    QVERIFY(QFile::remove(path + QStringLiteral("-shm")));
    QVERIFY(QFile::rename(stale, path + QStringLiteral("-shm")));
}

// The -wal stays beside the database after a checkpoint copied every frame into it.
void writeCheckpointedWal(const QString &path)
{
    writeWalDatabase(path);
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    int persist = 1;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    const int rc = sqlite3_exec(db, "insert into Process values('c'); pragma wal_checkpoint(full);", nullptr,
                                nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
    QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
}

// Header byte 18 (write version) says rollback, byte 19 (read version) says WAL; SQLite reads
// such a file in WAL mode and opens a -wal whatever lies beside it.
void markWalForReadersOnly(const QString &path)
{
    patchFile(path, 18, QByteArray("\x01\x02", 2));
}

void writeRollbackDatabaseMarkedWalForReaders(const QString &path)
{
    writeRollbackDatabase(path);
    markWalForReadersOnly(path);
}

void writeRowOnlyInWalMarkedWalForReaders(const QString &path)
{
    writeRowOnlyInWal(path);
    markWalForReadersOnly(path);
}

// SQLite discards a -wal beside an empty database file by deleting it.
void writeEmptyDatabaseBesideWal(const QString &path)
{
    writeRowOnlyInWal(path);
    QVERIFY(QFile::resize(path, 0));
}

} // namespace

Q_DECLARE_METATYPE(BuildEvidence)

class EvidenceVfsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEvidenceWithoutChangingItsFolder_data();
    void readsEvidenceWithoutChangingItsFolder();
    void writingFailsAndChangesNothing_data();
    void writingFailsAndChangesNothing();
    void missingDatabaseIsNotCreated();
    void sideFilesAreNeverCreated_data();
    void sideFilesAreNeverCreated();
    void sideFileThatIsNoRegularFileIsNotRead_data();
    void sideFileThatIsNoRegularFileIsNotRead();
};

void EvidenceVfsTest::readsEvidenceWithoutChangingItsFolder_data()
{
    QTest::addColumn<BuildEvidence>("build");
    QTest::addColumn<QStringList>("rows");

    const QStringList ab{"a", "b"};
    const QStringList abc{"a", "b", "c"};
    QTest::newRow("rollback journal mode, clean") << &writeRollbackDatabase << ab;
    QTest::newRow("WAL mode without a -wal") << &writeWalDatabase << ab;
    QTest::newRow("WAL mode, checkpointed -wal left beside it") << &writeCheckpointedWal << abc;
    QTest::newRow("WAL mode, row only in the -wal") << &writeRowOnlyInWal << abc;
    QTest::newRow("WAL mode, stale -shm beside the -wal") << &writeStaleShm << abc;
    QTest::newRow("WAL for readers only, no -wal") << &writeRollbackDatabaseMarkedWalForReaders << ab;
    QTest::newRow("WAL for readers only, row only in the -wal") << &writeRowOnlyInWalMarkedWalForReaders << abc;
    QTest::newRow("empty database beside a -wal")
        << &writeEmptyDatabaseBesideWal << QStringList{"error: no such table: Process"};
}

void EvidenceVfsTest::readsEvidenceWithoutChangingItsFolder()
{
    QFETCH(BuildEvidence, build);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    build(path);
    if (QTest::currentTestFailed())
        return;
    const QStringList before = folderState(dir.path());

    {
        const Connection db = openThroughVfs(path);
        QCOMPARE(rowsOf(db.get(), processNames), rows);
        QCOMPARE(folderState(dir.path()), before);
    }
    QCOMPARE(folderState(dir.path()), before);
}

void EvidenceVfsTest::writingFailsAndChangesNothing_data()
{
    QTest::addColumn<BuildEvidence>("build");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");

    const QString readOnly = QStringLiteral("error: attempt to write a readonly database");
    QTest::newRow("insert") << &writeRollbackDatabase << "insert into Process values('x')" << readOnly;
    QTest::newRow("insert into a WAL database") << &writeRowOnlyInWal << "insert into Process values('x')"
                                                << readOnly;
    QTest::newRow("create table") << &writeRollbackDatabase << "create table Other(a)" << readOnly;
    QTest::newRow("checkpoint") << &writeRowOnlyInWal << "pragma wal_checkpoint(truncate)" << readOnly;
    QTest::newRow("vacuum into the evidence folder")
        << &writeRollbackDatabase << "vacuum into '%1/copy.db'" << "error: unable to open database: %1/copy.db";
    QTest::newRow("attach a new database in the evidence folder")
        << &writeRollbackDatabase << "attach '%1/new.db' as other" << "error: unable to open database: %1/new.db";
}

void EvidenceVfsTest::writingFailsAndChangesNothing()
{
    QFETCH(BuildEvidence, build);
    QFETCH(QString, sql);
    QFETCH(QString, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    build(path);
    if (QTest::currentTestFailed())
        return;
    const QStringList before = folderState(dir.path());

    {
        // Asked for writing: the VFS still opens the evidence read-only.
        const Connection db = openThroughVfs(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        QCOMPARE(sqlite3_db_readonly(db.get(), "main"), 1);
        QCOMPARE(rowsOf(db.get(), sql.arg(dir.path())), QStringList{error.arg(dir.path())});
        QCOMPARE(folderState(dir.path()), before);
    }
    QCOMPARE(folderState(dir.path()), before);
}

void EvidenceVfsTest::missingDatabaseIsNotCreated()
{
    QTemporaryDir dir;
    int rc = SQLITE_OK;
    const Connection db = openThroughVfs(dir.filePath(QStringLiteral("missing.db")),
                                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
    QCOMPARE(rc, SQLITE_CANTOPEN);
    QCOMPARE(folderState(dir.path()), QStringList());
}

// SQLite asks for these files only to write; the VFS is asked directly here.
void EvidenceVfsTest::sideFilesAreNeverCreated_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("rc");

    QTest::newRow("rollback journal") << "-journal" << SQLITE_OPEN_MAIN_JOURNAL << SQLITE_CANTOPEN;
    QTest::newRow("super-journal") << "-mj0123ABCD" << SQLITE_OPEN_SUPER_JOURNAL << SQLITE_CANTOPEN;
    QTest::newRow("WAL, read as empty") << "-wal" << SQLITE_OPEN_WAL << SQLITE_OK;
}

void EvidenceVfsTest::sideFilesAreNeverCreated()
{
    QFETCH(QString, suffix);
    QFETCH(int, type);
    QFETCH(int, rc);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    writeRollbackDatabase(path);
    const QStringList before = folderState(dir.path());

    sqlite3_vfs *vfs = sqlite3_vfs_find(evidenceVfsName());
    QVERIFY(vfs);
    QByteArray storage(vfs->szOsFile, '\0');
    auto *file = reinterpret_cast<sqlite3_file *>(storage.data());
    const QByteArray name = (path + suffix).toUtf8() + QByteArray(2, '\0');
    int outFlags = 0;
    QCOMPARE(vfs->xOpen(vfs, name.constData(), file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | type, &outFlags),
             rc);
    if (file->pMethods) {
        QVERIFY(outFlags & SQLITE_OPEN_READONLY);
        QVERIFY(file->pMethods->xWrite(file, "x", 1, 0) != SQLITE_OK);
        sqlite3_int64 size = -1;
        QCOMPARE(file->pMethods->xFileSize(file, &size), SQLITE_OK);
        QCOMPARE(size, 0);
        file->pMethods->xClose(file);
    }
    QCOMPARE(folderState(dir.path()), before);
}

void EvidenceVfsTest::sideFileThatIsNoRegularFileIsNotRead_data()
{
    QTest::addColumn<QString>("suffix");

    QTest::newRow("FIFO in place of the -wal") << "-wal";
}

void EvidenceVfsTest::sideFileThatIsNoRegularFileIsNotRead()
{
    QFETCH(QString, suffix);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    writeRollbackDatabase(path);
    // Opening a FIFO for reading blocks until a writer comes, so the folder is compared by name only.
    QCOMPARE(::mkfifo(QFile::encodeName(path + suffix).constData(), 0644), 0);
    const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden
                                                          | QDir::NoDotAndDotDot);

    {
        const Connection db = openThroughVfs(path);
        QCOMPARE(rowsOf(db.get(), processNames), (QStringList{"a", "b"}));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
}

QTEST_GUILESS_MAIN(EvidenceVfsTest)
#include "tst_evidencevfs.moc"
