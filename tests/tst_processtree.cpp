// The Process Tree dialog: the tree it shows of the case, its row menu, its double-click to the
// notes and its filter that keeps the processes above and below a match. Which row nests under
// which is tested in tst_processforest.
#include "fakecasehost.h"
#include "iconset.h"
#include "mainwindow.h"
#include "processforest.h"
#include "processtreewindow.h"
#include "testsupport.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace ostrel;

using namespace testsupport;

namespace {

// Drives the Process Tree dialog over small SQLite cases and compares what it shows with fixed
// expectations. One table of processes feeds both the SQL that builds the case and the expected
// names, icons and filter results, so a change to a row must be carried through all of them. Some
// tests go through the main window's own action, others build the dialog directly on a fake host
// that records menu runs, notes and failures. Modal windows block their caller, so the handlers
// that answer them are set up before the call that opens them.
struct ProcessRow
{
    const char *name;
    const char *pid;
    const char *ppid;
    // Stored as text in the signed column. "True" goes with the green picture and "False" with the
    // red one; an empty or other text, such as "odd", goes with the gray one.
    const char *flag;
    const char *icon; // the status picture the row shows, by its file name in the icon set
};

// Idle names itself as parent; System, smss and csrss make a chain; two orphans; a pair naming
// each other; pid 1000 twice with a child; a child listed before its parent; a dropper with the
// shell it started and that shell's own child.
const ProcessRow caseProcesses[] = {
    {"Idle", "0", "0", "True", "icons8-circle-green24.png"},
    {"System", "4", "0", "True", "icons8-circle-green24.png"},
    {"smss.exe", "300", "4", "True", "icons8-circle-green24.png"},
    {"csrss.exe", "400", "300", "False", "icons8-circle-red-24.png"},
    {"orphan-a.exe", "700", "9999", "", "icons8-circle-gray24.png"},
    {"orphan-b.exe", "800", "8888", "True", "icons8-circle-green24.png"},
    {"loop-a.exe", "900", "901", "True", "icons8-circle-green24.png"},
    {"loop-b.exe", "901", "900", "True", "icons8-circle-green24.png"},
    {"dup-first.exe", "1000", "4", "True", "icons8-circle-green24.png"},
    {"dup-second.exe", "1000", "4", "odd", "icons8-circle-gray24.png"},
    {"dup-child.exe", "1100", "1000", "True", "icons8-circle-green24.png"},
    {"early-child.exe", "1200", "1300", "True", "icons8-circle-green24.png"},
    {"late-parent.exe", "1300", "4", "True", "icons8-circle-green24.png"},
    {"winupd32.exe", "1400", "1300", "True", "icons8-circle-green24.png"},
    {"powershell.exe", "1500", "1400", "True", "icons8-circle-green24.png"},
    {"conhost.exe", "1600", "1500", "True", "icons8-circle-green24.png"},
};

// Each level of nesting is one leading space.
const QString expectedForest = QStringLiteral("Idle\n"
                                              " System\n"
                                              "  smss.exe\n"
                                              "   csrss.exe\n"
                                              "  dup-first.exe\n"
                                              "   dup-child.exe\n"
                                              "  dup-second.exe\n"
                                              "  late-parent.exe\n"
                                              "   early-child.exe\n"
                                              "   winupd32.exe\n"
                                              "    powershell.exe\n"
                                              "     conhost.exe\n"
                                              "orphan-a.exe\n"
                                              "orphan-b.exe\n"
                                              "loop-b.exe\n"
                                              " loop-a.exe\n");

// The Process view's column layout: status flag in column 9, hash in 13, attribute mask in 17;
// the parent column is named as one collector writes it.
QString processTableSql(const QString &parentColumn)
{
    // Only the parent column's name varies, so a test can build the same case with a name the
    // dialog does not accept.
    QString sql = QStringLiteral("create table Process(name text, pid text, %1 text, file text, cmd text, c5, c6, c7, "
                                 "c8, signed text, c10, c11, c12, sha256 text, c14, c15, c16, attributes text);")
                      .arg(parentColumn);
    for (const ProcessRow &row : caseProcesses) {
        // The name is used four times and the pid twice, so that later columns hold a value that
        // can be traced to its row. For csrss.exe, column 3 is C:\csrss.exe, column 13 is
        // hash-csrss.exe and column 17 is 400. The values go into the SQL unescaped, so the
        // process table must hold no single quotes.
        sql += QStringLiteral("insert into Process values ('%1','%2','%3','C:\\%1','%1 -x','','','','','%4','','','',"
                              "'hash-%1','','','','%2');")
                   .arg(QLatin1StringView(row.name), QLatin1StringView(row.pid), QLatin1StringView(row.ppid),
                        QLatin1StringView(row.flag));
    }
    return sql;
}

QString forestText(const QTreeWidgetItem *item, int depth)
{
    // A parent is written before its children, with as many spaces as its depth; at depth 0 the
    // padding is empty.
    QString text = QString(depth, u' ') + item->text(0) + u'\n';
    for (int i = 0; i < item->childCount(); ++i)
        text += forestText(item->child(i), depth + 1);
    return text;
}

QString forestText(const QTreeWidget &tree)
{
    QString text;
    // Hidden rows are written too, so the text describes the structure of the tree whatever a
    // filter hides.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        text += forestText(tree.topLevelItem(i), 0);
    return text;
}

// The process names of the rows the tree shows, in table order, and which of them are dimmed.
QStringList shownRows(const ProcessTreeWindow &dialog, QStringList *dimmed)
{
    QStringList shown;
    // Goes by table row rather than by tree position, so early-child.exe comes before
    // late-parent.exe although it nests under it. Names are appended to the dimmed list, which the
    // caller must pass in empty.
    for (int row = 0; row < int(std::size(caseProcesses)); ++row) {
        const QTreeWidgetItem *item = dialog.itemOfRow(row);
        if (item->isHidden())
            continue;
        shown << item->text(0);
        // The role holds a value only once a text colour has been set on the item, which is how a
        // dimmed row is told from a normal one.
        if (item->data(0, Qt::ForegroundRole).isValid())
            *dimmed << item->text(0);
    }
    return shown;
}

QTreeWidgetItem *itemNamed(QTreeWidget &tree, const QString &name)
{
    // Without the recursive flag only top-level items would be searched. The result is null when
    // no row has the name.
    const QList<QTreeWidgetItem *> found = tree.findItems(name, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.value(0);
}

QPoint cellPoint(QTreeWidget &tree, QTreeWidgetItem *item, int column)
{
    // The point is in viewport coordinates. The tree must be laid out and the item's ancestors
    // expanded, as a row that is not displayed has no valid rectangle.
    return tree.visualRect(tree.indexFromItem(item, column)).center();
}

void rightClick(QTreeWidget &tree, const QPoint &point)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree.viewport()->mapToGlobal(point));
    // The event is delivered directly, so its handler has run by the time this returns. A handler
    // for the menu must be waiting beforehand.
    QApplication::sendEvent(tree.viewport(), &event);
}

} // namespace

// Lets the enum be stored in a QVariant, which the test data column of this type relies on. The
// macro belongs at global scope, hence the qualified name.
Q_DECLARE_METATYPE(ostrel::RowAction)

class ProcessTreeTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, while init() and cleanup() run around each test and each of
    // its data rows.
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup() { m_window.stop(); }

    void deepChainShownFlatBelowTheLimit();

    void treeOfTheCase();
    void withoutParentColumnSaysSo();
    void failuresOpenNothing_data();
    void failuresOpenNothing();
    void rowMenuReadsRowUnderPointer_data();
    void rowMenuReadsRowUnderPointer();
    void rowMenuOpensItsDialog();
    void doubleClickCopiesCellToNotes();
    void anotherCaseClosesTheDialog();
    void filterKeepsAncestorsAndSubtrees_data();
    void filterKeepsAncestorsAndSubtrees();

private:
    void open(const QString &sql);
    // Runs the Tools action, hands its dialog to `look` and closes it; `more` answers what `look` opens.
    void inDialog(const std::function<void(ProcessTreeWindow &)> &look, QList<ModalAnswerer::Handler> more = {});
    // Builds the dialog over the fake host on a case of this SQL, fills and shows it, and hands it to `look`.
    void overFakeHost(const QString &sql, const std::function<void(ProcessTreeWindow &, FakeCaseHost &)> &look);

    // Shared by all tests but started anew by init() and stopped by cleanup(), so an opened case
    // does not carry over to the next test.
    WindowFixture m_window;
};

void ProcessTreeTest::init()
{
    QVERIFY(m_window.start(QSize()));
}

void ProcessTreeTest::open(const QString &sql)
{
    const QString path = m_window.filePath(QStringLiteral("case.db"));
    // A failed check here leaves only this helper. The calling test is marked as failed but
    // carries on with its next statement.
    QVERIFY(execSql(path, sql));
    QVERIFY(m_window->openEvidence(path));
    // The Case view shown on opening has no table in these fixtures.
    m_window.reported.clear();
}

void ProcessTreeTest::inDialog(const std::function<void(ProcessTreeWindow &)> &look, QList<ModalAnswerer::Handler> more)
{
    bool seen = false;
    // Put in front because the Process Tree dialog opens first; the handlers passed in answer the
    // windows that `look` opens from it. Capturing by reference works because process_tree()
    // returns only after the dialog has closed, while these locals still exist.
    more.prepend([&](QWidget *window) {
        auto *dialog = qobject_cast<ProcessTreeWindow *>(window);
        QVERIFY2(dialog, "expected the Process Tree dialog");
        seen = true;
        look(*dialog);
        // Ends the dialog's modal run, which lets process_tree() return.
        dialog->reject();
    });
    ModalAnswerer answers(more);
    m_window->process_tree();
    // Set only after the window has proved to be the Process Tree dialog, so this also fails when
    // none opened or another came instead.
    QVERIFY(seen);
    QVERIFY(answers.allAnswered());
}

void ProcessTreeTest::overFakeHost(const QString &sql,
                                   const std::function<void(ProcessTreeWindow &, FakeCaseHost &)> &look)
{
    const QString path = m_window.filePath(QStringLiteral("case.db"));
    QVERIFY(execSql(path, sql));
    // Declared before the dialog that refers to it, so it is destroyed after the dialog.
    FakeCaseHost host(path);
    ProcessTreeWindow dialog(host);
    QVERIFY(dialog.fill());
    dialog.show();
    // Cell positions and mouse events need a window that is really on screen and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    look(dialog, host);
    QVERIFY(host.failures.isEmpty());
}

void ProcessTreeTest::deepChainShownFlatBelowTheLimit()
{
    // p1 is the root, each p<n> the parent of p<n+1>, 200 deep; a sibling of p3 stays where it is.
    const QString chain =
        QStringLiteral("create table Process(name text, pid text, ppid text);"
                       "with recursive chain(n) as (select 1 union all select n + 1 from chain where n < 200) "
                       "insert into Process select 'p' || n, n, n - 1 from chain;"
                       "insert into Process values ('side', 1000, 2);");
    // Rows count from 0, so row n-1 holds p<n>: row 199 is p200, and row 200 is the extra "side"
    // process, whose parent is p2 in row 1. p1 names parent 0, which no row has, and so becomes
    // the root.
    overFakeHost(chain, [](ProcessTreeWindow &dialog, FakeCaseHost &) {
        const auto level = [](const QTreeWidgetItem *item) {
            // Starts at 1 so that a top-level item is at level 1, the way the limit counts.
            int depth = 1;
            for (const QTreeWidgetItem *up = item->parent(); up; up = up->parent())
                ++depth;
            return depth;
        };
        const int limit = processTreeDepthLimit;
        // Row limit-1 is the last one that fits, and it keeps its real parent. The end of the
        // chain is shown at the same level and under the same parent.
        QCOMPARE(level(dialog.itemOfRow(limit - 1)), limit);
        QCOMPARE(dialog.itemOfRow(limit - 1)->parent(), dialog.itemOfRow(limit - 2));
        QCOMPARE(level(dialog.itemOfRow(199)), limit);
        QCOMPARE(dialog.itemOfRow(199)->parent(), dialog.itemOfRow(limit - 2));
        QCOMPARE(dialog.itemOfRow(200)->parent(), dialog.itemOfRow(1));

        const QTreeWidgetItem *above = dialog.itemOfRow(limit - 2);
        // The children are one marker plus every row from limit-1 to 199. With a limit of 10, for
        // instance, that would be 1 + 191: the marker, p10 in its own place and the 190 processes
        // after it.
        QCOMPARE(above->childCount(), 1 + 200 - (limit - 1));
        const QTreeWidgetItem *marker = above->child(0);
        QCOMPARE(marker->text(0), QStringLiteral("\u2026 %1 deeper processes, shown flat").arg(200 - limit));
        // The marker stands for no process, so it must not be selectable like a row.
        QVERIFY(!(marker->flags() & Qt::ItemIsSelectable));
        QCOMPARE(above->child(1), dialog.itemOfRow(limit - 1));

        const auto *note = dialog.findChild<QLabel *>(QStringLiteral("depthNote"));
        // The pointer is tested first, since findChild gives null when no label has that object
        // name.
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("%1 processes are nested more than %2 levels deep: they are shown flat "
                                              "at level %2, under their ancestor one level above.")
                                   .arg(200 - limit)
                                   .arg(limit));

        // The filter still keeps every true ancestor and descendant of a match, and the marker with them.
        dialog.ui.filterLine->setText(QStringLiteral("p150"));
        // Row 149 is the match, p150. Row 100 is p101, above it in the chain, and row 199 is p200,
        // below it. The "side" process shares only p1 and p2 with that chain, so it is hidden.
        QVERIFY(!dialog.itemOfRow(149)->isHidden());
        QVERIFY(!dialog.itemOfRow(100)->isHidden());
        QVERIFY(!dialog.itemOfRow(199)->isHidden());
        QVERIFY(!marker->isHidden());
        QVERIFY(dialog.itemOfRow(200)->isHidden());
    });
}

void ProcessTreeTest::treeOfTheCase()
{
    open(processTableSql(QStringLiteral("ppid")));
    inDialog([](ProcessTreeWindow &dialog) {
        QTreeWidget &tree = *dialog.ui.treeWidget;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Process Tree"));
        QVERIFY(showsIcon(dialog.windowIcon(), QStringLiteral(":/Icons/Icons/icons8-tree-48.png")));
        QVERIFY(!dialog.parentWidget());
        QVERIFY(dialog.isModal());
        QVERIFY(dialog.width() >= 800 && dialog.height() >= 500);
        // A large maximum shows that the dialog is not fixed to its opening size.
        QVERIFY(dialog.maximumSize().width() > 10000);

        // Covers the difficult rows at once: dup-child.exe goes under the first of the two rows
        // with id 1000, early-child.exe under a parent listed after it, and loop-a.exe under
        // loop-b.exe, which stays top-level.
        QCOMPARE(forestText(tree), expectedForest);
        QStringList header;
        for (int column = 0; column < tree.columnCount(); ++column)
            header << tree.headerItem()->text(column);
        // All 18 table columns must appear, including those without meaning for the tree, because
        // the menu finds its cells by column position.
        QCOMPARE(header.size(), 18);
        QCOMPARE(header.mid(0, 4), (QStringList{"name", "pid", "ppid", "file"}));
        QCOMPARE(header.value(17), QStringLiteral("attributes"));
        QVERIFY(tree.rootIsDecorated());

        // The processes were inserted in array order, so the array index is also the table row.
        for (int row = 0; row < int(std::size(caseProcesses)); ++row) {
            const QTreeWidgetItem *item = dialog.itemOfRow(row);
            QCOMPARE(item->text(0), QLatin1StringView(caseProcesses[row].name));
            QCOMPARE(item->text(13), QStringLiteral("hash-") + item->text(0));
            QVERIFY2(showsIcon(item->icon(0), QStringLiteral(":/Icons/Icons/") + QLatin1StringView(caseProcesses[row].icon)),
                     caseProcesses[row].name);
            // Only rows with children need to be expanded; a leaf passes either way.
            QVERIFY2(item->childCount() == 0 || item->isExpanded(), caseProcesses[row].name);
        }
        // Columns are fitted: the name column is not the default width when names are short.
        QVERIFY(tree.header()->sectionSize(1) < tree.header()->defaultSectionSize());
    });
    QVERIFY(m_window.reported.isEmpty());
}

void ProcessTreeTest::withoutParentColumnSaysSo()
{
    // The table differs from the usual case only in this name, which is not one of the accepted
    // spellings.
    open(processTableSql(QStringLiteral("parent")));
    SeenBox box;
    bool dialogShown = false;
    ModalAnswerer answers({[&](QWidget *window) {
        // There is a single handler, so whichever window comes first lands here. This records
        // whether it was the tree dialog rather than the message box.
        dialogShown = qobject_cast<ProcessTreeWindow *>(window);
        // The helper returns a handler, which is called at once on this window and fills `box` for
        // the checks below.
        closeMessageBox (&box)(window);
    }});
    m_window->process_tree();
    QVERIFY(answers.allAnswered());
    QVERIFY(!dialogShown);
    QCOMPARE(box.title, QStringLiteral("Process Tree"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.text,
             QStringLiteral("The Process table has no parent process id column: none of its columns is "
                            "named ppid, parentpid or parentprocessid, ignoring letter case and underscores."));
    // A missing parent column is told to the user in a box and does not count as a reported
    // failure.
    QVERIFY(m_window.reported.isEmpty());
}

void ProcessTreeTest::failuresOpenNothing_data()
{
    QTest::addColumn<QString>("sql"); // empty: no database is opened
    QTest::addColumn<QString>("reported");

    QTest::newRow("no database") << ""
                                 << "Process Tree: no database is open";
    QTest::newRow("no Process table") << "create table Modules(pid text);"
                                      << "Process Tree: no such table: Process";
}

void ProcessTreeTest::failuresOpenNothing()
{
    QFETCH(QString, sql);
    QFETCH(QString, reported);
    // The row with empty SQL skips this and so runs the action with no case open.
    if (!sql.isEmpty())
        open(sql);
    // Waits for a dialog that must not come. Should one open, it would be cancelled instead of
    // blocking the test, and the check that not everything was answered would fail.
    ModalAnswerer answers({cancelDialog()});
    m_window->process_tree();
    QVERIFY(!answers.allAnswered());
    QCOMPARE(m_window.reported, QStringList{reported});
    QCOMPARE(m_window->statusBar()->currentMessage(), reported);
}

void ProcessTreeTest::rowMenuReadsRowUnderPointer_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<RowAction>("action");
    QTest::addColumn<int>("column");

    // The column is where the action must read its value: the pid for modules and connections, the
    // attribute mask for file attributes and the hash for the lookup.
    QTest::newRow("loaded modules") << "Loaded modules" << RowAction::LoadedModules << 1;
    QTest::newRow("tcp connections") << "TCP connections" << RowAction::TcpConnections << 1;
    QTest::newRow("file attributes") << "File attributes" << RowAction::FileAttributes << 17;
    QTest::newRow("hash") << "Scan in Virustotal" << RowAction::VirusTotalLookup << 13;
}

void ProcessTreeTest::rowMenuReadsRowUnderPointer()
{
    QFETCH(QString, entry);
    QFETCH(RowAction, action);
    QFETCH(int, column);
    QStringList entries;
    QString cell;
    overFakeHost(processTableSql(QStringLiteral("ppid")), [&](ProcessTreeWindow &dialog, FakeCaseHost &host) {
        QTreeWidget &tree = *dialog.ui.treeWidget;
        // A nested row under the pointer, another row current.
        tree.setCurrentItem(itemNamed(tree, QStringLiteral("orphan-a.exe")));
        QTreeWidgetItem *underPointer = itemNamed(tree, QStringLiteral("csrss.exe"));
        cell = underPointer->text(column);
        ModalAnswerer answers({chooseMenuEntry(entry, &entries)});
        // The click is on the name column for all entries, so the column in the recorded run must
        // come from the chosen entry, not from the pointer.
        rightClick(tree, cellPoint(tree, underPointer, 0));
        QVERIFY(answers.allAnswered());
        // On a mismatch the macro returns from the lambda, so the first run is read only when
        // there is one.
        QCOMPARE(host.menuRuns.size(), 1);
        QCOMPARE(host.menuRuns[0].action, action);
        QCOMPARE(host.menuRuns[0].column, column);
        QCOMPARE(host.menuRuns[0].cell, cell);
    });
    QCOMPARE(entries, (QStringList{"Loaded modules", "TCP connections", "File attributes", "Scan in Virustotal"}));
    // Guards the comparison above, which would also hold if both cells were empty.
    QVERIFY(!cell.isEmpty());
}

void ProcessTreeTest::rowMenuOpensItsDialog()
{
    // The action needs these tables to exist but no rows in them, as only the title of the dialog
    // it opens is checked.
    open(processTableSql(QStringLiteral("ppid"))
         + QStringLiteral("create table Modules(pid text, name text);"
                          "create table TCPTable(pid text, remote text);"));
    QString seenTitle;
    // Three windows are answered in order: the tree dialog, the menu opened by the right-click,
    // and the connections dialog, whose title is noted as it is cancelled. The 400 in the title is
    // the pid of the clicked csrss.exe.
    inDialog(
        [](ProcessTreeWindow &dialog) {
            QTreeWidget &tree = *dialog.ui.treeWidget;
            rightClick(tree, cellPoint(tree, itemNamed(tree, QStringLiteral("csrss.exe")), 0));
        },
        {chooseMenuEntry(QStringLiteral("TCP connections")), cancelDialog(&seenTitle)});
    QCOMPARE(seenTitle, QStringLiteral("Process (400): TCP4 Connections"));
    QVERIFY(m_window.reported.isEmpty());
}

void ProcessTreeTest::doubleClickCopiesCellToNotes()
{
    overFakeHost(processTableSql(QStringLiteral("ppid")), [](ProcessTreeWindow &dialog, FakeCaseHost &host) {
        QTreeWidget &tree = *dialog.ui.treeWidget;
        QTreeWidgetItem *item = itemNamed(tree, QStringLiteral("dup-child.exe"));
        // Column 3 is the file path, so the note must hold that one cell and not the name or the
        // whole row.
        const QPoint point = cellPoint(tree, item, 3);
        // A real double-click: the first click's press, then the double-click event.
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(host.notes, QStringList{QStringLiteral("C:\\dup-child.exe")});
    });
}

void ProcessTreeTest::anotherCaseClosesTheDialog()
{
    open(processTableSql(QStringLiteral("ppid")));
    // Only written to disk here. It is opened later, while the dialog is up.
    const QString other = m_window.writeCase(processTableSql(QStringLiteral("ppid")), QStringLiteral("other.db"));
    // Turns null by itself when the dialog is destroyed, so the handler can tell that it is gone
    // without touching freed memory.
    QPointer<ProcessTreeWindow> shown;
    ModalAnswerer answers({[&](QWidget *window) {
        shown = qobject_cast<ProcessTreeWindow *>(window);
        QVERIFY2(shown, "expected the Process Tree dialog");
        // A case opened while the dialog is up, as a path handed to the window would be: the
        // dialog's rows were those of the case closed now, and it goes with it at once.
        QVERIFY(m_window->openEvidence(other));
        QVERIFY(!shown);
    }});
    m_window->process_tree();
    QVERIFY(answers.allAnswered());
    // Its modal run ended with it.
    QCOMPARE(m_window->database_file, std::optional<QString>(other));
}

void ProcessTreeTest::filterKeepsAncestorsAndSubtrees_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("dimmed"); // shown only for what they started

    QStringList all;
    for (const ProcessRow &row : caseProcesses)
        all << QLatin1StringView(row.name);
    QTest::newRow("empty text shows all") << "" << all << QStringList{};
    // The upper-case text shows that matching ignores case. Ancestors are kept but dimmed, while
    // the match itself is not.
    QTest::newRow("deep match keeps its chain") << "CSRSS" << QStringList{"Idle", "System", "smss.exe", "csrss.exe"}
                                                << QStringList{"Idle", "System", "smss.exe"};
    QTest::newRow("a match keeps its children")
        << "smss" << QStringList{"Idle", "System", "smss.exe", "csrss.exe"} << QStringList{"Idle", "System"};
    // early-child.exe has the same parent as the match but is neither above nor below it, so it
    // stays hidden.
    QTest::newRow("a match keeps its whole subtree")
        << "winupd32"
        << QStringList{"Idle", "System", "late-parent.exe", "winupd32.exe", "powershell.exe", "conhost.exe"}
        << QStringList{"Idle", "System", "late-parent.exe"};
    QTest::newRow("a match in the middle of a chain")
        << "powershell"
        << QStringList{"Idle", "System", "late-parent.exe", "winupd32.exe", "powershell.exe", "conhost.exe"}
        << QStringList{"Idle", "System", "late-parent.exe", "winupd32.exe"};
    QTest::newRow("a child listed before its parent")
        << "late-parent" << QStringList{"Idle",         "System",         "early-child.exe", "late-parent.exe",
                                        "winupd32.exe", "powershell.exe", "conhost.exe"}
        << QStringList{"Idle", "System"};
    // dup-second.exe shares id 1000 with the parent, but the child hangs under the first row only,
    // so the second is not kept.
    QTest::newRow("child of a shared id")
        << "dup-child" << QStringList{"Idle", "System", "dup-first.exe", "dup-child.exe"}
        << QStringList{"Idle", "System", "dup-first.exe"};
    // dup-first.exe is an ancestor of a match and also a match itself; the latter wins, so it is
    // not dimmed.
    QTest::newRow("a match and its matching ancestor")
        << "dup-" << QStringList{"Idle", "System", "dup-first.exe", "dup-second.exe", "dup-child.exe"}
        << QStringList{"Idle", "System"};
    QTest::newRow("top-level rows") << "orphan" << QStringList{"orphan-a.exe", "orphan-b.exe"} << QStringList{};
    QTest::newRow("the loop's top-level row")
        << "loop-a" << QStringList{"loop-a.exe", "loop-b.exe"} << QStringList{"loop-b.exe"};
    QTest::newRow("any column") << "hash-early" << QStringList{"Idle", "System", "early-child.exe", "late-parent.exe"}
                                << QStringList{"Idle", "System", "late-parent.exe"};
    // The text is csrss.exe's name followed directly by its pid. It would be found only if the
    // cells were joined before searching.
    QTest::newRow("never across cells") << "csrss.exe400" << QStringList{} << QStringList{};
    QTest::newRow("nothing") << "no row holds this" << QStringList{} << QStringList{};
}

void ProcessTreeTest::filterKeepsAncestorsAndSubtrees()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, dimmed);
    overFakeHost(processTableSql(QStringLiteral("ppid")), [&](ProcessTreeWindow &dialog, FakeCaseHost &) {
        QLineEdit &filter = *dialog.ui.filterLine;
        // From another text first: rows hidden or dimmed by it come back as this text asks.
        filter.setText(QStringLiteral("csrss"));
        filter.setText(text);
        QStringList seenDimmed;
        // This call also fills the list of dimmed names, so it has to come before that list is
        // compared.
        QCOMPARE(shownRows(dialog, &seenDimmed), shown);
        QCOMPARE(seenDimmed, dimmed);
        // The full tree is still expected after filtering, which proves that rows are hidden and
        // not removed or moved.
        QCOMPARE(forestText(*dialog.ui.treeWidget), expectedForest);
    });
}

// Creates a full QApplication, which the widgets in these tests need.
QTEST_MAIN(ProcessTreeTest)
#include "tst_processtree.moc"
