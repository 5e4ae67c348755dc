// The read-only VFS through which evidence is read: what SQLite shows through it for each state a
// collector can leave a database in, and that reading never changes the evidence folder.
#include "evidencevfs.h"
#include "testfixtures.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>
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

// Every row of every statement in sql, columns joined by '|'; a failure ends the list with SQLite's
// message. onRow runs after each row is read.
QStringList rowsOf(sqlite3 *db, const QString &sql, const std::function<void()> &onRow = {})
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
            if (onRow)
                onRow();
        }
        const QString error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE)
            return rows << QStringLiteral("error: ") + error;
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
    const int rc =
        sqlite3_exec(db, "pragma wal_autocheckpoint=0; insert into Process values('c');", nullptr, nullptr, nullptr);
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
    QCOMPARE(
        sqlite3_exec(db, "pragma wal_autocheckpoint=0; insert into Process values('b2');", nullptr, nullptr, nullptr),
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
    const int rc =
        sqlite3_exec(db, "insert into Process values('c'); pragma wal_checkpoint(full);", nullptr, nullptr, nullptr);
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

// The evidence as a collector killed half-way through a transaction leaves it: the transaction has
// spilled changed pages into the database file, and its journal holds their original content in
// several segments (one per sync) followed by a segment that was never synced. Module's pages are
// changed and restored by the rollback; Service's are never touched.
void writeSpilledHotJournal(const QString &path, bool synchronous)
{
    QVERIFY(execSql(
        path, QStringLiteral(
                  "pragma journal_mode=delete; create table Process(name text); insert into Process values('a'),('b');"
                  "create table Module(name text); create table Service(name text);"
                  "with recursive n(i) as (select 1 union all select i + 1 from n where i < 50)"
                  " insert into Module select printf('%0200d', i) from n;"
                  "insert into Service select 's' || name from Module;")));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    if (!synchronous)
        QCOMPARE(sqlite3_exec(db, "pragma synchronous=off;", nullptr, nullptr, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                          "pragma cache_size=1; begin;"
                          "update Module set name = 'x' || name where rowid % 2 = 0;"
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
                          " insert into Process select printf('%0100d', i) from n;"
                          "update Module set name = 'y' || name where rowid % 2 = 1;"
                          "pragma schema_version=99;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    // Copy both files while the transaction is open, as a crash would leave them.
    const QString crashed = path + QStringLiteral(".crashed");
    QVERIFY(QFile::copy(path, crashed));
    QVERIFY(QFile::copy(path + QStringLiteral("-journal"), crashed + QStringLiteral("-journal")));
    sqlite3_exec(db, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(crashed, path));
    QVERIFY(QFile::rename(crashed + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
}

void writeSyncedHotJournal(const QString &path)
{
    writeSpilledHotJournal(path, true);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The database file as SQLite reads it through the VFS of an open connection.
QByteArray presentedContent(sqlite3 *db)
{
    sqlite3_file *file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file)
        return QByteArray("no file");
    sqlite3_int64 size = 0;
    if (file->pMethods->xFileSize(file, &size) != SQLITE_OK)
        return QByteArray("no size");
    QByteArray content(qsizetype(size), '\0');
    if (size > 0 && file->pMethods->xRead(file, content.data(), int(size), 0) != SQLITE_OK)
        return QByteArray("read failed");
    return content;
}

quint32 bigEndian32(const QByteArray &bytes, qint64 offset)
{
    return qFromBigEndian<quint32>(bytes.constData() + offset);
}

QByteArray bigEndianBytes(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

const QByteArray journalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

struct JournalHeader
{
    quint32 records = 0;
    quint32 originalPages = 0;
    quint32 sectorSize = 0;
    quint32 pageSize = 0;
};

JournalHeader firstJournalHeader(const QByteArray &journal)
{
    return {bigEndian32(journal, 8), bigEndian32(journal, 16), bigEndian32(journal, 20), bigEndian32(journal, 24)};
}

// Where the second segment's header starts: the next sector that begins with the magic.
qint64 secondSegment(const QByteArray &journal)
{
    const quint32 sector = firstJournalHeader(journal).sectorSize;
    for (qint64 offset = sector; offset + 8 <= journal.size(); offset += sector)
        if (journal.mid(offset, 8) == journalMagic)
            return offset;
    return -1;
}

// Each alteration turns the spilled journal into another state a crash or a collector can leave.
using AlterJournal = void (*)(const QString &path, const QString &elsewhere);

void leaveAsIs(const QString &, const QString &)
{}

void expectRecordCountFromFileSize(const QString &path, const QString &)
{
    QCOMPARE(firstJournalHeader(contentOf(path + QStringLiteral("-journal"))).records, 0xffffffffu);
}

void zeroFirstJournalByte(const QString &path, const QString &)
{
    patchFile(path + QStringLiteral("-journal"), 0, QByteArray(1, '\0'));
}

void breakChecksumOfSecondSegment(const QString &path, const QString &)
{
    const QString journalPath = path + QStringLiteral("-journal");
    const QByteArray journal = contentOf(journalPath);
    const JournalHeader header = firstJournalHeader(journal);
    const qint64 second = secondSegment(journal);
    QVERIFY(second > 0);
    QVERIFY(bigEndian32(journal, second + 8) > 0);
    const qint64 checksum = second + header.sectorSize + 4 + header.pageSize;
    patchFile(journalPath, checksum, QByteArray(1, char(journal[checksum] ^ 0x5a)));
}

void cutJournalInsideSecondSegment(const QString &path, const QString &)
{
    const QString journalPath = path + QStringLiteral("-journal");
    const QByteArray journal = contentOf(journalPath);
    const qint64 second = secondSegment(journal);
    QVERIFY(second > 0);
    QVERIFY(QFile::resize(journalPath, second + firstJournalHeader(journal).sectorSize + 100));
}

// A multi-database transaction names its super-journal at the end of each journal; SQLite
// deletes the super-journal once the transaction has committed.
void nameSuperJournal(const QString &path, const QString &superJournal)
{
    const QString journalPath = path + QStringLiteral("-journal");
    const JournalHeader header = firstJournalHeader(contentOf(journalPath));
    const QByteArray name = QFile::encodeName(superJournal);
    quint32 checksum = 0;
    for (const char c : name)
        checksum += quint32(c);
    QFile journal(journalPath);
    QVERIFY(journal.open(QIODevice::Append));
    journal.write(bigEndianBytes(0x40000000 / header.pageSize + 1) + name + bigEndianBytes(quint32(name.size()))
                  + bigEndianBytes(checksum) + journalMagic);
}

void nameGoneSuperJournal(const QString &path, const QString &elsewhere)
{
    nameSuperJournal(path, elsewhere + QStringLiteral("/evidence.db-mj0123ABCD"));
}

void nameExistingSuperJournal(const QString &path, const QString &elsewhere)
{
    // It lists the journals of its transaction; an empty file does not count as there for SQLite.
    const QString superJournal = elsewhere + QStringLiteral("/evidence.db-mj0123ABCD");
    writeFile(superJournal, QFile::encodeName(path + QStringLiteral("-journal")) + '\0');
    nameSuperJournal(path, superJournal);
}

// Cut in the middle of a page below the original size, so that SQLite grows the file back with a
// page of zeros at the original end and pages the journal does not hold read as zeros.
void cutDatabaseBelowOriginalSize(const QString &path, const QString &)
{
    const JournalHeader header = firstJournalHeader(contentOf(path + QStringLiteral("-journal")));
    QVERIFY(header.originalPages > 4);
    QVERIFY(QFile::resize(path, qint64(header.originalPages - 3) * header.pageSize + 1000));
}

void cutDatabaseLessThanAPageBelowOriginalSize(const QString &path, const QString &)
{
    const JournalHeader header = firstJournalHeader(contentOf(path + QStringLiteral("-journal")));
    QVERIFY(QFile::resize(path, qint64(header.originalPages) * header.pageSize - 1000));
}

// Appends records whose checksums hold to a journal never synced, where records run to its end.
void appendRecords(const QString &path, const QList<QPair<quint32, char>> &pages)
{
    const QString journalPath = path + QStringLiteral("-journal");
    const QByteArray journal = contentOf(journalPath);
    const JournalHeader header = firstJournalHeader(journal);
    QCOMPARE(header.records, 0xffffffffu);
    const quint32 nonce = bigEndian32(journal, 12);
    QFile file(journalPath);
    QVERIFY(file.open(QIODevice::Append));
    for (const auto &[pageNumber, fill] : pages) {
        const QByteArray content(header.pageSize, fill);
        quint32 checksum = nonce;
        for (qint64 i = qint64(header.pageSize) - 200; i > 0; i -= 200)
            checksum += quint8(content[i]);
        file.write(bigEndianBytes(pageNumber) + content + bigEndianBytes(checksum));
    }
}

void appendRecordBeyondOriginalSize(const QString &path, const QString &)
{
    const JournalHeader header = firstJournalHeader(contentOf(path + QStringLiteral("-journal")));
    appendRecords(path, {{header.originalPages + 2, 'p'}});
}

// Writing the original last page back grows the file that truncation left short.
void cutDatabaseWithLastPageInJournal(const QString &path, const QString &elsewhere)
{
    cutDatabaseLessThanAPageBelowOriginalSize(path, elsewhere);
    const JournalHeader header = firstJournalHeader(contentOf(path + QStringLiteral("-journal")));
    appendRecords(path, {{header.originalPages, 'w'}});
}

void appendPageTwice(const QString &path, const QString &)
{
    appendRecords(path, {{3, 'e'}, {3, 'l'}});
}

void appendRecordNumberedZeroBeforeAnother(const QString &path, const QString &)
{
    appendRecords(path, {{0, 'z'}, {3, 'n'}});
}

void emptyDatabase(const QString &path, const QString &)
{
    QVERIFY(QFile::resize(path, 0));
}

// More than the 250 pages a sort keeps in memory, at the smallest cache, before it spills to a temporary file.
void writeManyRows(const QString &path)
{
    QVERIFY(
        execSql(path, QStringLiteral("create table Process(name text);"
                                     "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
                                     " insert into Process select printf('%0500d', i) from n;")));
}

QStringList manyRowsDescending()
{
    QStringList names;
    for (int i = 3000; i > 0; --i)
        names << QStringLiteral("%1").arg(i, 500, 10, QLatin1Char('0'));
    return names;
}

const QString rolledBackModuleNames =
    QStringLiteral("select count(*) from Module where substr(name, 1, 1) in ('x', 'y')");

// Makes files and their folder read-only while it lives.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder) : m_folder(folder)
    {
        for (const QString &name : entries())
            ::chmod(QFile::encodeName(m_folder + u'/' + name).constData(), 0444);
        ::chmod(QFile::encodeName(m_folder).constData(), 0555);
    }
    ~ReadOnlyFolder()
    {
        ::chmod(QFile::encodeName(m_folder).constData(), 0755);
        for (const QString &name : entries())
            ::chmod(QFile::encodeName(m_folder + u'/' + name).constData(), 0644);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

private:
    QStringList entries() const { return QDir(m_folder).entryList(QDir::Files | QDir::Hidden); }
    QString m_folder;
};

// Points SQLite's temporary files, and Qt's, at a folder of their own while it lives.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const QString &folder)
        : m_savedSqlite(sqlite3_temp_directory), m_savedEnvironment(qgetenv("TMPDIR"))
    {
        sqlite3_temp_directory = sqlite3_mprintf("%s", folder.toUtf8().constData());
        qputenv("TMPDIR", folder.toUtf8());
    }
    ~TemporaryFolder()
    {
        sqlite3_free(sqlite3_temp_directory);
        sqlite3_temp_directory = m_savedSqlite;
        qputenv("TMPDIR", m_savedEnvironment);
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

private:
    char *m_savedSqlite;
    QByteArray m_savedEnvironment;
};

const QString everyName =
    QStringLiteral("select 'Process', name from Process union all select 'Module', name from Module"
                   " union all select 'Service', name from Service");

} // namespace

Q_DECLARE_METATYPE(BuildEvidence)
Q_DECLARE_METATYPE(AlterJournal)

class EvidenceVfsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEvidenceWithoutChangingItsFolder_data();
    void readsEvidenceWithoutChangingItsFolder();
    void hotJournalReadsAsSqliteRollsItBack_data();
    void hotJournalReadsAsSqliteRollsItBack();
    void symlinkReadsTheSideFilesBesideItsTarget_data();
    void symlinkReadsTheSideFilesBesideItsTarget();
    void readOnlyFolderAndFilesStillRead_data();
    void readOnlyFolderAndFilesStillRead();
    void nothingIsWrittenToTheTemporaryFolder_data();
    void nothingIsWrittenToTheTemporaryFolder();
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

void EvidenceVfsTest::hotJournalReadsAsSqliteRollsItBack_data()
{
    QTest::addColumn<bool>("synchronous");
    QTest::addColumn<AlterJournal>("alter");
    QTest::addColumn<bool>("rollsBack");

    QTest::newRow("spilled pages, synced segments") << true << &leaveAsIs << true;
    QTest::newRow("spilled pages, journal never synced") << false << &expectRecordCountFromFileSize << true;
    QTest::newRow("first journal byte zero") << true << &zeroFirstJournalByte << false;
    QTest::newRow("bad checksum in the second segment") << true << &breakChecksumOfSecondSegment << true;
    QTest::newRow("journal cut inside the second segment") << true << &cutJournalInsideSecondSegment << true;
    QTest::newRow("super-journal gone") << true << &nameGoneSuperJournal << false;
    QTest::newRow("super-journal still there") << true << &nameExistingSuperJournal << true;
    QTest::newRow("database cut below its original size") << true << &cutDatabaseBelowOriginalSize << true;
    QTest::newRow("database cut less than a page below its original size")
        << true << &cutDatabaseLessThanAPageBelowOriginalSize << true;
    QTest::newRow("database cut less than a page short, its last page in the journal")
        << false << &cutDatabaseWithLastPageInJournal << true;
    QTest::newRow("record for a page beyond the original size") << false << &appendRecordBeyondOriginalSize << true;
    QTest::newRow("page recorded twice") << false << &appendPageTwice << true;
    QTest::newRow("record numbered 0 before another") << false << &appendRecordNumberedZeroBeforeAnother << true;
    QTest::newRow("empty database beside the journal") << true << &emptyDatabase << false;
}

void EvidenceVfsTest::hotJournalReadsAsSqliteRollsItBack()
{
    QFETCH(bool, synchronous);
    QFETCH(AlterJournal, alter);
    QFETCH(bool, rollsBack);

    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    writeSpilledHotJournal(path, synchronous);
    if (QTest::currentTestFailed())
        return;
    alter(path, elsewhere.path());
    if (QTest::currentTestFailed())
        return;
    const QStringList before = folderState(dir.path());
    const QByteArray crashed = contentOf(path);

    QByteArray presented;
    QStringList shown;
    {
        const Connection db = openThroughVfs(path);
        presented = presentedContent(db.get());
        shown = rowsOf(db.get(), everyName);
        QCOMPARE(folderState(dir.path()), before);
    }
    QCOMPARE(folderState(dir.path()), before);

    // What SQLite itself leaves in a copy it rolls back on an ordinary read-write connection.
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("evidence.db"));
    QVERIFY(QFile::copy(path, copy));
    QVERIFY(QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
    QStringList expectedRows;
    {
        sqlite3 *raw = nullptr;
        sqlite3_open(copy.toUtf8().constData(), &raw);
        const Connection db(raw);
        expectedRows = rowsOf(db.get(), everyName);
    }
    const QByteArray expected = contentOf(copy);

    QCOMPARE(expected != crashed, rollsBack);
    QCOMPARE(presented.size(), expected.size());
    QVERIFY2(presented == expected, "the bytes read through the VFS differ from SQLite's rollback");
    QCOMPARE(shown, expectedRows);
}

void EvidenceVfsTest::symlinkReadsTheSideFilesBesideItsTarget_data()
{
    QTest::addColumn<BuildEvidence>("build");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("row only in the -wal") << &writeRowOnlyInWal << processNames << QStringList{"a", "b", "c"};
    QTest::newRow("hot journal") << &writeSyncedHotJournal << rolledBackModuleNames << QStringList{"0"};
}

void EvidenceVfsTest::symlinkReadsTheSideFilesBesideItsTarget()
{
    QFETCH(BuildEvidence, build);
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);

    QTemporaryDir targetDir;
    QTemporaryDir linkDir;
    const QString target = targetDir.filePath(QStringLiteral("evidence.db"));
    build(target);
    if (QTest::currentTestFailed())
        return;
    const QString link = linkDir.filePath(QStringLiteral("evidence.db"));
    QVERIFY(QFile::link(target, link));
    const QStringList targetBefore = folderState(targetDir.path());
    const QStringList linkBefore = folderState(linkDir.path());

    {
        const Connection db = openThroughVfs(link);
        QCOMPARE(rowsOf(db.get(), sql), rows);
    }
    QCOMPARE(folderState(targetDir.path()), targetBefore);
    QCOMPARE(folderState(linkDir.path()), linkBefore);
}

void EvidenceVfsTest::readOnlyFolderAndFilesStillRead_data()
{
    QTest::addColumn<BuildEvidence>("build");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("rollback journal mode, clean") << &writeRollbackDatabase << processNames << QStringList{"a", "b"};
    QTest::newRow("row only in the -wal") << &writeRowOnlyInWal << processNames << QStringList{"a", "b", "c"};
    QTest::newRow("hot journal") << &writeSyncedHotJournal << rolledBackModuleNames << QStringList{"0"};
}

void EvidenceVfsTest::readOnlyFolderAndFilesStillRead()
{
    QFETCH(BuildEvidence, build);
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    build(path);
    if (QTest::currentTestFailed())
        return;
    const ReadOnlyFolder readOnly(dir.path());
    const QStringList before = folderState(dir.path());

    {
        const Connection db = openThroughVfs(path);
        QCOMPARE(rowsOf(db.get(), sql), rows);
    }
    QCOMPARE(folderState(dir.path()), before);
}

void EvidenceVfsTest::nothingIsWrittenToTheTemporaryFolder_data()
{
    QTest::addColumn<BuildEvidence>("build");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("select * over a row only in the -wal")
        << &writeRowOnlyInWal << "select * from Process" << QStringList{"a", "b", "c"};
    QTest::newRow("select * over a hot journal")
        << &writeSyncedHotJournal << "select * from Process" << QStringList{"a", "b"};
    // The sort outgrows its memory and spills to nameless files the default VFS unlinks at once.
    QTest::newRow("sort larger than its memory")
        << &writeManyRows << "pragma cache_size=1; select name from Process order by name desc" << manyRowsDescending();
}

void EvidenceVfsTest::nothingIsWrittenToTheTemporaryFolder()
{
    QFETCH(BuildEvidence, build);
    QFETCH(QString, sql);
    QFETCH(QStringList, rows);

    QTemporaryDir dir;
    QTemporaryDir temporary;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    build(path);
    if (QTest::currentTestFailed())
        return;
    const TemporaryFolder redirected(temporary.path());

    QStringList seenWhileReading;
    {
        const Connection db = openThroughVfs(path);
        QCOMPARE(rowsOf(db.get(), sql, [&] { seenWhileReading << folderState(temporary.path()); }), rows);
    }
    QCOMPARE(seenWhileReading, QStringList());
    QCOMPARE(folderState(temporary.path()), QStringList());
}

void EvidenceVfsTest::writingFailsAndChangesNothing_data()
{
    QTest::addColumn<BuildEvidence>("build");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("error");

    const QString readOnly = QStringLiteral("error: attempt to write a readonly database");
    QTest::newRow("insert") << &writeRollbackDatabase << "insert into Process values('x')" << readOnly;
    QTest::newRow("insert into a WAL database") << &writeRowOnlyInWal << "insert into Process values('x')" << readOnly;
    QTest::newRow("create table") << &writeRollbackDatabase << "create table Other(a)" << readOnly;
    QTest::newRow("checkpoint") << &writeRowOnlyInWal << "pragma wal_checkpoint(truncate)" << readOnly;
    QTest::newRow("vacuum into the evidence folder") << &writeRollbackDatabase << "vacuum into '%1/copy.db'"
                                                     << "error: unable to open database: %1/copy.db";
    QTest::newRow("attach a new database in the evidence folder")
        << &writeRollbackDatabase << "attach '%1/new.db' as other"
        << "error: unable to open database: %1/new.db";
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
    const Connection db =
        openThroughVfs(dir.filePath(QStringLiteral("missing.db")), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &rc);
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
    QCOMPARE(vfs->xOpen(vfs, name.constData(), file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | type, &outFlags), rc);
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
    QTest::newRow("FIFO in place of the -journal") << "-journal";
}

void EvidenceVfsTest::sideFileThatIsNoRegularFileIsNotRead()
{
    QFETCH(QString, suffix);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    writeRollbackDatabase(path);
    // Opening a FIFO for reading blocks until a writer comes, so the folder is compared by name only.
    QCOMPARE(::mkfifo(QFile::encodeName(path + suffix).constData(), 0644), 0);
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);

    {
        const Connection db = openThroughVfs(path);
        QCOMPARE(rowsOf(db.get(), processNames), (QStringList{"a", "b"}));
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

QTEST_GUILESS_MAIN(EvidenceVfsTest)
#include "tst_evidencevfs.moc"
