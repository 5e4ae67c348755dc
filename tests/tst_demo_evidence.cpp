// Checks that the demo evidence folder has the shape the viewer relies on: table names, the
// columns read by position or by name, process ids that agree across tables, and side files
// shaped like the collector's.

#include "demoarguments.h"
#include "demoevidence.h"
#include "demotables.h"
#include "evidencelayout.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sqlite3.h>

using namespace ostrel;

namespace {

namespace C = evidence::column;

// unique_ptr skips its deleter for a null handle. sqlite3_close refuses to close a connection that
// still has unfinalized statements, so each Statement must end before its Database does.
struct SqliteCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct SqliteFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, SqliteCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

// Size of the snapshot that most tests share. Tests that need another size write to a temporary
// folder of their own.
constexpr int kRows = 60;

Database openReadOnly(const QString &path)
{
    sqlite3 *raw = nullptr;
    // Without the create flag, a missing file is an error instead of a new empty database.
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite usually hands out a handle even when opening fails, and that handle must be closed
    // too. Taking ownership before looking at the result code covers both outcomes and keeps the
    // handle alive for the error message.
    Database db(raw);
    if (rc != SQLITE_OK)
        qWarning("cannot open %s: %s", qPrintable(path), raw ? sqlite3_errmsg(raw) : "out of memory");
    return rc == SQLITE_OK ? std::move(db) : Database();
}

// Rows of a statement as texts, with the parameters bound as text the way the viewer binds them.
QList<QStringList> query(sqlite3 *db, const QString &sql, const QStringList &parameters = {})
{
    sqlite3_stmt *raw = nullptr;
    // A statement that cannot be prepared gives a warning and an empty list, which looks to the
    // caller like a query without rows. Tests that loop over a result therefore need a separate
    // check that it holds something.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK) {
        qWarning("cannot prepare %s: %s", qPrintable(sql), sqlite3_errmsg(db));
        return {};
    }
    // From here on the statement is finalized on return, so it never outlives the call or blocks
    // the closing of the database.
    Statement statement(raw);
    QList<QByteArray> bound;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        bound << parameters.at(i).toUtf8();
        // SQLite numbers parameters from 1, hence `i + 1`. SQLITE_TRANSIENT makes SQLite take its
        // own copy of the bytes.
        sqlite3_bind_text(raw, int(i + 1), bound.last().constData(), int(bound.last().size()), SQLITE_TRANSIENT);
    }
    QList<QStringList> rows;
    while (sqlite3_step(raw) == SQLITE_ROW) {
        QStringList row;
        // Passing the byte count keeps text after an embedded zero byte. An SQL NULL has a null
        // pointer and size 0, and so becomes an empty string.
        for (int c = 0; c < sqlite3_column_count(raw); ++c)
            row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(raw, c)),
                                     sqlite3_column_bytes(raw, c));
        rows << row;
    }
    return rows;
}

QStringList columnNames(sqlite3 *db, const QString &table)
{
    QStringList names;
    for (const QStringList &row : query(db, QStringLiteral("PRAGMA table_info(\"%1\");").arg(table)))
        names << row.at(1);
    return names;
}

QStringList columnValues(sqlite3 *db, const QString &table, int column)
{
    QStringList values;
    // Gives one text per row, duplicates included. A column number beyond the table yields empty
    // strings instead of an assertion, so a wrong position shows up as a value that fails its
    // check.
    for (const QStringList &row : query(db, QStringLiteral("select * from \"%1\"").arg(table)))
        values << row.value(column);
    return values;
}

int rowCount(sqlite3 *db, const QString &table)
{
    const QList<QStringList> rows = query(db, QStringLiteral("select count(*) from \"%1\"").arg(table));
    // `count(*)` returns one row even for an empty table, so no rows means that the query failed.
    // That case gives -1, which keeps it apart from a count of 0.
    return rows.isEmpty() ? -1 : rows.first().first().toInt();
}

bool isSha256(const QString &text)
{
    // Exactly 64 hexadecimal digits in lower case; the same hash in upper case does not match.
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{64}$"));
    return pattern.match(text).hasMatch();
}

bool isInteger(const QString &text)
{
    bool ok = false;
    // Empty text, a decimal fraction or a number beyond 64 bits leaves `ok` false. Negative
    // numbers pass.
    text.toLongLong(&ok);
    return ok;
}

bool isIpv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255)
            return false;
    }
    return true;
}

// Splits one line where every field is double-quoted; returns nothing when a field is not.
std::optional<QStringList> quotedFields(const QString &line)
{
    // Each pass of the outer loop reads one field and the separator after it. For example, the
    // line "a","b""c" gives the two fields a and b"c. Blanks around a separator are not accepted.
    QStringList fields;
    qsizetype i = 0;
    while (true) {
        // This check also rejects an empty line and a comma at the end of the line, since both
        // leave `i` at the end where an opening quote is due.
        if (i >= line.size() || line.at(i) != QLatin1Char('"'))
            return std::nullopt;
        QString field;
        ++i;
        while (true) {
            // The line ended inside a field, so its closing quote is missing.
            if (i >= line.size())
                return std::nullopt;
            if (line.at(i) == QLatin1Char('"')) {
                // Two quotes in a row stand for one quote inside the field. Looking one character
                // ahead tells them from the closing quote, and the bounds check covers a quote
                // that ends the line.
                if (i + 1 < line.size() && line.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            field += line.at(i++);
        }
        fields << field;
        // The only successful way out: the line must end directly after a closing quote.
        if (i == line.size())
            return fields;
        if (line.at(i) != QLatin1Char(','))
            return std::nullopt;
        ++i;
    }
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An empty result stands for an unreadable file as well as for an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every row of every table, for comparing two databases.
QByteArray databaseDump(const QString &path)
{
    const Database db = openReadOnly(path);
    if (!db)
        return {};
    QByteArray dump;
    // Ordering by name makes the dump independent of the order in which the tables were created.
    for (const QStringList &table :
         query(db.get(), QStringLiteral("select name from sqlite_master where type = 'table' order by name"))) {
        dump += table.first().toUtf8() + '\n';
        // The unit separator keeps cell borders visible: without it, the cells "ab" and "c" would
        // dump the same as "a" and "bc".
        for (const QStringList &row : query(db.get(), QStringLiteral("select * from \"%1\"").arg(table.first())))
            dump += row.join(QLatin1Char('\x1f')).toUtf8() + '\n';
    }
    return dump;
}

// The expected names come from the shared layout instead of a second list here, so the two cannot
// drift apart.
const QStringList kViewerTables = demo::names(evidence::tables);

// Selects which of the three value checks columnValuesHaveTheirShape applies to a column.
enum class Shape { Sha256, Integer, Ipv4 };

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, after the enum and
// before the first test column of this type.
Q_DECLARE_METATYPE(Shape)

class TestDemoEvidence : public QObject
{
    Q_OBJECT

private:
    // Holds the snapshot that initTestCase writes once. It is declared before m_db because members
    // are destroyed in reverse order: the database is closed first, and only then is its folder
    // removed.
    QTemporaryDir m_dir;
    // Opened read-only, since the tests share it. Nothing may add files to its folder either,
    // because one test compares the complete file list.
    Database m_db;

    QString databasePath() const { return m_dir.filePath(QStringLiteral("evidence.db")); }
    sqlite3 *db() const { return m_db.get(); }

private slots:
    // Qt Test calls this slot before all others and skips them if it fails, so they can rely on an
    // open database and a written folder.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QString error;
        QVERIFY2(writeDemoEvidence(m_dir.path(), kRows, &error), qPrintable(error));
        m_db = openReadOnly(databasePath());
        QVERIFY(m_db);
    }

    void holdsExactlyTheViewerTables()
    {
        QStringList names;
        for (const QStringList &row :
             query(db(), QStringLiteral("select name from sqlite_master where type = 'table'")))
            names << row.first();
        QStringList expected = kViewerTables;
        // Sorting both lists removes the creation order from the comparison but still reveals a
        // missing, extra or misspelt table. Internal tables that SQLite lists in sqlite_master,
        // such as sqlite_sequence, would count as extra.
        names.sort();
        expected.sort();
        QCOMPARE(names, expected);
    }

    void everyTableHoldsTextRows_data()
    {
        QTest::addColumn<QString>("table");
        for (const QString &table : kViewerTables)
            QTest::newRow(qPrintable(table)) << table;
    }

    void everyTableHoldsTextRows()
    {
        QFETCH(QString, table);
        // Also catches the -1 that rowCount gives when the table cannot be queried.
        QVERIFY(rowCount(db(), table) > 0);
        for (const QStringList &column : query(db(), QStringLiteral("PRAGMA table_info(\"%1\");").arg(table))) {
            QCOMPARE(column.at(2), QStringLiteral("TEXT"));
            const QList<QStringList> notText = query(
                db(),
                QStringLiteral("select count(*) from \"%1\" where typeof(\"%2\") != 'text'").arg(table, column.at(1)));
            // A failed query gives an empty string here, which differs from "0" and fails the
            // test.
            QCOMPARE(notText.value(0).value(0), QStringLiteral("0"));
        }
    }

    void namedColumnSitsAtItsPosition_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("position"); // -1: anywhere in the table
        QTest::addColumn<QString>("name");
        // Columns with a constant are read by position, so an inserted or moved column would
        // silently shift what is read. Those marked -1 are looked up by name and may stand
        // anywhere.
        QTest::newRow("Process pid") << "Process" << C::processPid << "pid";
        QTest::newRow("Process name") << "Process" << -1 << "name";
        QTest::newRow("Process file") << "Process" << -1 << "file";
        QTest::newRow("Process cmd") << "Process" << -1 << "cmd";
        QTest::newRow("Modules pid") << "Modules" << C::modulesPid << "pid";
        QTest::newRow("TCPTable pid") << "TCPTable" << C::tcpPid << "pid";
        QTest::newRow("4698 task content") << "Evt_TaskScheduler_4698" << C::scheduledTaskContent << "task_content";
        QTest::newRow("4699 task content") << "Evt_TaskScheduler_4699" << C::scheduledTaskContent << "task_content";
    }

    void namedColumnSitsAtItsPosition()
    {
        QFETCH(QString, table);
        QFETCH(int, position);
        QFETCH(QString, name);
        const QStringList names = columnNames(db(), table);
        if (position < 0)
            QVERIFY2(names.contains(name), qPrintable(names.join(QLatin1Char(','))));
        else
            QCOMPARE(names.value(position), name);
    }

    void columnValuesHaveTheirShape_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("column");
        QTest::addColumn<Shape>("shape");
        QTest::newRow("Process pid") << "Process" << C::processPid << Shape::Integer;
        QTest::newRow("Process hash") << "Process" << C::processHash << Shape::Sha256;
        QTest::newRow("Process attributes") << "Process" << C::processAttributes << Shape::Integer;
        QTest::newRow("Modules pid") << "Modules" << C::modulesPid << Shape::Integer;
        QTest::newRow("Modules hash") << "Modules" << C::modulesHash << Shape::Sha256;
        QTest::newRow("Modules attributes") << "Modules" << C::modulesAttributes << Shape::Integer;
        QTest::newRow("TCPTable pid") << "TCPTable" << C::tcpPid << Shape::Integer;
        QTest::newRow("TCPTable remote address") << "TCPTable" << C::tcpRemoteAddress << Shape::Ipv4;
        QTest::newRow("UDPTable pid") << "UDPTable" << C::udpPid << Shape::Integer;
        QTest::newRow("Windows pid") << "Windows" << C::windowsPid << Shape::Integer;
    }

    void columnValuesHaveTheirShape()
    {
        QFETCH(QString, table);
        QFETCH(int, column);
        QFETCH(Shape, shape);
        const QStringList values = columnValues(db(), table, column);
        // Without this check, a table with no rows would pass, because the loop below would have
        // nothing to test.
        QVERIFY(!values.isEmpty());
        for (const QString &value : values) {
            // Ipv4 is the fallback branch, so a new Shape value needs a branch of its own here.
            const bool fits = shape == Shape::Sha256    ? isSha256(value)
                              : shape == Shape::Integer ? isInteger(value)
                                                        : isIpv4(value);
            QVERIFY2(fits, qPrintable(QStringLiteral("\"%1\"").arg(value)));
        }
    }

    void statusFlagsGiveEveryIcon_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("column");
        QTest::newRow("Process") << "Process" << C::processStatus;
        QTest::newRow("Services") << "Services" << C::servicesStatus;
        QTest::newRow("Drivers") << "Drivers" << C::driversStatus;
    }

    void statusFlagsGiveEveryIcon()
    {
        QFETCH(QString, table);
        QFETCH(int, column);
        QSet<QString> flags;
        for (const QString &value : columnValues(db(), table, column))
            flags << value;
        QVERIFY(flags.contains(QStringLiteral("True")));
        QVERIFY(flags.contains(QStringLiteral("False")));
        // What is left after removing the two exact flags are the values that lead to the gray
        // icon. An empty flag counts as one of them.
        flags -= QSet<QString>{QStringLiteral("True"), QStringLiteral("False")};
        QVERIFY2(!flags.isEmpty(), "no value that gives the gray icon");
    }

    void processIdsResolve_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("column");
        QTest::newRow("Modules") << "Modules" << C::modulesPid;
        QTest::newRow("TCPTable") << "TCPTable" << C::tcpPid;
        QTest::newRow("UDPTable") << "UDPTable" << C::udpPid;
        QTest::newRow("Windows") << "Windows" << C::windowsPid;
    }

    void processIdsResolve()
    {
        QFETCH(QString, table);
        QFETCH(int, column);
        // The Process table is the reference: every pid in the other tables must appear there with
        // the same text, or a jump from such a row to its process would find nothing.
        const QStringList processIds = columnValues(db(), QStringLiteral("Process"), C::processPid);
        const QSet<QString> known(processIds.begin(), processIds.end());
        for (const QString &pid : columnValues(db(), table, column))
            QVERIFY2(known.contains(pid), qPrintable(pid));
    }

    void viewerLookupsFindTheirRows()
    {
        const QStringList processIds = columnValues(db(), QStringLiteral("Process"), 1);
        // The set drops duplicates, so equal sizes mean that each pid is unique. The lookups below
        // depend on this when they expect exactly one process.
        QCOMPARE(QSet<QString>(processIds.begin(), processIds.end()).size(), processIds.size());

        // The lookups of the context menus and the process dialog, with a pid taken from a cell.
        const QString modulePid = columnValues(db(), QStringLiteral("Modules"), 0).first();
        // The pid is passed as text, just as it comes out of a cell. The selected order is name,
        // file, cmd, so index 1 below is the file.
        const QList<QStringList> process =
            query(db(), QStringLiteral("select name, file, cmd from Process where pid == ?"), {modulePid});
        QCOMPARE(process.size(), 1);
        QVERIFY(!process.first().at(1).isEmpty());
        QVERIFY(!query(db(), QStringLiteral("select * from Modules where pid = ?"), {modulePid}).isEmpty());

        const QString tcpPid = columnValues(db(), QStringLiteral("TCPTable"), 0).first();
        QVERIFY(!query(db(), QStringLiteral("select * from TCPTable where pid = ?"), {tcpPid}).isEmpty());
        QCOMPARE(query(db(), QStringLiteral("select name from Process where pid == ?"), {tcpPid}).size(), 1);
    }

    void taskXmlKeepsItsLineBreaks_data()
    {
        QTest::addColumn<QString>("table");
        QTest::newRow("4698") << "Evt_TaskScheduler_4698";
        QTest::newRow("4699") << "Evt_TaskScheduler_4699";
    }

    void taskXmlKeepsItsLineBreaks()
    {
        QFETCH(QString, table);
        bool crlf = false;
        for (const QString &xml : columnValues(db(), table, 5)) {
            QVERIFY2(xml.contains(QLatin1String("<Task ")), qPrintable(xml.left(80)));
            QVERIFY(xml.contains(QLatin1Char('\n')));
            // Each task must contain a line feed, but only one of them in the table needs the CRLF
            // form, so the flag is collected over all rows and tested after the loop.
            crlf = crlf || xml.contains(QLatin1String("\r\n"));
        }
        QVERIFY2(crlf, "no task XML with CRLF line ends");
    }

    void firstRowHoldsTheWholeText_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("expected");
        QTest::newRow("IPConfig") << "IPConfig"
                                  << "IPv4 Address";
        QTest::newRow("DNSCache") << "DNSCache"
                                  << "Record Name";
    }

    void firstRowHoldsTheWholeText()
    {
        QFETCH(QString, table);
        QFETCH(QString, expected);
        // The complete command output belongs in the first cell of the first row. The line feed
        // count below tells this apart from output stored one line per row.
        const QString text = columnValues(db(), table, 0).value(0);
        QVERIFY(text.contains(QLatin1String("Windows IP Configuration")));
        QVERIFY(text.contains(expected));
        QVERIFY(text.count(QLatin1Char('\n')) > 10);
    }

    void officeNamesCoverTheExtensionRules()
    {
        // Each check asks for at least one name that exercises a different extension rule: upper
        // case, spreadsheet and presentation types, several dots, no dot, and a dot at the end.
        const QStringList names = columnValues(db(), QStringLiteral("Office"), 1);
        auto any = [&](auto predicate) { return std::any_of(names.begin(), names.end(), predicate); };
        QVERIFY(any([](const QString &n) { return n.endsWith(QLatin1String(".DOCX")); }));
        QVERIFY(any([](const QString &n) { return n.endsWith(QLatin1String(".csv")); }));
        QVERIFY(any([](const QString &n) { return n.endsWith(QLatin1String(".pptm")); }));
        QVERIFY(any([](const QString &n) { return n.count(QLatin1Char('.')) >= 2; }));
        QVERIFY(any([](const QString &n) { return !n.contains(QLatin1Char('.')); }));
        QVERIFY(any([](const QString &n) { return n.endsWith(QLatin1Char('.')); }));
    }

    void rowCountSizesTheBigTables_data()
    {
        QTest::addColumn<int>("rows");
        // The smallest size is the hard case, since every pid in the other tables must then refer
        // to the single process.
        QTest::newRow("one") << 1;
        QTest::newRow("a few") << 7;
        QTest::newRow("hundreds") << 450;
    }

    void rowCountSizesTheBigTables()
    {
        QFETCH(int, rows);
        QTemporaryDir dir;
        QString error;
        QVERIFY2(writeDemoEvidence(dir.path(), rows, &error), qPrintable(error));
        const Database db = openReadOnly(dir.filePath(QStringLiteral("evidence.db")));
        QVERIFY(db);
        // These six tables must have exactly the requested number of rows. The rest only need to
        // be non-empty, which the next loop checks.
        for (const char *table : {"Process", "Modules", "TCPTable", "UDPTable", "Windows", "Evt_UsrLogon_4624"})
            QCOMPARE(rowCount(db.get(), QString::fromLatin1(table)), rows);
        // Even the smallest snapshot leaves no view empty and no pid dangling.
        for (const QString &table : kViewerTables)
            QVERIFY2(rowCount(db.get(), table) > 0, qPrintable(table));
        const QList<QStringList> dangling =
            query(db.get(), QStringLiteral("select count(*) from TCPTable where pid not in (select pid from Process)"));
        QCOMPARE(dangling.value(0).value(0), QStringLiteral("0"));
    }

    void sameRowCountGivesTheSameEvidence()
    {
        QTemporaryDir first;
        QTemporaryDir second;
        // The error pointer may be null when the caller does not want the message.
        QVERIFY(writeDemoEvidence(first.path(), 30, nullptr));
        QVERIFY(writeDemoEvidence(second.path(), 30, nullptr));
        const QByteArray dump = databaseDump(first.filePath(QStringLiteral("evidence.db")));
        // Two unreadable databases would both dump as empty and compare equal, so the first dump
        // must hold something.
        QVERIFY(!dump.isEmpty());
        // The databases are compared by their rows rather than as files, while the side files
        // below must agree byte for byte.
        QCOMPARE(databaseDump(second.filePath(QStringLiteral("evidence.db"))), dump);
        for (const char *side : {"Tasks.csv", "screen.bmp"})
            QCOMPARE(fileBytes(second.filePath(QLatin1String(side))), fileBytes(first.filePath(QLatin1String(side))));
    }

    void existingEvidenceIsKeptUnlessReplaced()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("evidence.db"));
        QVERIFY(writeDemoEvidence(dir.path(), 5, nullptr));
        const QByteArray before = fileBytes(path);

        QString error;
        // The second call asks for 9 rows instead of 5, so an overwrite would change the content.
        // The refusal must leave the file exactly as it was, and the message must name it.
        QVERIFY(!writeDemoEvidence(dir.path(), 9, &error));
        QVERIFY2(error.contains(QLatin1String("evidence.db")), qPrintable(error));
        QCOMPARE(fileBytes(path), before);

        QVERIFY2(writeDemoEvidence(dir.path(), 9, &error, ExistingEvidence::Replace), qPrintable(error));
        const Database db = openReadOnly(path);
        QCOMPARE(rowCount(db.get(), QStringLiteral("Process")), 9);
    }

    void badRowCountIsRefused_data()
    {
        QTest::addColumn<int>("rows");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
        // The first value above the limit, which pins down the upper bound itself.
        QTest::newRow("too many") << kMaxDemoRows + 1;
    }

    void badRowCountIsRefused()
    {
        QFETCH(int, rows);
        QTemporaryDir dir;
        QString error;
        QVERIFY(!writeDemoEvidence(dir.path(), rows, &error));
        QVERIFY(!error.isEmpty());
        // The refusal must leave no database behind, not even an empty one.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("evidence.db"))));
    }

    void missingFoldersAreCreated()
    {
        QTemporaryDir dir;
        // Two folder levels are missing, so creating only the last one would not be enough.
        const QString folder = dir.filePath(QStringLiteral("case/host"));
        QString error;
        QVERIFY2(writeDemoEvidence(folder, 3, &error), qPrintable(error));
        QVERIFY(QFile::exists(folder + QStringLiteral("/evidence.db")));
    }

    void folderHoldsOnlyTheCleanlyClosedEvidence()
    {
        QStringList files = QDir(m_dir.path()).entryList(QDir::Files);
        files.sort();
        // The default sort compares character codes, which puts the capital T before the
        // lower-case names. A journal or other side file left by an open database would appear as
        // an extra entry.
        QCOMPARE(files, QStringList({QStringLiteral("Tasks.csv"), QStringLiteral("evidence.db"),
                                     QStringLiteral("screen.bmp")}));
        // Write-ahead logging is recorded in the database file and needs extra files next to it;
        // "delete" shows that the file uses the ordinary rollback journal.
        QCOMPARE(query(db(), QStringLiteral("PRAGMA journal_mode")).value(0).value(0), QStringLiteral("delete"));
    }

    void tasksCsvIsShapedLikeSchtasks()
    {
        const QByteArray bytes = fileBytes(m_dir.filePath(QStringLiteral("Tasks.csv")));
        QVERIFY(!bytes.isEmpty());
        QStringDecoder decode(QStringDecoder::Utf8);
        // The decoder works only when its result is converted to QString, so the explicit type
        // matters: with `auto`, hasError would be asked before any byte was decoded.
        const QString text = decode(bytes);
        QVERIFY(!decode.hasError());
        QVERIFY(text.endsWith(QLatin1String("\r\n")));
        // Equal counts mean that no line feed stands alone, and the next line says the same for
        // carriage returns. For example, "a\r\nb\n" has two line feeds but one pair and fails.
        QCOMPARE(text.count(QLatin1Char('\n')), text.count(QLatin1String("\r\n")));
        QCOMPARE(text.count(QLatin1Char('\r')), text.count(QLatin1String("\r\n")));

        QStringList lines = text.split(QStringLiteral("\r\n"));
        // The text ends with a line end, so the split leaves an empty last piece, which
        // quotedFields would reject.
        lines.removeLast(); // after the final line end
        int headers = 0;
        int tasks = 0;
        bool commaInField = false;
        bool quoteInField = false;
        QString folder;
        bool afterHeader = false;
        for (const QString &line : lines) {
            const std::optional<QStringList> fields = quotedFields(line);
            QVERIFY2(fields, qPrintable(line));
            QCOMPARE(fields->size(), 28);
            // The header line may occur several times, once before each group of tasks. It is
            // recognised by its first field and is not counted as a task.
            if (fields->first() == QLatin1String("HostName")) {
                QCOMPARE(fields->at(8), QStringLiteral("Task To Run"));
                QCOMPARE(fields->last(), QStringLiteral("Repeat: Stop If Still Running"));
                ++headers;
                afterHeader = true;
                continue;
            }
            QVERIFY2(headers > 0, "a task before the first header line");
            // The viewer drops every line whose first field mentions the header's column name.
            QVERIFY(!fields->first().contains(QLatin1String("hostname"), Qt::CaseInsensitive));
            // Keeps everything before the last backslash: "\A\B\Task" gives "\A\B", and a task in
            // the root, such as "\Task", gives an empty folder.
            const QString taskFolder = fields->at(1).section(QLatin1Char('\\'), 0, -2);
            if (!afterHeader)
                QCOMPARE(taskFolder, folder); // a new folder starts with a header line
            folder = taskFolder;
            afterHeader = false;
            // Counted only after the header and folder checks, so the total below covers task
            // lines alone.
            ++tasks;
            for (const QString &field : *fields) {
                commaInField = commaInField || field.contains(QLatin1Char(','));
                quoteInField = quoteInField || field.contains(QLatin1Char('"'));
            }
        }
        QVERIFY(headers >= 2);
        QVERIFY(tasks >= 24);
        QVERIFY(commaInField);
        QVERIFY(quoteInField);
    }

    void screenshotIsABmpPicture()
    {
        const QString path = m_dir.filePath(QStringLiteral("screen.bmp"));
        QCOMPARE(QImageReader(path).format(), QByteArray("bmp"));
        const QImage image(path);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(1280, 720));
        // The taskbar at the bottom is dark, the wallpaper above it is not.
        QVERIFY(qGray(image.pixel(640, 715)) < 60);
        // A picture that is dark all over would pass the brightness test above; a corner pixel
        // that differs from the taskbar rules out a single flat colour.
        QVERIFY(image.pixel(5, 5) != image.pixel(640, 715));
    }

    void argumentsAreParsed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("outcome"); // "run", "help" or "error"
        // For "help" and "error" the remaining columns are fillers that the test never compares.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("replace");
        QTest::newRow("folder only") << QStringList{"out"} << "run"
                                     << "out" << kDefaultDemoRows << false;
        QTest::newRow("rows after folder") << QStringList{"out", "--rows", "25"} << "run"
                                           << "out" << 25 << false;
        QTest::newRow("rows before folder") << QStringList{"--rows", "25", "out"} << "run"
                                            << "out" << 25 << false;
        QTest::newRow("force") << QStringList{"out", "--force"} << "run"
                               << "out" << kDefaultDemoRows << true;
        QTest::newRow("help") << QStringList{"--help"} << "help"
                              << "" << 0 << false;
        QTest::newRow("nothing") << QStringList{} << "error"
                                 << "" << 0 << false;
        QTest::newRow("rows without number") << QStringList{"out", "--rows"} << "error"
                                             << "" << 0 << false;
        QTest::newRow("rows not a number") << QStringList{"out", "--rows", "many"} << "error"
                                           << "" << 0 << false;
        QTest::newRow("rows zero") << QStringList{"out", "--rows", "0"} << "error"
                                   << "" << 0 << false;
        QTest::newRow("two folders") << QStringList{"a", "b"} << "error"
                                     << "" << 0 << false;
        QTest::newRow("unknown option") << QStringList{"out", "--size", "3"} << "error"
                                        << "" << 0 << false;
    }

    void argumentsAreParsed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, outcome);
        QFETCH(QString, folder);
        QFETCH(int, rows);
        QFETCH(bool, replace);
        // The result holds exactly one of three alternatives. std::get throws when asked for
        // another one, so each branch verifies the alternative before reading it.
        const DemoCommand command = parseDemoArguments(arguments);
        if (outcome == QLatin1String("help")) {
            QVERIFY(std::holds_alternative<DemoHelpRequested>(command));
        } else if (outcome == QLatin1String("error")) {
            QVERIFY(std::holds_alternative<DemoArgumentError>(command));
            QVERIFY(!std::get<DemoArgumentError>(command).message.isEmpty());
        } else {
            QVERIFY(std::holds_alternative<DemoArguments>(command));
            const DemoArguments &parsed = std::get<DemoArguments>(command);
            QCOMPARE(parsed.folder, folder);
            QCOMPARE(parsed.rows, rows);
            // Turns the enum into the bool of the table: only `--force` selects Replace.
            QCOMPARE(parsed.existing == ExistingEvidence::Replace, replace);
        }
    }

    void executableReportsThroughItsExitCode()
    {
        const QString here = QCoreApplication::applicationDirPath();
        QString program;
        // The tool is searched relative to the test program, in two possible build layouts. If
        // both exist, the later one is used.
        for (const QString &candidate : {here + QStringLiteral("/../tools/demo_evidence/ostrel_demo_evidence"),
                                         here + QStringLiteral("/demo_evidence/ostrel_demo_evidence")})
            if (QFileInfo(candidate).isExecutable())
                program = candidate;
        // A build without the tool skips this test instead of failing it.
        if (program.isEmpty())
            QSKIP("ostrel_demo_evidence is not built next to the tests");

        // A crash is reported as -1, which matches none of the expected exit codes. Each run
        // replaces the previous error text and may take up to 60 seconds.
        auto run = [&](const QStringList &arguments, QByteArray *errorText) {
            QProcess process;
            process.start(program, arguments);
            process.waitForFinished(60000);
            *errorText = process.readAllStandardError();
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        };
        QTemporaryDir dir;
        QByteArray errorText;
        // The order of the three runs matters. The bad argument gives 2 and must write nothing, so
        // that the second run finds an empty folder and gives 0; the same command then meets the
        // existing evidence and gives 1.
        QCOMPARE(run({dir.path(), QStringLiteral("--rows"), QStringLiteral("x")}, &errorText), 2);
        QVERIFY(errorText.contains("usage:"));
        QCOMPARE(run({dir.path(), QStringLiteral("--rows"), QStringLiteral("4")}, &errorText), 0);
        QCOMPARE(run({dir.path(), QStringLiteral("--rows"), QStringLiteral("4")}, &errorText), 1);
        QVERIFY(errorText.contains("evidence.db"));
    }
};

// Creates an application object before the tests run, which applicationDirPath needs.
QTEST_MAIN(TestDemoEvidence)
#include "tst_demo_evidence.moc"
