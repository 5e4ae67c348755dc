#pragma once
// What the viewer relies on in the collector's evidence database: its forty tables by name, the files
// beside it and the columns read by position (0-based). The program, the demo evidence generator and the tests take
// them from here; without Qt, so the generator can check its column lists at compile time.

#include <array>
#include <string_view>

namespace ostrel {

namespace evidence {

// Every table, in the order of the navigation tree.
inline constexpr std::array<std::string_view, 40> tables{
    "Case",
    "Process",
    "Services",
    "Modules",
    "Windows",
    "Drivers",
    "Office",
    "Evt_RDP_Connection_1158",
    "Evt_RDP_Connection_1149",
    "Evt_Defender1116",
    "Evt_UsrLogon_4624",
    "Evt_UsrLogonFailure_4625",
    "Evt_AccountManagment_4720",
    "Evt_AccountManagment_4726",
    "Evt_AccountManagment_4798",
    "Evt_Clean_1102",
    "Evt_NewProcess_4688",
    "Evt_Service_7045",
    "Evt_Service_4697",
    "Evt_TaskScheduler_4698",
    "Evt_TaskScheduler_4699",
    "Users",
    "SystemInfo",
    "IPConfig",
    "ARPTable",
    "Firewall",
    "Shares",
    "IPRoute",
    "TCPTable",
    "UDPTable",
    "DNSCache",
    "Firefox",
    "Chrome",
    "Edge",
    "Thunderbird",
    "Autorun",
    "Prefetch",
    "Disks",
    "USBStor",
    "RunMRU",
};

// The files the collector leaves beside the database.
namespace sideFile {
inline constexpr std::string_view screenshot = "screen.bmp";
inline constexpr std::string_view taskList = "Tasks.csv";
} // namespace sideFile

namespace column {

// Process ids, the same text in every table.
inline constexpr int processPid = 1;
inline constexpr int modulesPid = 0;
inline constexpr int windowsPid = 0;
inline constexpr int tcpPid = 0;
inline constexpr int udpPid = 0;

// "True", "False" or anything else: the status icon.
inline constexpr int processStatus = 9;
inline constexpr int servicesStatus = 6;
inline constexpr int driversStatus = 3;

// SHA-2 hashes and file attribute masks (decimal whole numbers) for the row menus.
inline constexpr int processHash = 13;
inline constexpr int processAttributes = 17;
inline constexpr int modulesHash = 5;
inline constexpr int modulesAttributes = 10;

// The remote address of a TCP connection.
inline constexpr int tcpRemoteAddress = 3;

// The Office file name whose extension picks the row's icon.
inline constexpr int officeFileName = 1;

// The scheduled task's XML, whose line feeds are marked so each event stays one line.
inline constexpr int scheduledTaskContent = 5;

// The columns that carry a view's fixed row icon.
inline constexpr int defenderRowIcon = 2;
inline constexpr int logonRowIcon = 2;          // 4624
inline constexpr int failedLogonRowIcon = 2;    // 4625
inline constexpr int accountCreatedRowIcon = 3; // 4720
inline constexpr int accountDeletedRowIcon = 3; // 4726
inline constexpr int usersRowIcon = 0;
inline constexpr int usbRowIcon = 0;

} // namespace column

} // namespace evidence

} // namespace ostrel
