#pragma once

#include "casecell.h"
#include "decorations.h"
#include "evidencelayout.h"
#include "tableentries.h"

#include <QString>

#include <array>
#include <span>
#include <string_view>

namespace ostrel {

// What a row menu entry does with the text of its cell.
enum class RowAction {
    ProcessInformation, // the name, file and command of the process with this id
    LoadedModules,      // the modules the process with this id loaded
    TcpConnections,     // the TCP connections of the process with this id
    FileAttributes,     // the attribute flags of this decimal mask
    VirusTotalLookup,   // the VirusTotal search page for this hash or address
    IpInfoLookup,       // the IPinfo page of this address
};

// One entry of a row menu: its text (translated in the "RowMenu" context), and what it does with
// the cell of `column` of the row under the pointer.
struct RowMenuEntry
{
    const char *text;
    int column;
    RowAction action;

    QString shownText() const;
};

// How a view shows its source.
enum class ViewKind {
    Table,    // the rows of a table of the evidence database, flat
    TextPane, // the first cell of a table holding one command's whole output, as text
    Picture,  // a picture beside the database
    TaskList, // the task list beside the database, as rows
};

// What one view of the navigation tree shows: a table of the evidence database, or a file beside it.
struct ViewDefinition
{
    ViewKind kind = ViewKind::Table;
    std::string_view table = {};    // the table of a table view or text pane
    std::string_view sideFile = {}; // the file of a picture or task list, in the database's folder
    Decoration decoration = {};
    bool headerEveryVisit = false;           // re-read the column names on every visit
    std::span<const RowMenuEntry> menu = {}; // none for most views

    constexpr bool readsTable() const { return kind == ViewKind::Table || kind == ViewKind::TextPane; }

    // Text of the navigation entry that opens the view.
    constexpr std::string_view entryText() const
    {
        if (!readsTable()) {
            for (const navigation::SideFileEntry &known : navigation::sideFileEntries) {
                if (known.file == sideFile)
                    return known.entry;
            }
            return {};
        }
        for (const navigation::TableEntry &known : navigation::tableEntries) {
            if (known.table == table)
                return known.entry;
        }
        return {};
    }
    QString entry() const { return QString::fromLatin1(entryText()); }
    QString tableName() const { return QString::fromLatin1(table); }
    QString sideFileName() const { return QString::fromLatin1(sideFile); }
    QString rowSql() const;
};

namespace views {

namespace C = evidence::column;
using K = DecorationKind;

inline constexpr RowMenuEntry processMenu[] = {
    {QT_TRANSLATE_NOOP("RowMenu", "Loaded modules"), C::processPid, RowAction::LoadedModules},
    {QT_TRANSLATE_NOOP("RowMenu", "TCP connections"), C::processPid, RowAction::TcpConnections},
    {QT_TRANSLATE_NOOP("RowMenu", "File attributes"), C::processAttributes, RowAction::FileAttributes},
    {QT_TRANSLATE_NOOP("RowMenu", "Scan in Virustotal"), C::processHash, RowAction::VirusTotalLookup},
};
inline constexpr RowMenuEntry modulesMenu[] = {
    {QT_TRANSLATE_NOOP("RowMenu", "Process information"), C::modulesPid, RowAction::ProcessInformation},
    {QT_TRANSLATE_NOOP("RowMenu", "File attributes"), C::modulesAttributes, RowAction::FileAttributes},
    {QT_TRANSLATE_NOOP("RowMenu", "Scan in Virustotal"), C::modulesHash, RowAction::VirusTotalLookup},
};
inline constexpr RowMenuEntry tcpMenu[] = {
    {QT_TRANSLATE_NOOP("RowMenu", "Process information"), C::tcpPid, RowAction::ProcessInformation},
    {QT_TRANSLATE_NOOP("RowMenu", "IPInfo"), C::tcpRemoteAddress, RowAction::IpInfoLookup},
    {QT_TRANSLATE_NOOP("RowMenu", "Scan in Virustotal"), C::tcpRemoteAddress, RowAction::VirusTotalLookup},
};
// Windows and UDP rows name their process in the same column.
static_assert(C::windowsPid == C::udpPid);
inline constexpr RowMenuEntry processOwnerMenu[] = {
    {QT_TRANSLATE_NOOP("RowMenu", "Process information"), C::windowsPid, RowAction::ProcessInformation},
};

// Every view of the navigation tree: the table views in the tree's order, then the views of
// their own kind. A view is one row here and one line binding it to its page and widget in the
// window (tableviews.cpp).
inline constexpr std::array definitions{
    ViewDefinition{.table = "Case"},
    ViewDefinition{.table = "Process", .decoration = {K::StatusIcon, C::processStatus}, .menu = processMenu},
    ViewDefinition{.table = "Services", .decoration = {K::StatusIcon, C::servicesStatus}},
    ViewDefinition{.table = "Modules", .headerEveryVisit = true, .menu = modulesMenu},
    ViewDefinition{.table = "Windows", .menu = processOwnerMenu},
    ViewDefinition{.table = "Drivers", .decoration = {K::StatusIcon, C::driversStatus}},
    ViewDefinition{.table = "Office", .decoration = {K::OfficeIcon, C::officeFileName}},
    ViewDefinition{.table = "Evt_RDP_Connection_1158"},
    ViewDefinition{.table = "Evt_RDP_Connection_1149"},
    ViewDefinition{.table = "Evt_Defender1116", .decoration = {K::RowIcon, C::defenderRowIcon, "icons8-virus-24.png"}},
    ViewDefinition{.table = "Evt_UsrLogon_4624",
                   .decoration = {K::RowIcon, C::logonRowIcon, "icons8-checked-user-male-48.png"}},
    ViewDefinition{.table = "Evt_UsrLogonFailure_4625",
                   .decoration = {K::RowIcon, C::failedLogonRowIcon, "icons8-blocked-account-male-48.png"}},
    ViewDefinition{.table = "Evt_AccountManagment_4720",
                   .decoration = {K::RowIcon, C::accountCreatedRowIcon, "icons8-denied-48.png"}},
    ViewDefinition{.table = "Evt_AccountManagment_4726",
                   .decoration = {K::RowIcon, C::accountDeletedRowIcon, "icons8-blocked-account-male-48.png"}},
    ViewDefinition{.table = "Evt_AccountManagment_4798"},
    ViewDefinition{.table = "Evt_Clean_1102"},
    ViewDefinition{.table = "Evt_NewProcess_4688"},
    ViewDefinition{.table = "Evt_Service_7045"},
    ViewDefinition{.table = "Evt_Service_4697"},
    ViewDefinition{.table = "Evt_TaskScheduler_4698", .decoration = {K::LineFeeds, C::scheduledTaskContent}},
    ViewDefinition{.table = "Evt_TaskScheduler_4699", .decoration = {K::LineFeeds, C::scheduledTaskContent}},
    ViewDefinition{.table = "Users", .decoration = {K::RowIcon, C::usersRowIcon, "icons8-user-48.png"}},
    ViewDefinition{.table = "SystemInfo"},
    ViewDefinition{.table = "ARPTable"},
    ViewDefinition{.table = "Firewall"},
    ViewDefinition{.table = "Shares"},
    ViewDefinition{.table = "IPRoute"},
    ViewDefinition{.table = "TCPTable", .menu = tcpMenu},
    ViewDefinition{.table = "UDPTable", .menu = processOwnerMenu},
    ViewDefinition{.table = "Firefox"},
    ViewDefinition{.table = "Chrome"},
    ViewDefinition{.table = "Edge"},
    ViewDefinition{.table = "Thunderbird"},
    ViewDefinition{.table = "Autorun"},
    ViewDefinition{.table = "Prefetch"},
    ViewDefinition{.table = "Disks"},
    ViewDefinition{.table = "USBStor", .decoration = {K::RowIcon, C::usbRowIcon, "icons8-usb-connector-48.png"}},
    ViewDefinition{.table = "RunMRU"},
    ViewDefinition{.kind = ViewKind::TextPane, .table = "IPConfig"},
    ViewDefinition{.kind = ViewKind::TextPane, .table = "DNSCache"},
    ViewDefinition{.kind = ViewKind::Picture, .sideFile = evidence::sideFile::screenshot},
    ViewDefinition{.kind = ViewKind::TaskList, .sideFile = evidence::sideFile::taskList},
};

// A view of a table reads a table of the layout and no file; a view of a side file reads a file
// that has a navigation entry and no table.
consteval bool everySourceKnown()
{
    for (const ViewDefinition &view : definitions) {
        if (view.readsTable() ? !navigation::isEvidenceTable(view.table) || !view.sideFile.empty()
                              : view.entryText().empty() || !view.table.empty())
            return false;
    }
    return true;
}
static_assert(everySourceKnown(), "a view shows a table that is not in the evidence layout, or an unknown file");

consteval bool eachSourceOnce()
{
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        for (std::size_t j = i + 1; j < definitions.size(); ++j) {
            if (definitions[i].table == definitions[j].table && definitions[i].sideFile == definitions[j].sideFile)
                return false;
        }
    }
    return true;
}
static_assert(eachSourceOnce(), "two views of one source");

// The position of the view of a table, or of a side file, in `definitions`; an unknown source
// does not compile.
consteval std::size_t indexOf(std::string_view source)
{
    for (std::size_t i = 0; i < definitions.size(); ++i) {
        if (definitions[i].readsTable() ? definitions[i].table == source : definitions[i].sideFile == source)
            return i;
    }
    throw "no view shows this source";
}

// The view of the task list.
inline constexpr const ViewDefinition &taskListView = definitions[indexOf(evidence::sideFile::taskList)];

// The view that lists the rows of a table (named as SQLite names it, ignoring ASCII case) or of
// the task list, one row of the view per row of the source in its order; nullptr when none does.
const ViewDefinition *listingRowsOf(const CaseSource &source);

} // namespace views

} // namespace ostrel
