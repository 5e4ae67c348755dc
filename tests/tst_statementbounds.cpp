// What one statement may cost: views and generated columns that expand while they are prepared,
// values that grow past the bound inside a few steps, functions whose one call costs the product
// of their inputs, and the rest of the case staying usable. Reads that would grow or freeze run in
// a child process with bounded memory and processor time, so a fault shows as a failure, not as a
// machine out of memory or a suite that never ends.
#include "evidencedatabase.h"
#include "failure.h"
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using namespace ostrel;
using namespace testsupport;

namespace {

// Its presence is what turns this program into the child: costlyStatementIsRefused() sets it to
// the path of a case and starts the same executable again, and main() then reads P from that case
// instead of running the tests.
constexpr char childDatabase[] = "OSTREL_BOUNDED_READ_DATABASE";
// 1,610,612,736 bytes: a single value of 999,999,999 bytes would fit, a second copy of it would
// not.
constexpr qint64 childMemory = qint64(1536) * 1024 * 1024;
// Each read under test takes well under a second once bounded; unbounded, the slowest took minutes.
constexpr int childSeconds = 20;

// Views v1 to v<depth>, each reading the one below it twice as `reference` writes it (%1 its
// level), and `top` reading the last: SQLite copies v0 2^depth times while it prepares a read of `top`.
QString doublingViews(const QString &top, int depth, const QString &reference = QStringLiteral("v%1"))
{
    // The caller supplies v0 with a column `a`. With depth 2, v1 reads v0 twice, v2 reads v1 twice
    // and `top` reads v2 once, which makes four copies of v0.
    QString sql;
    for (int level = 1; level <= depth; ++level)
        sql += QStringLiteral("create view v%1 as select a from %2 union all select a from %2;")
                   .arg(level)
                   .arg(reference.arg(level - 1));
    // Only the reading side uses `reference`; the views themselves are created as plain v1, v2 and
    // so on, so each form passed in must still resolve to those names.
    sql += QStringLiteral("create view %1 as select a from %2;").arg(top, reference.arg(depth));
    return sql;
}

// Views that SQLite expands into 8 × 2^depth selects while it prepares a statement on the last.
QString nestedViews(const QString &top, int depth, const QString &reference = QStringLiteral("v%1"))
{
    // Each table t0 to t7 holds one row, so v0 has eight rows and a read of `top` returns 8 ×
    // 2^depth of them. That is how a test can tell from the row count that the expansion was
    // complete.
    QString sql;
    QStringList base;
    for (int table = 0; table < 8; ++table) {
        sql += QStringLiteral("create table t%1(a); insert into t%1 values (%1);").arg(table);
        base << QStringLiteral("select a from t%1").arg(table);
    }
    sql += QStringLiteral("create view v0 as %1;").arg(base.join(QStringLiteral(" union all ")));
    return sql + doublingViews(top, depth, reference);
}

// A table t of one row and views v1 to v<length>, each reading the one before (v1 reads t),
// written into the schema at once: creating twenty thousand views one by one takes minutes.
QString chainOfViews(int length)
{
    // The recursion starts at 2 because v1 is created the ordinary way, and it stops once i
    // reaches `length`. The length has to be at least 2, since the starting row is inserted
    // without a check. Each inserted row has the five columns of the schema table: type, name,
    // table name, root page (0, as a view stores nothing) and SQL.
    return QStringLiteral("create table t(a); insert into t values (1); create view v1 as select a from t;"
                          "pragma writable_schema = on;"
                          "with recursive n(i) as (select 2 union all select i + 1 from n where i < %1)"
                          " insert into sqlite_master select 'view', 'v' || i, 'v' || i, 0,"
                          " 'create view v' || i || ' as select a from v' || (i - 1) from n;"
                          "pragma writable_schema = off;")
        .arg(length);
}

// Three times "a" gives "a + a + a", and an empty separator joins the terms directly, as for a
// format string. A count of zero gives an empty text.
QString repeatedTerm(const QString &term, int count, const QString &separator = QStringLiteral(" + "))
{
    QStringList terms;
    for (int i = 0; i < count; ++i)
        terms << term;
    return terms.join(separator);
}

// A table whose generated columns each read the one before three times: SQLite writes out 3^n
// copies of the first to read the last. No row: writing one would cost the same.
QString generatedChain(int columns)
{
    // `columns` includes the ordinary column c0, so the exponent is one less than the count: 8
    // columns end in c7, which stands for 3^7 = 2,187 copies of c0, and 24 end in c23, with 3^23,
    // about 94 billion.
    QStringList definitions{QStringLiteral("c0")};
    for (int column = 1; column < columns; ++column)
        definitions << QStringLiteral("c%1 as (c%2 || c%2 || c%2)").arg(column).arg(column - 1);
    return QStringLiteral("create table P(%1);").arg(definitions.join(u','));
}

// A text of `count` times one character, as SQL.
QString repeated(char character, int count)
{
    // SQLite builds the text when the expression runs, so the schema stays short however long the
    // value gets. The '%.*c' survives arg(), which replaces only a percent sign followed by a
    // place number. A single quote as the character would end the SQL literal.
    return QStringLiteral("printf('%.*c', %1, '%2')").arg(count).arg(QLatin1Char(character));
}

// In the child: reads P and prints what came of it.
int readInChild(const QString &path)
{
    // Prints one line for either outcome, which the parent compares whole. Only Failure is caught:
    // any other exception leaves main() and fails the parent's check of how the child ended.
    try {
        // Opened inside the try, so a refusal while opening the case is printed just like one
        // raised by the read.
        EvidenceDatabase database(path);
        EvidenceCursor cursor(database);
        const QList<Row> rows = cursor.fetchAll(QStringLiteral("select * from P"));
        std::printf("rows %lld\n", static_cast<long long>(rows.size()));
    } catch (const Failure &error) {
        std::printf("%s\n", error.message().toUtf8().constData());
    }
    // A refusal is a result like any other, so it also ends with 0; the parent tells the outcomes
    // apart by the printed line alone.
    return 0;
}

} // namespace

// Qt Test runs each slot once per row of the _data slot that shares its name. Costly reads go
// through a child process, while the two tests of function results use small inputs and run in
// this one. The last test goes through the main window, to show that one refused view leaves the
// other pages working.
class StatementBoundsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first test. The child never gets here, because main() returns before
    // the test object exists.
    void initTestCase() { registerIconSet(); }
    void costlyStatementIsRefused_data();
    void costlyStatementIsRefused();
    void formattingKeepsItsMeaning_data();
    void formattingKeepsItsMeaning();
    void builtInsKeepTheirMeaning_data();
    void builtInsKeepTheirMeaning();
    void caseTooComplexStillOpens();
};

// Each row gives SQL that defines P, as a table or a view, and the exact line the child must print
// for it: either "rows N" or the whole message of the refusal. Rows just inside a bound stand
// beside rows just past it, so that neither a looser nor a stricter bound passes unnoticed.
void StatementBoundsTest::costlyStatementIsRefused_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("said");

    // The general part of the message. Most rows append the cause to it, so a refusal for the
    // wrong reason fails the comparison.
    const QString complex = QStringLiteral("the query is too complex to prepare");
    const QString heavyP = complex + QStringLiteral(": the view P expands into more than 20000 selects");
    const QString tooLong = QStringLiteral("a value is longer than 16 MB");
    QTest::newRow("views expanding into 2^21 selects") << nestedViews(QStringLiteral("P"), 18) << heavyP;
    // Close to the bound: the 2^14 = 16,384 selects on tables are fewer than 20,000. The two
    // selects in each copy of v1 to v11 add 4,094 and P adds one, which makes 20,479.
    QTest::newRow("views expanding into 2^14 selects") << nestedViews(QStringLiteral("P"), 11) << heavyP;
    // SQLite takes a name in every quoting form, and in any letter case.
    QTest::newRow("views named in single quotes") << nestedViews(QStringLiteral("P"), 18, "'v%1'") << heavyP;
    // The views are the same in all these rows and only the way they are referred to differs. A
    // name that was not recognised as a view would leave its expansion uncounted.
    QTest::newRow("views named in double quotes") << nestedViews(QStringLiteral("P"), 18, "\"v%1\"") << heavyP;
    QTest::newRow("views named in brackets") << nestedViews(QStringLiteral("P"), 18, "[v%1]") << heavyP;
    QTest::newRow("views named in backquotes") << nestedViews(QStringLiteral("P"), 18, "`V%1`") << heavyP;
    QTest::newRow("views named in capitals") << nestedViews(QStringLiteral("P"), 18, "V%1") << heavyP;
    // Schema prefix and quoted name together, so the name has to be found behind the dot as well.
    QTest::newRow("views named with their schema") << nestedViews(QStringLiteral("P"), 18, "main.'v%1'") << heavyP;
    // Heavy views that no statement reads refuse nothing, whatever they are called.
    for (const char *name : {"from", "select"})
        QTest::newRow(qPrintable(QStringLiteral("a heavy view named %1 not read").arg(QLatin1StringView(name))))
            << nestedViews(QStringLiteral("\"%1\"").arg(QLatin1StringView(name)), 18)
                   + QStringLiteral("create table P(a); insert into P values (1);")
            << "rows 1";
    // Few selects, but each a long list of values to copy.
    QStringList values;
    // The numbers 0 to 19,999, which become one `in` list inside a single select.
    for (int value = 0; value < 20000; ++value)
        values << QString::number(value);
    const QString longList =
        QStringLiteral("create table t(a); create view v0 as select a from t where a in (%1);").arg(values.join(u','));
    // Depth 4 makes 16 copies of v0, or 320,000 values, in only 47 selects. A bound on selects
    // alone would let this through.
    QTest::newRow("views copying a list of 20,000 values 16 times")
        << longList + doublingViews(QStringLiteral("P"), 4)
        << complex + QStringLiteral(": the view P expands into more than 200000 terms of SQL");
    // Two copies hold 40,000 values, which is within the bound. There are no rows because t is
    // empty.
    QTest::newRow("a view reading a list of 20,000 values twice")
        << longList + QStringLiteral("create view P as select a from v0 union all select a from v0;") << "rows 0";
    // A view's common tables are copied where they are read, as views are.
    QStringList common{QStringLiteral("c0 as (select a from t0)")};
    // c18 reads c17 twice and so on down to c0, which is therefore copied 2^18 = 262,144 times,
    // all within the text of one view.
    for (int level = 1; level <= 18; ++level)
        common << QStringLiteral("c%1 as (select a from c%2 union all select a from c%2)").arg(level).arg(level - 1);
    QTest::newRow("common tables expanding into 2^18 selects")
        << QStringLiteral("create table t0(a); create view P as with %1 select a from c18;").arg(common.join(u','))
        << heavyP;
    // n reads itself, so counting its copies by following the name, as for other common tables,
    // would never come to an end. The read yields 1 to 5.
    QTest::newRow("a recursive common table")
        << "create view P as with recursive n(i) as (select 1 union all select i + 1 from n where i < 5)"
           " select i from n;"
        << "rows 5";
    // A view longer than a statement may be costs neither the case nor the reads of other tables.
    const QString longView = QStringLiteral("create view %2 as select '%1' as v;").arg(QString(9000000, u'x'));
    // longView has its 9,000,000 characters filled in already, so the next arg() fills the marker
    // that is left, %2, with the name of the view.
    QTest::newRow("a view of 9 MB not read")
        << QStringLiteral("create table P(a); insert into P values (1);") + longView.arg(QStringLiteral("Q"))
        << "rows 1";
    // This bound is on the text of the definition. The view has a single select and a single
    // value, so a count of selects or terms would not stop it.
    const QString longViewRefused =
        complex + QStringLiteral(": the view P is defined in more than 1000000 bytes of SQL");
    QTest::newRow("a view of 9 MB read") << longView.arg(QStringLiteral("P")) << longViewRefused;
    QTest::newRow("a chain of 24 generated columns")
        << generatedChain(24) << complex + QStringLiteral(": its program would take more than 250000 instructions");
    // c7 stands for 2,187 copies of c0, which still fits in the bound on instructions. The result
    // is "rows 0" because the table is created without a row.
    QTest::newRow("a chain of 8 generated columns") << generatedChain(8) << "rows 0";
    // One select, but tens of thousands of columns for SQLite to resolve.
    QStringList columns, joined;
    // Thirty subqueries of 1,000 columns each give the 30,000 columns of the join.
    for (int column = 0; column < 1000; ++column)
        columns << QStringLiteral("c%1").arg(column);
    for (int table = 0; table < 30; ++table)
        joined << QStringLiteral("(select * from wide) w%1").arg(table);
    // P has only 31 selects and is built on no other view, so the expected message is the general
    // part alone, without a cause.
    QTest::newRow("a join of 30,000 columns")
        << QStringLiteral("create table wide(%1); create view P as select count(*) from %2;")
               .arg(columns.join(u','), joined.join(u','))
        << complex;
    // 8 × 2^6 = 512 rows, from 639 selects counted in the same way as for the refused views.
    QTest::newRow("views within the bound") << nestedViews(QStringLiteral("P"), 6) << "rows 512";
    // SQLite prepares a read of a long chain of views in time that grows with its square.
    QTest::newRow("a chain of 20,000 views not read")
        << chainOfViews(20000) + QStringLiteral("create table P(a); insert into P values (1);") << "rows 1";
    // The depth that counts is that of the views P reaches, v1000 down to v1, and not the length
    // of the chain in the schema.
    QTest::newRow("a view on 1,000 of a chain of 20,000 views")
        << chainOfViews(20000) + QStringLiteral("create view P as select a from v1000;")
        << complex + QStringLiteral(": the view P is built on views nested more than 64 deep");
    // P counts as a level itself: on top of 64 views it makes 65, one too many.
    QTest::newRow("a view on a chain of 64 views")
        << chainOfViews(64) + QStringLiteral("create view P as select a from v64;")
        << complex + QStringLiteral(": the view P is built on views nested more than 64 deep");
    // The deepest nesting allowed: 63 views and P make 64. The one row comes from t, through the
    // whole chain.
    QTest::newRow("a view on a chain of 63 views")
        << chainOfViews(63) + QStringLiteral("create view P as select a from v63;") << "rows 1";
    // Each value of 100 MB is past the bound by itself; all of them together would come to 20 GB.
    QTest::newRow("200 values of 100 MB") << QStringLiteral("create view P as select %1 as n;")
                                                 .arg(repeatedTerm(QStringLiteral("length(randomblob(1e8))"), 200))
                                          << tooLong;
    QTest::newRow("a billion repeats of one character")
        << "create view P as select printf('%.*c', 999999999, 'x') as v;" << tooLong;
    // format() is a second name for printf() in SQL, so a bound placed on one name has to hold for
    // the other.
    QTest::newRow("a billion repeats through format()")
        << "create view P as select format('%.*c', 999999999, 'x') as v;" << tooLong;
    // Here the size comes from a field width passed as an argument, so neither the format nor the
    // number 7 hints at the length of the result.
    QTest::newRow("a width of a billion") << "create view P as select printf('%*d', 999999999, 7) as v;" << tooLong;
    // SQLite's own instr() compares at every place: 8 million by 8 million comparisons.
    QTest::newRow("instr() of two long values")
        << "create view P as select instr(printf('%.*c', 16000000, 'a'), printf('%.*c', 8000000, 'a') || 'b') as v;"
        << "rows 1";
    // One call of these compares a pattern at every place of a text.
    QTest::newRow("replace() in 2 MB")
        << QStringLiteral("create view P as select replace(%1, %2 || 'b', 'x') as v;")
               .arg(repeated('a', 2000000), repeated('a', 1000000))
        << "replace() refused: values of 2000000 and 1000001 bytes would take too long to compare";
    // Both wildcard and final 'b' count towards the pattern, hence 40,002 bytes. The text has no
    // 'b', so each place would match 40,000 characters before it fails, in the order of 320
    // billion comparisons. The pattern is named first because LIKE calls like() with the pattern
    // as its first argument.
    QTest::newRow("LIKE of a 40,000-character pattern over 8 MB")
        << QStringLiteral("create view P as select %1 like '%' || %2 || 'b' as v;")
               .arg(repeated('a', 8000000), repeated('a', 40000))
        << "like() refused: values of 40002 and 8000000 bytes would take too long to compare";
    // The escape makes SQLite call like() with three arguments instead of two, and that form needs
    // the same bound.
    QTest::newRow("LIKE with an escape")
        << QStringLiteral("create view P as select %1 like '%' || %2 || 'b' escape '!' as v;")
               .arg(repeated('a', 8000000), repeated('a', 40000))
        << "like() refused: values of 40002 and 8000000 bytes would take too long to compare";
    // GLOB goes through a function of its own, glob(), and its wildcard '*' is again one byte, so
    // the sizes are the same.
    QTest::newRow("GLOB of a 40,000-character pattern over 8 MB")
        << QStringLiteral("create view P as select %1 glob '*' || %2 || 'b' as v;")
               .arg(repeated('a', 8000000), repeated('a', 40000))
        << "glob() refused: values of 40002 and 8000000 bytes would take too long to compare";
    // The text is all 'a', and the set of characters holds its only 'a' after a million 'b'. A
    // search of the set in order would go through all 1,000,001 for each of the 2,000,000
    // characters of text.
    for (const char *trim : {"trim", "ltrim", "rtrim"})
        QTest::newRow(qPrintable(QStringLiteral("%1() of 2 MB by 1 MB of characters").arg(QLatin1StringView(trim))))
            << QStringLiteral("create view P as select %1(%2, %3 || 'a') as v;")
                   .arg(QLatin1StringView(trim), repeated('a', 2000000), repeated('b', 1000000))
            << QStringLiteral("%1() refused: values of 2000000 and 1000001 bytes would take too long to compare")
                   .arg(QLatin1StringView(trim));
    // Each width within the bound, all of them together far beyond it.
    for (const char *format : {"printf", "format"})
        QTest::newRow(qPrintable(QStringLiteral("%1() of 1,000 wide conversions").arg(QLatin1StringView(format))))
            << QStringLiteral("create view P as select %1('%2') as v;")
                   .arg(QLatin1StringView(format), repeatedTerm(QStringLiteral("%16000000c"), 1000, QString()))
            << tooLong;
    // Each argument has a size that is allowed for a single value, but one call receives a hundred
    // of them, 1.6 billion bytes in all.
    QTest::newRow("printf() copying one text a hundred times")
        << QStringLiteral("create view P as select printf('%1', %2) as v;")
               .arg(repeatedTerm(QStringLiteral("%s"), 100, QString()),
                    repeatedTerm(QStringLiteral("zeroblob(16000000)"), 100, QStringLiteral(", ")))
        << tooLong;
    // The insert happens while the test writes the case, so what is refused here is reading a
    // value that is already stored. This row and the next enclose the bound whether a megabyte
    // means 1,000,000 or 1,048,576 bytes.
    QTest::newRow("a stored value past the bound")
        << "create table P(v); insert into P values (zeroblob(17000000));" << tooLong;
    QTest::newRow("a stored value within the bound") << "create table P(v); insert into P values (zeroblob(16000000));"
                                                     << "rows 1";
}

// Writes the case here, has the child read it and compares the line that the child prints. What
// the case costs to read is never spent in this process.
void StatementBoundsTest::costlyStatementIsRefused()
{
    QFETCH(QString, schema);
    QFETCH(QString, said);
    // Declared before the child process, so it is destroyed after it: the case is not removed
    // while a child may still have it open, even when a check returns early.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    // Creating a view does not resolve the names it reads, so even the largest expansion costs
    // nothing at this point.
    QVERIFY(execSql(path, schema));

    QProcess child;
    // The child gets a copy of the whole environment plus the one variable. Setting the variable
    // in this process instead would leave it in place for later tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(childDatabase), path);
    child.setProcessEnvironment(environment);
    boundChildMemory(child, childMemory, childSeconds);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    // Only against a hang: the bounds under test are memory and processor time, and what the read reports.
    QVERIFY(child.waitForFinished(120000));
    // Checked before the exit code, which means something only after a normal exit. A child
    // stopped by one of its limits fails here or on the next line, before its output is looked at.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // Only standard output counts, and trimmed() takes off the line ending.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), said);
}

// These results are written out by hand, which keeps them independent of the SQLite library that
// builtInsKeepTheirMeaning() compares with.
void StatementBoundsTest::formattingKeepsItsMeaning_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("shown");
    QTest::newRow("numbers and text") << "printf('%05d|%s|%.2f|%x', 42, 'a', 3.14159, 255)"
                                      << "00042|a|3.14|ff";
    // Each star takes an argument before the value: 4 is the width for 7, and 3 the width for 'b',
    // which the minus sign aligns to the left.
    QTest::newRow("widths from arguments") << "printf('%*d|%-*s|', 4, 7, 3, 'b')"
                                           << "   7|b  |";
    QTest::newRow("a repeat within the bound") << "length(printf('%.*c', 100000, 'x'))"
                                               << "100000";
    // The SQL literal stands for it's, and %q then doubles the quote again, so both quotes in the
    // expected text belong to the result.
    QTest::newRow("a percent sign") << "format('100%% %q', 'it''s')"
                                    << "100% it''s";
    // The result is null, which a row shows as an empty text.
    QTest::newRow("no format") << "printf(null)"
                               << "";
    // Four characters come before the match, so the place is 5; counted in bytes it would be 13.
    QTest::newRow("instr() in text counts characters") << "instr('日本語のテキスト', 'テキ')"
                                                          << "5";
    QTest::newRow("instr() in blobs counts bytes") << "instr(x'e697a5e69cac', x'9cac')"
                                                    << "5";
    QTest::newRow("instr() of a number") << "instr(12345, 34)"
                                          << "3";
    // Three results joined into one text: 4 for the match, 0 for no match and 1 for an empty
    // needle.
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
    // Only there to make the file a database with a table in it; the expressions read nothing from
    // T.
    QVERIFY(execSql(path, QStringLiteral("create table T(a);")));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const auto row = cursor.fetchOne(QStringLiteral("select ") + expression);
    QVERIFY(row);
    QCOMPARE(row->value(0), shown);
}

// These rows carry no expected result, since the test asks plain SQLite for it. A new row
// therefore needs only an expression that plain SQLite can prepare; it may still fail when it
// runs.
void StatementBoundsTest::builtInsKeepTheirMeaning_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("instr(): text") << "instr('abcabd', 'abd')";
    QTest::newRow("instr(): not there") << "instr('abc', 'x')";
    // The first attempt matches "aa" and fails on the third character, while the match begins at
    // the second. A search that skipped all it had compared would miss it.
    QTest::newRow("instr(): overlapping") << "instr('aaab', 'aab')";
    QTest::newRow("instr(): needle longer") << "instr('ab', 'abc')";
    QTest::newRow("instr(): empty needle") << "instr('abc', '')";
    QTest::newRow("instr(): empty haystack") << "instr('', 'a')";
    QTest::newRow("instr(): both empty") << "instr('', '')";
    QTest::newRow("instr(): null haystack") << "instr(null, 'a')";
    QTest::newRow("instr(): null needle") << "instr('a', null)";
    QTest::newRow("instr(): empty blob needle") << "instr(x'61', x'')";
    QTest::newRow("instr(): characters") << "instr('日本語のテキスト', 'テキ')";
    // 'é' is the bytes c3 a9, so the needle is present as a byte but begins in the middle of a
    // character.
    QTest::newRow("instr(): needle starting with a continuation byte") << "instr('é', cast(x'a9' as text))";
    QTest::newRow("instr(): continuation needle at the start") << "instr(cast(x'a9a9' as text), cast(x'a9' as text))";
    QTest::newRow("instr(): haystack starting with a continuation byte") << "instr(cast(x'80616263' as text), 'b')";
    QTest::newRow("instr(): continuation bytes only") << "instr(cast(x'808080' as text), cast(x'8080' as text))";
    // ff and fe occur in no valid UTF-8, so it matters how they count when the place of 'b' is
    // given in characters.
    QTest::newRow("instr(): bytes that start no character") << "instr(cast(x'ff61fe62' as text), 'b')";
    // e6 announces three bytes and only two are there, so counting characters must not run past
    // the end of the text.
    QTest::newRow("instr(): truncated sequence") << "instr(cast(x'61e697' as text), cast(x'97' as text))";
    QTest::newRow("instr(): blobs count bytes") << "instr(x'e697a5e69cac', x'9cac')";
    // The needle lies across the two characters, c3 [a9 c3] a9. With a BLOB on one side and text
    // on the other, this row and the next show which of the two decides how places are counted.
    QTest::newRow("instr(): blob needle in text") << "instr('éé', x'a9c3')";
    QTest::newRow("instr(): text needle in a blob") << "instr(x'c3a9c3a9', cast(x'a9c3' as text))";
    QTest::newRow("instr(): blob in text counts characters") << "instr('日本x', x'78')";
    QTest::newRow("instr(): integer") << "instr(12345, 34)";
    QTest::newRow("instr(): real") << "instr(3.25, '.2')";
    QTest::newRow("instr(): integer in a blob") << "instr(x'3132', 2)";
    // The text goes on after its first zero byte, so lengths must come from the value and not from
    // the terminator of a C string.
    QTest::newRow("instr(): zero byte inside") << "instr(cast(x'61006200' as text), cast(x'0062' as text))";
    QTest::newRow("replace()") << "replace('a-b--c', '-', '+=')";
    QTest::newRow("replace() of an empty pattern") << "replace('abc', '', 'x')";
    QTest::newRow("replace() in a BLOB") << "replace(x'616263', x'62', 'é')";
    QTest::newRow("replace() of null") << "replace('abc', null, 'x')";
    QTest::newRow("replace() of a number") << "replace(1234.5, 3, 9)";
    QTest::newRow("LIKE ignores ASCII case") << "'ABC' like 'a_c'";
    QTest::newRow("LIKE keeps other case") << "'É' like 'é'";
    QTest::newRow("LIKE of null") << "null like 'a%'";
    QTest::newRow("LIKE with an escape") << "'a%c' like 'a!%c' escape '!'";
    // The escape character is itself a wildcard, and has to be treated as the escape first: %%
    // then means one literal percent sign.
    QTest::newRow("LIKE escaping its own wildcard") << "'a%c' like 'a%%c' escape '%'";
    // An escape must be a single character, so this one ends in an error, and it is the text of
    // that error that gets compared.
    QTest::newRow("LIKE with a bad escape") << "'abc' like 'a%' escape 'xy'";
    QTest::newRow("LIKE of a BLOB") << "x'616263' like 'A%'";
    QTest::newRow("GLOB is case-sensitive") << "'ABC' glob 'a*'";
    QTest::newRow("GLOB with a set") << "'b7' glob '[a-c][0-9]'";
    QTest::newRow("GLOB with a negated set") << "'d7' glob '[^a-c]?'";
    QTest::newRow("like() called as a function") << "like('%b%', 'abc')";
    QTest::newRow("trim() of characters") << "trim('xyhixyx', 'yx')";
    QTest::newRow("ltrim() of characters") << "ltrim('  xhi', ' x')";
    QTest::newRow("rtrim() of characters") << "rtrim('hiéé', 'é')";
    QTest::newRow("trim() of null") << "trim('abc', null)";
    // One argument instead of two, a separate form of the function that removes spaces.
    QTest::newRow("trim() of spaces") << "trim('  hi  ')";
    QTest::newRow("printf()")
        << "printf('%05d|%-4s|%.2f|%x|%c|%q|%w|%Q', 42, 'a', 3.14159, 255, 'xyz', 'it''s', 'a\"b', null)";
    QTest::newRow("printf() widths from arguments") << "printf('%*d|%-*s|%.*s|', 4, 7, 3, 'b', 2, 'abcdef')";
    // Missing arguments are part of the behaviour to keep, including the one that %*d would take
    // as its width.
    QTest::newRow("printf() with too few arguments") << "printf('%d %s %*d')";
    QTest::newRow("printf() of an unknown conversion") << "printf('a%yb%d', 1)";
    QTest::newRow("printf() of a percent at the end") << "printf('100%')";
    QTest::newRow("format()") << "format('%,d %!.3g %%', 1234567, 2.5)";
}

// Runs the same statement on a plain SQLite connection and through EvidenceDatabase, and expects
// the same value or the same error text from both.
void StatementBoundsTest::builtInsKeepTheirMeaning()
{
    QFETCH(QString, expression);
    // quote() keeps types apart that would look alike as text: null becomes NULL, an empty text ''
    // and a BLOB a hexadecimal literal.
    const QString sql = QStringLiteral("select quote(%1)").arg(expression);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    QVERIFY(execSql(path, QStringLiteral("create table T(a);")));

    // SQLite's own functions, on a connection of its own.
    sqlite3 *plain = nullptr;
    QCOMPARE(sqlite3_open_v2(":memory:", &plain, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Closes the connection on the early returns of the checks below too.
    const std::unique_ptr<sqlite3, int (*)(sqlite3 *)> closer(plain, &sqlite3_close);
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    QCOMPARE(sqlite3_prepare_v2(plain, text.constData(), int(text.size()), &statement, nullptr), SQLITE_OK);
    // A value, or SQLite's error.
    const QString expected = sqlite3_step(statement) == SQLITE_ROW
                                 ? QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)))
                                 : QString::fromUtf8(sqlite3_errmsg(plain));
    // Comes after `expected` has been copied, because the column's text belongs to the statement,
    // and before the connection closes, because sqlite3_close() refuses while a statement is still
    // open.
    sqlite3_finalize(statement);

    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    QString shown;
    try {
        const auto row = cursor.fetchOne(sql);
        QVERIFY(row);
        shown = row->value(0);
    } catch (const Failure &error) {
        // The message must equal SQLite's own word for word, with nothing added to it.
        shown = error.message();
    }
    QCOMPARE(shown, expected);
}

// The case has a Case view far past the bound beside an ordinary Process table. Opening it must
// succeed, report the refusal and still show the process.
void StatementBoundsTest::caseTooComplexStillOpens()
{
    WindowFixture window;
    QVERIFY(window.start(QSize()));
    const QString path = window.writeCase(
        nestedViews(QStringLiteral("\"Case\""), 18)
        + QStringLiteral("create table Process(name text); insert into Process values ('a.exe');"));
    // Opening returns true although one page could not be filled: a refused statement is a failure
    // of its page, not of the case.
    QVERIFY(window->openEvidence(path));
    const QString why =
        QStringLiteral("Case: the query is too complex to prepare: the view Case expands into more than 20000 selects");
    QCOMPARE(window->pageFailureText(window->ui.casePage), why);
    QCOMPARE(window->statusBar()->currentMessage(), why);
    // The list has exactly one entry, so the refusal is reported once, even though the page and
    // the status bar show it as well.
    QCOMPARE(window.reported, QStringList{why});
    // Reads another table after the refusal, which shows that the connection can still be used.
    window->load_process_page();
    QCOMPARE(window->ui.processTree->topLevelItemCount(), 1);
}

int main(int argc, char *argv[])
{
    // Has to come first: a child that went on to the tests would start children of its own, since
    // they inherit the variable.
    if (qEnvironmentVariableIsSet(childDatabase)) {
        // The read needs no window, so the child does without the widgets and a display.
        QCoreApplication application(argc, argv);
        return readInChild(qEnvironmentVariable(childDatabase));
    }
    // The test of the main window creates widgets, which need a QApplication to exist first.
    QApplication application(argc, argv);
    StatementBoundsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_statementbounds.moc"
