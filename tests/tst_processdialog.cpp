// The process detail dialog: the Modules and TCP listings of one process, what a failing query
// leaves, and copying its cells to the notes; against the fake host, and as the main window opens it.
#include "failure.h"
#include "fakecasehost.h"
#include "iconset.h"
#include "mainwindow.h"
#include "processpropertieswindow.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

namespace {

// Two processes share each table, and the process id column is an integer like the collector's,
// so the text id has to compare through SQLite's affinity rules to match.
const QString modulesSql = QStringLiteral(R"(
create table Modules(pid INTEGER, ModuleName TEXT, Path TEXT, Size INTEGER);
insert into Modules values (4, 'ntoskrnl.exe', 'C:\Windows\system32\ntoskrnl.exe', 11571200);
insert into Modules values (1200, 'svchost.exe', 'C:\Windows\System32\svchost.exe', 55320);
insert into Modules values (4, 'hal.dll', NULL, 0);
)");

// The process id 4 owns two rows here and two in the modules table. A test can therefore expect
// two rows for it from whichever listing it asks for.
const QString tcpSql = QStringLiteral(R"(
create table TCPTable(pid INTEGER, LocalAddress TEXT, LocalPort INTEGER, RemoteAddress TEXT, RemotePort INTEGER,
                      State TEXT);
insert into TCPTable values (1200, '10.0.0.5', 49712, '93.184.216.34', 443, 'ESTABLISHED');
insert into TCPTable values (4, '0.0.0.0', 445, '0.0.0.0', 0, 'LISTEN');
insert into TCPTable values (4, '10.0.0.5', 139, '0.0.0.0', 0, 'LISTEN');
)");

// Expected headers, spelled and ordered like the columns in the create table statements above. A
// change to either table has to be repeated here and in the expected rows.
const QStringList modulesColumns{"pid", "ModuleName", "Path", "Size"};
const QStringList tcpColumns{"pid", "LocalAddress", "LocalPort", "RemoteAddress", "RemotePort", "State"};

enum class Listing { Modules, Connections };

// Lets a data row choose the query by value, so one test body covers both listings.
void show(ProcessRowsDialog &dialog, Listing listing)
{
    if (listing == Listing::Modules)
        dialog.ShowProcessModules();
    else
        dialog.ShowProcessConnection();
}

} // namespace

// QTest stores data columns as metatypes, so addColumn and QFETCH need this declaration for the
// enum. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Listing)

class ProcessDialogTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls this once before the first test, whereas init and cleanup run around each test
    // function and each of its data rows.
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup();

    void formAsBuilt();
    void listsRowsOfOneProcess_data();
    void listsRowsOfOneProcess();
    void failingQueryLeavesDialogUnfilled_data();
    void failingQueryLeavesDialogUnfilled();
    void withoutDatabaseNothingIsRead();
    void doubleClickAppendsCellToNotes_data();
    void doubleClickAppendsCellToNotes();
    void doubleClickReachesTheWindowsNotes();

private:
    void openDatabase(const QString &sql);
    // A case of this SQL text in the suite's folder.
    QString writeCase(const QString &sql);

    // Started by init and stopped by cleanup, so no window state carries over between data rows.
    // Tests that use only the fake host still depend on it for the folder of their case file.
    WindowFixture m_window;
};

void ProcessDialogTest::init()
{
    QVERIFY(m_window.start(QSize()));
}

void ProcessDialogTest::cleanup()
{
    m_window.stop();
}

QString ProcessDialogTest::writeCase(const QString &sql)
{
    const QString path = m_window.filePath(QStringLiteral("case.db"));
    // The function returns a value, so QVERIFY, which expands to a plain return, cannot be used
    // here. A bad fixture aborts the whole run instead.
    if (!execSql(path, sql))
        qFatal("fixture SQL failed");
    return path;
}

void ProcessDialogTest::openDatabase(const QString &sql)
{
    // The arrow reaches the main window held by the fixture, while the dot, as in writeCase,
    // addresses the fixture itself.
    QVERIFY(m_window->openEvidence(writeCase(sql)));
}

void ProcessDialogTest::formAsBuilt()
{
    // Neither listing is requested, so everything checked below comes from construction alone. The
    // title "Dialog" and the zero columns are also what the failure tests use to recognise an
    // unfilled dialog.
    ProcessPropertiesWindow dialog(*m_window, QStringLiteral("4"));

    QCOMPARE(dialog.objectName(), QStringLiteral("processDialog"));
    QCOMPARE(dialog.size(), QSize(1091, 582));
    // Zero and QWIDGETSIZE_MAX are Qt's own defaults, meaning that the form sets no size limits.
    QCOMPARE(dialog.minimumSize(), QSize(0, 0));
    QCOMPARE(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QVERIFY(dialog.windowIcon().isNull());
    // The main window lends its cursor and notes; it does not own the dialog.
    QVERIFY(dialog.isWindow());
    QCOMPARE(dialog.parentWidget(), nullptr);
    // Here parent is a data member of the dialog that refers to the main window, separate from the
    // Qt parent, which the line above requires to be null.
    QCOMPARE(&dialog.parent, m_window.get());
    QCOMPARE(dialog.pid, QStringLiteral("4"));

    QCOMPARE(dialog.ui.verticalLayout->count(), 1);
    QCOMPARE(dialog.ui.verticalLayout->itemAt(0)->widget(), dialog.ui.treeWidget);
    QCOMPARE(dialog.ui.treeWidget->font().family(), QStringLiteral("Microsoft Sans Serif"));
    QCOMPARE(dialog.ui.treeWidget->font().pointSize(), 10);
    QCOMPARE(dialog.ui.treeWidget->columnCount(), 0);
    QCOMPARE(dialog.ui.treeWidget->topLevelItemCount(), 0);
}

void ProcessDialogTest::listsRowsOfOneProcess_data()
{
    // The column names and types must match the QFETCH calls in the test body, because QTest looks
    // them up by name at run time.
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");

    const QString modulesIcon = QStringLiteral(":/Icons/Icons/icons8-module-50.png");
    const QString tcpIcon = QStringLiteral(":/Icons/Icons/icons8-satellite-48.png");

    // The table holds ids 4, 1200 and 4 in that order. The filter drops the middle row and keeps
    // the other two as inserted, with the integer size 0 shown as "0" and the NULL path as an
    // empty string.
    QTest::newRow("modules of 4, in table order, NULL as empty")
        << Listing::Modules << "4"
        << "Process (4): Modules" << modulesIcon << modulesColumns
        << QList<QStringList>{{"4", "ntoskrnl.exe", R"(C:\Windows\system32\ntoskrnl.exe)", "11571200"},
                              {"4", "hal.dll", "", "0"}};
    QTest::newRow("modules of 1200") << Listing::Modules << "1200"
                                     << "Process (1200): Modules" << modulesIcon << modulesColumns
                                     << QList<QStringList>{
                                            {"1200", "svchost.exe", R"(C:\Windows\System32\svchost.exe)", "55320"}};
    QTest::newRow("connections of 4") << Listing::Connections << "4"
                                      << "Process (4): TCP4 Connections" << tcpIcon << tcpColumns
                                      << QList<QStringList>{{"4", "0.0.0.0", "445", "0.0.0.0", "0", "LISTEN"},
                                                            {"4", "10.0.0.5", "139", "0.0.0.0", "0", "LISTEN"}};
    // A query that succeeds with no rows still sets title, icon and header. That separates it from
    // a failed query, which leaves zero columns.
    QTest::newRow("no modules: header only")
        << Listing::Modules << "77"
        << "Process (77): Modules" << modulesIcon << modulesColumns << QList<QStringList>{};
    QTest::newRow("no connections: header only")
        << Listing::Connections << ""
        << "Process (): TCP4 Connections" << tcpIcon << tcpColumns << QList<QStringList>{};
    // Spliced into the SQL this id would match every row; bound as text it matches none.
    QTest::newRow("quote in the id is bound, not spliced")
        << Listing::Modules << "4' or '1'='1"
        << "Process (4' or '1'='1): Modules" << modulesIcon << modulesColumns << QList<QStringList>{};
    // If the title were built with chained arg calls, a later call would replace the markers that
    // came in with the id. The expected title keeps both of them literally.
    QTest::newRow("placeholder-like id shows as read")
        << Listing::Connections << "%1 %2"
        << "Process (%1 %2): TCP4 Connections" << tcpIcon << tcpColumns << QList<QStringList>{};
}

void ProcessDialogTest::listsRowsOfOneProcess()
{
    QFETCH(Listing, listing);
    QFETCH(QString, pid);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    // Both tables are in the one database, so a listing that read the wrong table would show up as
    // a wrong header.
    FakeCaseHost host(writeCase(modulesSql + tcpSql));

    ProcessRowsDialog dialog(host, pid);
    show(dialog, listing);

    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(showsIcon(dialog.windowIcon(), icon));
    QCOMPARE(headerOf(*dialog.ui.treeWidget), header);
    QCOMPARE(rowsOf(*dialog.ui.treeWidget), rows);
}

void ProcessDialogTest::failingQueryLeavesDialogUnfilled_data()
{
    QTest::addColumn<Listing>("listing");
    QTest::addColumn<QString>("sql");

    // Each row creates just the table that the other listing reads. The requested query fails, and
    // the same file can still serve the second half of the test.
    QTest::newRow("modules without a Modules table") << Listing::Modules << tcpSql;
    QTest::newRow("connections without a TCPTable table") << Listing::Connections << modulesSql;
}

void ProcessDialogTest::failingQueryLeavesDialogUnfilled()
{
    QFETCH(Listing, listing);
    QFETCH(QString, sql);
    FakeCaseHost host(writeCase(sql));

    ProcessRowsDialog dialog(host, QStringLiteral("4"));
    // The checks after this rely on the query failing before the dialog sets its title or columns.
    QVERIFY_THROWS_EXCEPTION(Failure, show(dialog, listing));

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.ui.treeWidget->columnCount(), 0);
    QCOMPARE(dialog.ui.treeWidget->topLevelItemCount(), 0);
    // The other listing still works on the same database: the cursor is not left busy.
    ProcessRowsDialog other(host, QStringLiteral("4"));
    // Picks the opposite listing, whose table exists, and runs it through the same host in a fresh
    // dialog.
    show(other, listing == Listing::Modules ? Listing::Connections : Listing::Modules);
    QCOMPARE(other.ui.treeWidget->topLevelItemCount(), 2);
}

void ProcessDialogTest::withoutDatabaseNothingIsRead()
{
    ProcessPropertiesWindow dialog(*m_window, QStringLiteral("4"));
    // With no case open the window's cursor throws: nothing is read.
    QVERIFY_THROWS_EXCEPTION(Failure, dialog.ShowProcessModules());
    QVERIFY_THROWS_EXCEPTION(Failure, dialog.ShowProcessConnection());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.ui.treeWidget->columnCount(), 0);
}

void ProcessDialogTest::doubleClickAppendsCellToNotes_data()
{
    // Row and column are zero-based positions in the filtered list for process 4: row 0 is
    // ntoskrnl.exe and row 1 is hal.dll, since the row for 1200 is left out.
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("notes");

    QTest::newRow("module name") << 0 << 1 << "ntoskrnl.exe";
    QTest::newRow("path with backslashes") << 0 << 2 << "C:\\Windows\\system32\\ntoskrnl.exe";
    QTest::newRow("empty cell adds an empty line") << 1 << 2 << "";
    QTest::newRow("integer cell") << 1 << 3 << "0";
}

namespace {

// A real double-click on a cell of the dialog: the first click's press, then the double-click event.
void doubleClickCell(ProcessRowsDialog &dialog, int row, int column)
{
    QTreeWidget *tree = dialog.ui.treeWidget;
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the tree. It is empty when the index does not exist or the cell is not laid out, so
    // callers show the dialog first.
    const QRect cell = tree->visualRect(tree->model()->index(row, column));
    QVERIFY(!cell.isEmpty());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

void ProcessDialogTest::doubleClickAppendsCellToNotes()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, notes);
    FakeCaseHost host(writeCase(modulesSql));

    ProcessRowsDialog dialog(host, QStringLiteral("4"));
    dialog.ShowProcessModules();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    doubleClickCell(dialog, row, column);
    // Comparing the whole list also proves that the preceding single click adds nothing. For the
    // empty cell the expectation is one empty string, not an empty list.
    QCOMPARE(host.notes, QStringList{notes});
}

void ProcessDialogTest::doubleClickReachesTheWindowsNotes()
{
    openDatabase(modulesSql);
    // Text already present shows that cells are appended and do not replace the notes.
    m_window->ui.notesTextEdit->setPlainText(QStringLiteral("earlier note"));

    ProcessPropertiesWindow dialog(*m_window, QStringLiteral("4"));
    dialog.ShowProcessModules();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The empty path of hal.dll goes first, giving "earlier note" and a line break. The module
    // name then starts another line, which accounts for the two consecutive breaks in the expected
    // text.
    doubleClickCell(dialog, 1, 2);
    doubleClickCell(dialog, 0, 1);
    // An empty cell adds an empty line.
    QCOMPARE(m_window->ui.notesTextEdit->toPlainText(), QStringLiteral("earlier note\n\nntoskrnl.exe"));
}

// Supplies a main function with the application object that widgets need. The moc include after it
// is required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(ProcessDialogTest)
#include "tst_processdialog.moc"
