#include "tableviews.h"

#include "casehost.h"
#include "sqlname.h"
#include "ui_mainform.h"

#include <QMenu>

#include <array>
#include <utility>

namespace {

using U = Ui_MainWindow;

consteval NavigationView bind(std::string_view table, QWidget *U::*page, QTreeWidget *U::*tree)
{
    return {.definition = views::definitions[views::indexOf(table)], .page = page, .tree = tree};
}
consteval NavigationView bindTextPane(std::string_view table, QWidget *U::*page, QPlainTextEdit *U::*textPane)
{
    return {.definition = views::definitions[views::indexOf(table)], .page = page, .textPane = textPane};
}
consteval NavigationView bindPicture(std::string_view file, QWidget *U::*page, QLabel *U::*picture)
{
    return {.definition = views::definitions[views::indexOf(file)], .page = page, .picture = picture};
}
consteval NavigationView bindTaskList(std::string_view file, QWidget *U::*page, QTreeWidget *U::*tree)
{
    return {.definition = views::definitions[views::indexOf(file)], .page = page, .tree = tree};
}

// The page and widget of each view, in the order of the view table.
constexpr std::array bindings{
    bind("Case", &U::casePage, &U::caseTree),
    bindPicture(evidence::sideFile::screenshot, &U::screenPage, &U::imageLabel),
    bind("Process", &U::processPage, &U::processTree),
    bind("Services", &U::servicesPage, &U::servicesTree),
    bind("Modules", &U::modulesPage, &U::modulesTree),
    bind("Windows", &U::windowsPage, &U::windowsTree),
    bind("Drivers", &U::driversPage, &U::driversTree),
    bindTaskList(evidence::sideFile::taskList, &U::schedulerPage, &U::schedulerTree),
    bind("Office", &U::officePage, &U::officeTree),
    bind("Evt_RDP_Connection_1158", &U::rdp1158Page, &U::rdp1158Tree),
    bind("Evt_RDP_Connection_1149", &U::rdp1149Page, &U::rdp1149Tree),
    bind("Evt_Defender1116", &U::defender1116Page, &U::defender1116Tree),
    bind("Evt_UsrLogon_4624", &U::account4624Page, &U::account4624Tree),
    bind("Evt_UsrLogonFailure_4625", &U::account4625Page, &U::account4625Tree),
    bind("Evt_AccountManagment_4720", &U::account4720Page, &U::account4720Tree),
    bind("Evt_AccountManagment_4726", &U::account4726Page, &U::account4726Tree),
    bind("Evt_AccountManagment_4798", &U::account4798Page, &U::account4798Tree),
    bind("Evt_Clean_1102", &U::clean1102Page, &U::clean1102Tree),
    bind("Evt_NewProcess_4688", &U::newprocess4688Page, &U::newprocess4688Tree),
    bind("Evt_Service_7045", &U::service7045Page, &U::service7045Tree),
    bind("Evt_Service_4697", &U::service4697Page, &U::service4697Tree),
    bind("Evt_TaskScheduler_4698", &U::scheduler4698Page, &U::scheduler4698Tree),
    bind("Evt_TaskScheduler_4699", &U::scheduler4699Page, &U::scheduler4699Tree),
    bind("Users", &U::usersPage, &U::usersTree),
    bind("SystemInfo", &U::sysinfoPage, &U::sysinfoTree),
    bindTextPane("IPConfig", &U::ipconfigPage, &U::ipconfigTextEdit),
    bind("ARPTable", &U::arpPage, &U::arpTree),
    bind("Firewall", &U::firewallPage, &U::firewallTree),
    bind("Shares", &U::sharesPage, &U::sharesTree),
    bind("IPRoute", &U::routePage, &U::routeTree),
    bind("TCPTable", &U::tcpPage, &U::tcpTree),
    bind("UDPTable", &U::udpPage, &U::udpTree),
    bindTextPane("DNSCache", &U::dnsPage, &U::dnsTextEdit),
    bind("Firefox", &U::firefoxPage, &U::firefoxTree),
    bind("Chrome", &U::chromePage, &U::chromeTree),
    bind("Edge", &U::edgePage, &U::edgeTree),
    bind("Thunderbird", &U::thunderbirdPage, &U::thunderbirdTree),
    bind("Autorun", &U::autorunPage, &U::autorunTree),
    bind("Prefetch", &U::prefetchPage, &U::prefetchTree),
    bind("Disks", &U::disksPage, &U::disksTree),
    bind("USBStor", &U::usbPage, &U::usbTree),
    bind("RunMRU", &U::runPage, &U::runTree),
};

// Each view has the one widget its kind shows its source in.
consteval bool widgetOfItsKind(const NavigationView &view)
{
    const bool tree = view.tree != nullptr;
    const bool textPane = view.textPane != nullptr;
    const bool picture = view.picture != nullptr;
    switch (view.definition.kind) {
    case ViewKind::Table:
    case ViewKind::TaskList:
        return tree && !textPane && !picture;
    case ViewKind::TextPane:
        return textPane && !tree && !picture;
    case ViewKind::Picture:
        return picture && !tree && !textPane;
    }
    return false;
}

consteval bool everyViewBoundInOrder()
{
    if (bindings.size() != views::definitions.size())
        return false;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        if (&bindings[i].definition != &views::definitions[i] || !widgetOfItsKind(bindings[i]))
            return false;
    }
    return true;
}
static_assert(everyViewBoundInOrder(), "every view of the view table is bound once, in its order, to a widget of its kind");

} // namespace

std::span<const NavigationView> navigationViews()
{
    return bindings;
}

const NavigationView *viewShowing(const Ui_MainWindow &ui, const QTreeWidget *tree)
{
    for (const NavigationView &view : bindings) {
        if (view.tree && ui.*view.tree == tree)
            return &view;
    }
    return nullptr;
}

const NavigationView &viewOfTree(QTreeWidget *Ui_MainWindow::*tree)
{
    for (const NavigationView &view : bindings) {
        if (view.tree == tree)
            return view;
    }
    // Every loader and menu names a tree of the table: a miss is a programming error.
    qFatal("viewOfTree: a tree that is not in the view table");
}

const NavigationView &viewOnPage(QWidget *Ui_MainWindow::*page)
{
    for (const NavigationView &view : bindings) {
        if (view.page == page)
            return view;
    }
    qFatal("viewOnPage: a page that is not in the view table");
}

const NavigationView *rowsViewOf(const CaseSource &source)
{
    for (const NavigationView &view : bindings) {
        if (source.isTaskList() ? view.kind() == ViewKind::TaskList
                                : view.kind() == ViewKind::Table && sameSqlName(view.table(), source.table))
            return &view;
    }
    return nullptr;
}

void execRowMenu(QTreeWidget &tree, const QPoint &point, std::span<const RowMenuEntry> menu, CaseHost &host)
{
    if (!tree.indexAt(point).isValid())
        return;
    const QTreeWidgetItem *item = tree.itemAt(point);
    QMenu shown;
    for (const RowMenuEntry &entry : menu) {
        QObject::connect(shown.addAction(entry.shownText()), &QAction::triggered,
                         [&host, &entry, cell = item->text(entry.column)] { host.runRowMenuEntry(entry, cell); });
    }
    shown.exec(tree.viewport()->mapToGlobal(point));
}
