// The read-only VFS through which evidence is read: what SQLite shows through it for each state a
// collector can leave a database in, and that reading never changes the evidence folder.
#include "evidencevfs.h"
#include "testfixtures.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace ostrel;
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

void writeUnsyncedHotJournal(const QString &path)
{
    writeSpilledHotJournal(path, false);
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

// Each alteration turns the evidence built into another state a crash or a collector can leave;
// elsewhere is a folder outside the evidence folder.
using AlterEvidence = void (*)(const QString &path, const QString &elsewhere);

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

void putFifoInPlaceOfTheWal(const QString &path, const QString &)
{
    QCOMPARE(::mkfifo(QFile::encodeName(path + QStringLiteral("-wal")).constData(), 0644), 0);
}

void putFifoInPlaceOfTheJournal(const QString &path, const QString &)
{
    QCOMPARE(::mkfifo(QFile::encodeName(path + QStringLiteral("-journal")).constData(), 0644), 0);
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

// How a case opens its evidence.
enum class Opening {
    ReadOnly,           // the database path, read-only, as the viewer opens it
    AskingToWrite,      // the database path, asking to read, write and create
    ThroughLink,        // a symbolic link to the database from another folder
    FromReadOnlyFolder, // the path, while the folder and its files are read-only
};

// What a case must read: the rows given, or, where a journal lies beside the evidence, what SQLite
// itself reads from a copy of the case, and the database bytes that copy holds after that read.
struct Expected
{
    QStringList rows;
    bool likeSqliteOnACopy = false;
    bool sqliteRollsBack = false; // the read rolls a hot journal back into the copy
};

Expected rowsRead(const QStringList &rows)
{
    return {rows};
}

const Expected likeSqliteRollingBack{{}, true, true};
const Expected likeSqliteFindingNothingToRollBack{{}, true, false};

// Every entry of the folders by name, a FIFO included and never opened (that would block until a
// writer came): cheap enough to take after each row read.
QStringList entriesOf(const QStringList &folders)
{
    QStringList entries;
    for (const QString &folder : folders)
        for (const QString &name :
             QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name))
            entries << folder + u'/' + name;
    return entries;
}

// What "unchanged" means for the folders: every entry, and every regular file with its size,
// modification time and hash.
QStringList stateOf(const QStringList &folders)
{
    QStringList state = entriesOf(folders);
    for (const QString &folder : folders)
        for (const QString &file : folderState(folder))
            state << folder + u'/' + file;
    return state;
}

// What SQLite itself reads from a copy of the database and its journal on an ordinary connection,
// and the database bytes the copy holds afterwards.
struct SqliteRead
{
    QStringList rows;
    QByteArray content;
};

SqliteRead sqliteReadOfACopy(const QString &path, const QString &sql)
{
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("evidence.db"));
    if (!QFile::copy(path, copy) || !QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")))
        return {{QStringLiteral("no copy of the database and its journal")}, {}};
    SqliteRead read;
    {
        sqlite3 *raw = nullptr;
        sqlite3_open(copy.toUtf8().constData(), &raw);
        const Connection db(raw);
        read.rows = rowsOf(db.get(), sql);
    }
    read.content = contentOf(copy);
    return read;
}

} // namespace

Q_DECLARE_METATYPE(BuildEvidence)
Q_DECLARE_METATYPE(AlterEvidence)
Q_DECLARE_METATYPE(Opening)
Q_DECLARE_METATYPE(Expected)

class EvidenceVfsTest : public QObject
{
    Q_OBJECT

private slots:
    void readsEvidenceWithoutChangingItsFolder_data();
    void readsEvidenceWithoutChangingItsFolder();
    void missingDatabaseIsNotCreated();
    void sideFilesAreNeverCreated_data();
    void sideFilesAreNeverCreated();
};

void EvidenceVfsTest::readsEvidenceWithoutChangingItsFolder_data()
{
    QTest::addColumn<BuildEvidence>("build");
    QTest::addColumn<AlterEvidence>("alter");
    QTest::addColumn<Opening>("opening");
    QTest::addColumn<QString>("sql"); // {folder} stands for the evidence folder, here and in the rows
    QTest::addColumn<Expected>("expected");

    const Expected ab = rowsRead({"a", "b"});
    const Expected abc = rowsRead({"a", "b", "c"});
    const AlterEvidence asBuilt = &leaveAsIs;
    const Opening readOnly = Opening::ReadOnly;

    // The states a collector leaves a database in, read where they lie.
    QTest::newRow("rollback journal mode, clean")
        << &writeRollbackDatabase << asBuilt << readOnly << processNames << ab;
    QTest::newRow("WAL mode without a -wal") << &writeWalDatabase << asBuilt << readOnly << processNames << ab;
    QTest::newRow("WAL mode, checkpointed -wal left beside it")
        << &writeCheckpointedWal << asBuilt << readOnly << processNames << abc;
    QTest::newRow("WAL mode, row only in the -wal") << &writeRowOnlyInWal << asBuilt << readOnly << processNames << abc;
    QTest::newRow("WAL mode, stale -shm beside the -wal")
        << &writeStaleShm << asBuilt << readOnly << processNames << abc;
    QTest::newRow("WAL for readers only, no -wal")
        << &writeRollbackDatabaseMarkedWalForReaders << asBuilt << readOnly << processNames << ab;
    QTest::newRow("WAL for readers only, row only in the -wal")
        << &writeRowOnlyInWalMarkedWalForReaders << asBuilt << readOnly << processNames << abc;
    QTest::newRow("empty database beside a -wal") << &writeEmptyDatabaseBesideWal << asBuilt << readOnly << processNames
                                                  << rowsRead({"error: no such table: Process"});

    // A collector killed half-way through a transaction, and what else can become of its journal:
    // the VFS shows the database exactly as SQLite's own rollback leaves it.
    const BuildEvidence synced = &writeSyncedHotJournal;
    const BuildEvidence unsynced = &writeUnsyncedHotJournal;
    QTest::newRow("hot journal: spilled pages, synced segments")
        << synced << asBuilt << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: spilled pages, journal never synced")
        << unsynced << &expectRecordCountFromFileSize << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: first journal byte zero")
        << synced << &zeroFirstJournalByte << readOnly << everyName << likeSqliteFindingNothingToRollBack;
    QTest::newRow("hot journal: bad checksum in the second segment")
        << synced << &breakChecksumOfSecondSegment << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: journal cut inside the second segment")
        << synced << &cutJournalInsideSecondSegment << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: super-journal gone")
        << synced << &nameGoneSuperJournal << readOnly << everyName << likeSqliteFindingNothingToRollBack;
    QTest::newRow("hot journal: super-journal still there")
        << synced << &nameExistingSuperJournal << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: database cut below its original size")
        << synced << &cutDatabaseBelowOriginalSize << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: database cut less than a page below its original size")
        << synced << &cutDatabaseLessThanAPageBelowOriginalSize << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: database cut less than a page short, its last page in the journal")
        << unsynced << &cutDatabaseWithLastPageInJournal << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: record for a page beyond the original size")
        << unsynced << &appendRecordBeyondOriginalSize << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: page recorded twice")
        << unsynced << &appendPageTwice << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: record numbered 0 before another")
        << unsynced << &appendRecordNumberedZeroBeforeAnother << readOnly << everyName << likeSqliteRollingBack;
    QTest::newRow("hot journal: empty database beside the journal")
        << synced << &emptyDatabase << readOnly << everyName << likeSqliteFindingNothingToRollBack;

    // Through a link from another folder, the side files read are those beside the link's target.
    QTest::newRow("through a link: row only in the -wal")
        << &writeRowOnlyInWal << asBuilt << Opening::ThroughLink << processNames << abc;
    QTest::newRow("through a link: hot journal")
        << synced << asBuilt << Opening::ThroughLink << rolledBackModuleNames << rowsRead({"0"});

    QTest::newRow("read-only folder: rollback journal mode, clean")
        << &writeRollbackDatabase << asBuilt << Opening::FromReadOnlyFolder << processNames << ab;
    QTest::newRow("read-only folder: row only in the -wal")
        << &writeRowOnlyInWal << asBuilt << Opening::FromReadOnlyFolder << processNames << abc;
    QTest::newRow("read-only folder: hot journal")
        << synced << asBuilt << Opening::FromReadOnlyFolder << rolledBackModuleNames << rowsRead({"0"});

    // Every case watches the temporary folder too; these are the reads for which SQLite would reach for it.
    QTest::newRow("temporary folder: select * over a row only in the -wal")
        << &writeRowOnlyInWal << asBuilt << readOnly << "select * from Process" << abc;
    QTest::newRow("temporary folder: select * over a hot journal")
        << synced << asBuilt << readOnly << "select * from Process" << ab;
    // The sort outgrows its memory and spills to nameless files the default VFS unlinks at once.
    QTest::newRow("temporary folder: sort larger than its memory")
        << &writeManyRows << asBuilt << readOnly << "pragma cache_size=1; select name from Process order by name desc"
        << rowsRead(manyRowsDescending());

    // Asked for writing, the VFS still opens the evidence read-only, and whatever would write fails.
    const Opening askingToWrite = Opening::AskingToWrite;
    const Expected readOnlyError = rowsRead({"error: attempt to write a readonly database"});
    QTest::newRow("writing: insert") << &writeRollbackDatabase << asBuilt << askingToWrite
                                     << "insert into Process values('x')" << readOnlyError;
    QTest::newRow("writing: insert into a WAL database")
        << &writeRowOnlyInWal << asBuilt << askingToWrite << "insert into Process values('x')" << readOnlyError;
    QTest::newRow("writing: create table")
        << &writeRollbackDatabase << asBuilt << askingToWrite << "create table Other(a)" << readOnlyError;
    QTest::newRow("writing: checkpoint") << &writeRowOnlyInWal << asBuilt << askingToWrite
                                         << "pragma wal_checkpoint(truncate)" << readOnlyError;
    QTest::newRow("writing: vacuum into the evidence folder")
        << &writeRollbackDatabase << asBuilt << askingToWrite << "vacuum into '{folder}/copy.db'"
        << rowsRead({"error: unable to open database: {folder}/copy.db"});
    QTest::newRow("writing: attach a new database in the evidence folder")
        << &writeRollbackDatabase << asBuilt << askingToWrite << "attach '{folder}/new.db' as other"
        << rowsRead({"error: unable to open database: {folder}/new.db"});

    // A side file that is no regular file is passed over, never opened.
    QTest::newRow("FIFO in place of the -wal")
        << &writeRollbackDatabase << &putFifoInPlaceOfTheWal << readOnly << processNames << ab;
    QTest::newRow("FIFO in place of the -journal")
        << &writeRollbackDatabase << &putFifoInPlaceOfTheJournal << readOnly << processNames << ab;
}

void EvidenceVfsTest::readsEvidenceWithoutChangingItsFolder()
{
    QFETCH(BuildEvidence, build);
    QFETCH(AlterEvidence, alter);
    QFETCH(Opening, opening);
    QFETCH(QString, sql);
    QFETCH(Expected, expected);

    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    QTemporaryDir linkDir;
    QTemporaryDir temporary;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    build(path);
    if (QTest::currentTestFailed())
        return;
    alter(path, elsewhere.path());
    if (QTest::currentTestFailed())
        return;
    const QByteArray asLeft = contentOf(path);
    sql.replace(QStringLiteral("{folder}"), dir.path());
    expected.rows.replaceInStrings(QStringLiteral("{folder}"), dir.path());

    QString opened = path;
    QStringList watched{dir.path(), temporary.path()};
    if (opening == Opening::ThroughLink) {
        opened = linkDir.filePath(QStringLiteral("evidence.db"));
        QVERIFY(QFile::link(path, opened));
        watched << linkDir.path();
    }
    std::optional<ReadOnlyFolder> readOnly;
    if (opening == Opening::FromReadOnlyFolder)
        readOnly.emplace(dir.path());
    const int flags =
        opening == Opening::AskingToWrite ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const QStringList before = stateOf(watched);
    const QStringList entriesBefore = entriesOf(watched);

    QByteArray presented;
    QStringList shown;
    QStringList entriesWhileReading = entriesBefore; // the first listing that differs, once one does
    {
        const TemporaryFolder redirected(temporary.path());
        const Connection db = openThroughVfs(opened, flags);
        QCOMPARE(sqlite3_db_readonly(db.get(), "main"), 1);
        presented = presentedContent(db.get());
        shown = rowsOf(db.get(), sql, [&] {
            if (entriesWhileReading == entriesBefore)
                entriesWhileReading = entriesOf(watched);
        });
        QCOMPARE(entriesWhileReading, entriesBefore);
        QCOMPARE(stateOf(watched), before);
    }
    QCOMPARE(stateOf(watched), before);

    if (!expected.likeSqliteOnACopy) {
        QCOMPARE(shown, expected.rows);
        return;
    }
    const SqliteRead sqlite = sqliteReadOfACopy(path, sql);
    QCOMPARE(sqlite.content != asLeft, expected.sqliteRollsBack);
    QCOMPARE(presented.size(), sqlite.content.size());
    QVERIFY2(presented == sqlite.content, "the bytes read through the VFS differ from SQLite's rollback");
    QCOMPARE(shown, sqlite.rows);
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

QTEST_GUILESS_MAIN(EvidenceVfsTest)
#include "tst_evidencevfs.moc"
