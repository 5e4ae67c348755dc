// The navigation tree: its entries, and what a double-click on each one opens and records.
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

namespace {

QTreeWidgetItem *findEntry(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}

const QString iconPrefix = QStringLiteral(":/Icons/Icons/");

// A real double-click on an entry, as the analyst makes it, with only its ancestors expanded.
void doubleClick(QTreeWidget *tree, QTreeWidgetItem *item)
{
    tree->setAnimated(false);
    tree->collapseAll();
    for (QTreeWidgetItem *up = item->parent(); up; up = up->parent())
        up->setExpanded(true);
    tree->scrollToItem(item);
    tree->doItemsLayout();
    const QPoint centre = tree->visualItemRect(item).center();
    QVERIFY(tree->viewport()->rect().contains(centre));
    // Item views take a double-click only on the entry that took the press before it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, centre);
    tree->setAnimated(true);
}

} // namespace

class NavigationTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_window.stop(); }

    void treeShape();
    void entries_data();
    void entries();
    void tooltips_data();
    void tooltips();
    void disabledEntriesDeliverNoDoubleClick_data();
    void disabledEntriesDeliverNoDoubleClick();
    void groupEntryOpensNothingButIsRecorded_data();
    void groupEntryOpensNothingButIsRecorded();
    void enterOpensEntry_data();
    void enterOpensEntry();
    void currentEntryFollowsTheViewOnScreen_data();
    void currentEntryFollowsTheViewOnScreen();

private:
    QTemporaryDir m_dir;
    WindowFixture m_window;
};

void NavigationTest::initTestCase()
{
    registerIconSet();
    const QString path = m_dir.filePath(QStringLiteral("case.db"));
    QVERIFY(execSql(path, fixtureSql(QStringLiteral("small_case.sql"))));
    writeFile(m_dir.filePath(QStringLiteral("Tasks.csv")), "\"PC\",\"\\T\"\r\n");
    QImage(8, 8, QImage::Format_RGB32).save(m_dir.filePath(QStringLiteral("screen.bmp")), "BMP");
    QVERIFY(m_window.start(QSize()));
    QVERIFY(m_window->openEvidence(path));
}

void NavigationTest::treeShape()
{
    QTreeWidget *tree = m_window->ui.treeWidget_tables;
    QCOMPARE(tree->columnCount(), 1);
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Ostrel"));
    QVERIFY(tree->isAnimated());
    QVERIFY(!tree->isSortingEnabled());
    QCOMPARE(tree->selectionMode(), QAbstractItemView::SingleSelection);
    QStringList topLevel;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        topLevel << tree->topLevelItem(i)->text(0);
    QCOMPARE(topLevel,
             QStringList({"Case", "Processes", "Office", "Events", "System", "Network", "Browsers", "Others"}));

    int entries = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        ++entries;
        QVERIFY2(!(*it)->isExpanded(), qPrintable((*it)->text(0)));
        QVERIFY2(!(*it)->data(0, Qt::CheckStateRole).isValid(), "no entry draws a check box");
    }
    QCOMPARE(entries, 55);
}

void NavigationTest::entries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("page"); // empty for an entry that opens no view

    const char *rows[][4] = {
        {"Case", "", "icons8-case-32.png", "casePage"},
        {"Screenshot", "Case", "icons8-photo-48.png", "screenPage"},
        {"Processes", "", "icons8-process-50.png", ""},
        {"Process", "Processes", "icons8-process-50.png", "processPage"},
        {"Services", "Processes", "icons8-service-50.png", "servicesPage"},
        {"Modules", "Processes", "icons8-module-50.png", "modulesPage"},
        {"Windows", "Processes", "icons8-windows-xp-48.png", "windowsPage"},
        {"Drivers", "Processes", "icons8-network-card-48.png", "driversPage"},
        {"Task Scheduler", "Processes", "icons8-task-planning-48.png", "schedulerPage"},
        {"Office", "", "icons8-microsoft-office-2019-48.png", "officePage"},
        {"Events", "", "icons8-index-48.png", ""},
        {"Remote Desktop Protocol", "Events", "icons8-remote-desktop-48.png", ""},
        {"1158", "Remote Desktop Protocol", "icons8-pull-request-30.png", "rdp1158Page"},
        {"1149", "Remote Desktop Protocol", "icons8-remote-desktop_login-48.png", "rdp1149Page"},
        {"Windows Defender", "Events", "icons8-windows-defender-48.png", "defender1116Page"},
        {"Account Managment", "Events", "icons8-account-48.png", ""},
        {"4624", "Account Managment", "icons8-checked-user-male-48.png", "account4624Page"},
        {"4625", "Account Managment", "icons8-blocked-account-male-48.png", "account4625Page"},
        {"4720", "Account Managment", "icons8-add-user-male-48.png", "account4720Page"},
        {"4726", "Account Managment", "icons8-denied-48.png", "account4726Page"},
        {"4798", "Account Managment", "icons8-membership-30.png", "account4798Page"},
        {"Uncategorized", "Events", "", ""},
        {"1102", "Uncategorized", "icons8-clear-40.png", "clean1102Page"},
        {"4688", "Uncategorized", "icons8-process-50.png", "newprocess4688Page"},
        {"Services events", "Events", "icons8-service-50.png", ""},
        {"7045", "Services events", "icons8-service-48.png", "service7045Page"},
        {"4697", "Services events", "icons8-service-48.png", "service4697Page"},
        {"Scheduler", "Events", "icons8-task-planning-48_2.png", ""},
        {"4698", "Scheduler", "icons8-add-to-task-48.png", "scheduler4698Page"},
        {"4699", "Scheduler", "icons8-delete-32.png", "scheduler4699Page"},
        {"System", "", "icons8-windows-client-48 - Copy.png", ""},
        {"Users", "System", "icons8-users-48.png", "usersPage"},
        {"System Info", "System", "icons8-windows-client-48 - Copy.png", "sysinfoPage"},
        {"Network", "", "icons8-wi-fi-connected-48.png", ""},
        {"IP", "Network", "icons8-location-48.png", "ipconfigPage"},
        {"ARP", "Network", "icons8-arp-50.png", "arpPage"},
        {"Firewall", "Network", "icons8-firewall-32.png", "firewallPage"},
        {"Shares", "Network", "icons8-shared-folder-48.png", "sharesPage"},
        {"Route", "Network", "icons8-route-50.png", "routePage"},
        {"TCP", "Network", "icons8-satellite-48.png", "tcpPage"},
        {"UDP", "Network", "icons8-udp-50.png", "udpPage"},
        {"DNS Cache", "Network", "icons8-dns-24.png", "dnsPage"},
        {"Browsers", "", "icons8-internet-explorer-48.png", ""},
        {"Firefox", "Browsers",
         "icons8-firefox-a-free-and-open-source-web-browser-developed-by-the-mozilla-foundation-24.png", "firefoxPage"},
        {"Chrome", "Browsers", "icons8-google-chrome-48.png", "chromePage"},
        {"Edge", "Browsers", "icons8-microsoft-edge-48.png", "edgePage"},
        {"Thunderbird", "Browsers", "thunderbird.ico", "thunderbirdPage"},
        {"Others", "", "", ""},
        {"Autorun", "Others", "icons8-registry-editor-48.png", "autorunPage"},
        {"Prefetch", "Others", "icons8-rocket-50.png", "prefetchPage"},
        {"Disks", "Others", "icons8-hdd-50.png", "disksPage"},
        {"USB Storage", "Others", "icons8-usb-memory-stick-48.png", "usbPage"},
        {"Run", "Others", "icons8-run-50.png", "runPage"},
    };
    for (const auto &row : rows)
        QTest::newRow(row[0]) << row[0] << row[1] << row[2] << row[3];
}

void NavigationTest::entries()
{
    QFETCH(QString, entry);
    QFETCH(QString, parent);
    QFETCH(QString, icon);
    QFETCH(QString, page);
    QTreeWidget *tree = m_window->ui.treeWidget_tables;
    QTreeWidgetItem *item = findEntry(tree, entry);
    QVERIFY2(item, "entry missing or not unique");
    QCOMPARE(item->parent() ? item->parent()->text(0) : QString(), parent);
    QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled
                                | Qt::ItemIsDropEnabled);
    if (icon.isEmpty())
        QVERIFY(item->icon(0).isNull());
    else
        QVERIFY2(showsIcon(item->icon(0), iconPrefix + icon), qPrintable(icon));

    // A real double-click on the entry, as the analyst makes it.
    m_window->ui.stackedWidget->setCurrentWidget(m_window->ui.MAINPAGE);
    doubleClick(tree, item);
    QCOMPARE(m_window->currentMenuText, std::optional<QString>(entry));
    QVERIFY(m_window->currentMenuIcon);
    QCOMPARE(m_window->currentMenuIcon->isNull(), icon.isEmpty());
    const QString shown = m_window->ui.stackedWidget->currentWidget()->objectName();
    QCOMPARE(shown, page.isEmpty() ? QStringLiteral("MAINPAGE") : page);
}

void NavigationTest::tooltips_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("tooltip");

    const QString head = QStringLiteral("<html><head/><body>");
    const QString tail = QStringLiteral("</body></html>");
    const auto heading = [](const char *text) {
        return QStringLiteral("<p><span style=\" font-size:11pt; font-weight:700;\">%1</span></p>")
            .arg(QLatin1StringView(text));
    };
    const auto italic = [](const char *text) {
        return QStringLiteral("<span style=\" font-style:italic;\">%1</span>").arg(QLatin1StringView(text));
    };
    QTest::newRow("1158") << "1158"
                          << head + heading("Remote Desktop Services accepted a connection from IP address")
                                 + "<p>Those events simply indicate that a TCP connection was established - it doesn't "
                                   "mean they entered valid credentials</p>"
                                 + tail;
    QTest::newRow("4625, three paragraphs")
        << "4625"
        << head + heading("An account failed to log on") + "<p>This event is logged for any logon failure.</p>"
               + "<p>It generates on the computer where logon attempt was made, for example, if logon attempt was made "
                 "on user's workstation, then event will be logged on this workstation.</p>"
               + tail;
    QTest::newRow("4697 as 7045") << "4697"
                                  << head + heading("A service was installed in the system")
                                         + "<p>This event generates when new service was installed in the system</p>"
                                         + tail;
    QTest::newRow("Autorun") << "Autorun"
                             << head + "<p>Run keys are "
                                    + italic(
                                        "startup registry keys that cause certain programs to launch automatically "
                                        "each time")
                                    + " Windows is launched on a computer system</p>" + tail;
    QTest::newRow("Run") << "Run" << head + "<p>" + italic("Run dialog box") + " cache</p>" + tail;
    QTest::newRow("Process has none") << "Process"
                                      << "";
    QTest::newRow("Events has none") << "Events"
                                     << "";
}

void NavigationTest::tooltips()
{
    QFETCH(QString, entry);
    QFETCH(QString, tooltip);
    QCOMPARE(findEntry(m_window->ui.treeWidget_tables, entry)->toolTip(0), tooltip);
}

void NavigationTest::disabledEntriesDeliverNoDoubleClick_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Opera") << "Opera";
    QTest::newRow("Brave") << "Brave";
}

void NavigationTest::disabledEntriesDeliverNoDoubleClick()
{
    QFETCH(QString, entry);
    QTreeWidget *tree = m_window->ui.treeWidget_tables;
    QTreeWidgetItem *item = findEntry(tree, entry);
    QVERIFY(item);
    QCOMPARE(item->flags(),
             Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    QVERIFY(!item->icon(0).isNull());

    QTreeWidgetItem before({QStringLiteral("Edge")});
    m_window->onTableItemClicked(&before, 0);
    doubleClick(tree, item);
    QCOMPARE(m_window->currentMenuText, std::optional<QString>(QStringLiteral("Edge")));
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.edgePage);
}

void NavigationTest::groupEntryOpensNothingButIsRecorded_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("hasIcon");
    QTest::newRow("Events") << "Events" << true;
    QTest::newRow("Uncategorized") << "Uncategorized" << false;
}

void NavigationTest::groupEntryOpensNothingButIsRecorded()
{
    QFETCH(QString, entry);
    QFETCH(bool, hasIcon);
    m_window->load_process_page();
    QTreeWidgetItem *item = findEntry(m_window->ui.treeWidget_tables, entry);
    emit m_window->ui.treeWidget_tables->itemDoubleClicked(item, 0);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.processPage);
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.processTree);
    QCOMPARE(m_window->currentMenuText, std::optional<QString>(entry));
    QCOMPARE(!m_window->currentMenuIcon->isNull(), hasIcon);
}

void NavigationTest::enterOpensEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page"); // the page shown afterwards
    QTest::addColumn<bool>("recorded");

    QTest::newRow("Process") << "Process"
                             << "processPage" << true;
    QTest::newRow("IP") << "IP"
                        << "ipconfigPage" << true;
    QTest::newRow("Task Scheduler") << "Task Scheduler"
                                    << "schedulerPage" << true;
    QTest::newRow("Opera is disabled") << "Opera"
                                       << "edgePage" << false;
    QTest::newRow("Events is a group") << "Events"
                                       << "edgePage" << true;
}

void NavigationTest::enterOpensEntry()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    QFETCH(bool, recorded);
    QTreeWidget *tree = m_window->ui.treeWidget_tables;
    m_window->load_edge();
    QTreeWidgetItem before({QStringLiteral("Edge")});
    m_window->onTableItemClicked(&before, 0);
    QTreeWidgetItem *item = findEntry(tree, entry);
    QVERIFY(item);
    const bool expanded = item->isExpanded();
    tree->setCurrentItem(item);
    tree->setFocus();

    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget()->objectName(), page);
    QCOMPARE(m_window->currentMenuText, std::optional<QString>(recorded ? entry : QStringLiteral("Edge")));
    // Like a double-click, Enter folds or unfolds a group.
    QCOMPARE(item->isExpanded(), item->childCount() > 0 ? !expanded : expanded);

    QTest::keyClick(tree, Qt::Key_Enter);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget()->objectName(), page);
    QCOMPARE(item->isExpanded(), expanded);
}

void NavigationTest::currentEntryFollowsTheViewOnScreen_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("entry");
    QTest::newRow("TCP") << "load_tcp"
                         << "TCP";
    QTest::newRow("4624") << "load_account4624"
                          << "4624";
    QTest::newRow("DNS Cache") << "load_dns"
                               << "DNS Cache";
    QTest::newRow("Task Scheduler") << "load_tasks"
                                    << "Task Scheduler";
    QTest::newRow("Case") << "load_case_page"
                          << "Case";
}

void NavigationTest::currentEntryFollowsTheViewOnScreen()
{
    QFETCH(QString, loader);
    QFETCH(QString, entry);
    m_window->load_edge();
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    QCOMPARE(m_window->ui.treeWidget_tables->currentItem(), findEntry(m_window->ui.treeWidget_tables, entry));
}

QTEST_MAIN(NavigationTest)
#include "tst_navigation.moc"
