/*
 * Fills eleven tables of a demo evidence database with the state of a single Windows workstation:
 * case details, accounts, system facts, network output, shares, disks and USB history.
 * writeSystemTables runs the writers one after another, and each builds a DemoTableWriter from a
 * table name and a column list and adds rows of text whose values match the columns purely by
 * position. Shared facts come from the demo constants and from DemoMachine, so the same host,
 * gateway and boot time recur across tables. The account, DNS and ARP writers also draw from
 * machine.random, so their running order affects which values they get. Other cells are literals,
 * and some of them recur in several tables and must be changed together.
 */
#include "demotables.h"

namespace demo {

namespace {

// Forwards to names() unchanged; the separate name lets a reader tell rows of data from lists of
// column headings. It accepts C string literals only, so rows that mix in QString values are
// written as QStringLiteral lists instead.
QStringList texts(std::initializer_list<const char *> values)
{
    return names(values);
}

void writeCase(DemoDatabase &db, DemoMachine &machine)
{
    // The eight headings here line up one to one with the eight values added below. Nothing in the
    // call ties a value to its heading, so a column inserted in one list needs its value at the
    // same place in the other.
    DemoTableWriter table(db, QStringLiteral("Case"),
                          names({"case_id", "host_name", "collected_at", "collected_by", "collector_version",
                                 "time_zone", "evidence_folder", "notes"}));
    // The address in the notes also appears as the remote address of a firewall rule in
    // writeFirewall, and the evidence folder sits on E:, the removable drive listed by writeDisks.
    // Change these literals together or the tables stop telling the same story.
    table.add({QStringLiteral("IR-2024-0317"), demo::kHostName, demo::stamp(machine.collectedAt),
               QStringLiteral("CORP\\ir.responder"), QStringLiteral("2.3.1"), QStringLiteral("UTC"),
               QStringLiteral("E:\\Evidence\\IR-2024-0317\\WS-FIN-07"),
               QStringLiteral("Finance workstation; user reported a macro prompt in an invoice, outbound traffic to "
                              "203.0.113.45 flagged by the proxy.")});
}

// Derives the account state from the RID and the name, so a user added to machine.users gets a
// full row without any change here. Only the Administrator and support_tmp names receive special
// treatment.
void writeUsers(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("Users"),
                          names({"name", "full_name", "domain", "sid", "enabled", "last_logon", "password_last_set",
                                 "groups", "description"}));
    for (const DemoUser &user : machine.users) {
        // Windows numbers ordinary created accounts from 1000 upwards, so 500 counts as built-in
        // and 1001 does not. toInt() gives 0 for text that is not a number, which would also land
        // the account on the built-in side.
        const bool builtin = user.rid.toInt() < 1000;
        // Built-in accounts are shown as disabled except Administrator. This flag also decides
        // further down whether a last logon is produced at all.
        const bool enabled = !builtin || user.name == QLatin1String("Administrator");
        QString groups = builtin ? QStringLiteral("Users") : QStringLiteral("Users, Remote Desktop Users");
        // Replaces the group list chosen above rather than extending it, so these two accounts are
        // not shown in Users. It has to come after the RID-based default, which would otherwise
        // overwrite it.
        if (user.name == QLatin1String("Administrator") || user.name == QLatin1String("support_tmp"))
            groups = QStringLiteral("Administrators, Remote Desktop Users");
        // The full SID is the machine SID, a dash and the RID. An enabled account last logged on
        // between 300 seconds and 9 * 86400 = 777600 seconds (nine days) before collection; a
        // disabled one gets an empty cell and uses up no random draw for it. The password date is
        // drawn separately, 1 to 400 days back, so it may fall on either side of the last logon.
        table.add(
            {user.name, user.fullName, user.domain, demo::kMachineSid + QLatin1Char('-') + user.rid,
             enabled ? QStringLiteral("True") : QStringLiteral("False"),
             enabled ? demo::stamp(machine.collectedAt.addSecs(-machine.random.between(300, 9 * 86400))) : QString(),
             demo::stamp(machine.collectedAt.addDays(-machine.random.between(1, 400))), groups,
             builtin ? QStringLiteral("Built-in account") : QString()});
    }
}

// Mixes values that follow the demo machine (host name, boot time, domain) with fixed hardware and
// OS text. Moving the boot time therefore leaves the install date where it is, and the two must
// stay in a believable order.
void writeSystemInfo(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(
        db, QStringLiteral("SystemInfo"),
        names({"host_name", "os_name", "os_version", "os_build", "install_date", "last_boot_time", "domain",
               "manufacturer", "model", "processor", "total_memory_mb", "time_zone", "bios_version", "system_type"}));
    // The number 19045 ends the OS version and begins the OS build, so both cells change together.
    // The time zone here is UTC+01:00, whereas the Case row says UTC; the two columns share a name
    // but not a value.
    table.add({demo::kHostName, QStringLiteral("Microsoft Windows 10 Enterprise"), QStringLiteral("10.0.19045"),
               QStringLiteral("19045.4046"), QStringLiteral("2022-09-08 11:20:44"), demo::stamp(machine.bootedAt),
               demo::kDnsSuffix, QStringLiteral("Corvid Systems"), QStringLiteral("CS-Desk 7 G4"),
               QStringLiteral("Intel64 Family 6 Model 165 Stepping 5 GenuineIntel ~2904 Mhz"), QStringLiteral("16243"),
               QStringLiteral("(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna"),
               QStringLiteral("Corvid Systems S07 Ver. 02.14.00, 11/6/2023"), QStringLiteral("x64-based PC")});
}

// Renders the whole adapter listing from one template. The multi-argument arg() fills the markers
// by number in a single pass: 1 host, 2 suffix, 3 MAC, 4 local address, 5 and 6 lease times, 7
// gateway, 8 domain controller. Markers may repeat, as %2 and %8 do, so the domain controller
// appears both as DHCP server and as first DNS server.
QString ipconfigText(const DemoMachine &machine)
{
    // Both lease times hang off the boot time, so they stay consistent with last_boot_time in
    // SystemInfo. A boot at 08:00:00 gives a lease obtained at 08:02:00.
    const QString lease = demo::windowsStamp(machine.bootedAt.addSecs(120));
    // Adds the same 120 seconds plus 8 * 86400 = 691200, which makes the lease exactly eight days
    // long. If the offset above changes, change it here too.
    const QString expires = demo::windowsStamp(machine.bootedAt.addSecs(120 + 8 * 86400));
    return QStringLiteral("\nWindows IP Configuration\n\n"
                          "   Host Name . . . . . . . . . . . . : %1\n"
                          "   Primary Dns Suffix  . . . . . . . : %2\n"
                          "   Node Type . . . . . . . . . . . . : Hybrid\n"
                          "   IP Routing Enabled. . . . . . . . : No\n"
                          "   WINS Proxy Enabled. . . . . . . . : No\n"
                          "   DNS Suffix Search List. . . . . . : %2\n\n"
                          "Ethernet adapter Ethernet:\n\n"
                          "   Connection-specific DNS Suffix  . : %2\n"
                          "   Description . . . . . . . . . . . : Intel(R) Ethernet Connection (11) I219-LM\n"
                          "   Physical Address. . . . . . . . . : %3\n"
                          "   DHCP Enabled. . . . . . . . . . . : Yes\n"
                          "   Autoconfiguration Enabled . . . . : Yes\n"
                          "   Link-local IPv6 Address . . . . . : fe80::9c4e:2b1a:7f03:51d2@ZONE@(Preferred) \n"
                          "   IPv4 Address. . . . . . . . . . . : %4(Preferred) \n"
                          "   Subnet Mask . . . . . . . . . . . : 255.255.255.0\n"
                          "   Lease Obtained. . . . . . . . . . : %5\n"
                          "   Lease Expires . . . . . . . . . . : %6\n"
                          "   Default Gateway . . . . . . . . . : %7\n"
                          "   DHCP Server . . . . . . . . . . . : %8\n"
                          "   DHCPv6 IAID . . . . . . . . . . . : 104879234\n"
                          "   DHCPv6 Client DUID. . . . . . . . : 00-01-00-01-2A-9C-11-4E-3C-52-82-4F-A1-07\n"
                          "   DNS Servers . . . . . . . . . . . : %8\n"
                          "                                       192.168.10.3\n"
                          "   NetBIOS over Tcpip. . . . . . . . : Enabled\n\n"
                          "Ethernet adapter VPN Secure Client:\n\n"
                          "   Media State . . . . . . . . . . . : Media disconnected\n"
                          "   Connection-specific DNS Suffix  . : \n"
                          "   Description . . . . . . . . . . . : NorthGate Virtual Miniport Adapter for Windows x64\n"
                          "   Physical Address. . . . . . . . . : 00-05-9A-3C-7A-00\n"
                          "   DHCP Enabled. . . . . . . . . . . : No\n"
                          "   Autoconfiguration Enabled . . . . : Yes\n\n"
                          "Wireless LAN adapter Wi-Fi:\n\n"
                          "   Media State . . . . . . . . . . . : Media disconnected\n"
                          "   Connection-specific DNS Suffix  . : \n"
                          "   Description . . . . . . . . . . . : Intel(R) Wi-Fi 6 AX201 160MHz\n"
                          "   Physical Address. . . . . . . . . : 5C-80-B6-2E-19-C4\n"
                          "   DHCP Enabled. . . . . . . . . . . : Yes\n"
                          "   Autoconfiguration Enabled . . . . : Yes\n")
        .arg(demo::kHostName, demo::kDnsSuffix, demo::kMacAddress, demo::kLocalAddress, lease, expires, demo::kGateway,
             demo::kDomainController)
        .replace(QStringLiteral("@ZONE@"), QStringLiteral("%12")); // the zone index would read as an arg() marker
}

// Stores the listing as a single cell in a single row, line breaks included, instead of splitting
// it into fields. Whatever reads this table has to parse the text itself.
void writeIpConfig(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("IPConfig"), names({"output"}));
    table.add({ipconfigText(machine)});
}

// Formats one cache entry, using the name both as heading and as record name. The caller supplies
// dataLabel with its dot padding already in place, because the template adds just the colon; a
// label of another width would push the colon out of line.
QString dnsRecord(const QString &name, const QString &type, const QString &ttl, const QString &section,
                  const QString &dataLabel, const QString &data)
{
    // The data length is derived from the type instead of being passed in: type "1" is an IPv4
    // address record and shows 4 bytes, and every other type shows 8. A new record type with a
    // different length needs its own case here.
    return QStringLiteral("    %1\n"
                          "    ----------------------------------------\n"
                          "    Record Name . . . . . : %1\n"
                          "    Record Type . . . . . : %2\n"
                          "    Time To Live  . . . . : %3\n"
                          "    Data Length . . . . . : %4\n"
                          "    Section . . . . . . . : %5\n"
                          "    %6 : %7\n\n")
        .arg(name, type, ttl, type == QLatin1String("1") ? QStringLiteral("4") : QStringLiteral("8"), section,
             dataLabel, data);
}

// Builds the complete cache listing as one string and stores it in one cell, the same shape as the
// IPConfig table. Named hosts come first, then random filler, then a failed lookup.
void writeDnsCache(DemoDatabase &db, DemoMachine &machine)
{
    QString text = QStringLiteral("\nWindows IP Configuration\n\n");
    const QString a = QStringLiteral("1");
    const QString aLabel = QStringLiteral("A (Host) Record . . .");
    text += dnsRecord(QStringLiteral("update-check.example.net"), a, QStringLiteral("47"), QStringLiteral("Answer"),
                      aLabel, demo::kAttackerAddress);
    // This alias and the record after it form a chain: the alias data is the name of the next
    // entry, and both carry a TTL of 1302. Rename the target in both places or the alias leads
    // nowhere.
    text += dnsRecord(QStringLiteral("cdn.example.net"), QStringLiteral("5"), QStringLiteral("1302"),
                      QStringLiteral("Answer"), QStringLiteral("CNAME Record  . . . ."),
                      QStringLiteral("edge-7.cdn.example.net"));
    text += dnsRecord(QStringLiteral("edge-7.cdn.example.net"), a, QStringLiteral("1302"), QStringLiteral("Answer"),
                      aLabel, QStringLiteral("192.0.2.80"));
    text += dnsRecord(QStringLiteral("mail.corp.example"), a, QStringLiteral("3011"), QStringLiteral("Answer"), aLabel,
                      QStringLiteral("192.168.10.8"));
    text += dnsRecord(QStringLiteral("fs01.corp.example"), a, QStringLiteral("2480"), QStringLiteral("Answer"), aLabel,
                      demo::kFileServer);
    text += dnsRecord(QStringLiteral("dc01.corp.example"), a, QStringLiteral("598"), QStringLiteral("Answer"), aLabel,
                      demo::kDomainController);
    text += dnsRecord(QStringLiteral("paste.example.org"), a, QStringLiteral("212"), QStringLiteral("Answer"), aLabel,
                      QStringLiteral("198.51.100.23"));
    // Adds six filler hosts with a TTL drawn between 20 and 3600 and a generated address.
    for (int i = 0; i < 6; ++i) {
        // The first pass inserts an empty string, so the name has no number; the later passes
        // insert 1 to 5. All six names therefore differ.
        const QString host = QStringLiteral("www.example%1.com").arg(i == 0 ? QString() : QString::number(i));
        text += dnsRecord(host, a, QString::number(machine.random.between(20, 3600)), QStringLiteral("Answer"), aLabel,
                          demo::publicAddress(machine.random));
    }
    // Written by hand because dnsRecord always prints type, TTL and data, while a name that failed
    // to resolve has none of them.
    text += QStringLiteral("    wpad\n    ----------------------------------------\n    Name does not exist.\n\n");
    DemoTableWriter table(db, QStringLiteral("DNSCache"), names({"output"}));
    table.add({text});
}

// Writes three groups of neighbours: fixed hosts whose addresses recur in other tables, six random
// LAN hosts, and the static broadcast and multicast entries Windows normally lists.
void writeArp(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("ARPTable"),
                          names({"interface", "internet_address", "physical_address", "type"}));
    // Windows prints the interface index in hexadecimal here, and 0xc is 12, the same index as the
    // %12 zone on the link-local address in ipconfigText. Changing one means changing the other.
    const QString nic = demo::kLocalAddress + QStringLiteral(" --- 0xc");
    table.add({nic, demo::kGateway, QStringLiteral("00-1a-8c-41-07-e2"), QStringLiteral("dynamic")});
    table.add({nic, demo::kDomainController, QStringLiteral("00-15-5d-0a-02-11"), QStringLiteral("dynamic")});
    // The same literal is the second DNS server in the ipconfigText template, so the two need to
    // stay equal.
    table.add({nic, QStringLiteral("192.168.10.3"), QStringLiteral("00-15-5d-0a-02-12"), QStringLiteral("dynamic")});
    table.add({nic, demo::kFileServer, QStringLiteral("00-15-5d-0a-02-30"), QStringLiteral("dynamic")});
    // The hardware address is put together from six separate draws joined by dashes, in the format
    // used by the fixed rows.
    for (int i = 0; i < 6; ++i)
        table.add({nic, demo::lanAddress(machine.random),
                   QStringLiteral("%1-%2-%3-%4-%5-%6")
                       .arg(machine.random.hex(2), machine.random.hex(2), machine.random.hex(2), machine.random.hex(2),
                            machine.random.hex(2), machine.random.hex(2)),
                   QStringLiteral("dynamic")});
    // These entries follow from the network itself and not from any neighbour, so they are marked
    // static and take no random draws.
    for (const char *address :
         {"192.168.10.255", "224.0.0.22", "224.0.0.251", "224.0.0.252", "239.255.255.250", "255.255.255.255"}) {
        const QString text = QString::fromLatin1(address);
        // An address ending in .255 maps to the all-ones broadcast MAC. A multicast group maps to
        // 01-00-5e followed by the low 23 bits of its address: a final 22 is hex 16, and a tail of
        // 255.255.250 becomes 7f-ff-fa because the top bit of the first of those bytes is dropped.
        // The last branch catches whatever is not matched earlier, so a new group added to the
        // list needs its own case.
        const QString mac = text.endsWith(QLatin1String(".255"))   ? QStringLiteral("ff-ff-ff-ff-ff-ff")
                            : text == QLatin1String("224.0.0.22")  ? QStringLiteral("01-00-5e-00-00-16")
                            : text == QLatin1String("224.0.0.251") ? QStringLiteral("01-00-5e-00-00-fb")
                            : text == QLatin1String("224.0.0.252") ? QStringLiteral("01-00-5e-00-00-fc")
                                                                   : QStringLiteral("01-00-5e-7f-ff-fa");
        table.add({nic, text, mac, QStringLiteral("static")});
    }
}

// The machine parameter is left unnamed because every row is constant; it stays in the signature
// so this writer is called like the others.
void writeFirewall(DemoDatabase &db, DemoMachine &)
{
    DemoTableWriter table(db, QStringLiteral("Firewall"),
                          names({"name", "direction", "action", "enabled", "profile", "protocol", "local_ports",
                                 "remote_addresses", "program"}));
    // Each rule supplies nine texts in heading order, with Any standing in where a rule sets no
    // limit. Several ports share one comma-separated cell, as in the streaming rule. The table has
    // no column for remote ports, so the outbound SMB block shows Any under local_ports. The two
    // Windows Update Helper rows describe the same program, one per direction, and their paths
    // must stay identical.
    const QList<QStringList> rules = {
        texts({"Core Networking - DNS (UDP-Out)", "Out", "Allow", "True", "All", "UDP", "Any", "Any",
               "%SystemRoot%\\system32\\svchost.exe"}),
        texts({"Core Networking - Dynamic Host Configuration Protocol (DHCP-In)", "In", "Allow", "True", "All", "UDP",
               "68", "Any", "%SystemRoot%\\system32\\svchost.exe"}),
        texts({"File and Printer Sharing (SMB-In)", "In", "Allow", "True", "Domain", "TCP", "445", "LocalSubnet",
               "System"}),
        texts({"File and Printer Sharing (Echo Request - ICMPv4-In)", "In", "Allow", "True", "Domain", "ICMPv4", "Any",
               "LocalSubnet", "Any"}),
        texts({"Remote Desktop - User Mode (TCP-In)", "In", "Allow", "True", "Domain, Private, Public", "TCP", "3389",
               "Any", "%SystemRoot%\\system32\\svchost.exe"}),
        texts({"Remote Desktop - User Mode (UDP-In)", "In", "Allow", "True", "Domain, Private, Public", "UDP", "3389",
               "Any", "%SystemRoot%\\system32\\svchost.exe"}),
        texts({"Windows Management Instrumentation (WMI-In)", "In", "Allow", "False", "Domain", "TCP", "Any", "Any",
               "%SystemRoot%\\system32\\svchost.exe"}),
        texts({"Windows Remote Management (HTTP-In)", "In", "Allow", "True", "Domain", "TCP", "5985", "192.168.10.0/24",
               "System"}),
        texts({"Network Discovery (LLMNR-UDP-In)", "In", "Allow", "True", "Private", "UDP", "5355", "LocalSubnet",
               "%SystemRoot%\\system32\\svchost.exe"}),
        texts({"mDNS (UDP-In)", "In", "Allow", "True", "Domain", "UDP", "5353", "Any",
               "%SystemRoot%\\system32\\svchost.exe"}),
        texts({"Google Chrome (mDNS-In)", "In", "Allow", "True", "All", "UDP", "5353", "Any",
               "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe"}),
        texts({"Microsoft Edge (mDNS-In)", "In", "Allow", "True", "All", "UDP", "5353", "Any",
               "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe"}),
        texts({"NorthGate Secure Client", "Out", "Allow", "True", "All", "Any", "Any", "Any",
               "C:\\Program Files (x86)\\NorthGate\\Secure Client\\vpnagent.exe"}),
        texts({"Block SMB outbound to internet", "Out", "Block", "True", "All", "TCP", "Any", "Internet", "Any"}),
        texts({"Windows Update Helper", "In", "Allow", "True", "Domain, Private, Public", "TCP", "4444", "Any",
               "C:\\Users\\m.keller\\AppData\\Local\\Temp\\winupd32.exe"}),
        texts({"Windows Update Helper", "Out", "Allow", "True", "Domain, Private, Public", "TCP", "Any", "203.0.113.45",
               "C:\\Users\\m.keller\\AppData\\Local\\Temp\\winupd32.exe"}),
        texts({"Delivery Optimization (TCP-In)", "In", "Allow", "True", "All", "TCP", "7680", "Any",
               "%SystemRoot%\\system32\\svchost.exe"}),
        texts({"Cast to Device streaming server (RTSP-Streaming-In)", "In", "Allow", "False", "Private", "TCP",
               "23554, 23555, 23556", "LocalSubnet", "System"}),
    };
    for (const QStringList &rule : rules)
        table.add(rule);
}

// Lists shares whose local paths lie on C: and D:, both of which writeDisks describes as local
// disks.
void writeShares(DemoDatabase &db, DemoMachine &)
{
    DemoTableWriter table(db, QStringLiteral("Shares"), names({"name", "path", "description", "type"}));
    // The type is kept as decimal text. 2147483648 is 2 to the power of 31, one more than a signed
    // 32-bit integer can hold, so code that converts this column needs a wider or unsigned type.
    table.add(texts({"ADMIN$", "C:\\Windows", "Remote Admin", "2147483648"}));
    table.add(texts({"C$", "C:\\", "Default share", "2147483648"}));
    table.add(texts({"D$", "D:\\", "Default share", "2147483648"}));
    // The empty path still has to be passed, since leaving it out would shift the description and
    // type one column to the left. The Temp row does the same with its empty description.
    table.add(texts({"IPC$", "", "Remote IPC", "2147483651"}));
    table.add(texts({"Scans", "D:\\Scans", "Scanner drop folder", "0"}));
    table.add(texts({"Temp", "C:\\Users\\Public\\Libraries", "", "0"}));
}

// Lays out the routing table as a default route, a loopback set and a set for the local adapter,
// each set holding a network, a host and a broadcast entry.
void writeRoutes(DemoDatabase &db, DemoMachine &)
{
    DemoTableWriter table(db, QStringLiteral("IPRoute"),
                          names({"destination", "netmask", "gateway", "interface", "metric"}));
    // The host route and the interface cells follow this constant, but the subnet and its
    // broadcast address below are literals. Moving the machine to another subnet means editing
    // those by hand.
    const QString local = demo::kLocalAddress;
    const QList<QStringList> routes = {
        {QStringLiteral("0.0.0.0"), QStringLiteral("0.0.0.0"), demo::kGateway, local, QStringLiteral("25")},
        {QStringLiteral("127.0.0.0"), QStringLiteral("255.0.0.0"), QStringLiteral("On-link"),
         QStringLiteral("127.0.0.1"), QStringLiteral("331")},
        {QStringLiteral("127.0.0.1"), QStringLiteral("255.255.255.255"), QStringLiteral("On-link"),
         QStringLiteral("127.0.0.1"), QStringLiteral("331")},
        {QStringLiteral("127.255.255.255"), QStringLiteral("255.255.255.255"), QStringLiteral("On-link"),
         QStringLiteral("127.0.0.1"), QStringLiteral("331")},
        {QStringLiteral("192.168.10.0"), QStringLiteral("255.255.255.0"), QStringLiteral("On-link"), local,
         QStringLiteral("281")},
        {local, QStringLiteral("255.255.255.255"), QStringLiteral("On-link"), local, QStringLiteral("281")},
        {QStringLiteral("192.168.10.255"), QStringLiteral("255.255.255.255"), QStringLiteral("On-link"), local,
         QStringLiteral("281")},
        {QStringLiteral("224.0.0.0"), QStringLiteral("240.0.0.0"), QStringLiteral("On-link"),
         QStringLiteral("127.0.0.1"), QStringLiteral("331")},
        {QStringLiteral("224.0.0.0"), QStringLiteral("240.0.0.0"), QStringLiteral("On-link"), local,
         QStringLiteral("281")},
        {QStringLiteral("255.255.255.255"), QStringLiteral("255.255.255.255"), QStringLiteral("On-link"), local,
         QStringLiteral("281")},
    };
    for (const QStringList &route : routes)
        table.add(route);
}

// Sizes are byte counts stored as text, with total before free space. The network drive, for
// example, is 4398046511104 bytes, exactly 4 TiB, with 30 percent of it free. Values this large
// need 64-bit arithmetic once converted.
void writeDisks(DemoDatabase &db, DemoMachine &)
{
    DemoTableWriter table(
        db, QStringLiteral("Disks"),
        names({"device_id", "volume_name", "file_system", "size", "free_space", "drive_type", "volume_serial"}));
    table.add(texts({"C:", "OS", "NTFS", "510770802688", "187316920320", "Local Disk", "6A1F-93C2"}));
    table.add(texts({"D:", "DATA", "NTFS", "1000186310656", "612830564352", "Local Disk", "B04E-11D7"}));
    table.add(texts({"E:", "POCKETDRIVE", "FAT32", "31024349184", "29877125120", "Removable Disk", "4C2A-0F19"}));
    table.add(texts({"Z:", "finance", "NTFS", "4398046511104", "1319413953331", "Network Drive", "0000-0000"}));
}

// Each row states the same device three ways: device_class joins the vendor, product and revision
// cells, and friendly_name repeats vendor and product with spaces for underscores. Edit all of
// them together. The times are literals that do not move with machine.collectedAt, and within a
// row they must run from first install to last arrival to last removal.
void writeUsb(DemoDatabase &db, DemoMachine &)
{
    DemoTableWriter table(db, QStringLiteral("USBStor"),
                          names({"device_class", "vendor", "product", "revision", "serial_number", "friendly_name",
                                 "first_install_date", "last_arrival_date", "last_removal_date"}));
    table.add(texts({"Disk&Ven_Flashcore&Prod_Pocket_Drive&Rev_1.00", "Flashcore", "Pocket_Drive", "1.00",
                     "070B3E2A1D4C5F68&0", "Flashcore Pocket Drive USB Device", "2023-05-02 08:14:55",
                     "2024-03-13 16:02:41", "2024-03-13 16:40:09"}));
    table.add(texts({"Disk&Ven_Ostrava&Prod_DataStick_3.2&Rev_PMAP", "Ostrava", "DataStick_3.2", "PMAP",
                     "60A44C413D8FE2B0A9C1&0", "Ostrava DataStick 3.2 USB Device", "2022-11-21 10:33:12",
                     "2024-02-27 09:12:07", "2024-02-27 09:58:30"}));
    // First install and last arrival are equal, which describes a stick that was plugged in once;
    // it was removed 18 minutes and 48 seconds later.
    table.add(
        texts({"Disk&Ven_Generic&Prod_Flash_Disk&Rev_8.07", "Generic", "Flash_Disk", "8.07", "A1B2C3D4&0",
               "Generic Flash Disk USB Device", "2024-03-12 22:47:03", "2024-03-12 22:47:03", "2024-03-12 23:05:51"}));
    // The removal time is empty because none is recorded for this device, so readers of the column
    // must accept a blank.
    table.add(texts({"CdRom&Ven_Corvid&Prod_Virtual_DVD-ROM&Rev_1.0", "Corvid", "Virtual_DVD-ROM", "1.0",
                     "7&2f1c3a8e&0&000000", "Corvid Virtual DVD-ROM USB Device", "2022-09-08 12:01:30",
                     "2022-09-08 12:01:30", ""}));
    table.add(
        texts({"Disk&Ven_Sable&Prod_Portable_SSD&Rev_0204", "Sable", "Portable_SSD", "0204", "S5VUNJ0R700312K&0",
               "Sable Portable SSD USB Device", "2023-08-17 14:25:10", "2024-01-09 11:18:44", "2024-01-09 17:30:02"}));
}

} // namespace

// Entry point for this group of tables. Users, DNSCache and ARPTable draw from the same
// machine.random in that order, so moving one of them, or adding a draw to an earlier one, can
// change the random values in those that follow. The remaining writers take no draws and do not
// depend on their position.
void writeSystemTables(DemoDatabase &db, DemoMachine &machine)
{
    writeCase(db, machine);
    writeUsers(db, machine);
    writeSystemInfo(db, machine);
    writeIpConfig(db, machine);
    writeDnsCache(db, machine);
    writeArp(db, machine);
    writeFirewall(db, machine);
    writeShares(db, machine);
    writeRoutes(db, machine);
    writeDisks(db, machine);
    writeUsb(db, machine);
}

} // namespace demo
