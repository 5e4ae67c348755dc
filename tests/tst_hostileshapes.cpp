// Evidence of absurd shape — task lists of millions of fields or lines, a process chain a million
// deep — read by the viewer in a child process whose memory is bounded: a read that grows beyond a
// small multiple of its input, or overflows the stack, ends the child and fails the case.
#include "iconset.h"
#include "mainwindow.h"
#include "processforest.h"
#include "processtreewindow.h"
#include "testsupport.h"

#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <QtTest>

#include <algorithm>
#include <cstdio>

using namespace ostrel;
using namespace testsupport;

namespace {

constexpr char childArgument[] = "--read-in-child";
// The viewer's own libraries and Qt's reservations take some hundreds of megabytes of address
// space before any evidence is read; the rest is what a 64 MB side file may cost.
constexpr qint64 childMemory = qint64(1536) << 20;

// What the child prints: the view's rows and columns and the note on its page.
QString taskListOutcome(MainWindow &window)
{
    window.load_tasks();
    const QTreeWidget &tree = *window.ui.schedulerTree;
    return QStringLiteral("rows %1, columns %2\n%3")
        .arg(tree.topLevelItemCount())
        .arg(tree.columnCount())
        .arg(window.pageFailureText(window.ui.schedulerPage));
}

// The Process Tree of the case, shown and laid out: the levels it nests to and what it says.
QString processTreeOutcome(MainWindow &window)
{
    ProcessTreeWindow dialog(window);
    if (!dialog.fill())
        return QStringLiteral("no tree");
    dialog.show();
    QCoreApplication::processEvents();
    int deepest = 0;
    for (QTreeWidgetItemIterator it(dialog.ui.treeWidget); *it; ++it) {
        int level = 1;
        for (const QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++level;
        deepest = std::max(deepest, level);
    }
    const auto *note = dialog.findChild<QLabel *>(QStringLiteral("depthNote"));
    return QStringLiteral("deepest level %1\n%2")
        .arg(deepest)
        .arg(note && note->isVisible() ? note->text() : QString());
}

int readInChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    registerIconSet();
    const QString what = QString::fromLocal8Bit(argv[2]);
    const QString folder = QString::fromLocal8Bit(argv[3]);
    MainWindow window;
    window.setFailureSink([](const QString &) {});
    if (!window.openEvidence(folder + QStringLiteral("/case.db")))
        return 2;
    QString outcome;
    if (what == QLatin1StringView("tasks"))
        outcome = taskListOutcome(window);
    else if (what == QLatin1StringView("process tree"))
        outcome = processTreeOutcome(window);
    std::fputs(outcome.toUtf8().constData(), stdout);
    return 0;
}

// Runs this test program as the child, reading the case in `folder`.
QString readInBoundedChild(const QString &what, const QString &folder)
{
    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QString::fromLatin1(childArgument), what, folder});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    boundChildMemory(child, childMemory);
    child.start();
    if (!child.waitForFinished(240'000)) {
        child.kill();
        child.waitForFinished();
        return QStringLiteral("child did not finish");
    }
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return QStringLiteral("child ended with status %1, code %2: %3")
            .arg(child.exitStatus())
            .arg(child.exitCode())
            .arg(QString::fromLocal8Bit(child.readAllStandardError().right(2000)));
    return output;
}

QString number(qint64 value)
{
    return QLocale().toString(value);
}

} // namespace

class HostileShapesTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void taskListOfAbsurdShape_data();
    void taskListOfAbsurdShape();
    void processChainAMillionDeep();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void HostileShapesTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(execSql(m_dir->filePath(QStringLiteral("case.db")),
                    QStringLiteral("create table \"Case\"(a text); insert into \"Case\" values ('c');")));
}

void HostileShapesTest::taskListOfAbsurdShape_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("one line of 60,000,000 commas")
        << QByteArray(60'000'000, ',')
        << QStringLiteral("rows 1, columns 256\nTask Scheduler: %1 fields beyond column 256 were left out, on line 1")
               .arg(number(60'000'001 - 256));

    // Every blank line is a row of its own: the first task and 99,999 of them are shown.
    QTest::newRow("32,000,000 empty lines")
        << "PC01,\\Task\n" + QByteArray(32'000'001, '\n')
        << QStringLiteral("rows 100000, columns 2\nTask Scheduler: %1 rows beyond row %2 were left out, on lines "
                          "%3\u2013%4")
               .arg(number(32'000'002 - 100'000), number(100'000), number(100'001), number(32'000'002));

    QByteArray wide;
    for (int task = 1; task <= 10'000; ++task) {
        wide += "\"PC01\",\"\\Task" + QByteArray::number(task) + '"';
        for (int field = 2; field < 3'000; ++field)
            wide += ",x";
        wide += "\r\n";
    }
    QTest::newRow("10,000 tasks of 3,000 fields")
        << wide
        << QStringLiteral("rows 10000, columns 256\nTask Scheduler: %1 fields beyond column 256 were left out, on "
                          "lines 1\u2013%2")
               .arg(number(10'000 * (3'000 - 256)), number(10'000));
}

void HostileShapesTest::taskListOfAbsurdShape()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    writeFile(m_dir->filePath(QStringLiteral("Tasks.csv")), bytes);
    bytes.clear();
    QCOMPARE(readInBoundedChild(QStringLiteral("tasks"), m_dir->path()), expected);
}

void HostileShapesTest::processChainAMillionDeep()
{
    // Each process the parent of the next.
    QVERIFY(execSql(m_dir->filePath(QStringLiteral("case.db")),
                    QStringLiteral("create table Process(name text, pid integer, ppid integer);"
                                   "with recursive chain(n) as (select 1 union all select n + 1 from chain "
                                   "where n < 1000000) insert into Process select 'p' || n, n, n - 1 from chain;")));
    QCOMPARE(readInBoundedChild(QStringLiteral("process tree"), m_dir->path()),
             QStringLiteral("deepest level %1\n%2 processes are nested more than %1 levels deep: they are shown flat "
                            "at level %1, under their ancestor one level above.")
                 .arg(processTreeDepthLimit)
                 .arg(number(1'000'000 - processTreeDepthLimit)));
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], childArgument) == 0)
        return readInChild(argc, argv);
    QApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    HostileShapesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostileshapes.moc"
