/*
 * Fills seven tables of a demo evidence database with invented Windows data: Process, Services,
 * Modules, Windows, Drivers, TCPTable and UDPTable. Each writer opens a DemoTableWriter with its
 * column list and adds rows whose values stand in the same order. The process list in DemoMachine
 * has to be filled beforehand; it supplies the owners, so pids in the other tables lead back to
 * Process rows. File size, version and base address derive from a hash of the path and therefore
 * agree wherever that path recurs. Other values are drawn from machine.random, which the writers
 * share, so the order of calls shapes the data.
 */
#include "demotables.h"

#include <QCryptographicHash>
#include <QTimeZone>

namespace demo {

namespace {

using demo::sha256Of;

namespace C = ostrel::evidence::column;

// The order here is the contract for writeProcessTable, whose values are matched to these names by
// position alone. The array size is spelled out, so raising it without adding a name leaves an
// empty column name at the end, while adding a name without raising it does not compile.
constexpr std::array<std::string_view, 21> kProcessColumns{
    "name",          "pid",          "ppid",
    "file",          "cmd",          "user",
    "session_id",    "threads",      "start_time",
    "signed",        "signer",       "company",
    "description",   "sha256",       "file_version",
    "file_size",     "file_created", "file_attributes",
    "file_modified", "working_set",  "integrity_level",
};
// These checks tie the position constants in ostrel::evidence::column to the names listed here.
// Moving one of the checked columns without its constant stops the build; columns with no check
// can drift unnoticed, so compare them with the writer by hand.
static_assert(holds(kProcessColumns, C::processPid, "pid"));
static_assert(holds(kProcessColumns, C::processStatus, "signed"));
static_assert(holds(kProcessColumns, C::processHash, "sha256"));
static_assert(holds(kProcessColumns, C::processAttributes, "file_attributes"));

// Here pid comes first and sha256 sixth, unlike in the process table, so a row layout cannot be
// copied from one writer to the other.
constexpr std::array<std::string_view, 12> kModuleColumns{
    "pid",  "process_name", "module_name", "path",         "base_address",    "sha256",
    "size", "signed",       "company",     "file_version", "file_attributes", "description",
};
static_assert(holds(kModuleColumns, C::modulesPid, "pid"));
static_assert(holds(kModuleColumns, C::modulesHash, "sha256"));
static_assert(holds(kModuleColumns, C::modulesAttributes, "file_attributes"));

constexpr std::array<std::string_view, 8> kWindowColumns{
    "pid", "process_name", "hwnd", "title", "class_name", "visible", "thread_id", "rect",
};
static_assert(holds(kWindowColumns, C::windowsPid, "pid"));

constexpr std::array<std::string_view, 8> kTcpColumns{
    "pid", "local_address", "local_port", "remote_address", "remote_port", "state", "process_name", "created",
};
static_assert(holds(kTcpColumns, C::tcpPid, "pid"));
static_assert(holds(kTcpColumns, C::tcpRemoteAddress, "remote_address"));

constexpr std::array<std::string_view, 5> kUdpColumns{"pid", "local_address", "local_port", "process_name", "created"};
static_assert(holds(kUdpColumns, C::udpPid, "pid"));

// The signed column holds text, not a boolean: the service writer stores "True", "False",
// "Unknown" or an empty string there, and pid is "0" for a stopped service.
constexpr std::array<std::string_view, 10> kServiceColumns{
    "name", "display_name", "state", "start_mode", "path_name", "start_name", "signed", "sha256", "pid", "description",
};
static_assert(holds(kServiceColumns, C::servicesStatus, "signed"));

constexpr std::array<std::string_view, 9> kDriverColumns{
    "name", "display_name", "path", "signed", "state", "start_mode", "service_type", "sha256", "company",
};
static_assert(holds(kDriverColumns, C::driversStatus, "signed"));

// Turns a path into a stable 32-bit number from which sizes, versions, times and base addresses
// are derived. Lowercasing first makes C:\Windows\SYSTEM32 and C:\Windows\System32 count as the
// same place, as they do on Windows. MD5 serves only to spread the bits here; changing the hash or
// the byte order changes every value derived from it.
quint32 pathBits(const QString &path)
{
    const QByteArray digest = QCryptographicHash::hash(path.toLower().toUtf8(), QCryptographicHash::Md5);
    // Each byte goes through quint8 before it is widened, because char may be signed and 0xff
    // would otherwise become 0xffffffff and swamp the higher bytes in the OR. Digest bytes 01 02
    // 03 04 give 0x01020304.
    return quint32(quint8(digest[0])) << 24 | quint32(quint8(digest[1])) << 16 | quint32(quint8(digest[2])) << 8
           | quint32(quint8(digest[3]));
}

// Installed files date from the last two years; files without a publisher were dropped since the last boot.
QString fileTime(const QString &path, bool dropped, const DemoMachine &machine)
{
    // No random draw is made here, so the same path gets the same time however often it is asked
    // for.
    const quint32 bits = pathBits(path);
    // The offset is the hash modulo the seconds between boot and collection, so the time falls at
    // or after boot and before collection. This needs collectedAt to be later than bootedAt,
    // because the span is the divisor. With a span of 3600 and bits of 10000 the file appears 2800
    // seconds after boot.
    if (dropped)
        return demo::stamp(machine.bootedAt.addSecs(bits % quint32(machine.bootedAt.secsTo(machine.collectedAt))));
    // Day and time of day come from the same bits: 0 to 699 days after 1 January 2022, thus up to
    // 1 December 2023, plus a second within the day. Bits of 1000 give day 300 and second 1000,
    // which is 2022-10-28 00:16:40 UTC.
    return demo::stamp(
        QDateTime(QDate(2022, 1, 1).addDays(bits % 700), QTime(0, 0).addSecs(int(bits % 86400)), QTimeZone::utc()));
}

// Derives the level from account and command line, with the account tested first so that a system
// account wins over the other rules. The result is one of System, Low and Medium; an elevated user
// process would also come out as Medium.
QString integrityOf(const DemoProcess &process)
{
    // The comparisons are case sensitive, so the account text in the process list has to use this
    // spelling. DWM and UMFD are looked for anywhere in the name because those accounts carry a
    // prefix and a session number, as in "Window Manager\DWM-1".
    if (process.user.startsWith(QLatin1String("NT AUTHORITY")) || process.user.contains(QLatin1String("DWM"))
        || process.user.contains(QLatin1String("UMFD")))
        return QStringLiteral("System");
    // Chromium browsers start their sandboxed page processes with this switch; the main browser
    // process lacks it and falls through to Medium.
    if (process.kind == ProcessKind::Browser && process.cmd.contains(QLatin1String("--type=renderer")))
        return QStringLiteral("Low");
    return QStringLiteral("Medium");
}

// Writes one row for each process and ignores machine.rows, unlike the other writers, since the
// length of the process list already sets the size. The machine is not const because thread counts
// and working sets advance its random generator.
void writeProcessTable(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("Process"), names(kProcessColumns));
    for (const DemoProcess &process : machine.processes) {
        // An empty company is the marker for a file without a publisher. It blanks the signer and
        // moves both file times into the period since boot, while the signed column is taken from
        // process.signedFlag, so the two have to be kept in step where processes are defined.
        const bool unsignedFile = process.company.isEmpty();
        // A braced list is evaluated left to right, so the random draws happen in column order and
        // a new random column shifts the ones after it. The ":m" added to the path gives the
        // modified time its own hash, otherwise it would equal the created time. The working set
        // is a multiple of 65536, at most 400 * 65536 = 26214400, which still fits an int.
        table.add({
            process.name,
            process.pid,
            process.ppid,
            process.file,
            process.cmd,
            process.user,
            process.sessionId,
            QString::number(machine.random.between(process.kind == ProcessKind::Kernel ? 2 : 1,
                                                   process.pid == QLatin1String("4") ? 260 : 48)),
            process.startTime,
            process.signedFlag,
            unsignedFile ? QString() : process.company,
            process.company,
            process.description,
            sha256Of(process.file),
            demo::fileVersion(process.company, process.file),
            demo::fileSize(process.file),
            fileTime(process.file, unsignedFile, machine),
            process.attributes,
            fileTime(process.file + QLatin1String(":m"), unsignedFile, machine),
            QString::number(machine.random.between(1, 400) * 1024 * 64),
            integrityOf(process),
        });
    }
}

// One loadable library. The pointers refer to string literals, so copies of the struct stay valid
// without owning anything. An empty company makes the module unsigned and leaves its version
// blank.
struct ModuleFile
{
    const char *path;
    const char *company;
    const char *description;
};

// The order matters: writeModulesTable takes a prefix of this list, at least three entries long
// unless the row limit cuts it off. The libraries at the top therefore turn up in nearly every
// process and those at the bottom in few, so put common ones first.
const ModuleFile kSystemModules[] = {
    {"C:\\Windows\\SYSTEM32\\ntdll.dll", "Microsoft Corporation", "NT Layer DLL"},
    {"C:\\Windows\\System32\\KERNEL32.DLL", "Microsoft Corporation", "Windows NT BASE API Client DLL"},
    {"C:\\Windows\\System32\\KERNELBASE.dll", "Microsoft Corporation", "Windows NT BASE API Client DLL"},
    {"C:\\Windows\\System32\\msvcrt.dll", "Microsoft Corporation", "Windows NT CRT DLL"},
    {"C:\\Windows\\System32\\sechost.dll", "Microsoft Corporation", "Host for SCM/SDDL/LSA Lookup APIs"},
    {"C:\\Windows\\System32\\RPCRT4.dll", "Microsoft Corporation", "Remote Procedure Call Runtime"},
    {"C:\\Windows\\System32\\combase.dll", "Microsoft Corporation", "Microsoft COM for Windows"},
    {"C:\\Windows\\System32\\ucrtbase.dll", "Microsoft Corporation", "Microsoft C Runtime Library"},
    {"C:\\Windows\\System32\\ADVAPI32.dll", "Microsoft Corporation", "Advanced Windows 32 Base API"},
    {"C:\\Windows\\System32\\USER32.dll", "Microsoft Corporation", "Multi-User Windows USER API Client DLL"},
    {"C:\\Windows\\System32\\win32u.dll", "Microsoft Corporation", "Win32u"},
    {"C:\\Windows\\System32\\GDI32.dll", "Microsoft Corporation", "GDI Client DLL"},
    {"C:\\Windows\\System32\\ole32.dll", "Microsoft Corporation", "Microsoft OLE for Windows"},
    {"C:\\Windows\\System32\\SHELL32.dll", "Microsoft Corporation", "Windows Shell Common Dll"},
    {"C:\\Windows\\System32\\WS2_32.dll", "Microsoft Corporation", "Windows Socket 2.0 32-Bit DLL"},
    {"C:\\Windows\\System32\\CRYPT32.dll", "Microsoft Corporation", "Crypto API32"},
    {"C:\\Windows\\System32\\bcrypt.dll", "Microsoft Corporation", "Windows Cryptographic Primitives Library"},
    {"C:\\Windows\\SYSTEM32\\WINHTTP.dll", "Microsoft Corporation", "Windows HTTP Services"},
    {"C:\\Windows\\System32\\IMM32.DLL", "Microsoft Corporation", "Multi-User Windows IMM32 API Client DLL"},
    {"C:\\Windows\\SYSTEM32\\dbghelp.dll", "Microsoft Corporation", "Windows Image Helper"},
};

// Modules only some programs load, by process name.
std::vector<ModuleFile> ownModules(const DemoProcess &process)
{
    // Names are compared exactly, including letter case, so an entry must be spelled as in the
    // process list. "WINWORD.EXE" matches while "winword.exe" would get no modules of its own.
    if (process.name == QLatin1String("chrome.exe"))
        return {{"C:\\Program Files\\Google\\Chrome\\Application\\122.0.6261.112\\chrome.dll", "Google LLC",
                 "Google Chrome"},
                {"C:\\Program Files\\Google\\Chrome\\Application\\chrome_elf.dll", "Google LLC", "Google Chrome"}};
    if (process.name == QLatin1String("msedge.exe"))
        return {{"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\122.0.2365.80\\msedge.dll",
                 "Microsoft Corporation", "Microsoft Edge"}};
    if (process.name == QLatin1String("WINWORD.EXE"))
        return {{"C:\\Program Files\\Microsoft Office\\root\\Office16\\WWLIB.DLL", "Microsoft Corporation",
                 "Microsoft Word"},
                {"C:\\Program Files\\Common Files\\Microsoft Shared\\VBA\\VBA7.1\\VBE7.DLL", "Microsoft Corporation",
                 "Visual Basic for Applications"}};
    // Both libraries have an empty company, so their rows get the flag "False", unless the random
    // "Unknown" replaces it, and no file version. They sit under familiar library names in a
    // temporary folder, which makes them stand out from the System32 rows.
    if (process.name == QLatin1String("winupd32.exe"))
        return {{"C:\\Users\\m.keller\\AppData\\Local\\Temp\\libcurl.dll", "", ""},
                {"C:\\Users\\m.keller\\AppData\\Local\\Temp\\msvcp140.dll", "", ""}};
    if (process.name == QLatin1String("powershell.exe"))
        return {{"C:\\Windows\\Microsoft.NET\\Framework64\\v4.0.30319\\clr.dll", "Microsoft Corporation",
                 "Microsoft .NET Runtime Common Language Runtime"},
                {"C:\\Windows\\System32\\amsi.dll", "Microsoft Corporation", "Anti-Malware Scan Interface"}};
    if (process.name == QLatin1String("rundll32.exe"))
        return {{"C:\\ProgramData\\cache\\wlms.dll", "", ""}};
    if (process.name == QLatin1String("lsass.exe"))
        return {{"C:\\Windows\\system32\\lsasrv.dll", "Microsoft Corporation", "LSA Server DLL"},
                {"C:\\Windows\\system32\\kerberos.DLL", "Microsoft Corporation", "Kerberos Security Package"}};
    // Processes without an entry are normal; the caller then goes straight on to the system
    // modules.
    return {};
}

// Builds a 64-bit address as text from a fixed upper part and the path hash. As the hash depends
// on the path alone, a library shows the same base in every process, much as Windows maps a shared
// system DLL at one address until the next boot.
QString baseAddress(const QString &path, bool image)
{
    // Clearing the low 16 bits keeps the address on a 64 KiB boundary, where Windows places
    // images. Padding to eight digits preserves leading zeros: bits of 0x00ab1234 for a library
    // give 0x7ffd00ab0000, and without the padding the address would come out two digits short.
    const quint32 bits = pathBits(path);
    return QStringLiteral("0x%1%2")
        .arg(image ? QStringLiteral("7ff6") : QStringLiteral("7ffd"))
        .arg(QString::number(bits & 0xffff0000u, 16).rightJustified(8, QLatin1Char('0')));
}

// Writes exactly machine.rows rows by walking the processes in turn: first the image itself, then
// the modules particular to that program, then a run of system modules. The row limit can end the
// table in the middle of a process.
void writeModulesTable(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("Modules"), names(kModuleColumns));
    // A shared countdown that addModule lowers with each row. The loops below test it before every
    // further module, so the table cannot overrun the limit.
    int remaining = machine.rows;
    // Passing image as true selects the address range used for executables and copies the
    // attributes of the process; libraries get the other range and draw their attributes.
    auto addModule = [&](const DemoProcess &process, const QString &path, const QString &company,
                         const QString &description, bool image) {
        // The flag follows from the company, then a rare draw replaces it with "Unknown" so that
        // all three states can occur. The draw is made for signed and unsigned modules alike, so
        // even a module without a company may show "Unknown".
        QString flag = company.isEmpty() ? QStringLiteral("False") : QStringLiteral("True");
        if (machine.random.chance(2))
            flag = QStringLiteral("Unknown");
        // The module name is the part after the last backslash; a path without one, such as a bare
        // process name, is used whole. The hash and size come from the same path functions as in
        // the process table, so an image has equal values in both.
        table.add({
            process.pid,
            process.name,
            path.section(QLatin1Char('\\'), -1),
            path,
            baseAddress(path, image),
            sha256Of(path),
            demo::fileSize(path),
            flag,
            company,
            demo::fileVersion(company, path),
            image ? process.attributes : QString::fromLatin1(machine.random.chance(90) ? "32" : "2080"),
            description,
        });
        --remaining;
    };

    // Modules cluster per process, as a collector walking each process's module list writes them.
    for (std::size_t i = 1; remaining > 0; ++i) {
        // The index starts at 1 to pass over the first process and wraps around through the
        // modulo, so a large table visits processes again and repeats modules under the same pid.
        // With a single process every index maps to 0. The list must not be empty, since its size
        // is the divisor.
        const DemoProcess &process = machine.processes[i % machine.processes.size()];
        // The kernel has no user-mode module list unless it is all a tiny snapshot holds.
        if (process.pid == QLatin1String("4") && machine.processes.size() > 1)
            continue;
        // The outer loop has just checked that a row is left, so the image needs no test of its
        // own. Writing it first means that a process reached by the walk has its executable listed
        // even if the limit cuts off the rest.
        addModule(process, process.file, process.company, process.description, true);
        for (const ModuleFile &module : ownModules(process)) {
            if (remaining == 0)
                break;
            addModule(process, QString::fromUtf8(module.path), QString::fromUtf8(module.company),
                      QString::fromUtf8(module.description), false);
        }
        // The upper bound is the size of the list and the loop stays below the drawn count, so the
        // largest draw takes every entry without reading past the end.
        const int systemCount = machine.random.between(3, int(std::size(kSystemModules)));
        for (int m = 0; m < systemCount && remaining > 0; ++m) {
            const ModuleFile &module = kSystemModules[m];
            addModule(process, QString::fromUtf8(module.path), QString::fromUtf8(module.company),
                      QString::fromUtf8(module.description), false);
        }
    }
}

// Picks a title and the window class that belongs to it, returning the first and storing the
// second through windowClass, which must not be null. Keeping them as pairs prevents mixtures such
// as a Word title on a browser class. An empty title is a valid result and marks a hidden window
// for the caller.
QString windowTitle(const DemoProcess &process, DemoRandom &random, QString *windowClass)
{
    const QString &name = process.name;
    struct Choice
    {
        const char *title;
        const char *cls;
    };
    // Makes one draw over the given pairs and copies both texts into QStrings before the temporary
    // list goes away. Repeating a pair in a list would raise its share.
    auto choose = [&](std::initializer_list<Choice> choices) {
        // The bounds are the first and last valid index, hence the minus one. A list must have at
        // least one entry, as there is nothing to return from an empty one.
        const Choice &choice = *(choices.begin() + random.between(0, int(choices.size()) - 1));
        *windowClass = QString::fromUtf8(choice.cls);
        return QString::fromUtf8(choice.title);
    };
    if (name == QLatin1String("explorer.exe"))
        return choose(
            {{"Program Manager", "Progman"}, {"", "Shell_TrayWnd"}, {"Downloads", "CabinetWClass"}, {"", "WorkerW"}});
    if (name == QLatin1String("chrome.exe"))
        return choose({{"Invoice portal - Google Chrome", "Chrome_WidgetWin_1"},
                       {"Inbox - mail.corp.example - Google Chrome", "Chrome_WidgetWin_1"},
                       {"", "Chrome_WidgetWin_0"}});
    if (name == QLatin1String("msedge.exe"))
        return choose({{"New tab - Work - Microsoft Edge", "Chrome_WidgetWin_1"}, {"", "Chrome_WidgetWin_0"}});
    if (name == QLatin1String("WINWORD.EXE"))
        return choose({{"Invoice_0423.docm  -  Compatibility Mode - Word", "OpusApp"},
                       {"Microsoft Word Security Notice", "bosa_sdm_msword"}});
    if (name == QLatin1String("EXCEL.EXE"))
        return choose({{"budget.xlsx - Excel", "XLMAIN"}});
    if (name == QLatin1String("notepad.exe"))
        return choose({{"passwords.txt - Notepad", "Notepad"}});
    if (name == QLatin1String("conhost.exe") || name == QLatin1String("powershell.exe"))
        return choose(
            {{"Windows PowerShell", "ConsoleWindowClass"}, {"C:\\Windows\\system32\\cmd.exe", "ConsoleWindowClass"}});
    if (name == QLatin1String("KeePassLite.exe"))
        return choose({{"Database.kdbx - KeePassLite", "WindowsForms10.Window.8.app.0.141b42a_r6_ad1"}});
    // Reached by every program not named above, including services. None of these three pairs
    // counts as visible in writeWindowsTable: two titles are excluded there by name and the third
    // is empty. A new background title would need the same exclusion.
    return choose({{"Default IME", "IME"}, {"MSCTFIME UI", "MSCTFIME UI"}, {"", "GDI+ Hook Window Class"}});
}

// Writes machine.rows windows, each owned by a process from the list. Title, class, visibility and
// rectangle depend on one another, so the title is chosen first and the rest follows from it.
void writeWindowsTable(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("Windows"), names(kWindowColumns));
    // Handles grow from this value and are not drawn independently, which keeps them unique within
    // the table.
    quint32 handle = 0x10010;
    for (int i = 0; i < machine.rows; ++i) {
        // Every GUI thread owns hidden IME windows, so most rows are those.
        const DemoProcess &process =
            machine.random.chance(55)
                ? machine.anyProcess()
                : machine.processLike({"explorer.exe", "chrome.exe", "msedge.exe", "WINWORD.EXE", "EXCEL.EXE",
                                       "notepad.exe", "conhost.exe", "KeePassLite.exe"});
        // Filled in by windowTitle, so that call has to come before the row is added.
        QString windowClass;
        const QString title = windowTitle(process, machine.random, &windowClass);
        // Visibility is derived from the title and not drawn, so a hidden helper window cannot
        // turn up with a real position on the screen.
        const bool visible =
            !title.isEmpty() && title != QLatin1String("Default IME") && title != QLatin1String("MSCTFIME UI");
        // The step is even and at least 4, so handles stay even and two rows cannot share one. A
        // first draw of 5 gives 0x10010 + 10 = 0x1001a, written as 0x0001001A.
        handle += quint32(machine.random.between(2, 300)) * 2;
        const int left = machine.random.between(0, 600);
        const int top = machine.random.between(0, 300);
        // Uppercasing the handle also turns the prefix into "0X", which the replace restores; hex
        // digits contain no X, so nothing else is touched. The thread id is the pid plus a
        // multiple of 4, so pid 1200 with a draw of 10 gives 1240. The rectangle is left, top,
        // right, bottom: a corner at 100, 50 with 640 by 400 added reads (100, 50, 740, 450).
        table.add({
            process.pid,
            process.name,
            QStringLiteral("0x%1")
                .arg(handle, 8, 16, QLatin1Char('0'))
                .toUpper()
                .replace(QLatin1String("0X"), QLatin1String("0x")),
            title,
            windowClass,
            visible ? QStringLiteral("True") : QStringLiteral("False"),
            QString::number(process.pid.toInt() + 4 * machine.random.between(1, 200)),
            visible ? QStringLiteral("(%1, %2, %3, %4)")
                          .arg(left)
                          .arg(top)
                          .arg(left + machine.random.between(400, 900))
                          .arg(top + machine.random.between(300, 600))
                    : QStringLiteral("(0, 0, 0, 0)"),
        });
    }
}

// The index is a position in machine.processes, so the numbers used by the TCP and UDP writers
// hold only while the boot processes stand at the front of the list in a fixed order. Inserting
// one among them hands ports to the wrong owners without any error, because a valid index is not
// checked against a name.
const DemoProcess &bootProcess(DemoMachine &machine, std::size_t index)
{
    // Small snapshots do not reach every boot process; any process then stands in.
    return index < machine.processes.size() ? machine.processes[index] : machine.anyProcess();
}

// Writes the listeners and two notable sessions first, then fills up to machine.rows with random
// traffic. Because the twelve set rows come first, a small table keeps as many as fit: with five
// rows it ends at the listener on port 4444 and lacks the established session from port 50112.
void writeTcpTable(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("TCPTable"), names(kTcpColumns));
    int written = 0;
    auto add = [&](const DemoProcess &process, const QString &local, int localPort, const QString &remote,
                   int remotePort, const char *state) {
        if (written == machine.rows)
            return;
        // The creation time lies between 5 seconds after boot and the moment of collection, so the
        // machine must have been up for at least 5 seconds for the range to make sense.
        table.add({process.pid, local, QString::number(localPort), remote, QString::number(remotePort),
                   QString::fromLatin1(state), process.name,
                   demo::stamp(machine.bootedAt.addSecs(
                       machine.random.between(5, int(machine.bootedAt.secsTo(machine.collectedAt)))))});
        ++written;
    };
    const QString any = QStringLiteral("0.0.0.0");
    // Boot process indices: 0 System, 3 wininit, 4 services, 5 lsass, 8 RPCSS, 10 netsvcs, 11 spoolsv, 14 TermService,
    // 18 the dropper.
    add(bootProcess(machine, 8), any, 135, any, 0, "LISTENING");
    add(bootProcess(machine, 0), demo::kLocalAddress, 139, any, 0, "LISTENING");
    add(bootProcess(machine, 0), any, 445, any, 0, "LISTENING");
    add(bootProcess(machine, 14), any, 3389, any, 0, "LISTENING");
    add(bootProcess(machine, 18), any, 4444, any, 0, "LISTENING");
    add(bootProcess(machine, 18), demo::kLocalAddress, 50112, demo::kAttackerAddress, 443, "ESTABLISHED");
    add(bootProcess(machine, 3), any, 49664, any, 0, "LISTENING");
    add(bootProcess(machine, 10), any, 49665, any, 0, "LISTENING");
    add(bootProcess(machine, 11), any, 49666, any, 0, "LISTENING");
    add(bootProcess(machine, 5), any, 49667, any, 0, "LISTENING");
    add(bootProcess(machine, 4), any, 49668, any, 0, "LISTENING");
    // An incoming session, recognisable by its ports: the local side is the port that process 14
    // listens on above, and the high port is on the remote side. The filler rows mostly have it
    // the other way round.
    add(bootProcess(machine, 14), demo::kLocalAddress, 3389, QStringLiteral("198.51.100.77"), 51522, "ESTABLISHED");

    // ESTABLISHED is listed three times among seven entries to give it three sevenths of the
    // picks; removing the repeats would make closing and half-open connections dominate.
    static const char *const kStates[] = {"ESTABLISHED", "ESTABLISHED", "ESTABLISHED", "TIME_WAIT",
                                          "CLOSE_WAIT",  "SYN_SENT",    "FIN_WAIT_2"};
    // Each pass takes exactly one branch and each branch adds one row, so the loop ends once the
    // count is reached. A new branch must also call add, or the passes that land in it make no
    // progress.
    while (written < machine.rows) {
        // One roll is compared with rising limits, so a band is as wide as the gap to the limit
        // before it: 55 for browsers, 10 each for svchost and the file server, 7 for the domain
        // controller, 8 for loopback, 3 for the suspicious programs and the remaining 7 for the
        // local network. A roll of 60 fails the first test and lands on svchost.
        const int roll = machine.random.between(1, 100);
        // The range starts above the set listeners on 49664 to 49668, so filler rows do not reuse
        // those ports.
        const int localPort = machine.random.between(49700, 65000);
        const char *state = machine.random.pick(kStates);
        if (roll <= 55) {
            add(machine.processLike({"chrome.exe", "msedge.exe"}), demo::kLocalAddress, localPort,
                demo::publicAddress(machine.random), machine.random.chance(90) ? 443 : 80, state);
        } else if (roll <= 65) {
            add(machine.processLike({"svchost.exe"}), demo::kLocalAddress, localPort,
                demo::publicAddress(machine.random), 443, state);
        } else if (roll <= 75) {
            add(machine.processLike({"explorer.exe", "svchost.exe"}), demo::kLocalAddress, localPort, demo::kFileServer,
                445, "ESTABLISHED");
        } else if (roll <= 82) {
            add(machine.processLike({"lsass.exe"}), demo::kLocalAddress, localPort, demo::kDomainController,
                machine.random.chance(50) ? 389 : 88, state);
        } else if (roll <= 90) {
            // Both ends are on the same machine, so the remote port is drawn from the same high
            // range as the local one, and the state is set directly instead of using the one
            // picked above.
            const QString loopback = QStringLiteral("127.0.0.1");
            add(machine.processLike({"KeePassLite.exe", "chrome.exe", "vpnagent.exe"}), loopback, localPort, loopback,
                machine.random.between(49700, 65000), "ESTABLISHED");
        } else if (roll <= 93) {
            // A narrow band, so that these programs stay rare among ordinary traffic. Part of the
            // rows go to the same peer as the set session above, which lets a search for that
            // address find more than one hit in a larger table.
            add(machine.processLike({"winupd32.exe", "powershell.exe", "rundll32.exe", "svch0st.exe"}),
                demo::kLocalAddress, localPort,
                machine.random.chance(60) ? demo::kAttackerAddress : demo::publicAddress(machine.random),
                machine.random.chance(50) ? 443 : 8080, state);
        } else {
            add(machine.anyProcess(), demo::kLocalAddress, localPort, demo::lanAddress(machine.random),
                machine.random.between(1024, 9000), state);
        }
    }
}

// Works like the TCP writer, with nine set rows followed by random ones, but UDP has no
// connection, so there is neither a remote end nor a state.
void writeUdpTable(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("UDPTable"), names(kUdpColumns));
    int written = 0;
    // The limit is checked here as well, so a table with fewer than nine rows receives just the
    // first of the set endpoints.
    auto add = [&](const DemoProcess &process, const QString &local, int port) {
        if (written == machine.rows)
            return;
        table.add({process.pid, local, QString::number(port), process.name,
                   demo::stamp(machine.bootedAt.addSecs(
                       machine.random.between(5, int(machine.bootedAt.secsTo(machine.collectedAt)))))});
        ++written;
    };
    const QString any = QStringLiteral("0.0.0.0");
    // These rows use the same process positions as the TCP table, so index 0, 8, 10 and 14 own
    // ports in both tables under one pid, provided the snapshot is large enough to contain them.
    add(bootProcess(machine, 0), demo::kLocalAddress, 137);
    add(bootProcess(machine, 0), demo::kLocalAddress, 138);
    add(bootProcess(machine, 13), any, 5353);
    add(bootProcess(machine, 13), any, 5355);
    add(bootProcess(machine, 10), any, 500);
    add(bootProcess(machine, 10), any, 4500);
    add(bootProcess(machine, 14), any, 3389);
    add(bootProcess(machine, 8), QStringLiteral("127.0.0.1"), 1900);
    add(bootProcess(machine, 8), demo::kLocalAddress, 1900);
    // The second chance applies to what the first leaves over: 40 in a hundred go to browsers,
    // half of the other 60 to svchost and the last 30 to arbitrary processes. Each path adds one
    // row, which keeps the loop moving.
    while (written < machine.rows) {
        if (machine.random.chance(40))
            add(machine.processLike({"chrome.exe", "msedge.exe"}), any,
                machine.random.chance(30) ? 5353 : machine.random.between(49152, 65535));
        else if (machine.random.chance(50))
            add(machine.processLike({"svchost.exe"}), any, machine.random.between(49152, 65535));
        else
            add(machine.anyProcess(), machine.random.chance(50) ? any : QStringLiteral("127.0.0.1"),
                machine.random.between(49152, 65535));
    }
}

// One service as it is written to the table. The path is the full command line with arguments, and
// executableOf reduces it to the file before hashing. The host is given separately because it
// decides the state and pid, and it need not be the file named in the path.
struct ServiceEntry
{
    const char *name;
    const char *displayName;
    const char *path;
    const char *account;
    const char *startMode;
    const char *signedFlag;
    const char *host; // process name that hosts it when running, nullptr when stopped
    const char *description;
};

// Row i of the table is entry i here, so a snapshot with fewer than 25 rows shows only the
// beginning; WinUpdHelper, for example, needs 23. Texts go out exactly as written, including the
// differing letter case in accounts and flags and the empty flag of LegacyScanSvc. Paths with
// spaces in a folder name must be quoted for executableOf.
const ServiceEntry kServices[] = {
    {"AppXSvc", "AppX Deployment Service (AppXSVC)", "C:\\Windows\\system32\\svchost.exe -k wsappx -p", "LocalSystem",
     "Manual", "True", "svchost.exe", "Provides infrastructure support for deploying Store applications."},
    {"AudioSrv", "Windows Audio", "C:\\Windows\\System32\\svchost.exe -k LocalServiceNetworkRestricted -p",
     "NT AUTHORITY\\LocalService", "Auto", "True", "svchost.exe", "Manages audio for Windows-based programs."},
    {"BFE", "Base Filtering Engine", "C:\\Windows\\system32\\svchost.exe -k LocalServiceNoNetworkFirewall -p",
     "NT AUTHORITY\\LocalService", "Auto", "True", "svchost.exe",
     "The Base Filtering Engine (BFE) is a service that manages firewall and IPsec policies."},
    {"BITS", "Background Intelligent Transfer Service", "C:\\Windows\\System32\\svchost.exe -k netsvcs -p",
     "LocalSystem", "Manual", "True", "svchost.exe", "Transfers files in the background using idle network bandwidth."},
    {"CryptSvc", "Cryptographic Services", "C:\\Windows\\system32\\svchost.exe -k NetworkService -p",
     "NT Authority\\NetworkService", "Auto", "True", "svchost.exe", "Provides key management services."},
    {"DcomLaunch", "DCOM Server Process Launcher", "C:\\Windows\\system32\\svchost.exe -k DcomLaunch -p", "LocalSystem",
     "Auto", "True", "svchost.exe", "The DCOMLAUNCH service launches COM and DCOM servers."},
    {"Dhcp", "DHCP Client", "C:\\Windows\\system32\\svchost.exe -k LocalServiceNetworkRestricted -p",
     "NT Authority\\LocalService", "Auto", "True", "svchost.exe",
     "Registers and updates IP addresses and DNS records for this computer."},
    {"Dnscache", "DNS Client", "C:\\Windows\\system32\\svchost.exe -k NetworkService -p",
     "NT AUTHORITY\\NetworkService", "Auto", "True", "svchost.exe", "Caches Domain Name System (DNS) names."},
    {"EventLog", "Windows Event Log", "C:\\Windows\\System32\\svchost.exe -k LocalServiceNetworkRestricted -p",
     "NT AUTHORITY\\LocalService", "Auto", "True", "svchost.exe", "This service manages events and event logs."},
    {"LanmanServer", "Server", "C:\\Windows\\system32\\svchost.exe -k netsvcs -p", "LocalSystem", "Auto", "True",
     "svchost.exe", "Supports file, print, and named-pipe sharing over the network."},
    {"LanmanWorkstation", "Workstation", "C:\\Windows\\System32\\svchost.exe -k NetworkService -p",
     "NT AUTHORITY\\NetworkService", "Auto", "True", "svchost.exe",
     "Creates and maintains client network connections to remote servers using the SMB protocol."},
    {"LegacyScanSvc", "Legacy Scanner Service", "\"C:\\Program Files\\OldScan\\scansvc.exe\"", "LocalSystem",
     "Disabled", "", nullptr, "Scanner button monitor (binary no longer present)."},
    {"mpssvc", "Windows Defender Firewall", "C:\\Windows\\system32\\svchost.exe -k LocalServiceNoNetworkFirewall -p",
     "NT Authority\\LocalService", "Auto", "True", "svchost.exe",
     "Windows Defender Firewall helps protect your computer."},
    {"RemoteRegistry", "Remote Registry", "C:\\Windows\\system32\\svchost.exe -k localService -p",
     "NT AUTHORITY\\LocalService", "Auto", "True", "svchost.exe",
     "Enables remote users to modify registry settings on this computer."},
    {"RpcSs", "Remote Procedure Call (RPC)", "C:\\Windows\\system32\\svchost.exe -k rpcss -p",
     "NT AUTHORITY\\NetworkService", "Auto", "True", "svchost.exe",
     "The RPCSS service is the Service Control Manager for COM and DCOM servers."},
    {"Schedule", "Task Scheduler", "C:\\Windows\\system32\\svchost.exe -k netsvcs -p", "LocalSystem", "Auto", "True",
     "svchost.exe", "Enables a user to configure and schedule automated tasks on this computer."},
    {"Spooler", "Print Spooler", "C:\\Windows\\System32\\spoolsv.exe", "LocalSystem", "Auto", "True", "spoolsv.exe",
     "This service spools print jobs and handles interaction with the printer."},
    {"TermService", "Remote Desktop Services", "C:\\Windows\\System32\\svchost.exe -k termsvcs",
     "NT Authority\\NetworkService", "Manual", "True", "svchost.exe",
     "Allows users to connect interactively to a remote computer."},
    {"VpnAgentSvc", "NorthGate Secure Client Agent",
     "\"C:\\Program Files (x86)\\NorthGate\\Secure Client\\vpnagent.exe\"", "LocalSystem", "Auto", "true",
     "vpnagent.exe", "Secure Client VPN agent."},
    {"W32Time", "Windows Time", "C:\\Windows\\system32\\svchost.exe -k LocalService", "NT AUTHORITY\\LocalService",
     "Manual", "True", "svchost.exe",
     "Maintains date and time synchronization on all clients and servers in the network."},
    {"WinDefend", "Microsoft Defender Antivirus Service",
     "\"C:\\ProgramData\\Microsoft\\Windows Defender\\Platform\\4.18.24010.12-0\\MsMpEng.exe\"", "LocalSystem", "Auto",
     "True", "MsMpEng.exe", "Helps protect users from malware and other potentially unwanted software."},
    {"Winmgmt", "Windows Management Instrumentation", "C:\\Windows\\system32\\svchost.exe -k netsvcs -p", "localSystem",
     "Auto", "True", "svchost.exe", "Provides a common interface and object model to access management information."},
    {"WinUpdHelper", "Windows Update Helper", "C:\\ProgramData\\winupd\\winupdsvc.exe -service", "LocalSystem", "Auto",
     "False", "winupd32.exe", ""},
    {"wuauserv", "Windows Update", "C:\\Windows\\system32\\svchost.exe -k netsvcs -p", "LocalSystem", "Manual", "True",
     nullptr, "Enables the detection, download, and installation of updates for Windows and other programs."},
    {"WSearch", "Windows Search", "C:\\Windows\\system32\\SearchIndexer.exe /Embedding", "LocalSystem", "Auto", "True",
     nullptr, "Provides content indexing, property caching, and search results for files, e-mail, and other content."},
};

// Per-user services carry a random suffix, which lets a large table keep believable names.
const char *const kUserServices[] = {"CDPUserSvc",
                                     "OneSyncSvc",
                                     "PimIndexMaintenanceSvc",
                                     "UnistoreSvc",
                                     "UserDataSvc",
                                     "WpnUserService",
                                     "cbdhsvc",
                                     "BcastDVRUserService",
                                     "CaptureService",
                                     "DevicesFlowUserSvc",
                                     "MessagingService",
                                     "PrintWorkflowUserSvc",
                                     "CredentialEnrollmentManagerUserSvc"};

// Extracts the file from a service command line. A quoted one yields the text between the first
// two quotes, so "C:\Program Files\OldScan\scansvc.exe" keeps its space. An unquoted one ends at
// the first space, which turns C:\Windows\system32\svchost.exe -k netsvcs -p into the path of
// svchost.exe.
QString executableOf(const QString &pathName)
{
    if (pathName.startsWith(QLatin1Char('"')))
        return pathName.section(QLatin1Char('"'), 1, 1);
    return pathName.section(QLatin1Char(' '), 0, 0);
}

// Uses the known services once each and then invents per-user services until machine.rows is
// reached, so the table can be of any length without repeating a known entry.
void writeServicesTable(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("Services"), names(kServiceColumns));
    for (int i = 0; i < machine.rows; ++i) {
        if (std::size_t(i) < std::size(kServices)) {
            const ServiceEntry &service = kServices[i];
            const QString path = QString::fromUtf8(service.path);
            const bool running = service.host != nullptr;
            // The pid is looked up among the processes by the host name, which lets a running
            // service be joined to its process. Many services share svchost.exe, so this does not
            // pick a particular instance for each one.
            const QString pid = running ? machine.processLike({service.host}).pid : QStringLiteral("0");
            table.add({QString::fromUtf8(service.name), QString::fromUtf8(service.displayName),
                       running ? QStringLiteral("Running") : QStringLiteral("Stopped"),
                       QString::fromUtf8(service.startMode), path, QString::fromUtf8(service.account),
                       QString::fromUtf8(service.signedFlag), sha256Of(executableOf(path)), pid,
                       QString::fromUtf8(service.description)});
            continue;
        }
        // The base names contain no underscore, which the display name below relies on when it
        // takes the suffix back out of the name.
        const QString base = QString::fromUtf8(machine.random.pick(kUserServices));
        const QString name = base + QLatin1Char('_') + machine.random.hex(5);
        const bool running = machine.random.chance(60);
        const QString path = QStringLiteral("C:\\Windows\\system32\\svchost.exe -k UnistackSvcGroup");
        // Taking the part after the last underscore gives both names the same suffix:
        // CDPUserSvc_1a2b3 becomes "CDPUserSvc User Service_1a2b3". State, start mode and pid all
        // follow the one running draw, so a stopped service consistently shows "Manual" and pid 0.
        // The account is left empty.
        table.add({name, base + QStringLiteral(" User Service_") + name.section(QLatin1Char('_'), -1),
                   running ? QStringLiteral("Running") : QStringLiteral("Stopped"),
                   running ? QStringLiteral("Auto") : QStringLiteral("Manual"), path, QString(),
                   machine.random.chance(97) ? QStringLiteral("True") : QStringLiteral("Unknown"),
                   sha256Of(executableOf(path)),
                   running ? machine.processLike({"svchost.exe"}).pid : QStringLiteral("0"),
                   QStringLiteral("Per-user service instance.")});
    }
}

// One driver that ships with Windows. The file is a bare name that the writer joins to the drivers
// folder, so a driver stored elsewhere cannot be expressed here and needs a row of its own, as the
// two special cases in the writer do.
struct DriverEntry
{
    const char *name;
    const char *displayName;
    const char *file;
    const char *type;
    const char *startMode;
};

// The position in this list decides the row. Entries at index 2 and 5, BasicDisplay and FileInfo,
// give up their place in the first round to the special rows, so reordering the list changes which
// two are left out of a small table.
const DriverEntry kDrivers[] = {
    {"ACPI", "Microsoft ACPI Driver", "acpi.sys", "Kernel Driver", "Boot"},
    {"afd", "Ancillary Function Driver for Winsock", "afd.sys", "Kernel Driver", "System"},
    {"BasicDisplay", "BasicDisplay", "BasicDisplay.sys", "Kernel Driver", "System"},
    {"CLFS", "Common Log (CLFS)", "CLFS.sys", "Kernel Driver", "Boot"},
    {"disk", "Disk Driver", "disk.sys", "Kernel Driver", "Boot"},
    {"FileInfo", "File Information FS MiniFilter", "fileinfo.sys", "File System Driver", "Boot"},
    {"HTTP", "HTTP Service", "HTTP.sys", "Kernel Driver", "Manual"},
    {"i8042prt", "i8042 Keyboard and PS/2 Mouse Port Driver", "i8042prt.sys", "Kernel Driver", "Manual"},
    {"mountmgr", "Mount Point Manager", "mountmgr.sys", "Kernel Driver", "Boot"},
    {"mup", "Mup", "mup.sys", "File System Driver", "Boot"},
    {"NetBT", "NetBT", "netbt.sys", "Kernel Driver", "System"},
    {"Ntfs", "Ntfs", "Ntfs.sys", "File System Driver", "Manual"},
    {"Null", "Null", "Null.SYS", "Kernel Driver", "System"},
    {"partmgr", "Partition driver", "partmgr.sys", "Kernel Driver", "Boot"},
    {"rdyboost", "ReadyBoost", "rdyboost.sys", "Kernel Driver", "Boot"},
    {"storahci", "Microsoft Standard SATA AHCI Driver", "storahci.sys", "Kernel Driver", "Boot"},
    {"Tcpip", "TCP/IP Protocol Driver", "tcpip.sys", "Kernel Driver", "Boot"},
    {"USBHUB3", "SuperSpeed Hub", "UsbHub3.sys", "Kernel Driver", "Manual"},
    {"usbstor", "USB Mass Storage Driver", "USBSTOR.SYS", "Kernel Driver", "Manual"},
    {"volmgr", "Volume Manager Driver", "volmgr.sys", "Kernel Driver", "Boot"},
    {"volsnap", "Volume Shadow Copy driver", "volsnap.sys", "Kernel Driver", "Boot"},
    {"WdFilter", "Microsoft Defender Antivirus Mini-Filter Driver", "WdFilter.sys", "File System Driver", "Boot"},
    {"WdNisDrv", "Microsoft Defender Antivirus Network Inspection System Driver", "WdNisDrv.sys", "Kernel Driver",
     "Manual"},
    {"Wof", "Windows Overlay File System Filter Driver", "Wof.sys", "File System Driver", "Boot"},
};

void writeDriversTable(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("Drivers"), names(kDriverColumns));
    const auto known = int(std::size(kDrivers));
    for (int i = 0; i < machine.rows; ++i) {
        // A vulnerable driver dropped next to the malware and a leftover whose file is gone.
        if (i == 2) {
            // Replaces the regular entry instead of adding a row, so the total stays at
            // machine.rows. The table needs at least three rows to contain it.
            const QString path = QStringLiteral("C:\\Windows\\Temp\\rtcore64.sys");
            table.add({QStringLiteral("RTCore64"), QStringLiteral("RTCore64"), path, QStringLiteral("False"),
                       QStringLiteral("Running"), QStringLiteral("Auto"), QStringLiteral("Kernel Driver"),
                       sha256Of(path), QString()});
            continue;
        }
        if (i == 5) {
            // The signed flag, hash and company are left empty to represent a file that could not
            // be read, in contrast to the "False" of the row above, where a file exists but has no
            // signature.
            const QString path = QStringLiteral("C:\\Windows\\system32\\drivers\\oldscanflt.sys");
            table.add({QStringLiteral("oldscanflt"), QStringLiteral("Legacy Scanner Filter"), path, QString(),
                       QStringLiteral("Stopped"), QStringLiteral("Disabled"), QStringLiteral("Kernel Driver"),
                       QString(), QString()});
            continue;
        }
        // The list is reused in rounds of 24 and the round number is appended to the name to keep
        // names distinct. Row 24 is ACPI1 and row 26 is BasicDisplay1, the first time that driver
        // appears. Display name and path stay without a suffix, so later rounds repeat the same
        // file and hash.
        const DriverEntry &driver = kDrivers[i % known];
        const int round = i / known;
        const QString suffix = round == 0 ? QString() : QString::number(round);
        const QString path = QStringLiteral("C:\\Windows\\system32\\drivers\\") + QString::fromUtf8(driver.file);
        // Boot and System drivers count as running at once; the chance is drawn only for Manual
        // ones, so changing a start mode also shifts the random values that follow.
        const bool running = QLatin1String(driver.startMode) != QLatin1String("Manual") || machine.random.chance(40);
        table.add({QString::fromUtf8(driver.name) + suffix, QString::fromUtf8(driver.displayName), path,
                   machine.random.chance(98) ? QStringLiteral("True") : QStringLiteral("Unknown"),
                   running ? QStringLiteral("Running") : QStringLiteral("Stopped"), QString::fromUtf8(driver.startMode),
                   QString::fromUtf8(driver.type), sha256Of(path), QStringLiteral("Microsoft Corporation")});
    }
}

} // namespace

// Gives 16384 to 6016383 bytes, decided by the path alone, so the process and module tables agree
// on a file without sharing any state. Bits of 6000001 give 16385.
QString fileSize(const QString &path)
{
    return QString::number(16384 + pathBits(path) % 6'000'000);
}

// Invents a version that stays the same for a given company and path. Without a company the result
// is empty, in line with files that carry no version information.
QString fileVersion(const QString &company, const QString &path)
{
    if (company.isEmpty())
        return QString();
    // A prefix test, so any company that begins with this word gets the Windows numbering, with a
    // last part from 1 to 4000.
    if (company.startsWith(QLatin1String("Microsoft")))
        return QStringLiteral("10.0.19041.%1").arg(1 + pathBits(path) % 4000);
    // All three parts come from the same hash: a major number from 4 to 123, a build below 7000
    // and a patch below 200. Bits of 1000000 give 44.0.6000.0.
    return QStringLiteral("%1.0.%2.%3")
        .arg(4 + pathBits(path) % 120)
        .arg(pathBits(path) % 7000)
        .arg(pathBits(path) % 200);
}

// The entry point for this group of tables. The machine must already have its processes, boot and
// collection times and row count. The writers do not read one another's tables, but they draw from
// the same random generator, so reordering the calls or adding one in between changes the contents
// of the tables that follow.
void writeProcessTables(DemoDatabase &db, DemoMachine &machine)
{
    writeProcessTable(db, machine);
    writeServicesTable(db, machine);
    writeModulesTable(db, machine);
    writeWindowsTable(db, machine);
    writeDriversTable(db, machine);
    writeTcpTable(db, machine);
    writeUdpTable(db, machine);
}

} // namespace demo
