// The row menus of the Process, Modules, TCP, UDP and Windows views and what their entries do.
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

namespace {

// Rows that make the menus' work visible: a markup-laden process, a process id twice, a hash and
// an address that are not plain words.
const QString extraRows = QStringLiteral(
    "insert into Process values ('<b>bold</b>.exe','77','1','C:\\a&b\\x.exe','x.exe <script>','','','','','True','',"
    "'','','a/b?c#d e','','','','0x20');"
    "insert into Process values "
    "('second.exe','77','1','C:\\second.exe','second','','','','','','','','','','','','','');"
    "insert into Modules values ('77','odd.dll','C:\\odd.dll','','','','','','','','');"
    "insert into Modules values ('999','orphan.dll','C:\\orphan.dll','','','ee55','','','','','8');"
    "insert into TCPTable values ('77','10.0.0.5','1','..','80',''), ('77','10.0.0.5','2','.','80','');");

// The point is in viewport coordinates. sendEvent() returns only when the event has been handled,
// so a test must set up its ModalAnswerer before calling this, and can check the outcome right
// after.
void rightClick(QTreeWidget *tree, const QPoint &point)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, tree->viewport()->mapToGlobal(point));
    QApplication::sendEvent(tree->viewport(), &event);
}

// visualItemRect() answers in viewport coordinates, which is what rightClick() expects. The row
// must exist and be scrolled into view for the point to hit it.
QPoint rowPoint(QTreeWidget *tree, int row)
{
    return tree->visualItemRect(tree->topLevelItem(row)).center();
}

} // namespace

// The case file is written once and shared by all tests, while each data row gets its own window.
// The URL recorder lives as long as the test object and is emptied between rows.
class ContextMenusTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuEntries_data();
    void menuEntries();
    void noMenuBelowLastRow_data();
    void noMenuBelowLastRow();
    void onlyFiveViewsHaveMenus();
    void lookups_data();
    void lookups();
    void failedHandOverIsReported_data();
    void failedHandOverIsReported();
    void processInformation_data();
    void processInformation();
    void detailDialogs_data();
    void detailDialogs();

private:
    // Runs the window's slot named by loader, then finds the tree by its object name. Both names
    // are resolved at run time, so renaming a slot or a tree in the window is not caught by the
    // compiler.
    QTreeWidget *openView(const QString &loader, const QString &tree);

    QTemporaryDir m_dir;
    QString m_path;
    WindowFixture m_window;
    UrlRecorder m_browser;
};

// Builds the case from the small fixture plus extraRows, whose rows follow those of the fixture.
// The data tables below count on that order: processes 2 and 3 share the id 77, modules 2 and 3
// belong to the ids 77 and 999, and connections 2 and 3 have the addresses ".." and ".".
void ContextMenusTest::initTestCase()
{
    registerIconSet();
    m_path = m_dir.filePath(QStringLiteral("case.db"));
    QVERIFY(execSql(m_path, fixtureSql(QStringLiteral("small_case.sql")) + extraRows));
}

void ContextMenusTest::init()
{
    // Sends every https address that goes through QDesktopServices to the recorder, so the tests
    // start no real browser and can compare what would have been opened.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "openUrl");
    m_browser.urls.clear();
    QVERIFY(m_window.start(QSize()));
    QVERIFY(m_window->openEvidence(m_path));
}

void ContextMenusTest::cleanup()
{
    // The window goes first, so the recorder stays in place for as long as the window could still
    // open an address.
    m_window.stop();
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

QTreeWidget *ContextMenusTest::openView(const QString &loader, const QString &tree)
{
    QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData());
    return m_window->findChild<QTreeWidget *>(tree);
}

// The entries are compared as a list, so their order in the menu counts as well as their wording.
void ContextMenusTest::menuEntries_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("process") << "load_process_page"
                             << "processTree"
                             << QStringList{"Loaded modules", "TCP connections", "File attributes",
                                            "Scan in Virustotal"};
    QTest::newRow("modules") << "load_modules"
                             << "modulesTree"
                             << QStringList{"Process information", "File attributes", "Scan in Virustotal"};
    QTest::newRow("tcp") << "load_tcp"
                         << "tcpTree" << QStringList{"Process information", "IPInfo", "Scan in Virustotal"};
    QTest::newRow("udp") << "load_udp"
                         << "udpTree" << QStringList{"Process information"};
    QTest::newRow("windows") << "load_windows"
                             << "windowsTree" << QStringList{"Process information"};
}

void ContextMenusTest::menuEntries()
{
    QFETCH(QString, loader);
    QFETCH(QString, tree);
    QFETCH(QStringList, entries);
    QTreeWidget *view = openView(loader, tree);

    // The answerer fills seen while the menu is open. The click goes to row 1, so each of these
    // views needs at least two rows in the case.
    QStringList seen;
    ModalAnswerer answers({chooseMenuEntry(QString(), &seen)});
    rightClick(view, rowPoint(view, 1));
    QVERIFY(answers.allAnswered());
    QCOMPARE(seen, entries);
}

void ContextMenusTest::noMenuBelowLastRow_data()
{
    // Takes over the same rows, so a view added there is also checked for clicks below its last
    // row. The entries column is simply not fetched.
    menuEntries_data();
}

void ContextMenusTest::noMenuBelowLastRow()
{
    QFETCH(QString, loader);
    QFETCH(QString, tree);
    QTreeWidget *view = openView(loader, tree);
    const QRect last = view->visualItemRect(view->topLevelItem(view->topLevelItemCount() - 1));
    // Makes sure the click lands on empty space inside the viewport. If the last row ends at 100,
    // the viewport must be higher than 120 and the click goes to 115.
    QVERIFY(view->viewport()->height() > last.bottom() + 20);

    ModalAnswerer answers({chooseMenuEntry(QString())});
    rightClick(view, QPoint(last.center().x(), last.bottom() + 15));
    // The prepared answer must be left over, which shows that no menu opened to use it.
    QVERIFY(!answers.allAnswered());
}

void ContextMenusTest::onlyFiveViewsHaveMenus()
{
    // The five row menus, and the mark list's own for removing marks.
    const QStringList withMenus{"processTree", "modulesTree", "tcpTree", "udpTree", "windowsTree", "markTree"};
    // findChildren() searches at every depth, so a tree added anywhere in the window must keep the
    // default policy or be named in the list above.
    for (QTreeWidget *tree : m_window->findChildren<QTreeWidget *>()) {
        const auto expected = withMenus.contains(tree->objectName()) ? Qt::CustomContextMenu : Qt::DefaultContextMenu;
        QVERIFY2(tree->contextMenuPolicy() == expected, qPrintable(tree->objectName()));
    }
}

void ContextMenusTest::lookups_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("url"); // empty: nothing opened, and `reported` says why
    QTest::addColumn<QString>("reported");

    QTest::newRow("process hash") << "load_process_page"
                                  << "processTree" << 1 << "Scan in Virustotal"
                                  << "https://www.virustotal.com/gui/search/bb22"
                                  << "";
    // Row 3 is second.exe from extraRows, which is stored with an empty hash.
    QTest::newRow("empty hash opens nothing") << "load_process_page"
                                              << "processTree" << 3 << "Scan in Virustotal"
                                              << ""
                                              << "Scan in Virustotal: the cell is empty: there is nothing to look up";
    // Escaping cannot help here: a dot is an unreserved character in a URL, and a path segment of
    // ".." means one level up. The address would lead to another page than the one for the cell,
    // so it has to be refused.
    QTest::newRow("address '..' opens nothing") << "load_tcp"
                                                << "tcpTree" << 2 << "IPInfo"
                                                << ""
                                                << "IPInfo: \"..\" is not something to look up";
    QTest::newRow("address '.' opens nothing") << "load_tcp"
                                               << "tcpTree" << 3 << "IPInfo"
                                               << ""
                                               << "IPInfo: \".\" is not something to look up";
    QTest::newRow("address '..' is not searched either") << "load_tcp"
                                                         << "tcpTree" << 2 << "Scan in Virustotal"
                                                         << ""
                                                         << "Scan in Virustotal: \"..\" is not something to look up";
    // Left as it is, "a/b?c#d e" would split at the slash, start a query at the question mark and
    // a fragment at the hash sign. Encoded as %2F, %3F, %23 and %20, the whole cell remains the
    // last segment of the path.
    QTest::newRow("hash that is not a word stays one path segment")
        << "load_process_page"
        << "processTree" << 2 << "Scan in Virustotal"
        << "https://www.virustotal.com/gui/search/a%2Fb%3Fc%23d%20e"
        << "";
    QTest::newRow("module hash") << "load_modules"
                                 << "modulesTree" << 0 << "Scan in Virustotal"
                                 << "https://www.virustotal.com/gui/search/cc33"
                                 << "";
    // The same menu entry looks up the hash in the process and module views but the address in the
    // TCP view.
    QTest::newRow("tcp address, not a hash") << "load_tcp"
                                             << "tcpTree" << 1 << "Scan in Virustotal"
                                             << "https://www.virustotal.com/gui/search/198.51.100.9"
                                             << "";
    QTest::newRow("ipinfo") << "load_tcp"
                            << "tcpTree" << 0 << "IPInfo"
                            << "https://ipinfo.io/203.0.113.7"
                            << "";
}

void ContextMenusTest::lookups()
{
    QFETCH(QString, loader);
    QFETCH(QString, tree);
    QFETCH(int, row);
    QFETCH(QString, entry);
    QFETCH(QString, url);
    QFETCH(QString, reported);
    // The current row is set to a different one than the row clicked: row 1 when row 0 is clicked,
    // otherwise row 0. A menu that used the current row would then look up the wrong cell.
    QTreeWidget *view = openView(loader, tree);
    // The menu acts on the row under the pointer, not on the current one.
    view->setCurrentItem(view->topLevelItem(row == 0 ? 1 : 0));

    ModalAnswerer answers({chooseMenuEntry(entry)});
    rightClick(view, rowPoint(view, row));
    QVERIFY(answers.allAnswered());
    // A refused lookup must do both: open nothing and report exactly one message that names the
    // menu entry.
    if (url.isEmpty()) {
        QVERIFY(m_browser.urls.isEmpty());
        QCOMPARE(m_window.reported, QStringList{reported});
        return;
    }
    QCOMPARE(m_browser.urls.size(), 1);
    // toEncoded() keeps the percent escapes. QUrl's default text form would show %20 as a space
    // again and hide a difference in the encoding.
    QCOMPARE(QString::fromLatin1(m_browser.urls.first().toEncoded()), url);
    QVERIFY(!m_browser.urls.first().hasQuery());
    QVERIFY(!m_browser.urls.first().hasFragment());
    QVERIFY(m_window.reported.isEmpty());
}

void ContextMenusTest::failedHandOverIsReported_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("reported");
    QTest::newRow("IPInfo") << "IPInfo"
                            << "IPInfo: no web browser could be started for https://ipinfo.io/203.0.113.7";
    QTest::newRow("VirusTotal") << "Scan in Virustotal"
                                << "Scan in Virustotal: no web browser could be started for "
                                   "https://www.virustotal.com/gui/search/203.0.113.7";
}

// Puts in an opener that records the address and returns false, as when no browser can be started.
// It captures a local list by reference, so it must not be called after this function ends; the
// next data row gets a new window without it.
void ContextMenusTest::failedHandOverIsReported()
{
    QFETCH(QString, entry);
    QFETCH(QString, reported);
    QList<QUrl> handedOver;
    m_window->setUrlOpener([&handedOver](const QUrl &url) {
        handedOver << url;
        return false;
    });
    QTreeWidget *view = openView(QStringLiteral("load_tcp"), QStringLiteral("tcpTree"));
    ModalAnswerer answers({chooseMenuEntry(entry)});
    rightClick(view, rowPoint(view, 0));
    QVERIFY(answers.allAnswered());
    // A failure must not lead to a second attempt, and its message has to appear in the status bar
    // too.
    QCOMPARE(handedOver.size(), 1);
    QCOMPARE(m_window.reported, QStringList{reported});
    QCOMPARE(m_window->statusBar()->currentMessage(), reported);
}

void ContextMenusTest::processInformation_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text"); // empty: no box

    QTest::newRow("module's process") << "load_modules"
                                      << "modulesTree" << 0
                                      << "<b>Name</b>: lsass.exe<br><b>File</b>: C:\\Windows\\System32\\lsass.exe<br>"
                                         "<b>Command</b>: lsass.exe";
    // Module 2 belongs to process id 77, which two Process rows carry; the one stored first is
    // shown. The box is rich text, so only its own labels may be markup: the stored
    // "<b>bold</b>.exe" has to arrive as "&lt;b&gt;bold&lt;/b&gt;.exe".
    QTest::newRow("markup shows as stored, first of two rows")
        << "load_modules"
        << "modulesTree" << 2
        << "<b>Name</b>: &lt;b&gt;bold&lt;/b&gt;.exe<br><b>File</b>: C:\\a&amp;b\\x.exe<br>"
           "<b>Command</b>: x.exe &lt;script&gt;";
    QTest::newRow("connection's process")
        << "load_tcp"
        << "tcpTree" << 1
        << "<b>Name</b>: evil.exe<br><b>File</b>: "
           "C:\\Users\\bob\\AppData\\Local\\Temp\\evil.exe<br><b>Command</b>: evil.exe -x";
    QTest::newRow("window's process") << "load_windows"
                                      << "windowsTree" << 0
                                      << "<b>Name</b>: lsass.exe<br><b>File</b>: C:\\Windows\\System32\\lsass.exe<br>"
                                         "<b>Command</b>: lsass.exe";
    // Module 3 names process id 999, for which the case has no Process row.
    QTest::newRow("unknown process shows nothing") << "load_modules"
                                                   << "modulesTree" << 3 << "";
}

void ContextMenusTest::processInformation()
{
    QFETCH(QString, loader);
    QFETCH(QString, tree);
    QFETCH(int, row);
    QFETCH(QString, text);
    QTreeWidget *view = openView(loader, tree);

    SeenBox box;
    // Set once the box has opened. After the click it is only tested for null and not followed, as
    // the box may be gone by then; what is needed from it is copied out first.
    QMessageBox *seen = nullptr;
    Qt::TextInteractionFlags flags;
    // The answers are used in order: the first picks the menu entry, the second meets the box. A
    // failed check inside the lambda leaves only the lambda, and the test function goes on. The
    // box is closed last because its properties have to be read while it is open.
    ModalAnswerer answers({chooseMenuEntry(QStringLiteral("Process information")), [&](QWidget *w) {
                               seen = qobject_cast<QMessageBox *>(w);
                               QVERIFY(seen);
                               flags = seen->textInteractionFlags();
                               QVERIFY(!seen->parentWidget());
                               QVERIFY(!seen->windowIcon().isNull());
                               QCOMPARE(seen->icon(), QMessageBox::NoIcon);
                               QCOMPARE(seen->textFormat(), Qt::RichText);
                               closeMessageBox (&box)(w);
                           }});
    rightClick(view, rowPoint(view, row));
    // Without a matching process the second answer is never called, so the pointer stays null.
    if (text.isEmpty()) {
        QVERIFY(!seen);
        return;
    }
    QVERIFY(answers.allAnswered());
    QCOMPARE(box.title, QStringLiteral("Process information"));
    QCOMPARE(box.text, text);
    QCOMPARE(flags, Qt::TextSelectableByMouse);
}

void ContextMenusTest::detailDialogs_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title"); // empty: no dialog, and `reported` says why
    QTest::addColumn<QString>("reported");

    // The title carries the process id of the clicked row, which shows that the dialog was opened
    // for that row and not for another.
    QTest::newRow("loaded modules") << "load_process_page"
                                    << "processTree" << 0 << "Loaded modules"
                                    << "Process (612): Modules"
                                    << "";
    QTest::newRow("tcp connections") << "load_process_page"
                                     << "processTree" << 1 << "TCP connections"
                                     << "Process (4242): TCP4 Connections"
                                     << "";
    // The title shows the mask as a decimal number, here 2080 from row 1.
    QTest::newRow("process file attributes") << "load_process_page"
                                             << "processTree" << 1 << "File attributes"
                                             << "File Attributes: 2080"
                                             << "";
    QTest::newRow("module file attributes") << "load_modules"
                                            << "modulesTree" << 1 << "File attributes"
                                            << "File Attributes: 2"
                                            << "";
    // Only decimal text counts as a mask. The 0x20 stored in extraRows is not converted to 32 but
    // reported word for word.
    QTest::newRow("hexadecimal mask opens nothing") << "load_process_page"
                                                    << "processTree" << 2 << "File attributes"
                                                    << ""
                                                    << "File attributes: 0x20 is not a whole number";
    // An empty cell gets a message of its own and is not read as a mask of 0.
    QTest::newRow("empty mask opens nothing") << "load_process_page"
                                              << "processTree" << 3 << "File attributes"
                                              << ""
                                              << "File attributes: the mask is empty";
}

void ContextMenusTest::detailDialogs()
{
    QFETCH(QString, loader);
    QFETCH(QString, tree);
    QFETCH(int, row);
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(QString, reported);
    QTreeWidget *view = openView(loader, tree);

    QString seenTitle;
    // The second answer is for the dialog. If none opens, it remains unused and seenTitle stays
    // empty, which is what the rows with an empty title expect.
    ModalAnswerer answers({chooseMenuEntry(entry), cancelDialog(&seenTitle)});
    rightClick(view, rowPoint(view, row));
    QCOMPARE(seenTitle, title);
    // All answers are used up exactly when a dialog was due, so both a missing dialog and an
    // unexpected one fail here.
    QCOMPARE(answers.allAnswered(), !title.isEmpty());
    // An empty text stands for no message at all. A list made from it would hold one empty string
    // and would not equal the empty list.
    QCOMPARE(m_window.reported, reported.isEmpty() ? QStringList() : QStringList{reported});
}

QTEST_MAIN(ContextMenusTest)
#include "tst_contextmenus.moc"
