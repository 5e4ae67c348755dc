// Mark points: bookmarking the current cell of the table view on screen, going back to it,
// removing a mark, and saving the marks with the notes before another case replaces them.
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

namespace {

// Returns an empty text if the file cannot be opened, so a file that was never written fails the
// comparison in the calling case and needs no check of its own.
QString contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Each case gets a new window with case.db already open, while the databases on disk are built
// once and reused. Marks are made the way a user makes them: an entry of the navigation tree is
// double-clicked, a cell becomes current and the Mark Point action is triggered. The marks live
// twice, as items of markTree and as records in mark_point_list, and the two must agree in number
// and order, because a mark leads to its cell through its record. Cases that open another database
// queue the answers to its dialogs first, since openEvidence does not return until they are
// closed.
class MarkPointsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_window.stop(); }

    void labelNamesViewOfCell_data();
    void labelNamesViewOfCell();
    void nothingWithoutCurrentCell();
    void nothingWhileTextPageShown_data();
    void nothingWhileTextPageShown();
    void jumpShowsViewAndMakesItCurrent();
    void deleteRemovesSelectedMark();
    void tooltipSaysWhatIsMarked_data();
    void tooltipSaysWhatIsMarked();
    void deleteRemovesEverySelectedMark();
    void menuRemovesMarks_data();
    void menuRemovesMarks();
    void savedWithTheNotesInOneFile();
    void anotherCaseAsksFirst_data();
    void anotherCaseAsksFirst();
    void refusedFileAsksNothing();
    void notSavedInTheCaseAboutToBeOpened();

private:
    QTreeWidgetItem *entry(const QString &text) const;
    void doubleClickEntry(const QString &text);
    void markCell(QTreeWidget *tree, int row, int column);

    // The two cases lie in separate folders because saving is refused by folder and not by file.
    // With both in one folder, the refusal for the case about to be opened could not be told from
    // the one for the case already open.
    QTemporaryDir m_dir;
    QTemporaryDir m_otherCase;
    QString m_path;
    QString m_otherPath;
    // Declared last and so destroyed first, before the temporary folders with the databases are
    // removed.
    WindowFixture m_window;
};

void MarkPointsTest::initTestCase()
{
    registerIconSet();
    m_path = m_dir.filePath(QStringLiteral("case.db"));
    // Three rows are added to those of the fixture, five in all, so c.exe, d.exe and e.exe are
    // rows 2, 3 and 4 counted from 0. The other case gets the fixture alone, which makes the two
    // tell apart by their row count.
    QVERIFY(execSql(m_path, fixtureSql(QStringLiteral("small_case.sql"))
                                + QStringLiteral("insert into Process (name, pid) values ('c.exe','3'),('d.exe','4'),"
                                                 "('e.exe','5');")));
    // The task list is read from this file beside the database. Its first line does not become a
    // row: row 0 is \A, and row 1 is the quoted field with a line break inside, which must stay
    // one cell.
    writeFile(m_dir.filePath(QStringLiteral("Tasks.csv")),
              "\"HostName\",\"TaskName\"\r\n\"PC\",\"\\A\"\r\n\"PC\",\"line one\r\nline two\"\r\n");
    m_otherPath = m_otherCase.filePath(QStringLiteral("other.db"));
    QVERIFY(execSql(m_otherPath, fixtureSql(QStringLiteral("small_case.sql"))));
}

// Runs before each case and each data row, so marks, filter text and notes never carry over.
// Opening asks nothing here, because a new window has no work to lose.
void MarkPointsTest::init()
{
    QVERIFY(m_window.start(QSize()));
    QVERIFY(m_window->openEvidence(m_path));
}

// Searches the navigation tree at every depth for the exact text and returns the first match, or
// null if there is none. Event entries go by their bare number, "4688", although labels and
// tooltips say "Event 4688".
QTreeWidgetItem *MarkPointsTest::entry(const QString &text) const
{
    const QList<QTreeWidgetItem *> found =
        m_window->ui.treeWidget_tables->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

// Emits the signal that a real double-click would cause. The handler has run when this returns, so
// the callers can use the new view at once.
void MarkPointsTest::doubleClickEntry(const QString &text)
{
    QTreeWidgetItem *item = entry(text);
    QVERIFY2(item, qPrintable(text));
    emit m_window->ui.treeWidget_tables->itemDoubleClicked(item, 0);
}

// Makes the cell current and triggers the action, which takes its mark from the view on screen.
// The tree passed in must therefore be the one shown; row and column count from 0.
void MarkPointsTest::markCell(QTreeWidget *tree, int row, int column)
{
    tree->setCurrentItem(tree->topLevelItem(row), column);
    m_window->ui.actionSetMarkPoint->trigger();
}

void MarkPointsTest::labelNamesViewOfCell_data()
{
    QTest::addColumn<QStringList>("entries"); // double-clicked in this order before marking
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("iconOf");

    // Labels count from 0, so Process(3,1) is the fourth row and second column. The tooltips and
    // the saved file count rows from 1 and call the same row 4.
    QTest::newRow("after its own entry") << QStringList{"Process"} << "processTree"
                                         << "Process(3,1)"
                                         << "Process";
    // Events is only a group and has no page, so a double-click on it must leave the Process view
    // current.
    QTest::newRow("after a group entry") << QStringList{"Process", "Events"} << "processTree"
                                         << "Process(3,1)"
                                         << "Process";
    // With no entry clicked, the view is the one that openEvidence itself puts on screen.
    QTest::newRow("before any entry") << QStringList{} << "caseTree"
                                      << "Case(1,1)"
                                      << "Case";
    QTest::newRow("the task list") << QStringList{"Task Scheduler"} << "schedulerTree"
                                   << "Task Scheduler(0,1)"
                                   << "Task Scheduler";
}

// Marks one cell twice and checks both items and the record behind the first. The expected row is
// read out of the label, so each row of data states it only once.
void MarkPointsTest::labelNamesViewOfCell()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, tree);
    QFETCH(QString, label);
    QFETCH(QString, iconOf);
    for (const QString &text : entries)
        doubleClickEntry(text);
    auto *view = m_window->findChild<QTreeWidget *>(tree);
    QCOMPARE(m_window->currentTreeWidget, view);
    // For "Process(3,1)" the part after the bracket is "3,1)", and what stands before its comma is
    // "3", which gives row 3.
    const int row = label.section(u'(', 1).section(u',', 0, 0).toInt();
    // In the Process view this hides a row above the marked one. The label must still say 3, where
    // a count of the visible rows would say 2. A view with two rows or fewer has no third row to
    // hide.
    if (view->topLevelItemCount() > 2)
        view->topLevelItem(2)->setHidden(true); // hidden rows still count
    markCell(view, row, 1);
    // The same cell is marked again without moving. Repeats are not merged, so two marks are
    // expected below.
    m_window->ui.actionSetMarkPoint->trigger();

    QCOMPARE(m_window->ui.markTree->topLevelItemCount(), 2);
    QCOMPARE(m_window->mark_point_list.size(), 2);
    // QIcon has no comparison of its own, so both icons are drawn at the same size and compared as
    // images.
    const QImage expectedIcon = entry(iconOf)->icon(0).pixmap(24).toImage();
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem *mark = m_window->ui.markTree->topLevelItem(i);
        QCOMPARE(mark->text(0), label);
        QCOMPARE(mark->icon(0).pixmap(24).toImage(), expectedIcon);
    }
    // A record holds the cell both by number and by item pointer, together with the view and the
    // page it stands on, so a jump knows which page to show as well as which cell.
    const MarkPoint &record = m_window->mark_point_list.first();
    QCOMPARE(record.view, view);
    QCOMPARE(record.page, view->parentWidget());
    QCOMPARE(record.row, row);
    QCOMPARE(record.column, 1);
    QCOMPARE(record.item, view->topLevelItem(row));
}

// An opened view has rows but no current cell until one is chosen, and the action must then add
// neither an item nor a record.
void MarkPointsTest::nothingWithoutCurrentCell()
{
    QVERIFY(!m_window->ui.caseTree->currentIndex().isValid());
    m_window->ui.actionSetMarkPoint->trigger();
    QCOMPARE(m_window->ui.markTree->topLevelItemCount(), 0);
    QVERIFY(m_window->mark_point_list.isEmpty());
}

void MarkPointsTest::nothingWhileTextPageShown_data()
{
    QTest::addColumn<QString>("page");
    QTest::newRow("IP") << "IP";
    QTest::newRow("DNS Cache") << "DNS Cache";
}

void MarkPointsTest::nothingWhileTextPageShown()
{
    QFETCH(QString, page);
    doubleClickEntry(QStringLiteral("TCP"));
    // Leaves a current cell behind in a table that is about to be covered. The text page must
    // clear currentTreeWidget, or the mark would silently come from the TCP view that is no longer
    // shown.
    m_window->ui.tcpTree->setCurrentItem(m_window->ui.tcpTree->topLevelItem(1), 2);
    doubleClickEntry(page);
    QVERIFY(!m_window->currentTreeWidget);

    m_window->ui.actionSetMarkPoint->trigger();
    QCOMPARE(m_window->ui.markTree->topLevelItemCount(), 0);
    QVERIFY(m_window->mark_point_list.isEmpty());
}

// Marks a cell, moves on through two other pages and jumps back. The jump has to restore
// everything that a double-click on the entry would: the page, the current view, the entry in the
// navigation tree and the link to the filter line.
void MarkPointsTest::jumpShowsViewAndMakesItCurrent()
{
    doubleClickEntry(QStringLiteral("Process"));
    markCell(m_window->ui.processTree, 4, 0);
    doubleClickEntry(QStringLiteral("TCP"));
    m_window->ui.filterLine->setText(QStringLiteral(".exe"));
    doubleClickEntry(QStringLiteral("DNS Cache"));

    QTreeWidgetItem *mark = m_window->ui.markTree->topLevelItem(0);
    m_window->ui.markTree->setCurrentItem(mark);
    emit m_window->ui.markTree->itemDoubleClicked(mark, 0);

    QTreeWidget *tree = m_window->ui.processTree;
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.processPage);
    QCOMPARE(tree->currentIndex().row(), 4);
    QCOMPARE(tree->currentIndex().column(), 0);
    QCOMPARE(m_window->currentTreeWidget, tree);
    QCOMPARE(m_window->ui.treeWidget_tables->currentItem(), entry(QStringLiteral("Process")));
    // The filter line's text applies to the view on screen at once, and typing goes on filtering it.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        QVERIFY(!tree->topLevelItem(i)->isHidden());
    // With "evil" the first process is hidden and the second stays, which shows that the filter
    // line now works on the Process view and not on the TCP view where the earlier text was typed.
    m_window->ui.filterLine->setText(QStringLiteral("evil"));
    QVERIFY(tree->topLevelItem(0)->isHidden());
    QVERIFY(!tree->topLevelItem(1)->isHidden());
}

void MarkPointsTest::deleteRemovesSelectedMark()
{
    doubleClickEntry(QStringLiteral("Process"));
    // Marks the cells (0,0), (1,1) and (2,2), so each mark differs from the others in both numbers
    // and a mix-up of records shows at once.
    for (int row = 0; row < 3; ++row)
        markCell(m_window->ui.processTree, row, row);
    QTreeWidget *marks = m_window->ui.markTree;
    QCOMPARE(marks->topLevelItemCount(), 3);

    // Without a selected mark, Delete removes nothing.
    marks->setFocus();
    QTest::keyClick(marks, Qt::Key_Delete);
    QCOMPARE(marks->topLevelItemCount(), 3);

    marks->setCurrentItem(marks->topLevelItem(1));
    QTest::keyClick(marks, Qt::Key_Delete);
    QCOMPARE(marks->topLevelItemCount(), 2);
    QCOMPARE(m_window->mark_point_list.size(), 2);
    QCOMPARE(marks->topLevelItem(0)->text(0), QStringLiteral("Process(0,0)"));
    QCOMPARE(marks->topLevelItem(1)->text(0), QStringLiteral("Process(2,2)"));

    // The list and the records stay in step: the second mark now leads to the third cell.
    QTreeWidgetItem *second = marks->topLevelItem(1);
    // This mark moved from position 2 to position 1 when the middle one was deleted. If only the
    // item had been removed and not its record, the jump would land on cell (1,1) and not on
    // (2,2).
    marks->setCurrentItem(second);
    emit marks->itemDoubleClicked(second, 0);
    QCOMPARE(m_window->ui.processTree->currentIndex().row(), 2);
    QCOMPARE(m_window->ui.processTree->currentIndex().column(), 2);
}

void MarkPointsTest::tooltipSaysWhatIsMarked_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tooltip");

    // The tooltip counts rows from 1, names the column by its header and puts the text of the cell
    // on a second line. Row index 3 thus reads "row 4", and its pid is 4.
    QTest::newRow("a cell of the Process view") << "Process" << "processTree" << 3 << 1 << "Process, row 4, column pid\n4";
    QTest::newRow("the first row") << "TCP" << "tcpTree" << 0 << 3 << "TCP, row 1, column remote\n203.0.113.7";
    QTest::newRow("an event view says it is one")
        << "4688" << "newprocess4688Tree" << 1 << 1 << "Event 4688, row 2, column cmd\nEvt_NewProcess_4688-2";
    QTest::newRow("the task list") << "Task Scheduler" << "schedulerTree" << 0 << 1
                                   << "Task Scheduler, row 1, column column1\n\\A";
}

void MarkPointsTest::tooltipSaysWhatIsMarked()
{
    QFETCH(QString, entry);
    QFETCH(QString, tree);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, tooltip);
    doubleClickEntry(entry);
    markCell(m_window->findChild<QTreeWidget *>(tree), row, column);
    QCOMPARE(m_window->ui.markTree->topLevelItemCount(), 1);
    QCOMPARE(m_window->ui.markTree->topLevelItem(0)->toolTip(0), tooltip);
}

// Selects marks 1, 3 and 4 and deletes them with one key press. Each removal shifts the marks
// behind it, so positions taken beforehand stop being right unless they are worked through from
// the end; what must be left are rows 0 and 2.
void MarkPointsTest::deleteRemovesEverySelectedMark()
{
    doubleClickEntry(QStringLiteral("Process"));
    for (int row = 0; row < 5; ++row)
        markCell(m_window->ui.processTree, row, 0);
    QTreeWidget *marks = m_window->ui.markTree;
    marks->setFocus();
    // visualItemRect gives coordinates of the viewport, so the clicks go to the viewport and not
    // to the tree. The plain click starts the selection, and the two with Ctrl extend it.
    QTest::mouseClick(marks->viewport(), Qt::LeftButton, {}, marks->visualItemRect(marks->topLevelItem(1)).center());
    QTest::mouseClick(marks->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      marks->visualItemRect(marks->topLevelItem(3)).center());
    QTest::mouseClick(marks->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      marks->visualItemRect(marks->topLevelItem(4)).center());
    QCOMPARE(marks->selectedItems().size(), 3);
    QTest::keyClick(marks, Qt::Key_Delete);
    QCOMPARE(marks->topLevelItemCount(), 2);
    QCOMPARE(marks->topLevelItem(0)->text(0), QStringLiteral("Process(0,0)"));
    QCOMPARE(marks->topLevelItem(1)->text(0), QStringLiteral("Process(2,0)"));
    QCOMPARE(m_window->mark_point_list.size(), 2);
    QCOMPARE(m_window->mark_point_list[0].row, 0);
    QCOMPARE(m_window->mark_point_list[1].row, 2);
}

void MarkPointsTest::menuRemovesMarks_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("remove the selected") << "Remove" << QStringList{"Process(0,0)", "Process(2,0)"};
    QTest::newRow("remove all") << "Remove all" << QStringList{};
}

void MarkPointsTest::menuRemovesMarks()
{
    QFETCH(QString, choice);
    QFETCH(QStringList, left);
    doubleClickEntry(QStringLiteral("Process"));
    for (int row = 0; row < 3; ++row)
        markCell(m_window->ui.processTree, row, 0);
    QTreeWidget *marks = m_window->ui.markTree;
    marks->setCurrentItem(marks->topLevelItem(1));

    QStringList entries;
    // The handler must be in place before the signal is emitted, because the menu opens inside the
    // emit and blocks until an entry is chosen.
    ModalAnswerer answer({chooseMenuEntry(choice, &entries)});
    emit marks->customContextMenuRequested(marks->visualItemRect(marks->topLevelItem(1)).center());
    QVERIFY(answer.allAnswered());
    QCOMPARE(entries, (QStringList{"Remove", "Remove all"}));
    QStringList labels;
    for (int i = 0; i < marks->topLevelItemCount(); ++i)
        labels << marks->topLevelItem(i)->text(0);
    QCOMPARE(labels, left);
    QCOMPARE(m_window->mark_point_list.size(), left.size());
}

// Collects marks from three kinds of view, saves them while switching cases and compares the whole
// file. It then switches back to see what the window remembers of the first save.
void MarkPointsTest::savedWithTheNotesInOneFile()
{
    QTemporaryDir elsewhere;
    doubleClickEntry(QStringLiteral("Process"));
    markCell(m_window->ui.processTree, 3, 1);
    doubleClickEntry(QStringLiteral("Task Scheduler"));
    markCell(m_window->ui.schedulerTree, 1, 1);
    doubleClickEntry(QStringLiteral("4688"));
    markCell(m_window->ui.newprocess4688Tree, 0, 0);
    // The second line looks like a heading of the file. It must be written as typed, which causes
    // no confusion because the notes come last.
    m_window->ui.notesTextEdit->setPlainText(QStringLiteral("4 is d.exe\nMark points: not a heading"));

    // The first save is offered in the home folder, under the case folder's name and the day.
    const QString first = elsewhere.filePath(QStringLiteral("work.txt"));
    SeenFileDialog offered;
    SeenBox question;
    ModalAnswerer answers({pressButton(QStringLiteral("Save…"), nullptr, &question), chooseFile(first, &offered)});
    QVERIFY(m_window->openEvidence(m_otherPath));
    QVERIFY(answers.allAnswered());
    QCOMPARE(question.text, QStringLiteral("Save the notes and 3 mark points before opening another case?"));
    QCOMPARE(offered.title, QStringLiteral("Save notes and mark points"));
    QCOMPARE(offered.folder, QDir::homePath());
    QCOMPARE(offered.fileName, QFileInfo(m_dir.path()).fileName() + u' ' + QDate::currentDate().toString(Qt::ISODate)
                               + QStringLiteral(".txt"));

    QString saved = contentOf(first);
    // The time of saving is the one part that cannot be known in advance, so it is replaced before
    // the comparison. MultilineOption lets ^ and $ match at each line; without it the pattern
    // would not find the second line of the file.
    saved.replace(QRegularExpression(QStringLiteral("^Saved: [0-9T:.+-]+$"), QRegularExpression::MultilineOption),
                  QStringLiteral("Saved: (time)"));
    QCOMPARE(saved, QStringLiteral("Case: %1\n"
                                   "Saved: (time)\n"
                                   "\n"
                                   "Mark points: 3\n"
                                   "1. Process, row 4, column pid\n"
                                   "    4\n"
                                   "2. Task Scheduler, row 2, column column1\n"
                                   "    line one\n"
                                   "    line two\n"
                                   "3. Event 4688, row 1, column time\n"
                                   "    t1\n"
                                   "\n"
                                   "Notes:\n"
                                   "4 is d.exe\n"
                                   "Mark points: not a heading")
                        .arg(m_path));
    // Another case empties the marks and keeps the notes.
    QCOMPARE(m_window->database_file, std::optional<QString>(m_otherPath));
    QVERIFY(m_window->mark_point_list.isEmpty());
    QCOMPARE(m_window->ui.notesTextEdit->toPlainText(), QStringLiteral("4 is d.exe\nMark points: not a heading"));

    // The next save is offered where the last one went.
    ModalAnswerer again({pressButton(QStringLiteral("Save…")), chooseFile(elsewhere.filePath(QStringLiteral("more.txt")), &offered)});
    // The notes are still in the window, so the question comes again although they were saved
    // once. There are no marks now, and the file says "Mark points: 0" where it would otherwise
    // list them.
    QVERIFY(m_window->openEvidence(m_path));
    QVERIFY(again.allAnswered());
    QCOMPARE(offered.folder, elsewhere.path());
    QVERIFY(contentOf(elsewhere.filePath(QStringLiteral("more.txt"))).contains(QStringLiteral("\nMark points: 0\n\nNotes:\n4 is d.exe")));
}

void MarkPointsTest::anotherCaseAsksFirst_data()
{
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("giveUpSaving"); // cancels the save dialog after "Save…"
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("replaced");

    const QString aboutMarks = QStringLiteral("Save 2 mark points before opening another case?");
    // Only a finished save or Discard lets the other case in. Giving up in the file dialog counts
    // as Cancel, so the marks and the open case stay.
    QTest::newRow("save") << false << "Save…" << false << aboutMarks << true;
    QTest::newRow("save, then give up") << false << "Save…" << true << aboutMarks << false;
    QTest::newRow("discard") << false << "Discard" << false << aboutMarks << true;
    QTest::newRow("cancel") << false << "Cancel" << false << aboutMarks << false;
    QTest::newRow("notes alone, cancel") << true << "Cancel" << false
                                         << "Save the notes before opening another case?" << false;
}

// Runs openEvidence against the open case and compares its result, the question and the file.
// Whatever the answer, the notes stay; the marks go only if the case was replaced.
void MarkPointsTest::anotherCaseAsksFirst()
{
    QFETCH(bool, notes);
    QFETCH(QString, answer);
    QFETCH(bool, giveUpSaving);
    QFETCH(QString, question);
    QFETCH(bool, replaced);
    QTemporaryDir elsewhere;
    doubleClickEntry(QStringLiteral("Process"));
    if (notes) {
        m_window->ui.notesTextEdit->setPlainText(QStringLiteral("kept"));
    } else {
        markCell(m_window->ui.processTree, 1, 0);
        markCell(m_window->ui.processTree, 2, 0);
    }
    const int marks = m_window->mark_point_list.size();

    SeenBox box;
    QStringList buttons;
    // A second handler is queued only after "Save…", since the other two answers open no file
    // dialog.
    QList<ModalAnswerer::Handler> handlers{pressButton(answer, &buttons, &box)};
    const QString savedFile = elsewhere.filePath(QStringLiteral("work.txt"));
    if (answer == u"Save…")
        handlers << (giveUpSaving ? cancelDialog() : chooseFile(savedFile));
    ModalAnswerer answers(handlers);
    QCOMPARE(m_window->openEvidence(m_otherPath), replaced);
    QVERIFY(answers.allAnswered());

    QCOMPARE(box.title, QStringLiteral("Add database"));
    QCOMPARE(box.text, question);
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Discard"), QStringLiteral("Save…")}));
    QCOMPARE(QFileInfo::exists(savedFile), answer == u"Save…" && !giveUpSaving);
    QCOMPARE(m_window->database_file, std::optional<QString>(replaced ? m_otherPath : m_path));
    QCOMPARE(m_window->mark_point_list.size(), replaced ? 0 : marks);
    QCOMPARE(m_window->ui.markTree->topLevelItemCount(), replaced ? 0 : marks);
    if (!replaced) {
        // The open case is as it was: its view and its rows.
        QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.processPage);
        // Five rows are those of case.db; the Process table of the other case has only the two of
        // the fixture.
        QCOMPARE(m_window->ui.processTree->topLevelItemCount(), 5);
    }
    QCOMPARE(m_window->ui.notesTextEdit->toPlainText(), notes ? QStringLiteral("kept") : QString());
}

// The file is checked before anything is asked. There is a mark to lose, yet the only dialog
// expected is the refusal, and the open case keeps its mark.
void MarkPointsTest::refusedFileAsksNothing()
{
    doubleClickEntry(QStringLiteral("Process"));
    markCell(m_window->ui.processTree, 1, 0);
    const QString notADatabase = writeFile(m_otherCase.filePath(QStringLiteral("notes.db")), "not a database at all");
    SeenBox refusal;
    ModalAnswerer answers({closeMessageBox(&refusal)});
    QVERIFY(!m_window->openEvidence(notADatabase));
    QVERIFY(answers.allAnswered());
    QVERIFY2(refusal.text.contains(QStringLiteral("cannot be opened")), qPrintable(refusal.text));
    QCOMPARE(m_window->mark_point_list.size(), 1);
    QCOMPARE(m_window->database_file, std::optional<QString>(m_path));
}

// The folder of the new case counts as evidence before that case is open. The save is refused
// there, the dialog that returns is cancelled, and this cancels the opening too.
void MarkPointsTest::notSavedInTheCaseAboutToBeOpened()
{
    doubleClickEntry(QStringLiteral("Process"));
    markCell(m_window->ui.processTree, 1, 0);
    // Taken just before the attempt, so files that other cases left in this folder do not disturb
    // the comparison.
    const QStringList before = folderState(m_otherCase.path());
    const QString inside = m_otherCase.filePath(QStringLiteral("work.txt"));
    SeenBox refusal;
    ModalAnswerer answers(
        {pressButton(QStringLiteral("Save…")), chooseFile(inside), closeMessageBox(&refusal), cancelDialog()});
    QVERIFY(!m_window->openEvidence(m_otherPath));
    QVERIFY(answers.allAnswered());
    QCOMPARE(refusal.text, inside + QStringLiteral(" is inside the evidence folder, and nothing is ever written there. "
                                                   "Choose another folder."));
    QCOMPARE(folderState(m_otherCase.path()), before);
    QCOMPARE(m_window->mark_point_list.size(), 1);
}

QTEST_MAIN(MarkPointsTest)
#include "tst_markpoints.moc"
