/*
 * Ties each row of the view table to the page and widget of the form that show it, and answers
 * lookups over that list. The bindings are built and checked at compile time, so a missing,
 * misplaced or wrongly typed one stops the build. They hold pointers to members of the form class,
 * not widgets, so only viewShowing() needs a form object. The lookups are linear searches;
 * execRowMenu() stands apart and hands a clicked row's cell text to the host.
 */
#include "tableviews.h"

#include "casehost.h"
#include "ui_mainform.h"

#include <QMenu>

#include <array>
#include <type_traits>
#include <utility>

namespace ostrel {

namespace {

using U = Ui_MainWindow;

// The row of the view table that shows a table, or a side file; an unknown source does not compile.
consteval const ViewDefinition &viewOf(std::string_view source)
{
    // Returns the table's own element, not a copy: later checks compare addresses to tell whether
    // two definitions are the same.
    return views::definitions[views::indexOf(source)];
}

// A view shown by this page and widget: a tree, a text editor or a label.
template <typename Widget>
constexpr NavigationView bind(const ViewDefinition &definition, QWidget *U::*page, Widget *U::*widget)
{
    // The three widget pointers start out null and exactly one is set below, which is what
    // widgetOfItsKind() relies on.
    NavigationView view{.definition = definition, .page = page};
    // The branches must be constexpr: a tree's member pointer does not convert to the text pane's
    // type, so the branches not taken may not be compiled. A widget that is neither tree nor text
    // editor has to be a label to fit the last one.
    if constexpr (std::is_same_v<Widget, QTreeWidget>)
        view.tree = widget;
    else if constexpr (std::is_same_v<Widget, QPlainTextEdit>)
        view.textPane = widget;
    else
        view.picture = widget;
    return view;
}

// The page and widget of each view, in the order of the view table.
constexpr std::array bindings{
    bind(viewOf("Case"), &U::casePage, &U::caseTree),
    bind(viewOf("Process"), &U::processPage, &U::processTree),
    bind(viewOf("Services"), &U::servicesPage, &U::servicesTree),
    bind(viewOf("Modules"), &U::modulesPage, &U::modulesTree),
    bind(viewOf("Windows"), &U::windowsPage, &U::windowsTree),
    bind(viewOf("Drivers"), &U::driversPage, &U::driversTree),
    bind(viewOf("Office"), &U::officePage, &U::officeTree),
    bind(viewOf("Evt_RDP_Connection_1158"), &U::rdp1158Page, &U::rdp1158Tree),
    bind(viewOf("Evt_RDP_Connection_1149"), &U::rdp1149Page, &U::rdp1149Tree),
    bind(viewOf("Evt_Defender1116"), &U::defender1116Page, &U::defender1116Tree),
    bind(viewOf("Evt_UsrLogon_4624"), &U::account4624Page, &U::account4624Tree),
    bind(viewOf("Evt_UsrLogonFailure_4625"), &U::account4625Page, &U::account4625Tree),
    bind(viewOf("Evt_AccountManagment_4720"), &U::account4720Page, &U::account4720Tree),
    bind(viewOf("Evt_AccountManagment_4726"), &U::account4726Page, &U::account4726Tree),
    bind(viewOf("Evt_AccountManagment_4798"), &U::account4798Page, &U::account4798Tree),
    bind(viewOf("Evt_Clean_1102"), &U::clean1102Page, &U::clean1102Tree),
    bind(viewOf("Evt_NewProcess_4688"), &U::newprocess4688Page, &U::newprocess4688Tree),
    bind(viewOf("Evt_Service_7045"), &U::service7045Page, &U::service7045Tree),
    bind(viewOf("Evt_Service_4697"), &U::service4697Page, &U::service4697Tree),
    bind(viewOf("Evt_TaskScheduler_4698"), &U::scheduler4698Page, &U::scheduler4698Tree),
    bind(viewOf("Evt_TaskScheduler_4699"), &U::scheduler4699Page, &U::scheduler4699Tree),
    bind(viewOf("Users"), &U::usersPage, &U::usersTree),
    bind(viewOf("SystemInfo"), &U::sysinfoPage, &U::sysinfoTree),
    bind(viewOf("ARPTable"), &U::arpPage, &U::arpTree),
    bind(viewOf("Firewall"), &U::firewallPage, &U::firewallTree),
    bind(viewOf("Shares"), &U::sharesPage, &U::sharesTree),
    bind(viewOf("IPRoute"), &U::routePage, &U::routeTree),
    bind(viewOf("TCPTable"), &U::tcpPage, &U::tcpTree),
    bind(viewOf("UDPTable"), &U::udpPage, &U::udpTree),
    bind(viewOf("Firefox"), &U::firefoxPage, &U::firefoxTree),
    bind(viewOf("Chrome"), &U::chromePage, &U::chromeTree),
    bind(viewOf("Edge"), &U::edgePage, &U::edgeTree),
    bind(viewOf("Thunderbird"), &U::thunderbirdPage, &U::thunderbirdTree),
    bind(viewOf("Autorun"), &U::autorunPage, &U::autorunTree),
    bind(viewOf("Prefetch"), &U::prefetchPage, &U::prefetchTree),
    bind(viewOf("Disks"), &U::disksPage, &U::disksTree),
    bind(viewOf("USBStor"), &U::usbPage, &U::usbTree),
    bind(viewOf("RunMRU"), &U::runPage, &U::runTree),
    bind(viewOf("IPConfig"), &U::ipconfigPage, &U::ipconfigTextEdit),
    bind(viewOf("DNSCache"), &U::dnsPage, &U::dnsTextEdit),
    bind(viewOf(evidence::sideFile::screenshot), &U::screenPage, &U::imageLabel),
    bind(viewOf(evidence::sideFile::taskList), &U::schedulerPage, &U::schedulerTree),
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
    // Reached only for a kind without a case above; false then fails the static_assert until the
    // new kind is given its widget.
    return false;
}

consteval bool everyViewBoundInOrder()
{
    // Compared first, so that the loop can index both arrays with the same i.
    if (bindings.size() != views::definitions.size())
        return false;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        // Equal addresses at each index prove order and completeness together: with the first two
        // bindings swapped, index 0 would hold the address of definitions[1] and fail.
        if (&bindings[i].definition != &views::definitions[i] || !widgetOfItsKind(bindings[i]))
            return false;
    }
    return true;
}
static_assert(everyViewBoundInOrder(),
              "every view of the view table is bound once, in its order, to a widget of its kind");

} // namespace

std::span<const NavigationView> navigationViews()
{
    // The array has static storage, so the span and the pointers handed out below stay valid for
    // the whole run.
    return bindings;
}

const NavigationView *viewShowing(const Ui_MainWindow &ui, const QTreeWidget *tree)
{
    for (const NavigationView &view : bindings) {
        // The null test has to come first: text panes and pictures have no tree member, and
        // applying a null member pointer to the form is undefined.
        if (view.tree && ui.*view.tree == tree)
            return &view;
    }
    return nullptr;
}

const NavigationView &viewOfTree(QTreeWidget *Ui_MainWindow::*tree)
{
    for (const NavigationView &view : bindings) {
        // Compares member pointers, so no form is needed. The argument must not be null, since a
        // view without a tree would match it.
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
    // qFatal() does not return, so the function needs no value after the loop.
    qFatal("viewOnPage: a page that is not in the view table");
}

const NavigationView *rowsViewOf(const CaseSource &source)
{
    const ViewDefinition *listing = views::listingRowsOf(source);
    for (const NavigationView &view : bindings) {
        // A source that no view lists gives a null listing, which matches nothing, and the search
        // ends in nullptr.
        if (listing && &view.definition == listing)
            return &view;
    }
    return nullptr;
}

void execRowMenu(QTreeWidget &tree, const QPoint &point, std::span<const RowMenuEntry> menu, CaseHost &host)
{
    // The point is in viewport coordinates, as indexAt() and itemAt() take it and as the mapping
    // below assumes. Below the last row there is no index, and no menu is shown.
    if (!tree.indexAt(point).isValid())
        return;
    const QTreeWidgetItem *item = tree.itemAt(point);
    QMenu shown;
    for (const RowMenuEntry &entry : menu) {
        // The cell text is copied while the menu is built, so the item is not touched once the
        // menu runs. Host and entry are held by reference, which is enough because exec() blocks
        // until the menu closes and the actions go with it.
        QObject::connect(shown.addAction(entry.shownText()), &QAction::triggered,
                         [&host, &entry, cell = item->text(entry.column)] { host.runRowMenuEntry(entry, cell); });
    }
    shown.exec(tree.viewport()->mapToGlobal(point));
}

} // namespace ostrel
