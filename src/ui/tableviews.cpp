#include "tableviews.h"

#include "evidencedatabase.h"
#include "evidencelayout.h"
#include "mainwindow.h"
#include "ui_mainform.h"

#include <array>

namespace {

using K = DecorationKind;
using U = Ui_MainWindow;
using W = MainWindow;
namespace C = evidence::column;

constexpr auto processInformation = [](W &w, const QString &pid) { w.contextMenuProcessInformation(pid); };
constexpr auto fileAttributes = [](W &w, const QString &mask) { w.contextMenuFileAttributes(mask); };
constexpr auto virusTotal = [](W &w, const QString &text) { w.contextMenuVTScan(text); };

constexpr RowMenuEntry processMenu[] = {
    {"Loaded modules", C::processPid, [](W &w, const QString &pid) { w.contextMenuProcessModules(pid, 0); }},
    {"TCP connections", C::processPid, [](W &w, const QString &pid) { w.contextMenuProcessModules(pid, 1); }},
    {"File attributes", C::processAttributes, fileAttributes},
    {"Scan in Virustotal", C::processHash, virusTotal},
};
constexpr RowMenuEntry modulesMenu[] = {
    {"Process information", C::modulesPid, processInformation},
    {"File attributes", C::modulesAttributes, fileAttributes},
    {"Scan in Virustotal", C::modulesHash, virusTotal},
};
constexpr RowMenuEntry tcpMenu[] = {
    {"Process information", C::tcpPid, processInformation},
    {"IPInfo", C::tcpRemoteAddress, [](W &w, const QString &ip) { w.contextMenuIPInfo(ip); }},
    {"Scan in Virustotal", C::tcpRemoteAddress, virusTotal},
};
// Windows and UDP rows name their process in the same column.
static_assert(C::windowsPid == C::udpPid);
constexpr RowMenuEntry processOwnerMenu[] = {
    {"Process information", C::windowsPid, processInformation},
};

const std::array views{
    TableView{.entry = "Case", .page = &U::casePage, .tree = &U::caseTree, .table = "Case"},
    TableView{.entry = "Process",
              .page = &U::processPage,
              .tree = &U::processTree,
              .table = "Process",
              .decoration = {K::StatusIcon, C::processStatus},
              .menuSlot = &W::processContextMenu,
              .menu = processMenu},
    TableView{.entry = "Services",
              .page = &U::servicesPage,
              .tree = &U::servicesTree,
              .table = "Services",
              .decoration = {K::StatusIcon, C::servicesStatus}},
    TableView{.entry = "Modules",
              .page = &U::modulesPage,
              .tree = &U::modulesTree,
              .table = "Modules",
              .headerEveryVisit = true,
              .menuSlot = &W::modulesContextMenu,
              .menu = modulesMenu},
    TableView{.entry = "Windows",
              .page = &U::windowsPage,
              .tree = &U::windowsTree,
              .table = "Windows",
              .menuSlot = &W::windowsContextMenu,
              .menu = processOwnerMenu},
    TableView{.entry = "Drivers",
              .page = &U::driversPage,
              .tree = &U::driversTree,
              .table = "Drivers",
              .decoration = {K::StatusIcon, C::driversStatus}},
    TableView{.entry = "Office",
              .page = &U::officePage,
              .tree = &U::officeTree,
              .table = "Office",
              .decoration = {K::OfficeIcon, C::officeFileName}},
    TableView{.entry = "1158", .page = &U::rdp1158Page, .tree = &U::rdp1158Tree, .table = "Evt_RDP_Connection_1158"},
    TableView{.entry = "1149", .page = &U::rdp1149Page, .tree = &U::rdp1149Tree, .table = "Evt_RDP_Connection_1149"},
    TableView{.entry = "Windows Defender",
              .page = &U::defender1116Page,
              .tree = &U::defender1116Tree,
              .table = "Evt_Defender1116",
              .decoration = {K::RowIcon, C::defenderRowIcon, "icons8-virus-24.png"}},
    TableView{.entry = "4624",
              .page = &U::account4624Page,
              .tree = &U::account4624Tree,
              .table = "Evt_UsrLogon_4624",
              .decoration = {K::RowIcon, C::logonRowIcon, "icons8-checked-user-male-48.png"}},
    TableView{.entry = "4625",
              .page = &U::account4625Page,
              .tree = &U::account4625Tree,
              .table = "Evt_UsrLogonFailure_4625",
              .decoration = {K::RowIcon, C::failedLogonRowIcon, "icons8-blocked-account-male-48.png"}},
    TableView{.entry = "4720",
              .page = &U::account4720Page,
              .tree = &U::account4720Tree,
              .table = "Evt_AccountManagment_4720",
              .decoration = {K::RowIcon, C::accountCreatedRowIcon, "icons8-denied-48.png"}},
    TableView{.entry = "4726",
              .page = &U::account4726Page,
              .tree = &U::account4726Tree,
              .table = "Evt_AccountManagment_4726",
              .decoration = {K::RowIcon, C::accountDeletedRowIcon, "icons8-blocked-account-male-48.png"}},
    TableView{.entry = "4798",
              .page = &U::account4798Page,
              .tree = &U::account4798Tree,
              .table = "Evt_AccountManagment_4798"},
    TableView{.entry = "1102", .page = &U::clean1102Page, .tree = &U::clean1102Tree, .table = "Evt_Clean_1102"},
    TableView{.entry = "4688",
              .page = &U::newprocess4688Page,
              .tree = &U::newprocess4688Tree,
              .table = "Evt_NewProcess_4688"},
    TableView{.entry = "7045", .page = &U::service7045Page, .tree = &U::service7045Tree, .table = "Evt_Service_7045"},
    TableView{.entry = "4697", .page = &U::service4697Page, .tree = &U::service4697Tree, .table = "Evt_Service_4697"},
    TableView{.entry = "4698",
              .page = &U::scheduler4698Page,
              .tree = &U::scheduler4698Tree,
              .table = "Evt_TaskScheduler_4698",
              .decoration = {K::LineFeeds, C::scheduledTaskContent}},
    TableView{.entry = "4699",
              .page = &U::scheduler4699Page,
              .tree = &U::scheduler4699Tree,
              .table = "Evt_TaskScheduler_4699",
              .decoration = {K::LineFeeds, C::scheduledTaskContent}},
    TableView{.entry = "Users",
              .page = &U::usersPage,
              .tree = &U::usersTree,
              .table = "Users",
              .decoration = {K::RowIcon, C::usersRowIcon, "icons8-user-48.png"}},
    TableView{.entry = "System Info", .page = &U::sysinfoPage, .tree = &U::sysinfoTree, .table = "SystemInfo"},
    TableView{.entry = "ARP", .page = &U::arpPage, .tree = &U::arpTree, .table = "ARPTable"},
    TableView{.entry = "Firewall", .page = &U::firewallPage, .tree = &U::firewallTree, .table = "Firewall"},
    TableView{.entry = "Shares", .page = &U::sharesPage, .tree = &U::sharesTree, .table = "Shares"},
    TableView{.entry = "Route", .page = &U::routePage, .tree = &U::routeTree, .table = "IPRoute"},
    TableView{.entry = "TCP",
              .page = &U::tcpPage,
              .tree = &U::tcpTree,
              .table = "TCPTable",
              .menuSlot = &W::tcpContextMenu,
              .menu = tcpMenu},
    TableView{.entry = "UDP",
              .page = &U::udpPage,
              .tree = &U::udpTree,
              .table = "UDPTable",
              .menuSlot = &W::udpContextMenu,
              .menu = processOwnerMenu},
    TableView{.entry = "Firefox", .page = &U::firefoxPage, .tree = &U::firefoxTree, .table = "Firefox"},
    TableView{.entry = "Chrome", .page = &U::chromePage, .tree = &U::chromeTree, .table = "Chrome"},
    TableView{.entry = "Edge", .page = &U::edgePage, .tree = &U::edgeTree, .table = "Edge"},
    TableView{.entry = "Thunderbird", .page = &U::thunderbirdPage, .tree = &U::thunderbirdTree, .table = "Thunderbird"},
    TableView{.entry = "Autorun", .page = &U::autorunPage, .tree = &U::autorunTree, .table = "Autorun"},
    TableView{.entry = "Prefetch", .page = &U::prefetchPage, .tree = &U::prefetchTree, .table = "Prefetch"},
    TableView{.entry = "Disks", .page = &U::disksPage, .tree = &U::disksTree, .table = "Disks"},
    TableView{.entry = "USB Storage",
              .page = &U::usbPage,
              .tree = &U::usbTree,
              .table = "USBStor",
              .decoration = {K::RowIcon, C::usbRowIcon, "icons8-usb-connector-48.png"}},
    TableView{.entry = "Run", .page = &U::runPage, .tree = &U::runTree, .table = "RunMRU"},
};

} // namespace

QString TableView::rowSql() const
{
    // Quoted, so that a table named like an SQL keyword ("Case") reads like any other.
    return QStringLiteral("select * from ") + quotedIdentifier(QString::fromLatin1(table));
}

std::span<const TableView> tableViews()
{
    return views;
}

const TableView *tableViewShowing(const Ui_MainWindow &ui, const QTreeWidget *tree)
{
    for (const TableView &view : views) {
        if (ui.*view.tree == tree)
            return &view;
    }
    return nullptr;
}

const TableView &tableViewForTree(QTreeWidget *Ui_MainWindow::*tree)
{
    for (const TableView &view : views) {
        if (view.tree == tree)
            return view;
    }
    // Every loader and menu names a tree of the table: a miss is a programming error.
    qFatal("tableViewForTree: a tree that is not in the view table");
}

const TableView &tableViewForTable(const QString &table)
{
    for (const TableView &view : views) {
        if (QLatin1StringView(view.table) == table)
            return view;
    }
    qFatal("tableViewForTable: %s is a table no view shows", qPrintable(table));
}
