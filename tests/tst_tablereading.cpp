// Reading a table view as an analyst does: columns fitted to what they hold, the full text of a
// cut cell on hover, rows copied as text, huge values shown cut, and a read that never ends stopped.
#include "columnfit.h"
#include "iconset.h"
#include "mainwindow.h"
#include "readprogress.h"
#include "testsupport.h"

#include <QClipboard>
#include <QHeaderView>
#include <QHelpEvent>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

namespace {

const QString longCell = QStringLiteral("C:\\").append(QString(1997, u'a'));

// A Prefetch table that shows how columns are fitted: a one-character column, a header wider
// than its cells, a cell of 2,000 characters, and a last column.
const QString fitTable =
    QStringLiteral(
        "drop table Prefetch;"
        "create table Prefetch(c text, \"a header much wider than any of its cells\" text, path text, last text);"
        "insert into Prefetch values ('x', '1', '%1', 'end'), ('y', '22', 'short', 'more');")
        .arg(longCell);

} // namespace

class TableReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup() { m_window.stop(); }

    void columnsFittedOnce();
    void processColumnsShowWholeTexts();
    void tooltipOnlyForCutCells();
    void copyCurrentCell();
    void copySelectedRows();
    void hugeValueShownCutEverywhere();
    void endlessReadCanBeStopped_data();
    void endlessReadCanBeStopped();
    void busyCursorWhileReading();
    void viewOpenedDuringAReadIsRefused();
    void schemaErrorHidesOnlyItsTable_data();
    void schemaErrorHidesOnlyItsTable();
    void rowsAfterABrokenRowAreRead_data();
    void rowsAfterABrokenRowAreRead();
    void rowsAfterAnOverlongValueAreRead_data();
    void rowsAfterAnOverlongValueAreRead();

private:
    void open(const QString &extraSql = {});

    WindowFixture m_window;
};

void TableReadingTest::init()
{
    QVERIFY(m_window.start(QSize(1050, 724)));
}

void TableReadingTest::open(const QString &extraSql)
{
    const QString path = m_window.filePath(QStringLiteral("case.db"));
    QVERIFY(execSql(path, fixtureSql(QStringLiteral("small_case.sql")) + extraSql));
    QVERIFY(m_window->openEvidence(path));
}

void TableReadingTest::columnsFittedOnce()
{
    open(fitTable);
    m_window->load_prefetch();
    QTreeWidget *tree = m_window->ui.prefetchTree;
    QHeaderView *header = tree->header();
    QVERIFY(!tree->rootIsDecorated());

    const int limit = fittedColumnLimit(*tree);
    QCOMPARE(limit, qMax(400, tree->viewport()->width() / 3));
    const auto cellWidth = [tree](int row, int column) {
        return tree->sizeHintForIndex(tree->model()->index(row, column)).width();
    };
    // The one-character column fits its header and its cells, and no more.
    QCOMPARE(header->sectionSize(0), qMax(header->sectionSizeHint(0), qMax(cellWidth(0, 0), cellWidth(1, 0))));
    QVERIFY(header->sectionSize(0) < 60);
    // A header wider than its cells sets the width.
    QCOMPARE(header->sectionSize(1), header->sectionSizeHint(1));
    QVERIFY(header->sectionSize(1) > cellWidth(1, 1));
    // The 2,000-character cell is capped.
    QCOMPARE(header->sectionSize(2), limit);
    // The last column takes what is left, and every column can still be resized.
    QVERIFY(header->stretchLastSection());
    for (int column = 0; column < 4; ++column)
        QCOMPARE(header->sectionResizeMode(column), QHeaderView::Interactive);

    // Fitted once: a width the analyst chose stays on the next visit.
    header->resizeSection(0, 150);
    m_window->load_case_page();
    m_window->load_prefetch();
    QCOMPARE(header->sectionSize(0), 150);
}

void TableReadingTest::processColumnsShowWholeTexts()
{
    open();
    m_window->load_process_page();
    QTreeWidget *tree = m_window->ui.processTree;
    // Every cell of the first rows fits its column (icon included), unless the column is capped.
    const int limit = fittedColumnLimit(*tree);
    for (int column = 0; column + 1 < tree->columnCount(); ++column) {
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            const int needed = tree->sizeHintForIndex(tree->model()->index(row, column)).width();
            QVERIFY2(tree->header()->sectionSize(column) >= qMin(needed, limit),
                     qPrintable(QStringLiteral("column %1 row %2").arg(column).arg(row)));
        }
    }
}

void TableReadingTest::tooltipOnlyForCutCells()
{
    open(fitTable);
    m_window->load_prefetch();
    QTreeWidget *tree = m_window->ui.prefetchTree;
    const auto hover = [tree](int row, int column) {
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QRect cell = tree->visualRect(tree->model()->index(row, column));
        QHelpEvent event(QEvent::ToolTip, cell.center(), tree->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(tree->viewport(), &event);
    };
    hover(0, 2);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), longCell);
    for (const auto &[row, column] : {std::pair{1, 2}, std::pair{0, 0}, std::pair{1, 3}}) {
        hover(row, column);
        QVERIFY2(!QToolTip::isVisible(), qPrintable(QToolTip::text()));
    }
    // A tooltip is not a cell text: the filter does not find it.
    m_window->ui.filterLine->setText(QStringLiteral("tooltip"));
    QVERIFY(tree->topLevelItem(0)->isHidden());
}

void TableReadingTest::copyCurrentCell()
{
    open();
    m_window->load_process_page();
    QTreeWidget *tree = m_window->ui.processTree;
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(1), 3);
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("C:\\Users\\bob\\AppData\\Local\\Temp\\evil.exe"));
}

void TableReadingTest::copySelectedRows()
{
    open(QStringLiteral(
        "insert into Process (name, pid, file) values ('tab' || char(9) || 'bed', '7', 'a' || char(13,10) || 'b');"));
    m_window->load_process_page();
    QTreeWidget *tree = m_window->ui.processTree;
    tree->setFocus();
    for (int row : {0, 1, 2})
        tree->topLevelItem(row)->setSelected(true);
    tree->topLevelItem(1)->setHidden(true);
    QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);

    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0].split(u'\t').mid(0, 4), (QStringList{"name", "pid", "ppid", "file"}));
    QCOMPARE(lines[0].split(u'\t').size(), tree->columnCount());
    QCOMPARE(lines[1].split(u'\t').mid(0, 2), (QStringList{"lsass.exe", "612"}));
    // A tab or line break inside a cell is written as a space.
    QCOMPARE(lines[2].split(u'\t').mid(0, 4), (QStringList{"tab bed", "7", "", "a b"}));

    // Where only one row can be selected, the current row is copied.
    m_window->load_tcp();
    QTreeWidget *tcp = m_window->ui.tcpTree;
    tcp->setFocus();
    tcp->setCurrentItem(tcp->topLevelItem(1), 2);
    QTest::keyClick(tcp, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("pid\tlocal\tlocal_port\tremote\tremote_port\tstate\n"
                            "4242\t10.0.0.5\t49701\t198.51.100.9\t4444\tSYN_SENT\n"));
}

void TableReadingTest::hugeValueShownCutEverywhere()
{
    open(QStringLiteral(
        "drop table Process;"
        "create view Process as select 'a.exe' as name, '9' as pid, printf('%.*c', 16000000, 'x') as cmd;"));
    m_window->load_process_page();
    QTreeWidget *tree = m_window->ui.processTree;
    QCOMPARE(tree->topLevelItemCount(), 1);
    const QString shown = QString(4096, u'x') + QStringLiteral("… (16000000 characters)");
    QCOMPARE(tree->topLevelItem(0)->text(2), shown);
    QVERIFY(m_window.reported.isEmpty());

    // What is copied and what the filter sees are the texts shown.
    emit tree->itemDoubleClicked(tree->topLevelItem(0), 2);
    QCOMPARE(m_window->ui.notesTextEdit->toPlainText(), shown);
    m_window->ui.filterLine->setText(QStringLiteral("(16000000 characters)"));
    QVERIFY(!tree->topLevelItem(0)->isHidden());
}

void TableReadingTest::endlessReadCanBeStopped_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("yieldsRows");
    QTest::newRow("rows without end")
        << "with recursive n(i) as (select 1 union all select i + 1 from n) select i from n" << true;
    QTest::newRow("a count that never comes")
        << "with recursive n(i) as (select 1 union all select i + 1 from n) select count(*) from n" << false;
}

void TableReadingTest::endlessReadCanBeStopped()
{
    QFETCH(QString, view);
    QFETCH(bool, yieldsRows);
    open(QStringLiteral("drop table Prefetch; create view Prefetch as %1;").arg(view));

    QString label;
    ModalAnswerer answers({[&label](QWidget *window) {
        auto *progress = qobject_cast<QProgressDialog *>(window);
        QVERIFY2(progress, "expected the progress dialog");
        label = progress->labelText();
        progress->cancel();
    }});
    m_window->readProgress().setQuietMs(quickDialogMs);
    m_window->load_prefetch();
    QVERIFY(answers.allAnswered());

    QVERIFY2(label.startsWith(QStringLiteral("Reading Prefetch…")), qPrintable(label));
    // The view keeps the rows read before Cancel, and says so on its page and in the status bar;
    // a Cancel is no failure.
    QCOMPARE(m_window->ui.prefetchTree->topLevelItemCount() > 0, yieldsRows);
    const QString said = QStringLiteral("Prefetch: the read was stopped; the rows read until then are shown");
    QCOMPARE(m_window->pageFailureText(m_window->ui.prefetchPage), said);
    QCOMPARE(m_window->statusBar()->currentMessage(), said);
    QVERIFY(m_window.reported.isEmpty());
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.prefetchTree);
    QVERIFY(!QApplication::activeModalWidget());
    // The window goes on working.
    m_window->load_process_page();
    QCOMPARE(m_window->ui.processTree->topLevelItemCount(), 2);
}

namespace {

// Sees whether the busy cursor is up while statements run.
class CursorWatcher : public ReadWatcher
{
public:
    QList<bool> busy;

    void statementStarted() override
    {
        busy << (QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor);
    }
    bool keepReading(qint64) override { return true; }
    void statementFinished() override {}
};

} // namespace

void TableReadingTest::busyCursorWhileReading()
{
    open();
    CursorWatcher watcher;
    m_window->cur->setWatcher(&watcher);
    m_window->load_process_page();
    ModalAnswerer answers({cancelDialog()});
    m_window->contextMenuProcessModules(QStringLiteral("612"), 0);
    QVERIFY(answers.allAnswered());
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!watcher.busy.isEmpty());
    QVERIFY2(!watcher.busy.contains(false), "a read ran without the busy cursor");
    m_window->cur->setWatcher(nullptr);
}

void TableReadingTest::viewOpenedDuringAReadIsRefused()
{
    // The progress dialog takes events while SQLite runs the Prefetch read; one of them opens
    // another view, whose read must not touch the connection then.
    open(QStringLiteral("drop table Prefetch; create view Prefetch as with recursive n(i) as "
                        "(select 1 union all select i + 1 from n) select i from n;"));
    m_window->readProgress().setQuietMs(quickDialogMs);
    int processRowsWhileReading = -1;
    ModalAnswerer answers({[&](QWidget *window) {
        auto *progress = qobject_cast<QProgressDialog *>(window);
        QVERIFY2(progress, "expected the progress dialog");
        m_window->load_process_page();
        processRowsWhileReading = m_window->ui.processTree->topLevelItemCount();
        progress->cancel();
    }});
    m_window->load_prefetch();
    QVERIFY(answers.allAnswered());

    QCOMPARE(processRowsWhileReading, 0);
    QCOMPARE(m_window.reported,
             QStringList{QStringLiteral("Process: a read of the evidence cannot start while another one is running")});
    QCOMPARE(m_window->pageFailureText(m_window->ui.prefetchPage),
             QStringLiteral("Prefetch: the read was stopped; the rows read until then are shown"));
    // Once the read has ended, the view that was refused reads as usual.
    m_window->load_process_page();
    QCOMPARE(m_window->ui.processTree->topLevelItemCount(), 2);
    QCOMPARE(m_window->pageFailureText(m_window->ui.processPage), QString());
}

void TableReadingTest::schemaErrorHidesOnlyItsTable_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("said"); // on the Chrome page; empty for none

    QTest::newRow("a trigger that does not parse")
        << "insert into sqlite_master values ('trigger', 'broken', 'Chrome', 0, 'create trigger broken garbage');"
        << "";
    QTest::newRow("a root page past the end of the file")
        << "update sqlite_master set rootpage = 99999 where name = 'Chrome';"
        << "Chrome: database disk image is malformed, after 0 rows";
    QTest::newRow("a view that does not parse")
        << "update sqlite_master set sql = 'create view Chrome as selec' where name = 'Chrome';"
           "update sqlite_master set type = 'view', rootpage = 0 where name = 'Chrome';"
        << "Chrome: no such table: Chrome";
}

void TableReadingTest::schemaErrorHidesOnlyItsTable()
{
    QFETCH(QString, damage);
    QFETCH(QString, said);
    // A refusal box would be answered, and the case not opened.
    SeenBox box;
    const ModalAnswerer answers({closeMessageBox(&box)});
    open(QStringLiteral("pragma writable_schema = on;") + damage);
    QVERIFY2(!answers.allAnswered(), qPrintable(box.text));
    if (QTest::currentTestFailed())
        return;
    m_window->load_process_page();
    QCOMPARE(m_window->ui.processTree->topLevelItemCount(), 2);
    m_window->load_chrome();
    QCOMPARE(m_window->pageFailureText(m_window->ui.chromePage), said);
    if (!said.isEmpty()) {
        QCOMPARE(m_window->statusBar()->currentMessage(), said);
        QCOMPARE(m_window->ui.chromeTree->topLevelItemCount(), 0);
    } else {
        QVERIFY(m_window->ui.chromeTree->topLevelItemCount() > 0);
    }
    m_window->load_edge();
    QVERIFY(m_window->ui.edgeTree->topLevelItemCount() > 0);
}

void TableReadingTest::rowsAfterABrokenRowAreRead_data()
{
    QTest::addColumn<QList<int>>("broken"); // which rows (1-based) lose their overflow chain
    QTest::addColumn<QString>("firstRowId");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("said");

    QTest::newRow("one row") << QList<int>{3} << "1" << QStringList{"a", "b", "d", "e", "f"}
                             << "Prefetch: 1 row could not be read (after row 2): database disk image is malformed";
    QTest::newRow("the first row")
        << QList<int>{1} << "1" << QStringList{"b", "c", "d", "e", "f"}
        << "Prefetch: 1 row could not be read (after row 0): database disk image is malformed";
    QTest::newRow("two rows apart") << QList<int>{2, 5} << "1" << QStringList{"a", "c", "d", "f"}
                                    << "Prefetch: 2 rows could not be read (after rows 1, 3): database disk image is "
                                       "malformed";
    QTest::newRow("the last row")
        << QList<int>{6} << "1" << QStringList{"a", "b", "c", "d", "e"}
        << "Prefetch: 1 row could not be read (after row 5): database disk image is malformed";
    // The first row has the smallest row id there is: the search for the broken row counts it too.
    QTest::newRow("after the smallest row id")
        << QList<int>{2} << "-9223372036854775807 - 1" << QStringList{"a", "c", "d", "e", "f"}
        << "Prefetch: 1 row could not be read (after row 1): database disk image is malformed";
    QTest::newRow("the smallest row id itself")
        << QList<int>{1} << "-9223372036854775807 - 1" << QStringList{"b", "c", "d", "e", "f"}
        << "Prefetch: 1 row could not be read (after row 0): database disk image is malformed";
}

void TableReadingTest::rowsAfterABrokenRowAreRead()
{
    QFETCH(QList<int>, broken);
    QFETCH(QString, firstRowId);
    QFETCH(QStringList, shown);
    QFETCH(QString, said);
    // Six rows whose second value needs an overflow chain of small pages, with row ids that follow
    // on from the first.
    const QString path = m_window.filePath(QStringLiteral("broken.db"));
    QVERIFY(execSql(path, QStringLiteral("pragma page_size = 1024;") + fixtureSql(QStringLiteral("small_case.sql"))
                              + QStringLiteral("drop table Prefetch; create table Prefetch(name text, files text);"
                                               "insert into Prefetch(rowid, name, files) select %1 + column2,"
                                               " column1, printf('%.*c', 3000, column1) from (values ('a', 0),"
                                               " ('b', 1), ('c', 2), ('d', 3), ('e', 4), ('f', 5));")
                                    .arg(firstRowId)));
    QVERIFY(breakOverflowChains(path, QStringLiteral("Prefetch"), broken));

    QVERIFY(m_window->openEvidence(path));
    m_window->load_prefetch();
    QStringList names;
    for (const QStringList &row : rowsOf(*m_window->ui.prefetchTree))
        names << row.value(0);
    QCOMPARE(names, shown);
    QCOMPARE(m_window->pageFailureText(m_window->ui.prefetchPage), said);
    QCOMPARE(m_window->statusBar()->currentMessage(), said);
}

void TableReadingTest::rowsAfterAnOverlongValueAreRead_data()
{
    QTest::addColumn<QString>("table");

    QTest::newRow("plain table") << "create table Prefetch(name text, files text);"
                                    "insert into Prefetch values ('a', 'x'), ('b', printf('%.*c', 17000000, 'y')),"
                                    " ('c', 'z');";
    // Its own column named rowid must not be taken for the row id the read goes on by.
    QTest::newRow("a column named rowid")
        << "create table Prefetch(rowid text, name text, files text);"
           "insert into Prefetch values ('9', 'a', 'x'), ('1', 'b', printf('%.*c', 17000000, 'y')), ('5', 'c', 'z');";
}

void TableReadingTest::rowsAfterAnOverlongValueAreRead()
{
    QFETCH(QString, table);
    // One value past the length bound refuses its row, not the rows after it.
    open(QStringLiteral("drop table Prefetch;") + table);
    m_window->load_prefetch();
    QStringList names;
    const int nameColumn = headerOf(*m_window->ui.prefetchTree).indexOf(QStringLiteral("name"));
    for (const QStringList &row : rowsOf(*m_window->ui.prefetchTree))
        names << row.value(nameColumn);
    QCOMPARE(names, (QStringList{"a", "c"}));
    const QString said = QStringLiteral("Prefetch: 1 row could not be read (after row 1): a value is longer than 16 MB");
    QCOMPARE(m_window->pageFailureText(m_window->ui.prefetchPage), said);
    QCOMPARE(m_window->statusBar()->currentMessage(), said);
}

QTEST_MAIN(TableReadingTest)
#include "tst_tablereading.moc"
