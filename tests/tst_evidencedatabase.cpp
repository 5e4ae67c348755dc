// The evidence database layer: what it refuses, how values read, and that reading never
// changes the evidence folder.
#include "evidencedatabase.h"
#include "failure.h"
#include "readwatcher.h"
#include "tablerows.h"
#include "testfixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace ostrel;
using namespace testsupport;

// Exercises the read layer against small SQLite files that the tests make for themselves, both
// sound and damaged. One group opens files that must be refused, and another checks how stored
// values become display text. Others cover statements started while one is running, table reads
// that go on past damaged rows, and the promise that viewing leaves the evidence folder as it was.
// Where a case needs a state that ordinary SQL does not leave behind, the test uses the SQLite C
// API or edits bytes in the file.
class EvidenceDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void refusesFilesThatAreNoDatabase_data();
    void refusesFilesThatAreNoDatabase();
    void valuesReadAsDisplayText_data();
    void valuesReadAsDisplayText();
    void hugeTextIsShownCut();
    void invalidUtf8ShowsReplacementCharacters();
    void bindsParametersAsText();
    void columnNamesInDeclarationOrder();
    void missingTableHasNoColumnsAndFailsToSelect();
    void failingStatementCarriesSqliteMessage();
    void statementStartedInsideAnotherIsRefused();
    void rowHandlerMayRunItsOwnStatement();
    void tableReadPassesOverBrokenRows_data();
    void tableReadPassesOverBrokenRows();
    void viewingLeavesTheEvidenceFolderUnchanged_data();
    void viewingLeavesTheEvidenceFolderUnchanged();
};

void EvidenceDatabaseTest::refusesFilesThatAreNoDatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");

    // The bytes follow a fixed formula, beginning with 13 and 151, so the content is the same on
    // each run and lacks SQLite's file signature.
    QByteArray random(4096, Qt::Uninitialized);
    for (int i = 0; i < random.size(); ++i)
        random[i] = char((i * 7919 + 13) % 251);
    QTest::newRow("random bytes") << random << QStringLiteral("file is not a database");
    QTest::newRow("text file") << QByteArray("HostName,TaskName\r\nPC01,\\Updater\r\n").repeated(40)
                               << QStringLiteral("file is not a database");

    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.db"));
    execSql(real, QStringLiteral("create table Process(name text); insert into Process values('a');"));
    QFile file(real);
    file.open(QIODevice::ReadOnly);
    // 60 bytes hold the 16-byte signature but end inside the 100-byte header. The file is
    // therefore taken for a database, and a damaged one, which gives a different reason from the
    // rows above.
    QTest::newRow("truncated header") << file.read(60) << QStringLiteral("database disk image is malformed");
}

void EvidenceDatabaseTest::refusesFilesThatAreNoDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = writeFile(dir.filePath(QStringLiteral("bad.db")), content);
    try {
        // Opening alone must fail; the test runs no statement.
        EvidenceDatabase database(path);
        QFAIL("the file was accepted");
    } catch (const Failure &error) {
        QCOMPARE(error.message(), reason);
    }
}

void EvidenceDatabaseTest::valuesReadAsDisplayText_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("shown");

    QTest::newRow("text") << "'svchost.exe'"
                          << "svchost.exe";
    QTest::newRow("null") << "null"
                          << "";
    QTest::newRow("integer") << "4242"
                             << "4242";
    QTest::newRow("negative integer") << "-17"
                                      << "-17";
    QTest::newRow("real") << "1.5"
                          << "1.5";
    // A whole real keeps its decimal part, which tells it apart from the integer 2.
    QTest::newRow("whole real") << "2.0"
                                << "2.0";
    // Blobs are shown as lower-case hex digits, two for a byte.
    QTest::newRow("blob") << "x'00ff10AB'"
                          << "00ff10ab";
    QTest::newRow("empty blob") << "x''"
                                << "";
    // Blobs are cut after 4096 bytes, which are 8192 hex digits, and the length is given in bytes.
    QTest::newRow("long blob") << "zeroblob(5000)"
                               << QString(QStringLiteral("00").repeated(4096) + QStringLiteral("… (5000 bytes)"));
    QTest::newRow("text with newline") << "'a' || char(10) || 'b'"
                                       << "a\nb";
    QTest::newRow("non-ascii text") << "'Haqqında'"
                                    << "Haqqında";
    // Long texts show their first 4,096 characters and their length, counted in characters.
    QTest::newRow("text of 4096 characters") << "printf('%.*c', 4096, 'x')" << QString(4096, u'x');
    // One character over the limit is enough for the cut and the note; the text of exactly 4096
    // above is shown whole and without a note.
    QTest::newRow("text of 4097 characters")
        << "printf('%.*c', 4097, 'x')" << QString(QString(4096, u'x') + QStringLiteral("… (4097 characters)"));
    // 8192 bytes in UTF-8 but 4096 characters, so it stays whole. A limit counted in bytes would
    // cut it in half.
    QTest::newRow("4096 two-byte characters") << "replace(printf('%.*c', 4096, 'x'), 'x', 'é')" << QString(4096, u'é');
    QTest::newRow("5000 two-byte characters") << "replace(printf('%.*c', 5000, 'x'), 'x', 'é')"
                                              << QString(QString(4096, u'é') + QStringLiteral("… (5000 characters)"));
    // The character takes two UTF-16 units in a QString, so the 4096 shown fill 8192 units.
    // Counting units would cut too early and give the wrong length.
    QTest::newRow("characters beyond the BMP count once")
        << "replace(printf('%.*c', 4097, 'x'), 'x', char(128512))"
        << QString(QString::fromUcs4(U"\U0001F600").repeated(4096) + QStringLiteral("… (4097 characters)"));
    // The stray byte counts as one character and shows as one replacement character. With 4095
    // letters after it the limit of 4096 is reached, and the full length is 1 + 5000.
    QTest::newRow("bad UTF-8 in a long text")
        << "cast(x'80' || cast(printf('%.*c', 5000, 'y') as blob) as text)"
        << QString(u'\uFFFD' + QString(4095, u'y') + QStringLiteral("… (5001 characters)"));
}

void EvidenceDatabaseTest::valuesReadAsDisplayText()
{
    QFETCH(QString, expression);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.db"));
    // The column has no declared type, so SQLite stores the value in the type the expression gives
    // and converts nothing.
    QVERIFY(execSql(path, QStringLiteral("create table T(v); insert into T values(%1);").arg(expression)));

    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const auto row = cursor.fetchOne(QStringLiteral("select v from T"));
    // Guards the access below, since fetchOne returns an empty optional when there is no row.
    QVERIFY(row);
    QCOMPARE(row->value(0), shown);
}

void EvidenceDatabaseTest::hugeTextIsShownCut()
{
    // 16 million characters, within the value bound, made by a view in a tiny file: Qt's text layout crashed on it
    // whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.db"));
    // The view computes its value when it is read, so the size of the file says nothing about the
    // size of a value.
    QVERIFY(execSql(path, QStringLiteral("create view T as select printf('%.*c', 16000000, 'x') as v;")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const auto row = cursor.fetchOne(QStringLiteral("select v from T"));
    QVERIFY(row);
    // The note gives the full length, although just the first 4096 characters are kept.
    QCOMPARE(row->value(0), QString(4096, u'x') + QStringLiteral("… (16000000 characters)"));
}

void EvidenceDatabaseTest::invalidUtf8ShowsReplacementCharacters()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf8.db"));
    // 'ok', a lone continuation byte, 'x', an overlong start byte cut short, 'y'
    QVERIFY(
        execSql(path, QStringLiteral("create table T(v text); insert into T values(cast(x'6f6b8078c379' as text));")));

    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const QList<Row> rows = cursor.fetchAll(QStringLiteral("select v from T"));
    QCOMPARE(rows.size(), 1);
    // 0x80 cannot start a character and becomes one replacement. 0xC3 calls for a continuation
    // byte, which 0x79 is not, so 0xC3 alone is replaced and the "y" survives.
    QCOMPARE(rows[0][0], QStringLiteral("ok\uFFFDx\uFFFDy"));
}

void EvidenceDatabaseTest::bindsParametersAsText()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pids.db"));
    // In SQL a doubled quote stands for one, so the last pid is stored as x' or '1'='1.
    QVERIFY(execSql(path, QStringLiteral("create table Modules(pid text, name text);"
                                         "insert into Modules values('4','ntdll.dll'),('40','kernel32.dll'),"
                                         "('4','user32.dll'),('x'' or ''1''=''1','evil.dll');")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const QString sql = QStringLiteral("select name from Modules where pid = ?");
    // Both rows with pid 4 are returned and the one with pid 40 is not: the comparison is for the
    // whole text.
    QCOMPARE(cursor.fetchAll(sql, {QStringLiteral("4")}),
             (QList<Row>{{QStringLiteral("ntdll.dll")}, {QStringLiteral("user32.dll")}}));
    // A quote in the parameter is a value, not SQL.
    QCOMPARE(cursor.fetchAll(sql, {QStringLiteral("x' or '1'='1")}), (QList<Row>{{QStringLiteral("evil.dll")}}));
    // No matching row gives an empty optional, not a failure.
    QCOMPARE(cursor.fetchOne(sql, {QStringLiteral("404")}), std::nullopt);
}

void EvidenceDatabaseTest::columnNamesInDeclarationOrder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.db"));
    // CASE is an SQL keyword, so this table name works only when quoted, and the last column has a
    // space in its name. "zeta" before "alpha" tells declaration order from alphabetical order.
    QVERIFY(execSql(path, QStringLiteral("create table \"Case\"(zeta text, alpha text, \"odd name\" text);")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    QCOMPARE(cursor.columnNames(QStringLiteral("Case")),
             (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha"), QStringLiteral("odd name")}));
}

void EvidenceDatabaseTest::missingTableHasNoColumnsAndFailsToSelect()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.db"));
    QVERIFY(execSql(path, QStringLiteral("create table Other(a text);")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    // Asking for the columns of a missing table gives an empty list, whereas selecting from it
    // throws. Callers can use the first to test for a table.
    QCOMPARE(cursor.columnNames(QStringLiteral("Process")), QStringList());
    QVERIFY_THROWS_EXCEPTION(Failure, cursor.fetchAll(QStringLiteral("select * from Process")));
}

void EvidenceDatabaseTest::failingStatementCarriesSqliteMessage()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.db"));
    QVERIFY(execSql(path, QStringLiteral("create table Other(a text);")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    try {
        cursor.fetchAll(QStringLiteral("select * from Process"));
        QFAIL("the statement succeeded");
    } catch (const Failure &error) {
        // SQLite's own text is passed on unchanged, so the missing table's name reaches the reader
        // of the message.
        QCOMPARE(error.message(), QStringLiteral("no such table: Process"));
    }
}

namespace {

// Tries a statement of its own at every look at the running read, as a slot would that an event
// delivered while a long read shows its progress calls: the first look comes before the
// statement's first step, the next ones from inside SQLite, the last after its last row.
class ReadingWatcher : public ReadWatcher
{
public:
    // Keeps a reference, so the cursor must outlive the watcher.
    explicit ReadingWatcher(EvidenceCursor &cursor) : m_cursor(cursor) {}

    QStringList outcomes; // of each try: the failure, or "read" where the statement ran

    void statementStarted() override {}
    // Returns true on each path, so the watched statement is not stopped from here. A failure of
    // the inner try is caught and must not escape into the running read.
    bool keepReading(qint64) override
    {
        // If the inner statement did run, its own looks would arrive here and start yet another
        // one. The flag ends that chain at the first level.
        if (m_trying)
            return true; // the looks at a statement that should not have run
        m_trying = true;
        try {
            // Goes through the same cursor as the statement being watched; this is the call that
            // has to be refused.
            m_cursor.fetchOne(QStringLiteral("select count(*) from T"));
            outcomes << QStringLiteral("read");
        } catch (const Failure &error) {
            outcomes << error.message();
        }
        // Cleared again so that the next look at the outer statement makes a new try.
        m_trying = false;
        return true;
    }
    void statementFinished() override {}

private:
    EvidenceCursor &m_cursor;
    bool m_trying = false;
};

} // namespace

void EvidenceDatabaseTest::statementStartedInsideAnotherIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.db"));
    QVERIFY(execSql(path, QStringLiteral("create table T(v); insert into T values (1), (2), (3);")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    ReadingWatcher watcher(cursor);
    // Set before the long statement, so that the look ahead of its first step is included.
    cursor.setWatcher(&watcher);

    // Long enough for SQLite to call the progress handler many times.
    const auto last = cursor.fetchOne(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                                                     "where i < 200000) select max(i) from n"));
    // Refused at every look: a statement run then would take the watch of the running one.
    QVERIFY2(watcher.outcomes.size() >= 3, qPrintable(watcher.outcomes.join(u'|')));
    // The set folds equal outcomes into one. A single "read" or any other message among the tries
    // would add a second element and fail the comparison.
    QCOMPARE(QSet<QString>(watcher.outcomes.cbegin(), watcher.outcomes.cend()),
             QSet<QString>{QStringLiteral("a read of the evidence cannot start while another one is running")});
    // The running statement went on to its end, and the connection serves the next one.
    QCOMPARE(last, std::optional<Row>(Row{QStringLiteral("200000")}));
    // Without a watcher the next statement is a plain read, which shows that the refusals left no
    // lasting state behind.
    cursor.setWatcher(nullptr);
    QCOMPARE(cursor.fetchOne(QStringLiteral("select count(*) from T")), std::optional<Row>(Row{QStringLiteral("3")}));
}

void EvidenceDatabaseTest::rowHandlerMayRunItsOwnStatement()
{
    // Between two rows SQLite is not working on the statement: a handler may read more.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.db"));
    // The column is declared as text, so 1 and 2 are stored as text and compare as text with the
    // bound parameter.
    QVERIFY(execSql(path, QStringLiteral("create table T(v text); insert into T values (1), (2);")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    QStringList seen;
    cursor.forEachRow(QStringLiteral("select v from T"), {}, [&](RowCells &cells) {
        const QString v = cells.text(0);
        // The cell is copied to a string before the inner statement runs. For "1" both rows match
        // and for "2" one does, which gives "1/2" and "2/1".
        seen << v + u'/' + cursor.fetchOne(QStringLiteral("select count(*) from T where v >= ?"), {v})->value(0);
        // Returning true asks for the next row; the outer read must carry on correctly after the
        // inner statement.
        return true;
    });
    QCOMPARE(seen, (QStringList{"1/2", "2/1"}));
}

void EvidenceDatabaseTest::tableReadPassesOverBrokenRows_data()
{
    QTest::addColumn<QString>("table"); // what is read: the table T, or a view on it
    QTest::addColumn<int>("stopAfter"); // rows the handler takes before it stops; -1 for all
    QTest::addColumn<QStringList>("handed");
    QTest::addColumn<QString>("said"); // the rows passed over, or the failure that ended the read

    // The rows 1, 3, 5 up to 23, twelve in all, are the ones left whole by the test.
    QStringList odd;
    for (int row = 1; row <= 24; row += 2)
        odd << QString::number(row);
    const QString malformed = QStringLiteral("database disk image is malformed");
    // The numbers in the message count the rows handed over before each gap and are not row ids.
    // Row 2 fails after one row, row 4 after two (1 and 3), and so on; the list ends after ten
    // numbers although twelve rows failed.
    QTest::newRow("every other row broken")
        << "T" << -1 << odd << "12 rows could not be read (after rows 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, …): " + malformed;
    // The handler takes rows 1, 3 and 5 and then stops. By then rows 2 and 4 have been passed
    // over, so two are reported.
    QTest::newRow("a handler that stops")
        << "T" << 3 << odd.mid(0, 3) << "2 rows could not be read (after rows 1, 2): " + malformed;
    // A view has no row ids to go on by.
    QTest::newRow("a view ends at the broken row") << "V" << -1 << odd.mid(0, 1) << malformed + ", after 1 rows";
}

void EvidenceDatabaseTest::tableReadPassesOverBrokenRows()
{
    QFETCH(QString, table);
    QFETCH(int, stopAfter);
    QFETCH(QStringList, handed);
    QFETCH(QString, said);
    // 24 rows whose second value needs an overflow chain of small pages; each even row's is broken.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.db"));
    // Pages of 1024 bytes cannot hold a value of 3000, so SQLite moves most of it to a chain of
    // overflow pages, one chain for each row.
    QVERIFY(execSql(path, QStringLiteral("pragma page_size = 1024; create table T(n, v);"
                                         "with recursive r(n) as (select 1 union all select n + 1 from r where n < 24)"
                                         " insert into T select n, printf('%.*c', 3000, 'x') from r;"
                                         "create view V as select * from T;")));
    // The first overflow page of each row, in row order: index 0 belongs to row 1.
    QList<qint64> firstOverflowPages;
    {
        // This connection has a block of its own and is closed at its end, before the file's bytes
        // are changed directly.
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt *statement = nullptr;
        // The path of an overflow page ends in its place in the chain, so "+000000" picks the
        // first page of each chain. Ordering by path follows the cells in the table, and so the
        // rows. The query needs an SQLite built with dbstat.
        QCOMPARE(sqlite3_prepare_v2(db,
                                    "select pageno from dbstat where name = 'T' and pagetype = 'overflow'"
                                    " and path like '%+000000' order by path",
                                    -1, &statement, nullptr),
                 SQLITE_OK);
        while (sqlite3_step(statement) == SQLITE_ROW)
            firstOverflowPages << sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }
    // One chain for each row; otherwise the index used below would point at the wrong row.
    QCOMPARE(firstOverflowPages.size(), 24);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Row numbers start at 1 and list indexes at 0. Page numbers start at 1 as well, so page p
    // begins at byte (p - 1) * 1024, and its first four bytes name the next page of the chain.
    for (int row = 2; row <= 24; row += 2) {
        // A next-page number past the end of the file breaks the chain.
        QVERIFY(file.seek((firstOverflowPages[row - 1] - 1) * 1024));
        QCOMPARE(file.write(QByteArray(4, '\xff')), 4);
    }
    file.close();

    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    QStringList seen;
    QString reported;
    try {
        const PassedRows rows = readTableRows(cursor, table, [&](RowCells &cells) {
            seen << cells.text(0);
            // The row is recorded before the count is checked, so with a limit of 3 the third row
            // is still taken and the read then stops.
            return stopAfter < 0 || seen.size() < stopAfter;
        });
        // Passing over broken rows is a normal result described by the return value; a read that
        // cannot go on ends in the exception instead. One string takes both, so the data rows can
        // expect either.
        reported = rows.description();
    } catch (const ReadFailure &error) {
        reported = error.message();
    }
    // The first column of the even rows is intact in the file, yet these rows must not reach the
    // handler in part.
    QCOMPARE(seen, handed);
    QCOMPARE(reported, said);
}

void EvidenceDatabaseTest::viewingLeavesTheEvidenceFolderUnchanged_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<bool>("leaveJournal");
    QTest::addColumn<QString>("variant"); // "": as written; "crafted": header bytes 18 = 1, 19 = 2; "link"
    QTest::addColumn<QStringList>("expectedNames");

    QTest::newRow("rollback journal mode, clean") << "delete" << false << "" << QStringList{"a", "b"};
    QTest::newRow("WAL mode, checkpointed") << "wal" << false << "" << QStringList{"a", "b"};
    // The name "c" is committed but stands in the WAL alone. Reading the database file by itself
    // would lose it without any error.
    QTest::newRow("WAL mode, rows only in the WAL") << "wal" << true << "" << QStringList{"a", "b", "c"};
    // The unfinished transaction had already written pages into the database file. Its rows must
    // not show, so the journal has to be taken into account without being played back into the
    // folder.
    QTest::newRow("hot rollback journal") << "delete" << true << "" << QStringList{"a", "b"};
    // A header that reads like a rollback database but makes SQLite open a WAL.
    QTest::newRow("crafted header, no WAL") << "delete" << false << "crafted" << QStringList{"a", "b"};
    // The changed header must not hide the rows that are in the WAL.
    QTest::newRow("crafted header, rows only in the WAL") << "wal" << true << "crafted" << QStringList{"a", "b", "c"};
    // The WAL lies beside the file the link points to.
    QTest::newRow("link to a WAL database") << "wal" << true << "link" << QStringList{"a", "b", "c"};
}

// The evidence as the collector left it: a database, possibly with a WAL file that still holds
// committed rows, or a hot rollback journal of a transaction that never finished.
static void writeEvidence(const QString &path, const QString &journalMode, bool leaveJournal)
{
    QVERIFY(execSql(path, QStringLiteral("pragma journal_mode=%1;"
                                         "create table Process(name text);"
                                         "insert into Process values('a'),('b');")
                              .arg(journalMode)));
    // Without a leftover journal the file stays as the first connection wrote and closed it.
    if (!leaveJournal)
        return;

    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    if (journalMode == QLatin1String("wal")) {
        // When its last connection closes, SQLite normally copies the WAL into the database and
        // deletes it. This setting keeps the WAL, and with it the row "c".
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        QCOMPARE(sqlite3_exec(db, "pragma wal_autocheckpoint=0; insert into Process values('c');", nullptr, nullptr,
                              nullptr),
                 SQLITE_OK);
        sqlite3_close(db);
        // Makes sure that the fixture really has a WAL; without it the test would check an
        // ordinary database.
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-wal")));
        return;
    }
    // Keep the journal of an unfinished transaction that has already spilled pages into the
    // database file: copy both files while it is open, as a crash would leave them.
    QCOMPARE(sqlite3_exec(db,
                          "pragma cache_size=1; begin;"
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)"
                          " insert into Process select printf('%0100d', i) from n;",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "pragma schema_version=99;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The copies are taken before the rollback below, which would restore the database file and
    // remove its journal.
    const QString crashed = path + QStringLiteral(".crashed");
    QFile::copy(path, crashed);
    QFile::copy(path + QStringLiteral("-journal"), crashed + QStringLiteral("-journal"));
    sqlite3_exec(db, "rollback;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // QFile::rename does not replace an existing file, so the original has to go first.
    QFile::remove(path);
    QFile::rename(crashed, path);
    // SQLite finds a journal by the database's name with "-journal" added, so the copy must get
    // exactly that name to count as hot.
    QFile::rename(crashed + QStringLiteral("-journal"), path + QStringLiteral("-journal"));
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-journal")));
}

void EvidenceDatabaseTest::viewingLeavesTheEvidenceFolderUnchanged()
{
    QFETCH(QString, journalMode);
    QFETCH(bool, leaveJournal);
    QFETCH(QString, variant);
    QFETCH(QStringList, expectedNames);

    QTemporaryDir dir;
    QTemporaryDir linkDir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    writeEvidence(path, journalMode, leaveJournal);
    // Checks in writeEvidence return from that function alone, so its failure has to be asked for
    // here.
    if (QTest::currentTestFailed())
        return;
    if (variant == u"crafted") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Bytes 18 and 19 of the header are the file format's write and read versions: 1 stands
        // for the rollback journal and 2 for WAL. SQLite goes by the read version when it decides
        // whether to use a WAL.
        QVERIFY(file.seek(18));
        QCOMPARE(file.write(QByteArray("\x01\x02", 2)), 2);
    }
    QString opened = path;
    if (variant == u"link") {
        // The link lies in a folder of its own, so a WAL looked for beside the link would not be
        // found and the row "c" would be missing.
        opened = linkDir.filePath(QStringLiteral("evidence.db"));
        QVERIFY(QFile::link(path, opened));
    }
    // Taken after the header change and the link, so that both belong to the state that must stay.
    const QStringList before = folderState(dir.path());
    const QStringList linkFolderBefore = folderState(linkDir.path());
    // A copy of the evidence would be made in the temporary folder.
    QTemporaryDir temporary;
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporary.path().toLocal8Bit());
    // Restores the variable on each way out, since a failing check returns from the middle of the
    // function and later tests share the environment.
    const auto restoreTemp = qScopeGuard([&savedTemp] { qputenv("TMPDIR", savedTemp); });

    {
        // The inner block ends the cursor and the database before the final comparison, so the
        // folder is checked both while they are open and after they are closed.
        EvidenceDatabase database(opened);
        EvidenceCursor cursor(database);
        QStringList names;
        for (const Row &row : cursor.fetchAll(QStringLiteral("select name from Process order by name")))
            names << row[0];
        QCOMPARE(names, expectedNames);
        QCOMPARE(cursor.columnNames(QStringLiteral("Process")), QStringList{QStringLiteral("name")});
        // Checked while the database is open, since files such as a shared-memory index could
        // exist during that time and be gone after closing.
        QCOMPARE(folderState(dir.path()), before);
        QCOMPARE(folderState(linkDir.path()), linkFolderBefore);
        // Hidden entries are listed too, so a copy under a dotted name would also be noticed.
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }
    // Closing is when SQLite would write a WAL back and delete it, so the folder is compared once
    // more.
    QCOMPARE(folderState(dir.path()), before);
    QCOMPARE(folderState(linkDir.path()), linkFolderBefore);
}

// No widgets are used here, so the tests run without a display.
QTEST_GUILESS_MAIN(EvidenceDatabaseTest)
#include "tst_evidencedatabase.moc"
