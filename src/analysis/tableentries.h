#pragma once
// The text of the navigation entry that opens the view of each table and side file. The view
// table, the findings of the case overview and the fuzzer's walk over the views name views by
// these texts; they are written here once, below every layer that names them.

#include "evidencelayout.h"

#include <array>
#include <string_view>

namespace ostrel {

namespace navigation {

struct TableEntry
{
    std::string_view table;
    std::string_view entry;
};

// Every table of the evidence layout, in its order.
inline constexpr std::array<TableEntry, evidence::tables.size()> tableEntries{{
    {"Case", "Case"},
    {"Process", "Process"},
    {"Services", "Services"},
    {"Modules", "Modules"},
    {"Windows", "Windows"},
    {"Drivers", "Drivers"},
    {"Office", "Office"},
    {"Evt_RDP_Connection_1158", "1158"},
    {"Evt_RDP_Connection_1149", "1149"},
    {"Evt_Defender1116", "Windows Defender"},
    {"Evt_UsrLogon_4624", "4624"},
    {"Evt_UsrLogonFailure_4625", "4625"},
    {"Evt_AccountManagment_4720", "4720"},
    {"Evt_AccountManagment_4726", "4726"},
    {"Evt_AccountManagment_4798", "4798"},
    {"Evt_Clean_1102", "1102"},
    {"Evt_NewProcess_4688", "4688"},
    {"Evt_Service_7045", "7045"},
    {"Evt_Service_4697", "4697"},
    {"Evt_TaskScheduler_4698", "4698"},
    {"Evt_TaskScheduler_4699", "4699"},
    {"Users", "Users"},
    {"SystemInfo", "System Info"},
    {"IPConfig", "IP"},
    {"ARPTable", "ARP"},
    {"Firewall", "Firewall"},
    {"Shares", "Shares"},
    {"IPRoute", "Route"},
    {"TCPTable", "TCP"},
    {"UDPTable", "UDP"},
    {"DNSCache", "DNS Cache"},
    {"Firefox", "Firefox"},
    {"Chrome", "Chrome"},
    {"Edge", "Edge"},
    {"Thunderbird", "Thunderbird"},
    {"Autorun", "Autorun"},
    {"Prefetch", "Prefetch"},
    {"Disks", "Disks"},
    {"USBStor", "USB Storage"},
    {"RunMRU", "Run"},
}};

consteval bool followsLayout()
{
    for (std::size_t i = 0; i < tableEntries.size(); ++i) {
        if (tableEntries[i].table != evidence::tables[i])
            return false;
    }
    return true;
}
static_assert(followsLayout(), "one entry for every table of the evidence layout, in its order");

constexpr bool isEvidenceTable(std::string_view table)
{
    for (const TableEntry &known : tableEntries) {
        if (known.table == table)
            return true;
    }
    return false;
}

// The entry text of a table of the layout; evaluated at compile time, an unknown table does not compile.
consteval const char *entryOf(std::string_view table)
{
    for (const TableEntry &known : tableEntries) {
        if (known.table == table)
            return known.entry.data(); // each entry is a whole string literal, so it ends in a nul
    }
    throw "a table that is not in the evidence layout";
}

// The views of a file beside the database: their file and the text of their entry.
struct SideFileEntry
{
    std::string_view file;
    std::string_view entry;
};

inline constexpr std::array sideFileEntries{
    SideFileEntry{evidence::sideFile::screenshot, "Screenshot"},
    SideFileEntry{evidence::sideFile::taskList, "Task Scheduler"},
};

// The entry text of the view of a side file; evaluated at compile time, an unknown file does not compile.
consteval std::string_view entryOfSideFile(std::string_view file)
{
    for (const SideFileEntry &known : sideFileEntries) {
        if (known.file == file)
            return known.entry;
    }
    throw "no view shows this side file";
}

// The task list's navigation entry, which opens no table of the database.
inline constexpr std::string_view taskSchedulerEntry = entryOfSideFile(evidence::sideFile::taskList);

} // namespace navigation

} // namespace ostrel
