// The table views: each loader shows its page and, while the view is empty, fills it from its table.
#include "mainwindow.h"

#include "busycursor.h"
#include "columnfit.h"
#include "readprogress.h"
#include "tablefill.h"
#include "tableviews.h"

using namespace ostrel;

// Brings up the view asked for and fills its tree on demand. The loaders name a tree member of the
// Ui class, showTableView() turns it into a NavigationView, and showView() picks the path for that
// view's kind. Table rows are read only while the tree has none, so the row count itself serves as
// the "already read" mark. Reads of rows run through readForPage(), which leaves the reason for a
// failed or stopped read on the page.
void MainWindow::fillTableView(const NavigationView &view)
{
    QTreeWidget &tree = *(ui.*view.tree);
    const QString entry = view.entry();
    const QString table = view.table();
    const ViewDefinition &definition = view.definition;
    // Taken before the read and kept, because appending rows changes the count while the column
    // fit below still has to know that this visit did the filling.
    const bool empty = tree.topLevelItemCount() == 0;
    // An earlier failure note goes only when the rows are about to be read again. A read that
    // broke off after 500 rows leaves the tree filled, so later visits keep both those rows and
    // the note that explains them.
    if (empty)
        showPageFailure(ui.*view.page, {});
    readForPage(ui.*view.page, entry, [&] {
        const BusyCursor busy;
        const ReadSubject subject(*m_readProgress, entry);
        // With headerEveryVisit set, the header is set again even over rows that stay; otherwise a
        // filled tree is left alone here.
        if (empty || definition.headerEveryVisit)
            setHeaderFromTable(tree, table, cursor());
        if (empty)
            appendTableRows(tree, cursor(), table, definition.decoration);
    });
    // Also the rows of a read that failed part-way, and the header of an empty table.
    if (empty)
        fitColumns(tree);
}

// Runs the body under guarded() and puts a failure on the page as well as in the usual place. Both
// handlers write to a local by reference, so they must have run by the time guarded() returns.
void MainWindow::readForPage(QWidget *page, const QString &what, const std::function<void()> &body)
{
    QString failure;
    guarded(SlotReporter{[&](const QString &message) {
                             failure = message;
                             // A failure goes to reportFailure(), a stopped read only to the
                             // status bar; both end up as the page's note.
                             reportFailure(message);
                         },
                         [&](const QString &message) {
                             failure = message;
                             showStatus(message);
                         },
                         tr("the rows read until then are shown")},
            what, body);
    // Until a later visit reads the source, the page says why it holds no rows or not all of them.
    if (!failure.isEmpty())
        showPageFailure(page, failure);
}

void MainWindow::fillTableViewOnce(QTreeWidget *tree)
{
    // The task list is read where its view is shown, never from here.
    const NavigationView *view = viewShowing(ui, tree);
    // A tree that no view shows gives null here and is left as it is.
    if (view && view->kind() == ViewKind::Table)
        fillRowsViewOnce(*view);
}

// Fills without changing the page on screen. The view must have a tree, as the member is
// dereferenced at once, and everything but a task list is taken for a table.
void MainWindow::fillRowsViewOnce(const NavigationView &view)
{
    if ((ui.*view.tree)->topLevelItemCount() > 0)
        return;
    if (view.kind() == ViewKind::TaskList)
        readTaskListOnce(view);
    else
        fillTableView(view);
}

void MainWindow::showTableView(QTreeWidget *Ui_MainWindow::*treeMember)
{
    showView(viewOfTree(treeMember));
}

// For views named by their page, such as the text panes and the picture, which are not looked up
// by a tree.
void MainWindow::showView(QWidget *Ui_MainWindow::*page)
{
    showView(viewOnPage(page));
}

void MainWindow::showView(const NavigationView &view)
{
    switch (view.kind()) {
    case ViewKind::Table: {
        QTreeWidget &tree = *(ui.*view.tree);
        // The page comes to the front before the read, while showOnScreen() follows it and so gets
        // the tree with its rows already in place.
        ui.stackedWidget->setCurrentWidget(ui.*view.page);
        fillTableView(view);
        showOnScreen(ui.*view.page, &tree, m_navigationEntries.value(view.entry()));
        return;
    }
    case ViewKind::TaskList:
        ui.stackedWidget->setCurrentWidget(ui.*view.page);
        readTaskListOnce(view);
        showOnScreen(ui.*view.page, ui.*view.tree, m_navigationEntries.value(view.entry()));
        return;
    // Text panes and pictures have no tree to fill first: their functions call showOnScreen() with
    // a null tree and read afterwards.
    case ViewKind::TextPane:
        return showTextPane(view);
    case ViewKind::Picture:
        return showPicture(view);
    }
}

// Also called by activateWidgets(), which makes this the view that comes up after a database is
// opened.
void MainWindow::load_case_page()
{
    showTableView(&Ui_MainWindow::caseTree);
}
// This loader and those below differ only in the member they name. A pointer to member identifies
// the tree without a Ui object, which is how viewOfTree() can look it up.
void MainWindow::load_process_page()
{
    showTableView(&Ui_MainWindow::processTree);
}
void MainWindow::load_services_page()
{
    showTableView(&Ui_MainWindow::servicesTree);
}
void MainWindow::load_modules()
{
    showTableView(&Ui_MainWindow::modulesTree);
}
void MainWindow::load_windows()
{
    showTableView(&Ui_MainWindow::windowsTree);
}
void MainWindow::load_drivers()
{
    showTableView(&Ui_MainWindow::driversTree);
}
void MainWindow::load_office()
{
    showTableView(&Ui_MainWindow::officeTree);
}
void MainWindow::load_rdp1158()
{
    showTableView(&Ui_MainWindow::rdp1158Tree);
}
void MainWindow::load_rdp1149()
{
    showTableView(&Ui_MainWindow::rdp1149Tree);
}
void MainWindow::load_defender1116()
{
    showTableView(&Ui_MainWindow::defender1116Tree);
}
void MainWindow::load_account4624()
{
    showTableView(&Ui_MainWindow::account4624Tree);
}
void MainWindow::load_account4625()
{
    showTableView(&Ui_MainWindow::account4625Tree);
}
void MainWindow::load_account4720()
{
    showTableView(&Ui_MainWindow::account4720Tree);
}
void MainWindow::load_account4726()
{
    showTableView(&Ui_MainWindow::account4726Tree);
}
void MainWindow::load_account4798()
{
    showTableView(&Ui_MainWindow::account4798Tree);
}
void MainWindow::load_clean1102()
{
    showTableView(&Ui_MainWindow::clean1102Tree);
}
void MainWindow::load_newprocess4688()
{
    showTableView(&Ui_MainWindow::newprocess4688Tree);
}
void MainWindow::load_service_7045()
{
    showTableView(&Ui_MainWindow::service7045Tree);
}
void MainWindow::load_service_4697()
{
    showTableView(&Ui_MainWindow::service4697Tree);
}
void MainWindow::load_scheduler4698()
{
    showTableView(&Ui_MainWindow::scheduler4698Tree);
}
void MainWindow::load_scheduler4699()
{
    showTableView(&Ui_MainWindow::scheduler4699Tree);
}
void MainWindow::load_users()
{
    showTableView(&Ui_MainWindow::usersTree);
}
void MainWindow::load_sysinfo()
{
    showTableView(&Ui_MainWindow::sysinfoTree);
}
void MainWindow::load_arp()
{
    showTableView(&Ui_MainWindow::arpTree);
}
void MainWindow::load_firewall()
{
    showTableView(&Ui_MainWindow::firewallTree);
}
void MainWindow::load_shares()
{
    showTableView(&Ui_MainWindow::sharesTree);
}
void MainWindow::load_route()
{
    showTableView(&Ui_MainWindow::routeTree);
}
void MainWindow::load_tcp()
{
    showTableView(&Ui_MainWindow::tcpTree);
}
void MainWindow::load_udp()
{
    showTableView(&Ui_MainWindow::udpTree);
}
void MainWindow::load_firefox()
{
    showTableView(&Ui_MainWindow::firefoxTree);
}
void MainWindow::load_chrome()
{
    showTableView(&Ui_MainWindow::chromeTree);
}
void MainWindow::load_edge()
{
    showTableView(&Ui_MainWindow::edgeTree);
}
void MainWindow::load_thunderbird()
{
    showTableView(&Ui_MainWindow::thunderbirdTree);
}
void MainWindow::load_autorun()
{
    showTableView(&Ui_MainWindow::autorunTree);
}
void MainWindow::load_prefetch()
{
    showTableView(&Ui_MainWindow::prefetchTree);
}
void MainWindow::load_disks()
{
    showTableView(&Ui_MainWindow::disksTree);
}
void MainWindow::load_usb()
{
    showTableView(&Ui_MainWindow::usbTree);
}
// As with the other loaders, calling this again reads no rows while the tree holds some;
// forgetViewedEvidence() empties it for the next case. A table without rows is read on each call.
void MainWindow::load_run()
{
    showTableView(&Ui_MainWindow::runTree);
}
