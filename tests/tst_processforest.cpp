// The process hierarchy behind the Process Tree: which row nests under which, the parent column,
// the levels a deep chain is shown at, and the rows a filter keeps above and below a match.
#include "processforest.h"

#include <QtTest>

#include <numeric>

using namespace ostrel;

// Checks the functions behind the process hierarchy on small hand-written lists, with no window or
// database. Rows are known by their index in the list, and a parent of -1 marks a top-level row.
// Three of the tests are driven by tables: a _data method declares the columns and fills the rows,
// and Qt Test then runs the method of the same name once for each row. Names and types in QFETCH
// must therefore match those given to addColumn. The ancestor and descendant tests write their
// hierarchy inline instead.
class ProcessForestTest : public QObject
{
    Q_OBJECT

private slots:
    void parents_data();
    void parents();
    void parentColumn_data();
    void parentColumn();
    void ancestorsOfMatches();
    void boundedDepth_data();
    void boundedDepth();
    void descendantsOfMatches();
};

void ProcessForestTest::parents_data()
{
    // The first two lists run in parallel, one entry per process. The expected list holds row
    // indexes, not ids: in "chain" the third process names parent "2", held by row 1, so 1 is
    // expected.
    QTest::addColumn<QStringList>("pids");
    QTest::addColumn<QStringList>("parentPids");
    QTest::addColumn<QList<int>>("parents");

    QTest::newRow("chain") << QStringList{"1", "2", "3"} << QStringList{"", "1", "2"} << QList<int>{-1, 0, 1};
    QTest::newRow("child before its parent")
        << QStringList{"3", "2", "1"} << QStringList{"2", "1", "0"} << QList<int>{1, 2, -1};
    QTest::newRow("unknown parent is top-level")
        << QStringList{"5", "6"} << QStringList{"77", "88"} << QList<int>{-1, -1};
    QTest::newRow("own id is top-level") << QStringList{"0", "4"} << QStringList{"0", "0"} << QList<int>{-1, 0};
    // Row 0 gets its parent first, row 1. Linking row 1 back to row 0 would then close a loop, so
    // it gets -1.
    QTest::newRow("two naming each other: the later stays top-level")
        << QStringList{"900", "901"} << QStringList{"901", "900"} << QList<int>{1, -1};
    QTest::newRow("loop of three") << QStringList{"1", "2", "3"} << QStringList{"3", "1", "2"} << QList<int>{2, 0, -1};
    // Row 1 hangs under row 2, so row 2 may not hang under row 1 and becomes top-level. Row 3 only
    // points into the loop and keeps its parent, row 1.
    QTest::newRow("loop below a sound row")
        << QStringList{"1", "2", "3", "4"} << QStringList{"", "3", "2", "2"} << QList<int>{-1, 2, -1, 1};
    QTest::newRow("shared id: the first row is the parent")
        << QStringList{"10", "10", "11"} << QStringList{"", "", "10"} << QList<int>{-1, -1, 0};
    // Row 1 names "20", whose first holder, row 0, already hangs under it. The later holder, row
    // 2, is not taken instead, so row 1 stays top-level.
    QTest::newRow("shared id whose first row descends from the child")
        << QStringList{"20", "21", "20"} << QStringList{"21", "20", "5"} << QList<int>{1, -1, -1};
    QTest::newRow("ids compare as text") << QStringList{"7", "07"} << QStringList{"", "7"} << QList<int>{-1, 0};
    QTest::newRow("a number's other spellings are other ids")
        << QStringList{"07", "0", "-0", "+7", "7 ", "7"} << QStringList{"", "", "07", "-0", "7", "+7"}
        << QList<int>{-1, -1, 0, 2, 5, 3};
    // The two long ids differ only in their last digit and do not fit in 64 bits, so they can only
    // be told apart as text.
    QTest::newRow("negative and longer than a 64-bit number")
        << QStringList{"-5", "-6", "123456789012345678901", "123456789012345678902"}
        << QStringList{"", "-5", "", "123456789012345678901"} << QList<int>{-1, 0, -1, 2};
    // The parent list is one entry short here. A row without an entry counts as having no parent.
    QTest::newRow("missing parent id text") << QStringList{"1", "2"} << QStringList{"2"} << QList<int>{1, -1};
}

void ProcessForestTest::parents()
{
    QFETCH(QStringList, pids);
    QFETCH(QStringList, parentPids);
    QFETCH(QList<int>, parents);
    const std::vector<int> found = processParents(pids, parentPids);
    QCOMPARE(QList<int>(found.begin(), found.end()), parents);
}

void ProcessForestTest::parentColumn_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<int>("column");

    QTest::newRow("ppid") << QStringList{"name", "pid", "ppid"} << 2;
    QTest::newRow("ParentProcessId") << QStringList{"pid", "ParentProcessId"} << 1;
    QTest::newRow("parent_pid") << QStringList{"parent_pid"} << 0;
    QTest::newRow("PARENT_PROCESS_ID") << QStringList{"x", "PARENT_PROCESS_ID"} << 1;
    QTest::newRow("underscores anywhere") << QStringList{"_P_pid_"} << 0;
    // Position in the table decides between two accepted names, not their spelling.
    QTest::newRow("the first of two") << QStringList{"ParentPid", "ppid"} << 0;
    QTest::newRow("a longer name is another column") << QStringList{"ppid2", "parent_pid_hash", "parent"} << -1;
    QTest::newRow("none") << QStringList{"name", "pid"} << -1;
}

void ProcessForestTest::parentColumn()
{
    QFETCH(QStringList, columns);
    QFETCH(int, column);
    QCOMPARE(parentProcessColumn(columns), column);
}

void ProcessForestTest::ancestorsOfMatches()
{
    // 0 <- 1 <- 2, 0 <- 3, 4 alone; a match deep down keeps its chain, a sibling stays out.
    const std::vector<int> parents{-1, 0, 1, 0, -1};
    const std::vector<bool> kept = withAncestors(parents, {false, false, true, false, false});
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(QList<bool>(kept.begin(), kept.end()), (QList<bool>{true, true, true, false, false}));
    const std::vector<bool> none = withAncestors(parents, {false, false, false, false, false});
    QCOMPARE(QList<bool>(none.begin(), none.end()), (QList<bool>{false, false, false, false, false}));
}

void ProcessForestTest::boundedDepth_data()
{
    // The second list gives the parent each row is displayed under, the third how many rows beyond
    // the limit are gathered under each row.
    QTest::addColumn<QList<int>>("parents");
    QTest::addColumn<QList<int>>("shownParents");
    QTest::addColumn<QList<int>>("deeperRows");

    // A limit of three levels.
    QTest::newRow("within the limit") << QList<int>{-1, 0, 1, 0} << QList<int>{-1, 0, 1, 0} << QList<int>{0, 0, 0, 0};
    // Rows 0, 1 and 2 fill the three levels. Rows 3 and 4 would be at levels 4 and 5, so they move
    // under row 1 and appear at level 3. Row 1 counts those 2, but not row 2, which belongs there
    // anyway.
    QTest::newRow("chain of five") << QList<int>{-1, 0, 1, 2, 3} << QList<int>{-1, 0, 1, 1, 1}
                                   << QList<int>{0, 2, 0, 0, 0};
    QTest::newRow("chain listed deepest first")
        << QList<int>{1, 2, 3, 4, -1} << QList<int>{3, 3, 3, 4, -1} << QList<int>{0, 0, 0, 2, 0};
    QTest::newRow("two branches below one row")
        << QList<int>{-1, 0, 1, 2, 1, 4, 5} << QList<int>{-1, 0, 1, 1, 1, 1, 1} << QList<int>{0, 3, 0, 0, 0, 0, 0};
    // Each branch gathers its own deep rows: row 3 goes under row 1 and row 6 under row 4, one
    // each.
    QTest::newRow("deep chains under two rows")
        << QList<int>{-1, 0, 1, 2, 0, 4, 5} << QList<int>{-1, 0, 1, 1, 0, 4, 4} << QList<int>{0, 1, 0, 0, 1, 0, 0};
}

void ProcessForestTest::boundedDepth()
{
    QFETCH(QList<int>, parents);
    QFETCH(QList<int>, shownParents);
    QFETCH(QList<int>, deeperRows);
    const BoundedForest forest = boundedForest(std::vector<int>(parents.begin(), parents.end()), 3);
    QCOMPARE(QList<int>(forest.shownParents.begin(), forest.shownParents.end()), shownParents);
    QCOMPARE(QList<int>(forest.deeperRows.begin(), forest.deeperRows.end()), deeperRows);
    QCOMPARE(forest.deeperTotal, std::accumulate(deeperRows.cbegin(), deeperRows.cend(), 0));
}

void ProcessForestTest::descendantsOfMatches()
{
    // 3 <- 1 <- 0 <- 4 (parents listed after their children), 3 <- 2, 5 alone.
    const std::vector<int> parents{1, 3, 3, -1, 0, -1};
    const auto below = [&parents](std::vector<bool> matching) {
        const std::vector<bool> kept = withDescendants(parents, matching);
        return QList<bool>(kept.begin(), kept.end());
    };
    QCOMPARE(below({false, true, false, false, false, false}), (QList<bool>{true, true, false, false, true, false}));
    // Row 0 comes before its parent, row 1, which is itself kept only because of row 3. One pass
    // in list order would miss row 0.
    QCOMPARE(below({false, false, false, true, false, false}), (QList<bool>{true, true, true, true, true, false}));
    QCOMPARE(below({false, false, false, false, false, true}), (QList<bool>{false, false, false, false, false, true}));
    QCOMPARE(below({false, false, false, false, false, false}),
             (QList<bool>{false, false, false, false, false, false}));
}

// A core application is enough, since nothing here draws or needs a display.
QTEST_GUILESS_MAIN(ProcessForestTest)
#include "tst_processforest.moc"
