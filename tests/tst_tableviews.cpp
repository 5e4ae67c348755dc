// The table views: every loader shows its page and table, the fill-once rule, the Modules
// departure, the decorations on real rows and what a missing or empty table leaves.
#include "iconset.h"
#include "mainwindow.h"
#include "tableviews.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

// Drives a real main window over small evidence databases and checks what the table views leave on
// screen: page, current tree, header, rows, icons, failure texts, filter and row count. Each test
// runs between init() and cleanup(), which start and stop the shared window fixture and set the
// path of the case file. The usual course is to write the database with SQL, open it in the
// window, call a loader and compare the widgets. The database must be finished before it is
// opened, because a file changed later is reported instead of read; some tests change it on
// purpose to see that. Tests that expect failures put in their own sink to collect the messages.
class TableViewsTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first init(), so the icons are registered before any
    // window is made or any icon path is compared.
    void initTestCase() { registerIconSet(); }
    void init();
    // Runs after every test function and every data row, also when the test failed, so a window
    // never stays started into the next init().
    void cleanup() { m_window.stop(); }

    void everyEntryIsARowOfTheViewTable();
    void everyLoaderShowsItsTable_data();
    void everyLoaderShowsItsTable();
    void dispatchByEntryText_data();
    void dispatchByEntryText();
    void decorationsOnRows_data();
    void decorationsOnRows();
    void rowShorterThanDecorationColumnIsShown();
    void secondVisitReadsNothing();
    void modulesHeaderIsReadOnEveryVisit();
    void emptyTableShowsHeaderAndIsReadAgain();
    void missingTableLeavesViewEmpty();
    void readFailingPartWayKeepsRowsRead();
    void corruptPageKeepsRowsBeforeIt();
    void filterAppliesToTheViewOnScreen();
    void rowCountInStatusBar();

private:
    // Writes the standard fixture to m_path, runs extraSql on top of it, then opens the result in
    // the window.
    void openFixture(const QString &extraSql = {});

    // Set anew by init(). Tests keep it so that they can write to the file behind the open window
    // and open the same case again.
    QString m_path;
    // One object serves the whole run and is started and stopped around each test. The arrow
    // reaches the main window, the dot reaches the fixture's own helpers.
    WindowFixture m_window;
};

// Called before every test function and every data row. The path can only be built after start()
// has succeeded, since it comes from the fixture.
void TableViewsTest::init()
{
    QVERIFY(m_window.start(QSize()));
    m_path = m_window.filePath(QStringLiteral("case.db"));
}

// extraSql is appended to the fixture script, so it can drop, empty or replace tables the script
// has just made. Both steps happen before the window holds the file open, which keeps the evidence
// unchanged from the window's point of view.
void TableViewsTest::openFixture(const QString &extraSql)
{
    QVERIFY(execSql(m_path, fixtureSql(QStringLiteral("small_case.sql")) + extraSql));
    QVERIFY(m_window->openEvidence(m_path));
}

// The view table and the form agree: each view's entry is in the navigation tree once, its page
// in the page stack holding the widget of its kind, and every entry that is no group opens a view.
void TableViewsTest::everyEntryIsARowOfTheViewTable()
{
    const Ui_MainWindow &ui = m_window->ui;
    // Collects the entry texts seen so far. It first catches a text used by two views, then serves
    // the second loop as the full set of texts that open something.
    QSet<QString> entries;
    for (const NavigationView &view : navigationViews()) {
        const QString entry = view.entry();
        QVERIFY2(!entries.contains(entry), qPrintable(entry));
        entries.insert(entry);
        // The recursive flag is needed because entries also sit below group entries. Zero hits
        // would mean a view nobody can reach, two hits an ambiguous entry.
        QCOMPARE(ui.treeWidget_tables->findItems(entry, Qt::MatchExactly | Qt::MatchRecursive).size(), 1);
        // The view table stores pointers to members of the form, so each is resolved against this
        // window's ui.
        QWidget *page = ui.*view.page;
        QCOMPARE(page->parentWidget(), ui.stackedWidget);
        // A view shows a tree, a text pane or a picture, tested in that order. Picture is the last
        // case and is used without a test, so a view with none of the three set would break here.
        QWidget *shows = view.tree       ? static_cast<QWidget *>(ui.*view.tree)
                         : view.textPane ? static_cast<QWidget *>(ui.*view.textPane)
                                         : static_cast<QWidget *>(ui.*view.picture);
        QVERIFY2(page->isAncestorOf(shows), qPrintable(entry));
        // Checks the way back from tree to entry. Text and picture views have no tree, so for them
        // a null pointer goes in and a null entry must come out.
        QCOMPARE(m_window->navigationEntryForTree(view.tree ? ui.*view.tree : nullptr),
                 view.tree ? m_window->navigationEntry(entry) : nullptr);
    }
    // Now the opposite direction: walks every item of the navigation tree, nested ones included,
    // to find entries that no view answers to.
    for (QTreeWidgetItemIterator it(ui.treeWidget_tables); *it; ++it) {
        // Having children is not enough to be a group. An entry that has children and also opens a
        // view counts as a view.
        const bool group = (*it)->childCount() > 0 && !entries.contains((*it)->text(0));
        const bool disabled = !((*it)->flags() & Qt::ItemIsEnabled);
        QVERIFY2(group || disabled || entries.contains((*it)->text(0)), qPrintable((*it)->text(0)));
    }
}

// Each row names a loader, the object names of the page and tree it must bring up, and the
// database table behind them. The table name has to be spelled as in the database, and can differ
// from the loader's name, as with load_run and RunMRU.
void TableViewsTest::everyLoaderShowsItsTable_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("table");

    const char *rows[][4] = {
        {"load_case_page", "casePage", "caseTree", "Case"},
        {"load_process_page", "processPage", "processTree", "Process"},
        {"load_services_page", "servicesPage", "servicesTree", "Services"},
        {"load_modules", "modulesPage", "modulesTree", "Modules"},
        {"load_windows", "windowsPage", "windowsTree", "Windows"},
        {"load_drivers", "driversPage", "driversTree", "Drivers"},
        {"load_office", "officePage", "officeTree", "Office"},
        {"load_rdp1158", "rdp1158Page", "rdp1158Tree", "Evt_RDP_Connection_1158"},
        {"load_rdp1149", "rdp1149Page", "rdp1149Tree", "Evt_RDP_Connection_1149"},
        {"load_defender1116", "defender1116Page", "defender1116Tree", "Evt_Defender1116"},
        {"load_account4624", "account4624Page", "account4624Tree", "Evt_UsrLogon_4624"},
        {"load_account4625", "account4625Page", "account4625Tree", "Evt_UsrLogonFailure_4625"},
        {"load_account4720", "account4720Page", "account4720Tree", "Evt_AccountManagment_4720"},
        {"load_account4726", "account4726Page", "account4726Tree", "Evt_AccountManagment_4726"},
        {"load_account4798", "account4798Page", "account4798Tree", "Evt_AccountManagment_4798"},
        {"load_clean1102", "clean1102Page", "clean1102Tree", "Evt_Clean_1102"},
        {"load_newprocess4688", "newprocess4688Page", "newprocess4688Tree", "Evt_NewProcess_4688"},
        {"load_service_7045", "service7045Page", "service7045Tree", "Evt_Service_7045"},
        {"load_service_4697", "service4697Page", "service4697Tree", "Evt_Service_4697"},
        {"load_scheduler4698", "scheduler4698Page", "scheduler4698Tree", "Evt_TaskScheduler_4698"},
        {"load_scheduler4699", "scheduler4699Page", "scheduler4699Tree", "Evt_TaskScheduler_4699"},
        {"load_users", "usersPage", "usersTree", "Users"},
        {"load_sysinfo", "sysinfoPage", "sysinfoTree", "SystemInfo"},
        {"load_arp", "arpPage", "arpTree", "ARPTable"},
        {"load_firewall", "firewallPage", "firewallTree", "Firewall"},
        {"load_shares", "sharesPage", "sharesTree", "Shares"},
        {"load_route", "routePage", "routeTree", "IPRoute"},
        {"load_tcp", "tcpPage", "tcpTree", "TCPTable"},
        {"load_udp", "udpPage", "udpTree", "UDPTable"},
        {"load_firefox", "firefoxPage", "firefoxTree", "Firefox"},
        {"load_chrome", "chromePage", "chromeTree", "Chrome"},
        {"load_edge", "edgePage", "edgeTree", "Edge"},
        {"load_thunderbird", "thunderbirdPage", "thunderbirdTree", "Thunderbird"},
        {"load_autorun", "autorunPage", "autorunTree", "Autorun"},
        {"load_prefetch", "prefetchPage", "prefetchTree", "Prefetch"},
        {"load_disks", "disksPage", "disksTree", "Disks"},
        {"load_usb", "usbPage", "usbTree", "USBStor"},
        {"load_run", "runPage", "runTree", "RunMRU"},
    };
    // The loader name doubles as the tag of the data row, so a failure names the loader.
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << row[1] << row[2] << row[3];
}

// Compares the view with the table read a second time through a separate cursor, so the expected
// header and cells come from the database and need no upkeep when the fixture changes.
void TableViewsTest::everyLoaderShowsItsTable()
{
    QFETCH(QString, loader);
    QFETCH(QString, page);
    QFETCH(QString, tree);
    QFETCH(QString, table);
    openFixture();

    // Calls the loader by name through the meta-object system. It returns false when the window
    // has no invokable method of that name, so a renamed loader fails here and not at compile
    // time.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    QCOMPARE(m_window->ui.stackedWidget->currentWidget()->objectName(), page);
    auto *view = m_window->findChild<QTreeWidget *>(tree);
    QCOMPARE(m_window->currentTreeWidget, view);

    // The header is the table's own column names and the rows are the table's, in its order.
    EvidenceCursor cursor(*m_window->conn);
    // Has to be asked before the cells are compared: its size bounds both the header check and the
    // inner loop over each row.
    const QStringList columns = cursor.columnNames(table);
    QCOMPARE(view->columnCount(), columns.size());
    for (int i = 0; i < columns.size(); ++i)
        QCOMPARE(view->headerItem()->text(i), columns[i]);
    // The name is quoted because one of the tables is called Case, which is an SQL keyword and
    // would not parse bare.
    const QList<Row> rows = cursor.fetchAll(QStringLiteral("select * from \"%1\"").arg(table));
    QCOMPARE(view->topLevelItemCount(), rows.size());
    // Without this an empty fixture table would pass, since the loop below would compare nothing.
    QVERIFY(rows.size() >= 1);
    for (int i = 0; i < rows.size(); ++i) {
        for (int column = 0; column < columns.size(); ++column) {
            // Cells holding a line break are left out of this comparison.
            // rowShorterThanDecorationColumnIsShown() checks such a cell on its own.
            if (!rows[i][column].contains(u'\n'))
                QCOMPARE(view->topLevelItem(i)->text(column), rows[i][column]);
        }
        // Table rows are flat: none may have ended up below another row.
        QCOMPARE(view->topLevelItem(i)->childCount(), 0);
    }
}

// Several pairs have one text inside another, such as Process and Processes, Windows and Windows
// Defender, or Services and Services events. They show that the whole text is matched, with its
// case. Entries that open nothing are expected to leave MAINPAGE on screen.
void TableViewsTest::dispatchByEntryText_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");

    QTest::newRow("Process") << "Process"
                             << "processPage";
    QTest::newRow("Processes is a group") << "Processes"
                                          << "MAINPAGE";
    QTest::newRow("Services") << "Services"
                              << "servicesPage";
    QTest::newRow("Services events is a group") << "Services events"
                                                << "MAINPAGE";
    QTest::newRow("Windows") << "Windows"
                             << "windowsPage";
    QTest::newRow("Windows Defender") << "Windows Defender"
                                      << "defender1116Page";
    QTest::newRow("Run") << "Run"
                         << "runPage";
    QTest::newRow("Autorun") << "Autorun"
                             << "autorunPage";
    QTest::newRow("case differs") << "process"
                                  << "MAINPAGE";
    QTest::newRow("USB Storage") << "USB Storage"
                                 << "usbPage";
}

// Clicks an entry by calling the handler directly and checks both the page reached and the
// remembered menu text and icon.
void TableViewsTest::dispatchByEntryText()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    openFixture();
    // Opening a case leaves the Case view on screen. Starting from MAINPAGE makes "nothing was
    // opened" visible as a page that did not change.
    m_window->ui.stackedWidget->setCurrentWidget(m_window->ui.MAINPAGE);

    // The item belongs to no tree, so the handler can go only by its text and icon, not by its
    // place in the navigation.
    QTreeWidgetItem item({entry});
    item.setIcon(0, QIcon(QStringLiteral(":/Icons/Icons/icons8-process-50.png")));
    m_window->onTableItemClicked(&item, 0);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget()->objectName(), page);
    // The text and icon are remembered for every entry clicked, including groups and texts that
    // match no view.
    QCOMPARE(m_window->currentMenuText, std::optional<QString>(entry));
    QVERIFY(m_window->currentMenuIcon);
    // Copies of a QIcon share their cache key, so equal keys mean that the clicked item's own icon
    // was kept, not one loaded again.
    QCOMPARE(m_window->currentMenuIcon->cacheKey(), item.icon(0).cacheKey());
}

// Each row gives a loader, its tree, the row to look at and the one column that must carry the
// icon. Column -1 matches no column, so those rows demand a view without icons.
void TableViewsTest::decorationsOnRows_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("icon");

    QTest::newRow("process True") << "load_process_page"
                                  << "processTree" << 0 << 0 << "icons8-circle-green24.png";
    QTest::newRow("process False") << "load_process_page"
                                   << "processTree" << 1 << 0 << "icons8-circle-red-24.png";
    QTest::newRow("services True") << "load_services_page"
                                   << "servicesTree" << 0 << 0 << "icons8-circle-green24.png";
    QTest::newRow("drivers False") << "load_drivers"
                                   << "driversTree" << 1 << 0 << "icons8-circle-red-24.png";
    QTest::newRow("office DOCX") << "load_office"
                                 << "officeTree" << 0 << 0 << "icons8-word-file-48.png";
    QTest::newRow("office xlsx") << "load_office"
                                 << "officeTree" << 1 << 0 << "icons8-microsoft-excel-48.png";
    QTest::newRow("defender") << "load_defender1116"
                              << "defender1116Tree" << 0 << 2 << "icons8-virus-24.png";
    QTest::newRow("4624") << "load_account4624"
                          << "account4624Tree" << 1 << 2 << "icons8-checked-user-male-48.png";
    QTest::newRow("4625") << "load_account4625"
                          << "account4625Tree" << 0 << 2 << "icons8-blocked-account-male-48.png";
    QTest::newRow("4720") << "load_account4720"
                          << "account4720Tree" << 0 << 3 << "icons8-denied-48.png";
    QTest::newRow("4726") << "load_account4726"
                          << "account4726Tree" << 1 << 3 << "icons8-blocked-account-male-48.png";
    QTest::newRow("users") << "load_users"
                           << "usersTree" << 0 << 0 << "icons8-user-48.png";
    QTest::newRow("usb storage") << "load_usb"
                                 << "usbTree" << 0 << 0 << "icons8-usb-connector-48.png";
    QTest::newRow("undecorated windows") << "load_windows"
                                         << "windowsTree" << 0 << -1 << "";
    QTest::newRow("undecorated modules") << "load_modules"
                                         << "modulesTree" << 0 << -1 << "";
}

// Looks at every column of the chosen row, so an icon on a wrong column fails as surely as a
// missing one.
void TableViewsTest::decorationsOnRows()
{
    QFETCH(QString, loader);
    QFETCH(QString, tree);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, icon);
    openFixture();
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));

    const QTreeWidget *view = m_window->findChild<QTreeWidget *>(tree);
    const QTreeWidgetItem *item = view->topLevelItem(row);
    // topLevelItem() gives null past the last row. This check turns a shorter fixture into a test
    // failure instead of a crash in the loop.
    QVERIFY(item);
    for (int i = 0; i < view->columnCount(); ++i) {
        if (i == column)
            QVERIFY2(showsIcon(item->icon(i), QStringLiteral(":/Icons/Icons/") + icon), qPrintable(icon));
        else
            QVERIFY2(item->icon(i).isNull(), qPrintable(QStringLiteral("icon on column %1").arg(i)));
    }
}

// Replaces three tables by narrower ones. Their rows must still appear, whatever becomes of the
// decoration.
void TableViewsTest::rowShorterThanDecorationColumnIsShown()
{
    // A collector that wrote fewer columns than the views read: rows are still shown.
    openFixture(QStringLiteral("drop table Process; create table Process(name text, pid text);"
                               "insert into Process values ('a.exe','1');"
                               "drop table Office; create table Office(path text);"
                               "insert into Office values ('x.docx');"
                               "drop table Evt_TaskScheduler_4698; create table Evt_TaskScheduler_4698(a text);"
                               "insert into Evt_TaskScheduler_4698 values ('one' || char(10) || 'two');"));
    // With only name and pid left, the row gets the gray circle in place of the green or red one
    // that decorationsOnRows() expects on full rows.
    m_window->load_process_page();
    QCOMPARE(m_window->ui.processTree->topLevelItemCount(), 1);
    QCOMPARE(m_window->ui.processTree->topLevelItem(0)->text(0), QStringLiteral("a.exe"));
    QVERIFY(showsIcon(m_window->ui.processTree->topLevelItem(0)->icon(0),
                      QStringLiteral(":/Icons/Icons/icons8-circle-gray24.png")));

    // The one-column Office row gets no icon at all, although its path ends in .docx.
    m_window->load_office();
    QCOMPARE(m_window->ui.officeTree->topLevelItemCount(), 1);
    QVERIFY(m_window->ui.officeTree->topLevelItem(0)->icon(0).isNull());

    // char(10) in the SQL puts a real line break into the cell, and the view must keep it as it
    // is.
    m_window->load_scheduler4698();
    QCOMPARE(m_window->ui.scheduler4698Tree->topLevelItem(0)->text(0), QStringLiteral("one\ntwo"));
}

// Checks the fill-once rule: a view that already has rows is shown again without touching its
// header or its rows.
void TableViewsTest::secondVisitReadsNothing()
{
    openFixture();
    m_window->load_process_page();
    // Moves to another view first, so that the checks at the end prove that the second visit
    // brings the page and the current tree back.
    m_window->load_case_page();
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.caseTree);

    // Rows the fixture gains later and a header changed by hand show whether the table is read again.
    QVERIFY(execSql(m_path, QStringLiteral("insert into Process (name, pid) values ('late.exe', '9');")));
    m_window->ui.processTree->setHeaderLabels({QStringLiteral("changed")});
    m_window->load_process_page();
    // Still the two rows of the fixture: late.exe is not added and the old rows are not doubled.
    QCOMPARE(m_window->ui.processTree->topLevelItemCount(), 2);
    QCOMPARE(m_window->ui.processTree->headerItem()->text(0), QStringLiteral("changed"));
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.processTree);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.processPage);
}

// Modules departs from the fill-once rule for its header only. A second visit must restore the
// column names but leave the rows alone.
void TableViewsTest::modulesHeaderIsReadOnEveryVisit()
{
    openFixture();
    m_window->load_modules();
    // Taken before the second visit; if that visit appended the rows again, the count at the end
    // would be twice this one.
    const int rows = m_window->ui.modulesTree->topLevelItemCount();
    // One label is passed, so only column 0 is overwritten. Its return to "pid" is what shows that
    // the header was read again.
    m_window->ui.modulesTree->setHeaderLabels({QStringLiteral("changed")});
    m_window->load_modules();
    QCOMPARE(m_window->ui.modulesTree->headerItem()->text(0), QStringLiteral("pid"));
    QCOMPARE(m_window->ui.modulesTree->headerItem()->text(1), QStringLiteral("name"));
    QCOMPARE(m_window->ui.modulesTree->topLevelItemCount(), rows);
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.modulesTree);
}

// An empty table still gives its columns, and a view without rows does not count as filled, so
// each visit tries to read it again.
void TableViewsTest::emptyTableShowsHeaderAndIsReadAgain()
{
    openFixture(QStringLiteral("delete from Firewall;"));
    m_window->load_firewall();
    QCOMPARE(m_window->ui.firewallTree->topLevelItemCount(), 0);
    // The header comes from the table's definition, so it is complete even though no row was read.
    QCOMPARE(m_window->ui.firewallTree->columnCount(), 2);
    QCOMPARE(m_window->ui.firewallTree->headerItem()->text(1), QStringLiteral("action"));
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.firewallTree);

    // Evidence written since the open is not read into the open case; the next visit tries again
    // and says so, and the case opened again shows the new row.
    QVERIFY(execSql(m_path, QStringLiteral("insert into Firewall values ('late rule', 'Allow');")));
    m_window->load_firewall();
    QCOMPARE(m_window->pageFailureText(m_window->ui.firewallPage),
             QStringLiteral("Firewall: case.db changed since the case was opened; open the case again to read its "
                            "new state"));
    // Opening the same path again is what makes the changed file the new state of the case; the
    // loader alone keeps refusing it.
    QVERIFY(m_window->openEvidence(m_path));
    m_window->load_firewall();
    QCOMPARE(m_window->ui.firewallTree->topLevelItemCount(), 1);
    QCOMPARE(m_window->ui.firewallTree->topLevelItem(0)->text(0), QStringLiteral("late rule"));
}

// Follows one failure through all the places that show it, then through the repair: the sink, the
// status bar, the page, and their clearing.
void TableViewsTest::missingTableLeavesViewEmpty()
{
    openFixture(QStringLiteral("drop table Shares;"));
    QStringList reported;
    // Takes the place of the fixture's sink, so the messages can be counted here.
    m_window->setFailureSink([&reported](const QString &message) { reported << message; });
    // Makes another tree current first. The later check on currentTreeWidget then proves that the
    // failed view took over.
    m_window->load_process_page();
    m_window->load_shares();
    // A missing table does not look like an empty one: the status bar and the page say why.
    const QString why = QStringLiteral("Shares: no such table: Shares");
    QCOMPARE(reported, QStringList{why});
    QCOMPARE(m_window->statusBar()->currentMessage(), why);
    QCOMPARE(m_window->pageFailureText(m_window->ui.sharesPage), why);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.sharesPage);
    QCOMPARE(m_window->ui.sharesTree->topLevelItemCount(), 0);
    // No columns either, unlike the empty table in emptyTableShowsHeaderAndIsReadAgain(), which
    // keeps its header.
    QCOMPARE(m_window->ui.sharesTree->columnCount(), 0);
    // The view on screen is the current one, even empty: the filter acts on nothing else.
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.sharesTree);

    // The message stays until the next navigation.
    const QList<QTreeWidgetItem *> entries =
        m_window->ui.treeWidget_tables->findItems(QStringLiteral("Process"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(entries.size(), 1);
    // Emitting the signal goes the way of a user's double click, so the clearing of the message is
    // tested through navigation and not through a direct loader call.
    emit m_window->ui.treeWidget_tables->itemDoubleClicked(entries.first(), 0);
    QCOMPARE(m_window->statusBar()->currentMessage(), QString());

    // Other views go on working, and the next visit tries again.
    QVERIFY(execSql(m_path, QStringLiteral("create table Shares(name text); insert into Shares values ('C$');")));
    m_window->load_shares();
    // The second entry comes from the file having changed since the open, no longer from the
    // missing table.
    QCOMPARE(reported.size(), 2);
    QVERIFY2(reported.last().startsWith(QStringLiteral("Shares: case.db changed since")), qPrintable(reported.last()));
    QVERIFY(m_window->openEvidence(m_path));
    m_window->load_shares();
    QCOMPARE(m_window->ui.sharesTree->topLevelItemCount(), 1);
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.sharesTree);
    QCOMPARE(m_window->pageFailureText(m_window->ui.sharesPage), QString());
    // Still two: neither opening the case again nor the successful read reports anything.
    QCOMPARE(reported.size(), 2);
}

// The view numbers its rows from 1 to 5 and parses a JSON text in each. Rows 1 to 3 parse '1'; row
// 4 parses 'x', which is no JSON, so the read breaks off with three rows delivered and row 5 is
// never reached.
void TableViewsTest::readFailingPartWayKeepsRowsRead()
{
    // A view whose rows come from a query that fails after three rows, as a corrupt page would.
    openFixture(
        QStringLiteral("drop table Prefetch;"
                       "create view Prefetch as with recursive n(i) as (select 1 union all select i + 1 from n"
                       " where i < 5) select printf('row %d', i) as name, json(case when i = 4 then 'x' else '1' end)"
                       " as v from n;"));
    QStringList reported;
    m_window->setFailureSink([&reported](const QString &message) { reported << message; });
    m_window->load_prefetch();
    QTreeWidget *tree = m_window->ui.prefetchTree;
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(tree->topLevelItem(2)->text(0), QStringLiteral("row 3"));
    QCOMPARE(reported, QStringList{QStringLiteral("Prefetch: malformed JSON, after 3 rows")});
    QCOMPARE(m_window->pageFailureText(m_window->ui.prefetchPage), reported.first());
    // The rows read are evidence like any other; the page keeps saying they are not all.
    m_window->load_case_page();
    // The second visit must neither append rows to the three nor drop the page's note that the
    // read was incomplete.
    m_window->load_prefetch();
    QCOMPARE(tree->topLevelItemCount(), 3);
    QCOMPARE(m_window->pageFailureText(m_window->ui.prefetchPage), reported.first());
}

// The page size is set before the first table is made, because SQLite fixes it then. A name has
// 110 characters, so a page of 1024 bytes holds at most nine rows and the 600 rows need at least
// 67 pages. The page 30 from the end therefore lies well inside the table.
void TableViewsTest::corruptPageKeepsRowsBeforeIt()
{
    // A Process table over many small pages, one of them in the middle overwritten, as a damaged
    // disk or a collector that died half-way leaves it.
    QVERIFY(execSql(m_path, QStringLiteral("pragma page_size = 1024;") + fixtureSql(QStringLiteral("small_case.sql"))
                                + QStringLiteral("delete from Process;"
                                                 "with recursive n(i) as (select 1 union all select i + 1 from n where "
                                                 "i < 600) insert into Process (name, pid) select printf('p%04d.exe "
                                                 "%0100d', i, i), i from n;")));
    // The file consists of whole pages, so the division gives their exact number, from which the
    // seek counts back.
    const qint64 pages = QFileInfo(m_path).size() / 1024;
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // The Process rows were written last, so its leaves fill the end of the file.
    QVERIFY(file.seek((pages - 30) * 1024));
    // Overwrites exactly one page. Its first byte should name a kind of b-tree page, and 0xff is
    // none of them, so SQLite reports the image as malformed when it gets there.
    QCOMPARE(file.write(QByteArray(1024, '\xff')), 1024);
    // Closing flushes the buffered write, so the window opens the damaged file and not the state
    // before.
    file.close();

    QVERIFY(m_window->openEvidence(m_path));
    QStringList reported;
    m_window->setFailureSink([&reported](const QString &message) { reported << message; });
    m_window->load_process_page();
    const int rows = m_window->ui.processTree->topLevelItemCount();
    // The exact count depends on how rows pack into pages, so only a range is asked for: the read
    // got well into the table and did not get through it.
    QVERIFY2(rows > 100 && rows < 600, qPrintable(QString::number(rows)));
    // Row i was inserted with pid i. If 360 rows are shown, the last must hold pid 360, which
    // means that no row before the damage was skipped or doubled.
    QCOMPARE(m_window->ui.processTree->topLevelItem(rows - 1)->text(1), QString::number(rows));
    QCOMPARE(reported,
             QStringList{QStringLiteral("Process: database disk image is malformed, after %1 rows").arg(rows)});
    QCOMPARE(m_window->pageFailureText(m_window->ui.processPage), reported.first());
}

// The filter line is shared by all views but acts only on the tree on screen. A tree left behind
// keeps its hidden rows until it is shown again.
void TableViewsTest::filterAppliesToTheViewOnScreen()
{
    openFixture();
    QTreeWidget *process = m_window->ui.processTree;
    m_window->ui.filterLine->setText(QStringLiteral("no row holds this"));
    // A view filled while the line holds text shows what the text leaves.
    m_window->load_process_page();
    QVERIFY(process->topLevelItem(0)->isHidden());
    QVERIFY(process->topLevelItem(1)->isHidden());

    // 4242 is the pid of the second Process row and also occurs in the second TCP row, so the same
    // text can be followed across both views.
    m_window->ui.filterLine->setText(QStringLiteral("4242"));
    QVERIFY(process->topLevelItem(0)->isHidden());
    QVERIFY(!process->topLevelItem(1)->isHidden());

    // Another view, the line cleared there, then back: no row stays hidden under an empty line.
    m_window->load_tcp();
    QVERIFY(!m_window->ui.tcpTree->topLevelItem(1)->isHidden());
    QVERIFY(m_window->ui.tcpTree->topLevelItem(0)->isHidden());
    m_window->ui.filterLine->clear();
    QVERIFY(!m_window->ui.tcpTree->topLevelItem(0)->isHidden());
    QVERIFY(process->topLevelItem(0)->isHidden()); // not on screen: left alone
    // The view is already filled and is not read again, yet showing it must apply the line as it
    // stands now, which is empty.
    m_window->load_process_page();
    QVERIFY(!process->topLevelItem(0)->isHidden());
    QVERIFY(!process->topLevelItem(1)->isHidden());

    // A text page on screen: typing filters nothing.
    m_window->load_ipconfig();
    m_window->ui.filterLine->setText(QStringLiteral("EVIL"));
    // The first Process row does not contain this text and would be hidden if the filter still
    // acted on the last tree shown.
    QVERIFY(!process->topLevelItem(0)->isHidden());
}

// Three rows are added to the fixture's two. They hold nothing but the names a, b and c, so "exe"
// leaves 2 of 5 rows and "evil" leaves 1.
void TableViewsTest::rowCountInStatusBar()
{
    openFixture(QStringLiteral("insert into Process (name) values ('a'),('b'),('c');"));
    // Looks the label up by object name on each call, so every comparison reads the text as it is
    // at that moment.
    const auto rowsField = [this] {
        return m_window->statusBar()->findChild<QLabel *>(QStringLiteral("rowsField"))->text();
    };
    QCOMPARE(rowsField(), QStringLiteral("Case — 2 rows")); // the Case view after the open
    m_window->load_process_page();
    QCOMPARE(rowsField(), QStringLiteral("Process — 5 rows"));
    m_window->ui.filterLine->setText(QStringLiteral("exe"));
    QCOMPARE(rowsField(), QStringLiteral("Process — 2 of 5 rows shown"));
    m_window->ui.filterLine->setText(QStringLiteral("evil"));
    QCOMPARE(rowsField(), QStringLiteral("Process — 1 of 5 rows shown"));
    m_window->ui.filterLine->clear();
    // With the line empty the field goes back to the plain count, without the "of" form.
    QCOMPARE(rowsField(), QStringLiteral("Process — 5 rows"));
    m_window->ui.filterLine->setText(QStringLiteral("lsass"));
    m_window->load_tcp();
    // The text typed in the Process view carries over and matches neither TCP row. The field shows
    // the navigation entry's name, TCP, not the table name TCPTable.
    QCOMPARE(rowsField(), QStringLiteral("TCP — 0 of 2 rows shown"));
    // A text page has no rows to count: only its name.
    m_window->load_dns();
    QCOMPARE(rowsField(), QStringLiteral("DNS Cache"));
}

// Supplies main() with an application object and runs every private slot as a test. The moc output
// is included after it because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TableViewsTest)
#include "tst_tableviews.moc"
