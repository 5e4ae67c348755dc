// The main window as built: its layout, its state before a database is open, its wiring and how
// the program ends.
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace ostrel;

// Qt Test runs the private slots in declaration order after initTestCase, and a slot whose name
// ends in _data supplies the rows that its namesake fetches with QFETCH. Several cases that only
// read the form share one window, while those that open a database, type notes or run the event
// loop build their own, so no state passes from one to the next. Where a dialog is expected, its
// handlers are queued in a ModalAnswerer before the action starts, because a modal dialog blocks
// the code that opened it. Expected texts and numbers are spelled out here and not taken from the
// window.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void startsWithoutDatabase();
    void pagesInIndexOrder_data();
    void pagesInIndexOrder();
    void actions_data();
    void actions();
    void toolbarAndMenus();
    void docks_data();
    void docks();
    void doubleClickCopiesCellToNotes_data();
    void doubleClickCopiesCellToNotes();
    void notesActionShowsAndHidesNotesOnceDatabaseIsOpen();
    void closeActionEndsEventLoopWithZero_data();
    void closeActionEndsEventLoopWithZero();
    void closingWithUnsavedWorkAsks_data();
    void closingWithUnsavedWorkAsks();
    void workIsNeverSavedInTheEvidenceFolder();
    void titleAndStatusNameTheViewOnScreen();

private:
    // A window that no case changes, for the cases that only read its form.
    std::unique_ptr<MainWindow> m_untouched;
};

// Runs once, before the first case. Holding the shared window by pointer lets it be built here,
// after the icons are registered; a plain member would be constructed together with the test
// object, before this slot runs.
void MainWindowTest::initTestCase()
{
    registerIconSet();
    m_untouched = std::make_unique<MainWindow>();
}

// Pins the state that the cases about open databases start from: the main page on screen, the
// docks and row controls hidden, and no connection, view or mark.
void MainWindowTest::startsWithoutDatabase()
{
    MainWindow window;
    window.show();
    // The visibility checks below mean something only once the window is on screen. isVisible() is
    // false for a child of a window that was never shown, so without this the hidden widgets would
    // pass for the wrong reason and the toolbar would fail.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("Vemo Ostrel UI"));
    QCOMPARE(window.size(), QSize(1050, 724));
    QCOMPARE(window.font().family(), QStringLiteral("Microsoft Sans Serif"));
    QCOMPARE(window.font().pointSize(), 10);
    // Index 7 is the eighth of the 43 pages, the place MAINPAGE also has in
    // pagesInIndexOrder_data. Adding a page before it means changing this number, the count below
    // and the rows there together.
    QCOMPARE(window.ui.stackedWidget->currentIndex(), 7);
    QCOMPARE(window.ui.stackedWidget->currentWidget(), window.ui.MAINPAGE);
    QCOMPARE(window.ui.stackedWidget->count(), 43);

    for (QWidget *hidden :
         std::initializer_list<QWidget *>{window.ui.spinBox, window.ui.filterLine, window.ui.dockWidget_tables,
                                          window.ui.dockWidget_notes, window.ui.dockWidget_markpoint})
        QVERIFY2(!hidden->isVisible(), qPrintable(hidden->objectName()));
    QVERIFY(window.ui.stackedWidget->isVisible());
    QVERIFY(window.ui.toolBar->isVisible());

    // With minimum and maximum both 1 the box can hold no other value, so nothing can be picked
    // from it before a view has rows.
    QCOMPARE(window.ui.spinBox->minimum(), 1);
    QCOMPARE(window.ui.spinBox->maximum(), 1);
    QCOMPARE(window.ui.filterLine->actions().size(), 1);
    QVERIFY(window.ui.filterLine->isClearButtonEnabled());

    QVERIFY(!window.database_file);
    QVERIFY(!window.conn);
    QVERIFY(!window.cur);
    QVERIFY(!window.currentTreeWidget);
    QCOMPARE(window.limit, 1000);
    QVERIFY(window.mark_point_list.isEmpty());
    QVERIFY(!window.currentMenuText);
    QVERIFY(!window.currentMenuIcon);

    // Mark Point before any view was shown does nothing.
    window.ui.actionSetMarkPoint->trigger();
    QCOMPARE(window.ui.markTree->topLevelItemCount(), 0);
}

// The main window's form is a contract: what this pins stays as it is, not to be fitted to a change.
void MainWindowTest::pagesInIndexOrder_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("child");
    QTest::addColumn<QString>("childClass");
    QTest::addColumn<QString>("layout");

    // The position of a row is the page index expected of it, counted from 0, so moving or
    // inserting a row shifts the index of those after it. MAINPAGE carries empty strings because
    // it has neither a child nor a layout to name.
    const char *rows[][4] = {
        {"casePage", "caseTree", "QTreeWidget", "verticalLayout_3"},
        {"processPage", "processTree", "QTreeWidget", "verticalLayout_4"},
        {"officePage", "officeTree", "QTreeWidget", "verticalLayout_9"},
        {"udpPage", "udpTree", "QTreeWidget", "verticalLayout_22"},
        {"ipconfigPage", "ipconfigTextEdit", "QPlainTextEdit", "verticalLayout_16"},
        {"arpPage", "arpTree", "QTreeWidget", "verticalLayout_17"},
        {"routePage", "routeTree", "QTreeWidget", "verticalLayout_20"},
        {"MAINPAGE", "", "", ""},
        {"service7045Page", "service7045Tree", "QTreeWidget", "verticalLayout_43"},
        {"service4697Page", "service4697Tree", "QTreeWidget", "verticalLayout_42"},
        {"scheduler4699Page", "scheduler4699Tree", "QTreeWidget", "verticalLayout_41"},
        {"scheduler4698Page", "scheduler4698Tree", "QTreeWidget", "verticalLayout_40"},
        {"account4726Page", "account4726Tree", "QTreeWidget", "verticalLayout_39"},
        {"thunderbirdPage", "thunderbirdTree", "QTreeWidget", "verticalLayout_37"},
        {"firefoxPage", "firefoxTree", "QTreeWidget", "verticalLayout_34"},
        {"chromePage", "chromeTree", "QTreeWidget", "verticalLayout_35"},
        {"edgePage", "edgeTree", "QTreeWidget", "verticalLayout_36"},
        {"newprocess4688Page", "newprocess4688Tree", "QTreeWidget", "verticalLayout_33"},
        {"clean1102Page", "clean1102Tree", "QTreeWidget", "verticalLayout_32"},
        {"schedulerPage", "schedulerTree", "QTreeWidget", "verticalLayout_31"},
        {"rdp1158Page", "rdp1158Tree", "QTreeWidget", "verticalLayout_30"},
        {"rdp1149Page", "rdp1149Tree", "QTreeWidget", "verticalLayout_29"},
        {"account4798Page", "account4798Tree", "QTreeWidget", "verticalLayout_28"},
        {"screenPage", "imageLabel", "QLabel", "verticalLayout_27"},
        {"account4720Page", "account4720Tree", "QTreeWidget", "verticalLayout_26"},
        {"account4625Page", "account4625Tree", "QTreeWidget", "verticalLayout_25"},
        {"account4624Page", "account4624Tree", "QTreeWidget", "verticalLayout_24"},
        {"dnsPage", "dnsTextEdit", "QPlainTextEdit", "verticalLayout_23"},
        {"tcpPage", "tcpTree", "QTreeWidget", "verticalLayout_21"},
        {"sharesPage", "sharesTree", "QTreeWidget", "verticalLayout_19"},
        {"runPage", "runTree", "QTreeWidget", "verticalLayout_15"},
        {"disksPage", "disksTree", "QTreeWidget", "verticalLayout_14"},
        {"usbPage", "usbTree", "QTreeWidget", "verticalLayout_13"},
        {"prefetchPage", "prefetchTree", "QTreeWidget", "horizontalLayout_2"},
        {"autorunPage", "autorunTree", "QTreeWidget", "verticalLayout_12"},
        {"sysinfoPage", "sysinfoTree", "QTreeWidget", "verticalLayout_11"},
        {"modulesPage", "modulesTree", "QTreeWidget", "verticalLayout_2"},
        {"usersPage", "usersTree", "QTreeWidget", "verticalLayout_10"},
        {"defender1116Page", "defender1116Tree", "QTreeWidget", "verticalLayout_8"},
        {"driversPage", "driversTree", "QTreeWidget", "verticalLayout_7"},
        {"windowsPage", "windowsTree", "QTreeWidget", "verticalLayout_6"},
        {"servicesPage", "servicesTree", "QTreeWidget", "verticalLayout_5"},
        {"firewallPage", "firewallTree", "QTreeWidget", "verticalLayout_18"},
    };
    int index = 0;
    for (const auto &row : rows) {
        // The tag starts with the index, as in "0 casePage" or "23 screenPage", and
        // pagesInIndexOrder reads the number back from it. The space after the number is what it
        // splits on, so the format must change in both places or in neither.
        QTest::addRow("%d %s", index, row[0]) << QString::fromLatin1(row[0]) << QString::fromLatin1(row[1])
                                              << QString::fromLatin1(row[2]) << QString::fromLatin1(row[3]);
        ++index;
    }
}

// Looks the page up by index and then checks what is inside it from the outside in: the page's
// name, its layout, the items of the layout and last the settings of the view. A page without a
// child leaves early, after a check that it is really empty.
void MainWindowTest::pagesInIndexOrder()
{
    QFETCH(QString, page);
    QFETCH(QString, child);
    QFETCH(QString, childClass);
    QFETCH(QString, layout);
    const MainWindow &window = *m_untouched;
    // For the tag "23 screenPage" the first section is "23", which becomes index 23. A tag without
    // a leading number would give 0 and compare the row with casePage.
    const int index = QString::fromLatin1(QTest::currentDataTag()).section(u' ', 0, 0).toInt();

    QWidget *widget = window.ui.stackedWidget->widget(index);
    QCOMPARE(widget->objectName(), page);
    // Only the MAINPAGE row has an empty child. findChildren searches at any depth, so one stray
    // widget anywhere below the page fails the check.
    if (child.isEmpty()) {
        QVERIFY(!widget->layout());
        QVERIFY(widget->findChildren<QWidget *>().isEmpty());
        return;
    }
    QCOMPARE(widget->layout()->objectName(), layout);
    QCOMPARE(widget->layout()->spacing(), 0);
    QCOMPARE(widget->layout()->contentsMargins(), QMargins(0, 1, 0, 0));
    // A table view's page also holds the label that says why its read failed, hidden until then.
    const int count = widget->layout()->count();
    const bool tablePage = childClass == u"QTreeWidget";
    QCOMPARE(count, tablePage ? 2 : 1);
    if (tablePage) {
        auto *failure = qobject_cast<QLabel *>(widget->layout()->itemAt(0)->widget());
        QVERIFY(failure);
        QVERIFY(failure->isHidden());
    }
    // The view is the last item in both kinds of page: item 1 on a table page, behind the failure
    // label, and item 0 on a text or image page, where it stands alone.
    QWidget *only = widget->layout()->itemAt(count - 1)->widget();
    QCOMPARE(only->objectName(), child);
    // The class name must match exactly. A subclass with its own Q_OBJECT would fail here,
    // although the qobject_cast below would still accept it as a tree.
    QCOMPARE(QString::fromLatin1(only->metaObject()->className()), childClass);
    if (auto *tree = qobject_cast<QTreeWidget *>(only)) {
        // A new QTreeWidget has one column, so zero has to be set on purpose. Code that puts an
        // item into an untouched view must set the column count first, as
        // doubleClickCopiesCellToNotes does.
        QCOMPARE(tree->columnCount(), 0);
        // The process view is the one page tree in which several rows can be selected at once; the
        // other views on these pages allow a single row.
        const auto selection =
            child == u"processTree" ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
        QCOMPARE(tree->selectionMode(), selection);
    }
}

// The main window's form is a contract: what this pins stays as it is, not to be fitted to a change.
void MainWindowTest::actions_data()
{
    // Each row is found by object name, and an empty shortcut stands for an action that has none.
    // The tag is only a label for the test output.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("toolTip");

    QTest::newRow("add") << "actionAdd_database"
                         << "Add database"
                         << "Ctrl+O"
                         << "Add database";
    QTest::newRow("close") << "action_CloseApp"
                           << "Close"
                           << ""
                           << "Close";
    QTest::newRow("scan") << "actionScan_hash"
                          << "Database Scan"
                          << ""
                          << "Database Scan";
    QTest::newRow("process tree") << "actionProcess_Tree"
                                  << "Process Tree"
                                  << ""
                                  << "Process Tree";
    QTest::newRow("awareness") << "actionSituational_Awareness"
                               << "Situational Awareness"
                               << ""
                               << "Situational Awareness";
    QTest::newRow("timeline") << "actionTimeline"
                              << "Timeline"
                              << ""
                              << "Timeline";
    QTest::newRow("mark") << "actionSetMarkPoint"
                          << "Mark Point"
                          << "Ctrl+X"
                          << "Mark Point";
    QTest::newRow("notes") << "actionShowHideNotes"
                           << "Notes"
                           << ""
                           << "Notes";
    QTest::newRow("support") << "actionSupport"
                             << "Support"
                             << ""
                             << "Support";
    QTest::newRow("about") << "actionAbout"
                           << "About"
                           << ""
                           << "About";
}

// Reads one action of the shared window and changes nothing, so the rows can run in any order. The
// action is looked up by object name, which makes renaming it in the form a failure at the first
// check.
void MainWindowTest::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(QString, toolTip);
    const MainWindow &window = *m_untouched;
    auto *action = window.findChild<QAction *>(name);
    QVERIFY(action);
    // findChild would also find the action deeper down, under a menu or the toolbar, so its owner
    // is checked separately: the window itself.
    QCOMPARE(action->parent(), &window);
    QCOMPARE(action->text(), text);
    // QKeySequence of an empty string is the empty sequence, which equals that of an action
    // without a shortcut. The rows with "" therefore fail if someone assigns a key.
    QCOMPARE(action->shortcut(), QKeySequence(shortcut));
    QCOMPARE(action->shortcutContext(), Qt::WindowShortcut);
    // A QAction without a tooltip of its own reports its text instead, which is why text and
    // tooltip agree in the rows. A changed text moves both unless a tooltip is set.
    QCOMPARE(action->toolTip(), toolTip);
    // The default role lets Qt guess from the text and, on macOS, move entries such as "About"
    // into the application menu. NoRole keeps each action in the menu where the form put it.
    QCOMPARE(action->menuRole(), QAction::NoRole);
    QVERIFY(action->isEnabled());
    QVERIFY(!action->isCheckable());
}

// Turns a list of actions into names that can be compared as a whole, in order. A separator
// becomes "|", so the grouping is compared too: Add, Close and a separator give
// "actionAdd_database", "action_CloseApp", "|".
static QStringList entryNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (const QAction *action : actions)
        names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return names;
}

// The main window's form is a contract: what this pins stays as it is, not to be fitted to a change.
void MainWindowTest::toolbarAndMenus()
{
    MainWindow window;
    QToolBar *toolBar = window.ui.toolBar;
    QCOMPARE(toolBar->windowTitle(), QStringLiteral("toolBar"));
    QVERIFY(!toolBar->isMovable());
    QVERIFY(toolBar->isFloatable());
    QCOMPARE(toolBar->iconSize(), QSize(24, 24));
    QCOMPARE(toolBar->toolButtonStyle(), Qt::ToolButtonIconOnly);
    QCOMPARE(window.toolBarArea(toolBar), Qt::TopToolBarArea);
    // The toolbar and the menus do not offer the same set: Timeline is in the Tools menu but not
    // here, while Mark Point and Notes are here but in none of the menus. A new action has to be
    // added to each list where it appears.
    QCOMPARE(entryNames(toolBar->actions()),
             QStringList({"actionAdd_database", "action_CloseApp", "|", "actionScan_hash", "actionProcess_Tree",
                          "actionSituational_Awareness", "|", "actionSetMarkPoint", "actionShowHideNotes", "|",
                          "actionSupport", "actionAbout"}));

    QCOMPARE(window.menuBar(), window.ui.menuBar);
    QStringList titles;
    for (const QAction *menu : window.ui.menuBar->actions())
        titles << menu->text();
    QCOMPARE(titles, QStringList({"File", "Tools", "Help"}));
    QCOMPARE(entryNames(window.ui.menuFile->actions()), QStringList({"actionAdd_database", "action_CloseApp"}));
    QCOMPARE(entryNames(window.ui.menuTools->actions()),
             QStringList({"actionScan_hash", "actionProcess_Tree", "actionSituational_Awareness", "actionTimeline"}));
    QCOMPARE(entryNames(window.ui.menuHelp->actions()), QStringList({"actionSupport", "actionAbout"}));
}

// The main window's form is a contract: what this pins stays as it is, not to be fitted to a change.
void MainWindowTest::docks_data()
{
    // Each dock is expected to wrap exactly one widget, named in the last column. The area is the
    // one the dock is assigned to, which the window knows even while the dock is hidden.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Qt::DockWidgetArea>("area");
    QTest::addColumn<QString>("child");

    QTest::newRow("tables") << "dockWidget_tables"
                            << "Database" << Qt::LeftDockWidgetArea << "treeWidget_tables";
    QTest::newRow("notes") << "dockWidget_notes"
                           << "Notes" << Qt::BottomDockWidgetArea << "notesTextEdit";
    QTest::newRow("mark points") << "dockWidget_markpoint"
                                 << "Mark points" << Qt::RightDockWidgetArea << "markTree";
}

void MainWindowTest::docks()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(Qt::DockWidgetArea, area);
    QFETCH(QString, child);
    const MainWindow &window = *m_untouched;
    auto *dock = window.findChild<QDockWidget *>(name);
    QVERIFY(dock);
    QCOMPARE(dock->windowTitle(), title);
    QCOMPARE(window.dockWidgetArea(dock), area);
    // The features are compared as a whole set. DockWidgetClosable is absent from it, so a dock
    // has no close button of its own, and the notes dock is shown and hidden by its action.
    QCOMPARE(dock->features(), QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetMovable);
    QLayout *layout = dock->widget()->layout();
    QCOMPARE(layout->count(), 1);
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->contentsMargins(), QMargins());
    QCOMPARE(layout->itemAt(0)->widget()->objectName(), child);
}

void MainWindowTest::doubleClickCopiesCellToNotes_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<bool>("copies");

    // Every tree of the window: all the views copy their cells, the navigation tree and the mark
    // points have double-clicks of their own.
    const MainWindow window;
    // Finds 41 trees: the 39 on the pages of the stacked widget plus treeWidget_tables and
    // markTree. The rows carry names and not pointers, because this window is gone when the slot
    // returns and each run looks its tree up in a new one.
    const QList<QTreeWidget *> trees = window.findChildren<QTreeWidget *>();
    QCOMPARE(trees.size(), 41);
    for (const QTreeWidget *tree : trees) {
        const QString name = tree->objectName();
        QTest::newRow(qPrintable(name)) << name << (name != u"markTree" && name != u"treeWidget_tables");
    }
}

// Fills one tree by hand, double-clicks the same cell twice and reads the notes. The text typed
// beforehand shows whether copying appends or replaces.
void MainWindowTest::doubleClickCopiesCellToNotes()
{
    QFETCH(QString, tree);
    QFETCH(bool, copies);
    MainWindow window;
    auto *view = window.findChild<QTreeWidget *>(tree);
    QVERIFY(view);
    // The views start with no columns, so two are made first; otherwise there would be no column 1
    // to double-click.
    view->setColumnCount(2);
    auto *item = new QTreeWidgetItem(view, {QStringLiteral("first"), QStringLiteral("C:\\Temp\\x.exe")});
    window.ui.notesTextEdit->setPlainText(QStringLiteral("typed by hand"));

    // Emitting the signal stands in for the mouse. The click is on column 1, so the path is copied
    // and "first" is not, and the second click adds the same line again, because repeats are kept.
    // In markTree this item has no record behind it, and the notes must still stay as typed.
    emit view->itemDoubleClicked(item, 1);
    emit view->itemDoubleClicked(item, 1);
    const QString expected =
        copies ? QStringLiteral("typed by hand\nC:\\Temp\\x.exe\nC:\\Temp\\x.exe") : QStringLiteral("typed by hand");
    QCOMPARE(window.ui.notesTextEdit->toPlainText(), expected);
}

// The action must do nothing before a case is open, and opening one shows the notes by itself.
// isHidden() is asked and not isVisible(), since the window is never shown here and isVisible()
// would be false throughout.
void MainWindowTest::notesActionShowsAndHidesNotesOnceDatabaseIsOpen()
{
    MainWindow window;
    window.ui.actionShowHideNotes->trigger();
    QVERIFY(window.ui.dockWidget_notes->isHidden());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("n.db"));
    // CASE is a keyword of SQL, so the table name has to be quoted wherever it is written.
    QVERIFY(testsupport::execSql(path, QStringLiteral("create table \"Case\"(a text);")));
    QVERIFY(window.openEvidence(path));
    QVERIFY(!window.ui.dockWidget_notes->isHidden());

    // Hiding the dock must not clear what it holds: the text goes in before the first trigger
    // hides the dock and is compared after the second one brings it back.
    window.ui.notesTextEdit->setPlainText(QStringLiteral("kept"));
    window.ui.actionShowHideNotes->trigger();
    QVERIFY(window.ui.dockWidget_notes->isHidden());
    window.ui.actionShowHideNotes->trigger();
    QVERIFY(!window.ui.dockWidget_notes->isHidden());
    QCOMPARE(window.ui.notesTextEdit->toPlainText(), QStringLiteral("kept"));
}

void MainWindowTest::closeActionEndsEventLoopWithZero_data()
{
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("Close action") << false;
    QTest::newRow("window frame") << true;
}

// Both ways of closing must end the program with exit code 0. The close is posted through a timer
// because it has to happen inside exec(); quitting before the loop runs has no effect.
void MainWindowTest::closeActionEndsEventLoopWithZero()
{
    QFETCH(bool, byFrame);
    MainWindow window;
    window.show();
    QTimer::singleShot(0, &window, [&window, byFrame] {
        if (byFrame)
            window.close();
        else
            window.ui.action_CloseApp->trigger();
    });
    // A guard against a loop that never ends: exit with a code the test rejects.
    QTimer::singleShot(10000, &window, [] { QCoreApplication::exit(99); });
    // A result of 99 means that the guard fired. Both timers have the window as context, so a
    // guard still pending dies with it and cannot end the loop of a later case. The shared window
    // is never shown, so it does not keep the application running.
    QCOMPARE(QApplication::exec(), 0);
}

void MainWindowTest::closingWithUnsavedWorkAsks_data()
{
    QTest::addColumn<bool>("byFrame");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<int>("marks");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");

    // The dash is outside ASCII and the text has two lines, so a saved file matches only if both
    // the UTF-8 encoding and the line break survive.
    const QString notes = QStringLiteral("4242 evil.exe — started from %TEMP%\nsecond line");
    const QString aboutNotes = QStringLiteral("Save the notes before closing?");
    // Four rows for each of the two ways to close make eight, and the two rows after the loop
    // bring the total to ten. The rows here show that the question does not depend on how the
    // window was closed.
    for (const bool byFrame : {false, true}) {
        const char *how = byFrame ? "window frame" : "Close action";
        QTest::addRow("%s, notes, save", how) << byFrame << notes << 0 << "Save…" << aboutNotes << true << true;
        QTest::addRow("%s, notes, discard", how) << byFrame << notes << 0 << "Discard" << aboutNotes << true << false;
        QTest::addRow("%s, notes, cancel", how) << byFrame << notes << 0 << "Cancel" << aboutNotes << false << false;
        QTest::addRow("%s, marks alone, cancel", how)
            << byFrame << "" << 2 << "Cancel" << "Save 2 mark points before closing?" << false << false;
    }
    // One mark needs the singular, "1 mark point" against "2 mark points". The notes are empty, so
    // the saved file must end right after its Notes heading.
    QTest::newRow("a mark alone, save") << false << "" << 1 << "Save…"
                                        << "Save 1 mark point before closing?" << true << true;
    QTest::newRow("notes and marks, discard") << false << notes << 2 << "Discard"
                                              << "Save the notes and 2 mark points before closing?" << true << false;
}

// Prepares unsaved work, closes the window within the event loop, answers the dialogs and then
// checks the exit code, the question, the file and, if the window stayed, that the work is still
// there.
void MainWindowTest::closingWithUnsavedWorkAsks()
{
    QFETCH(bool, byFrame);
    QFETCH(QString, notes);
    QFETCH(int, marks);
    QFETCH(QString, answer);
    QFETCH(QString, question);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    // Two folders are needed, because saving is refused inside the folder of the open database and
    // the file must therefore go elsewhere.
    QTemporaryDir evidence;
    QTemporaryDir elsewhere;
    const QString database = evidence.filePath(QStringLiteral("evidence.db"));
    QVERIFY(testsupport::execSql(database, QStringLiteral("create table \"Case\"(a text); insert into \"Case\" values ('x');")));
    const QString savedFile = elsewhere.filePath(QStringLiteral("work.txt"));

    MainWindow window;
    QVERIFY(window.openEvidence(database));
    window.show();
    window.ui.notesTextEdit->setPlainText(notes);
    // A mark is taken from the current cell, so a cell has to be current first. Marking it again
    // adds another mark, which is how one cell gives the two marks of some rows.
    window.ui.caseTree->setCurrentItem(window.ui.caseTree->topLevelItem(0), 0);
    for (int i = 0; i < marks; ++i)
        window.setMarkPoint();

    testsupport::SeenBox box;
    QStringList buttons;
    // One handler for each dialog expected, in the order they appear. The file dialog follows only
    // where the row saves, and a dialog too few leaves a handler unused, which allAnswered()
    // reports.
    QList<testsupport::ModalAnswerer::Handler> answers{testsupport::pressButton(answer, &buttons, &box)};
    if (saved)
        answers << testsupport::chooseFile(savedFile);
    testsupport::ModalAnswerer answerer(answers);
    QTimer::singleShot(0, &window, [&window, byFrame] {
        if (byFrame)
            window.close();
        else
            window.ui.action_CloseApp->trigger();
    });
    // A window that stays is ended by this later exit with a code of its own.
    QTimer::singleShot(closes ? 10000 : 300, &window, [] { QCoreApplication::exit(42); });
    // When the window should close, 0 must come back long before the 10 seconds are up. When it
    // should stay, the loop ends after 300 ms with 42, so a window that closed against the answer
    // shows up as 0.
    QCOMPARE(QApplication::exec(), closes ? 0 : 42);

    QVERIFY(answerer.allAnswered());
    QCOMPARE(box.title, QStringLiteral("Close"));
    QCOMPARE(box.text, question);
    // The order of buttons in a message box differs between platforms, so the texts are sorted and
    // only the set is compared.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Discard"), QStringLiteral("Save…")}));
    QCOMPARE(QFileInfo::exists(savedFile), saved);
    if (saved) {
        QFile file(savedFile);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("Mark points: %1\n").arg(marks)), qPrintable(text));
        // The notes must be the very end of the file, exactly as typed. Anything written after
        // them would fail, even a line break.
        QVERIFY2(text.endsWith(QStringLiteral("\nNotes:\n") + notes), qPrintable(text));
    }
    if (!closes) {
        QVERIFY(window.isVisible());
        QCOMPARE(window.ui.notesTextEdit->toPlainText(), notes);
        QCOMPARE(window.mark_point_list.size(), marks);
    }
}

// Tries three places in a single closing: inside the evidence folder, a link that leads there, and
// a folder elsewhere. After each refusal the file dialog has to come back, and the closing goes on
// once the third choice is accepted.
void MainWindowTest::workIsNeverSavedInTheEvidenceFolder()
{
    QTemporaryDir evidence;
    QTemporaryDir elsewhere;
    const QString database = evidence.filePath(QStringLiteral("evidence.db"));
    QVERIFY(testsupport::execSql(database, QStringLiteral("create table \"Case\"(a text);")));
    // Taken after the database is made but before it is opened, so a file left behind by merely
    // opening or reading it would count as a change as well.
    const QStringList before = testsupport::folderState(evidence.path());

    MainWindow window;
    QVERIFY(window.openEvidence(database));
    window.show();
    window.ui.notesTextEdit->setPlainText(QStringLiteral("note"));

    testsupport::SeenBox refusal;
    const QString inside = evidence.filePath(QStringLiteral("notes.txt"));
    // A link elsewhere that leads into the folder is refused as well.
    const QString link = elsewhere.filePath(QStringLiteral("link.txt"));
    // The link is made while its target does not exist yet, so the check has to follow the link
    // itself and cannot rely on finding a file at the other end.
    QVERIFY(QFile::link(inside, link));
    const QString outside = elsewhere.filePath(QStringLiteral("notes.txt"));
    testsupport::SeenBox throughLink;
    // The handlers alternate between a choice and the box that refuses it, so the order is part of
    // the test: Save, inside, refusal, link, refusal, outside.
    testsupport::ModalAnswerer answerer({testsupport::pressButton(QStringLiteral("Save…")),
                                         testsupport::chooseFile(inside), testsupport::closeMessageBox(&refusal),
                                         testsupport::chooseFile(link), testsupport::closeMessageBox(&throughLink),
                                         testsupport::chooseFile(outside)});
    QTimer::singleShot(0, &window, [&window] { window.ui.action_CloseApp->trigger(); });
    QTimer::singleShot(10000, &window, [] { QCoreApplication::exit(99); });
    QCOMPARE(QApplication::exec(), 0);

    QVERIFY(answerer.allAnswered());
    QCOMPARE(refusal.title, QStringLiteral("Save notes and mark points"));
    QCOMPARE(refusal.text, inside + QStringLiteral(" is inside the evidence folder, and nothing is ever written there. "
                                                   "Choose another folder."));
    QVERIFY2(throughLink.text.startsWith(link + QStringLiteral(" leads to ") + inside), qPrintable(throughLink.text));
    QCOMPARE(testsupport::folderState(evidence.path()), before);
    QVERIFY(QFileInfo::exists(outside));
}

// Follows the window title and the rows field through each way a view comes on screen: opening a
// case, a direct load call, a double-click and a second case. Both must name the view that is
// shown, whichever way led there.
void MainWindowTest::titleAndStatusNameTheViewOnScreen()
{
    MainWindow window;
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("evidence.db"));
    const QString second = dir.filePath(QStringLiteral("other.db"));
    // The tables hold one, two and no rows, which covers the wordings "1 row", "2 rows" and "0
    // rows".
    const QString sql = QStringLiteral("create table \"Case\"(a text); insert into \"Case\" values ('x');"
                                       "create table Process(name text); insert into Process values ('a'),('b');"
                                       "create table Evt_NewProcess_4688(time text);");
    QVERIFY(testsupport::execSql(first, sql));
    QVERIFY(testsupport::execSql(second, sql));
    const auto rowsField = [&window] { return window.findChild<QLabel *>(QStringLiteral("rowsField"))->text(); };
    const QString dash = QStringLiteral(" \u2014 ");

    QVERIFY(window.openEvidence(first));
    QCOMPARE(window.windowTitle(), QStringLiteral("Vemo Ostrel UI") + dash + "evidence.db" + dash + "Case");
    QCOMPARE(rowsField(), QStringLiteral("Case") + dash + "1 row");

    window.load_process_page();
    QCOMPARE(window.windowTitle(), QStringLiteral("Vemo Ostrel UI") + dash + "evidence.db" + dash + "Process");
    // A single click only highlights an entry: what is named is still the page on screen.
    QTreeWidgetItem *entry =
        window.ui.treeWidget_tables->findItems(QStringLiteral("4688"), Qt::MatchExactly | Qt::MatchRecursive).value(0);
    QVERIFY(entry);
    window.ui.treeWidget_tables->setCurrentItem(entry);
    QCOMPARE(rowsField(), QStringLiteral("Process") + dash + "2 rows");
    emit window.ui.treeWidget_tables->itemDoubleClicked(entry, 0);
    QCOMPARE(window.windowTitle(), QStringLiteral("Vemo Ostrel UI") + dash + "evidence.db" + dash + "Event 4688");
    QCOMPARE(rowsField(), QStringLiteral("Event 4688") + dash + "0 rows");

    // IP is a text page and has no rows to count, so the field holds the bare name, without a dash
    // or a number.
    window.load_ipconfig();
    QCOMPARE(window.windowTitle(), QStringLiteral("Vemo Ostrel UI") + dash + "evidence.db" + dash + "IP");
    QCOMPARE(rowsField(), QStringLiteral("IP"));

    // No dialog is expected here, as there are neither notes nor marks to lose. The title must
    // take the new file name and return to Case, although IP was on screen before.
    QVERIFY(window.openEvidence(second));
    QCOMPARE(window.windowTitle(), QStringLiteral("Vemo Ostrel UI") + dash + "other.db" + dash + "Case");
}

// Creates the QApplication that widgets need and then runs the slots. The include after it is
// required because a class with Q_OBJECT that is declared in a .cpp file needs its generated code
// in the same file.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
