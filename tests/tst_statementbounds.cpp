// What one statement may cost: views that expand while they are prepared, values that grow past
// the bound inside a few steps, and the rest of the case staying usable. Reads that would grow
// run in a child process with bounded memory, so a fault shows as a failure, not as a machine
// out of memory.
#include "evidencedatabase.h"
#include "failure.h"
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

constexpr char childDatabase[] = "OSTREL_BOUNDED_READ_DATABASE";
constexpr qint64 childMemory = qint64(1536) * 1024 * 1024;

// Views that SQLite expands into 8 × 2^depth selects while it prepares a statement on the last.
QString nestedViews(const QString &top, int depth)
{
    QString sql;
    QStringList base;
    for (int table = 0; table < 8; ++table) {
        sql += QStringLiteral("create table t%1(a); insert into t%1 values (%1);").arg(table);
        base << QStringLiteral("select a from t%1").arg(table);
    }
    sql += QStringLiteral("create view v0 as %1;").arg(base.join(QStringLiteral(" union all ")));
    for (int level = 1; level <= depth; ++level)
        sql += QStringLiteral("create view v%1 as select a from v%2 union all select a from v%2;")
                   .arg(level)
                   .arg(level - 1);
    sql += QStringLiteral("create view %1 as select a from v%2;").arg(top).arg(depth);
    return sql;
}

QString repeatedTerm(const QString &term, int count)
{
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms << term;
    return terms.join(QStringLiteral(" + "));
}

// In the child: reads P and prints what came of it.
int readInChild(const QString &path)
{
    try {
        EvidenceDatabase database(path);
        EvidenceCursor cursor(database);
        const QList<Row> rows = cursor.fetchAll(QStringLiteral("select * from P"));
        std::printf("rows %lld\n", static_cast<long long>(rows.size()));
    } catch (const Failure &error) {
        std::printf("%s\n", error.message().toUtf8().constData());
    }
    return 0;
}

} // namespace

class StatementBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }
    void costlyStatementIsRefused_data();
    void costlyStatementIsRefused();
    void formattingKeepsItsMeaning_data();
    void formattingKeepsItsMeaning();
    void caseTooComplexStillOpens();
};

void StatementBoundsTest::costlyStatementIsRefused_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("said");

    const QString complex = QStringLiteral("the query is too complex to prepare");
    const QString tooLong = QStringLiteral("a value is longer than 16 MB");
    QTest::newRow("views expanding into 2^21 selects") << nestedViews(QStringLiteral("P"), 18) << complex;
    QTest::newRow("views expanding into 2^14 selects") << nestedViews(QStringLiteral("P"), 11) << complex;
    // One select, but tens of thousands of columns for SQLite to resolve.
    QStringList columns, joined;
    for (int column = 0; column < 1000; ++column)
        columns << QStringLiteral("c%1").arg(column);
    for (int table = 0; table < 30; ++table)
        joined << QStringLiteral("(select * from wide) w%1").arg(table);
    QTest::newRow("a join of 30,000 columns")
        << QStringLiteral("create table wide(%1); create view P as select count(*) from %2;")
               .arg(columns.join(u','), joined.join(u','))
        << complex;
    QTest::newRow("views within the bound") << nestedViews(QStringLiteral("P"), 6) << "rows 512";
    QTest::newRow("200 values of 100 MB") << QStringLiteral("create view P as select %1 as n;")
                                                 .arg(repeatedTerm(QStringLiteral("length(randomblob(1e8))"), 200))
                                          << tooLong;
    QTest::newRow("a billion repeats of one character")
        << "create view P as select printf('%.*c', 999999999, 'x') as v;" << tooLong;
    QTest::newRow("a billion repeats through format()")
        << "create view P as select format('%.*c', 999999999, 'x') as v;" << tooLong;
    QTest::newRow("a width of a billion") << "create view P as select printf('%*d', 999999999, 7) as v;" << tooLong;
    // SQLite's own instr() compares at every place: 8 million by 8 million comparisons.
    QTest::newRow("instr() of two long values")
        << "create view P as select instr(printf('%.*c', 16000000, 'a'), printf('%.*c', 8000000, 'a') || 'b') as v;"
        << "rows 1";
    QTest::newRow("a stored value past the bound")
        << "create table P(v); insert into P values (zeroblob(17000000));" << tooLong;
    QTest::newRow("a stored value within the bound") << "create table P(v); insert into P values (zeroblob(16000000));"
                                                     << "rows 1";
}

void StatementBoundsTest::costlyStatementIsRefused()
{
    QFETCH(QString, schema);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    QVERIFY(execSql(path, schema));

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childDatabase), path);
    child.setProcessEnvironment(environment);
    boundChildMemory(child, childMemory);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // Only against a hang: the bound under test is memory, and what the read reports.
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), said);
}

void StatementBoundsTest::formattingKeepsItsMeaning_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("shown");
    QTest::newRow("numbers and text") << "printf('%05d|%s|%.2f|%x', 42, 'a', 3.14159, 255)"
                                      << "00042|a|3.14|ff";
    QTest::newRow("widths from arguments") << "printf('%*d|%-*s|', 4, 7, 3, 'b')"
                                           << "   7|b  |";
    QTest::newRow("a repeat within the bound") << "length(printf('%.*c', 100000, 'x'))"
                                               << "100000";
    QTest::newRow("a percent sign") << "format('100%% %q', 'it''s')"
                                    << "100% it''s";
    QTest::newRow("no format") << "printf(null)"
                               << "";
    QTest::newRow("instr() in text counts characters") << "instr('日本語のテキスト', 'テキ')"
                                                          << "5";
    QTest::newRow("instr() in blobs counts bytes") << "instr(x'e697a5e69cac', x'9cac')"
                                                    << "5";
    QTest::newRow("instr() of a number") << "instr(12345, 34)"
                                          << "3";
    QTest::newRow("instr() not there") << "instr('abcabd', 'abd') || instr('abc', 'x') || instr('abc', '')"
                                        << "401";
    QTest::newRow("instr() of null") << "instr(null, 'a') is null and instr('a', null) is null"
                                      << "1";
}

void StatementBoundsTest::formattingKeepsItsMeaning()
{
    QFETCH(QString, expression);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    QVERIFY(execSql(path, QStringLiteral("create table T(a);")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const auto row = cursor.fetchOne(QStringLiteral("select ") + expression);
    QVERIFY(row);
    QCOMPARE(row->value(0), shown);
}

void StatementBoundsTest::caseTooComplexStillOpens()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    QVERIFY(
        execSql(path, nestedViews(QStringLiteral("\"Case\""), 18)
                          + QStringLiteral("create table Process(name text); insert into Process values ('a.exe');")));
    MainWindow window;
    QStringList reported;
    window.setFailureSink([&reported](const QString &message) { reported << message; });
    QVERIFY(window.openEvidence(path));
    const QString why = QStringLiteral("Case: the query is too complex to prepare");
    QCOMPARE(window.pageFailureText(window.ui.casePage), why);
    QCOMPARE(window.statusBar()->currentMessage(), why);
    QCOMPARE(reported, QStringList{why});
    window.load_process_page();
    QCOMPARE(window.ui.processTree->topLevelItemCount(), 1);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(childDatabase)) {
        QCoreApplication application(argc, argv);
        return readInChild(qEnvironmentVariable(childDatabase));
    }
    QApplication application(argc, argv);
    StatementBoundsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statementbounds.moc"
