// The main window as the host of the Tools: cells of the case named by their source, row and
// column are shown, marked and copied in the view that lists their source, which is read first
// where it was not yet; a source without such a view leaves the window as it was.
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QtTest>

using namespace ostrel;
using namespace testsupport;

namespace {

// The word "tasks" stands for the task list, which has no table name of its own here; any other
// text is taken as a table name. The comparison is exact, so "Tasks" would name a table.
CaseSource sourceNamed(const QString &name)
{
    return name == u"tasks" ? CaseSource::taskList() : CaseSource::ofTable(name);
}

} // namespace

class CaseHostTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup() { m_window.stop(); }

    void hasView_data();
    void hasView();
    void showCell_data();
    void showCell();
    void markCell_data();
    void markCell();
    void appendCellToNotes_data();
    void appendCellToNotes();
    void cellWithoutViewChangesNothing();

private:
    // Gives the window as a CaseHost, so the tests call it through that interface alone. It
    // dereferences the fixture, so init() must have started the window.
    CaseHost &host() { return *m_window; }

    WindowFixture m_window;
};

// Runs before each data row, not just each test function, so every row starts with a new window in
// which no earlier row has read a view. The rows named "not read yet" depend on this. Below its
// header line, Tasks.csv gives task row 0 as \A and row 1 as \B, both in column 1. Amcache is
// created without rows or a view.
void CaseHostTest::init()
{
    QVERIFY(m_window.start());
    writeFile(m_window.filePath(QStringLiteral("Tasks.csv")),
              "\"HostName\",\"TaskName\"\r\n\"PC\",\"\\A\"\r\n\"PC\",\"\\B\"\r\n");
    m_window.openCase(fixtureSql(QStringLiteral("small_case.sql")) + QStringLiteral("create table Amcache(path);"));
}

void CaseHostTest::hasView_data()
{
    QTest::addColumn<QString>("source"); // "tasks": the task list
    QTest::addColumn<bool>("listed");

    QTest::newRow("a table view") << "Process" << true;
    QTest::newRow("named in other letter case") << "tcptable" << true;
    QTest::newRow("the task list") << "tasks" << true;
    // The IP configuration is one text, not a list whose cells can be shown.
    QTest::newRow("a text pane's table") << "IPConfig" << false;
    // The table does exist in the case, since init() creates it, so the answer has to come from
    // the missing view and not from a missing table.
    QTest::newRow("a table no view shows") << "Amcache" << false;
    // Unicode case folding turns U+017F into a plain s, so a lookup that folds that way would
    // wrongly take this name for Process.
    QTest::newRow("a long s is no s") << "Proce\u017F\u017F" << false;
}

void CaseHostTest::hasView()
{
    QFETCH(QString, source);
    QFETCH(bool, listed);
    QCOMPARE(host().hasView(sourceNamed(source)), listed);
}

void CaseHostTest::showCell_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("text"); // of the current cell afterwards

    QTest::newRow("a process") << "Process" << 1 << 3 << "processTree"
                               << "C:\\Users\\bob\\AppData\\Local\\Temp\\evil.exe";
    QTest::newRow("other letter case") << "PROCESS" << 0 << 0 << "processTree"
                                       << "lsass.exe";
    QTest::newRow("an event record") << "Evt_UsrLogon_4624" << 1 << 1 << "account4624Tree"
                                     << "Evt_UsrLogon_4624-2";
    // Rows and columns count from zero: row 1, column 1 is the second line below the header of
    // Tasks.csv, its TaskName \B.
    QTest::newRow("a task, the list not read yet") << "tasks" << 1 << 1 << "schedulerTree"
                                                   << "\\B";
}

// No loader is called first, so showCell() itself has to fill the view. Afterwards the window's
// current tree, the visible page and the tree's current cell must all agree; the page is the
// tree's direct parent.
void CaseHostTest::showCell()
{
    QFETCH(QString, source);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, tree);
    QFETCH(QString, text);

    host().showCell({sourceNamed(source), row, column});

    QTreeWidget *view = m_window->findChild<QTreeWidget *>(tree);
    QVERIFY(view);
    QCOMPARE(m_window->currentTreeWidget, view);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), view->parentWidget());
    QCOMPARE(view->currentIndex().row(), row);
    QCOMPARE(view->currentIndex().column(), column);
    QCOMPARE(view->currentItem()->text(column), text);
}

void CaseHostTest::markCell_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<qint64>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("label"); // empty: no mark

    QTest::newRow("a process not read yet") << "Process" << qint64(1) << 0 << "Process(1,0)";
    QTest::newRow("a task, the list not read yet") << "tasks" << qint64(0) << 1 << "Task Scheduler(0,1)";
    QTest::newRow("a row beyond the table's") << "Process" << qint64(2) << 0 << "";
    // The row is 64 bits wide in a cell. The low 32 bits of 2^40 are all zero, so narrowing it to
    // int before the range check would give 0 and mark the first process.
    QTest::newRow("a row beyond any tree's") << "Process" << (qint64(1) << 40) << 0 << "";
    QTest::newRow("no row before the first") << "tasks" << qint64(-1) << 0 << "";
}

void CaseHostTest::markCell()
{
    QFETCH(QString, source);
    QFETCH(qint64, row);
    QFETCH(int, column);
    QFETCH(QString, label);
    QWidget *pageBefore = m_window->ui.stackedWidget->currentWidget();

    host().markCell({sourceNamed(source), row, column}, QStringLiteral("what it stands for"));

    // Marking reads the view without showing it.
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), pageBefore);
    // A cell outside the list must leave no mark at all, not a mark with an empty label.
    if (label.isEmpty()) {
        QVERIFY(m_window->mark_point_list.isEmpty());
        return;
    }
    QCOMPARE(m_window->mark_point_list.size(), 1);
    const MarkPoint &mark = m_window->mark_point_list.first();
    QCOMPARE(mark.row, int(row));
    QCOMPARE(mark.column, column);
    // A mark holds both the row number and the item, and the two must lead to the same line of the
    // tree.
    QCOMPARE(mark.view->topLevelItem(mark.row), mark.item);
    const QTreeWidgetItem *shown = m_window->ui.markTree->topLevelItem(0);
    QCOMPARE(shown->text(0), label);
    QVERIFY(shown->toolTip(0).endsWith(QStringLiteral("\nwhat it stands for")));
}

void CaseHostTest::appendCellToNotes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("notes");

    QTest::newRow("a process") << "Process" << 1 << 0 << "earlier\nevil.exe";
    QTest::newRow("a task") << "tasks" << 0 << 1 << "earlier\n\\A";
    // Modules has a view, so only the row is missing. The notes must stay as they are, without
    // even an empty line added.
    QTest::newRow("a row that is not there") << "Modules" << 5 << 0 << "earlier";
}

void CaseHostTest::appendCellToNotes()
{
    QFETCH(QString, source);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, notes);
    m_window->ui.notesTextEdit->setPlainText(QStringLiteral("earlier"));
    host().appendCellToNotes({sourceNamed(source), row, column});
    // A second append shows that the next text starts on its own line, whether or not the cell
    // before it was found.
    host().appendToNotes(QStringLiteral("and a text"));
    QCOMPARE(m_window->ui.notesTextEdit->toPlainText(), notes + QStringLiteral("\nand a text"));
}

void CaseHostTest::cellWithoutViewChangesNothing()
{
    QWidget *pageBefore = m_window->ui.stackedWidget->currentWidget();
    QTreeWidget *currentBefore = m_window->currentTreeWidget;
    // With text already in the notes, even a stray line break from appendCellToNotes() would show
    // in the comparison below.
    m_window->ui.notesTextEdit->setPlainText(QStringLiteral("earlier"));
    for (const QString &table : {QStringLiteral("Amcache"), QStringLiteral("IPConfig")}) {
        const CaseCell cell{CaseSource::ofTable(table), 0, 0};
        host().showCell(cell);
        host().markCell(cell);
        host().appendCellToNotes(cell);
    }
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), pageBefore);
    QCOMPARE(m_window->currentTreeWidget, currentBefore);
    QVERIFY(m_window->mark_point_list.isEmpty());
    QCOMPARE(m_window->ui.notesTextEdit->toPlainText(), QStringLiteral("earlier"));
    QVERIFY(m_window.reported.isEmpty());
}

QTEST_MAIN(CaseHostTest)
#include "tst_casehost.moc"
