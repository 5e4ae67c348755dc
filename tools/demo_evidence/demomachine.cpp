/*
 * Invents one Windows machine from a row count: its users, its process list and the times between
 * its boot and a fixed moment of collection. The machine's random choices come from one generator
 * with a constant seed, so an added, dropped or moved draw changes the choices after it. The
 * constructor takes the first processes from a fixed list and the rest from random templates, and
 * indexes them by name as it goes. processLike and findProcess then search through that index. The
 * free functions turn times, paths and account names into text, and DemoTimeline spreads times
 * over a span.
 */
#include "demomachine.h"

#include <QCryptographicHash>
#include <QTimeZone>

namespace demo {

namespace {

// A constant, not the clock, so that runs repeat. Another value gives another machine for the same
// row count.
constexpr std::uint32_t kSeed = 20240314;

// The pattern from which the constructor makes a process. parent is a position in kBootProcesses,
// not a pid, in the templates of both lists. Inserting or moving an entry there means correcting
// the parent numbers in both, or children end up under the wrong process.
struct ProcessTemplate
{
    const char *name;
    const char *file;
    const char *cmd; // "{n}" becomes a number, "{guid}" a GUID
    const char *user;
    const char *company;
    const char *description;
    // Windows file attributes added up and written in decimal: "34" is 32 for archive plus 2 for
    // hidden.
    const char *attributes;
    ProcessKind kind;
    int parent; // index into the fixed start of the list, -1 for an exited parent
};

// This account and the next two begin with NT AUTHORITY, which is what sessionOf looks for to put
// a process in session 0.
constexpr const char *kSystem = "NT AUTHORITY\\SYSTEM";
constexpr const char *kLocalService = "NT AUTHORITY\\LOCAL SERVICE";
constexpr const char *kNetworkService = "NT AUTHORITY\\NETWORK SERVICE";
constexpr const char *kKellerAccount = "CORP\\m.keller";
// signatureFlag compares a template's company with this text, so a Microsoft program must use the
// constant and not a spelling of its own.
constexpr const char *kMs = "Microsoft Corporation";

// The processes every snapshot of this machine starts with, in pid order.
const ProcessTemplate kBootProcesses[] = {
    {"System", "C:\\Windows\\System32\\ntoskrnl.exe", "", kSystem, kMs, "NT Kernel & System", "32", ProcessKind::Kernel,
     -1},
    {"smss.exe", "C:\\Windows\\System32\\smss.exe", "\\SystemRoot\\System32\\smss.exe", kSystem, kMs,
     "Windows Session Manager", "32", ProcessKind::Kernel, 0},
    {"csrss.exe", "C:\\Windows\\System32\\csrss.exe",
     "%SystemRoot%\\system32\\csrss.exe ObjectDirectory=\\Windows SharedSection=1024,20480,768 Windows=On "
     "SubSystemType=Windows ServerDll=basesrv,1 ServerDll=winsrv:UserServerDllInitialization,3 ServerDll=sxssrv,4 "
     "ProfileControl=Off MaxRequestThreads=16",
     kSystem, kMs, "Client Server Runtime Process", "32", ProcessKind::Kernel, -1},
    {"wininit.exe", "C:\\Windows\\System32\\wininit.exe", "wininit.exe", kSystem, kMs, "Windows Start-Up Application",
     "32", ProcessKind::Kernel, -1},
    {"services.exe", "C:\\Windows\\System32\\services.exe", "C:\\Windows\\system32\\services.exe", kSystem, kMs,
     "Services and Controller app", "32", ProcessKind::Kernel, 3},
    {"lsass.exe", "C:\\Windows\\System32\\lsass.exe", "C:\\Windows\\system32\\lsass.exe", kSystem, kMs,
     "Local Security Authority Process", "32", ProcessKind::Service, 3},
    {"winlogon.exe", "C:\\Windows\\System32\\winlogon.exe", "winlogon.exe", kSystem, kMs, "Windows Logon Application",
     "32", ProcessKind::Kernel, -1},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe", "C:\\Windows\\system32\\svchost.exe -k DcomLaunch -p",
     kSystem, kMs, "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe", "C:\\Windows\\system32\\svchost.exe -k RPCSS -p",
     kNetworkService, kMs, "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"dwm.exe", "C:\\Windows\\System32\\dwm.exe", "\"dwm.exe\"", "Window Manager\\DWM-1", kMs, "Desktop Window Manager",
     "32", ProcessKind::Session, 6},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe", "C:\\Windows\\system32\\svchost.exe -k netsvcs -p", kSystem,
     kMs, "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"spoolsv.exe", "C:\\Windows\\System32\\spoolsv.exe", "C:\\Windows\\System32\\spoolsv.exe", kSystem, kMs,
     "Spooler SubSystem App", "32", ProcessKind::Service, 4},
    {"MsMpEng.exe", "C:\\ProgramData\\Microsoft\\Windows Defender\\Platform\\4.18.24010.12-0\\MsMpEng.exe",
     "\"C:\\ProgramData\\Microsoft\\Windows Defender\\Platform\\4.18.24010.12-0\\MsMpEng.exe\"", kSystem, kMs,
     "Antimalware Service Executable", "32", ProcessKind::Service, 4},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe",
     "C:\\Windows\\system32\\svchost.exe -k NetworkService -p -s Dnscache", kNetworkService, kMs,
     "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe",
     "C:\\Windows\\System32\\svchost.exe -k termsvcs -s TermService", kNetworkService, kMs,
     "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"explorer.exe", "C:\\Windows\\explorer.exe", "C:\\Windows\\Explorer.EXE", kKellerAccount, kMs, "Windows Explorer",
     "32", ProcessKind::Shell, -1},
    {"chrome.exe", "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
     "\"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe\"", kKellerAccount, "Google LLC", "Google Chrome",
     "8224", ProcessKind::Browser, 15},
    {"WINWORD.EXE", "C:\\Program Files\\Microsoft Office\\root\\Office16\\WINWORD.EXE",
     "\"C:\\Program Files\\Microsoft Office\\Root\\Office16\\WINWORD.EXE\" /n "
     "\"C:\\Users\\m.keller\\Downloads\\Invoice_0423.docm\" /o \"\"",
     kKellerAccount, kMs, "Microsoft Word", "2080", ProcessKind::Office, 15},
    {"winupd32.exe", "C:\\Users\\m.keller\\AppData\\Local\\Temp\\winupd32.exe",
     "\"C:\\Users\\m.keller\\AppData\\Local\\Temp\\winupd32.exe\" -connect 203.0.113.45:443 -silent", kKellerAccount,
     "", "Windows Update Helper", "34", ProcessKind::Suspicious, 17},
    {"powershell.exe", "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe",
     "powershell.exe -nop -w hidden -enc "
     "SQBFAFgAIAAoAE4AZQB3AC0ATwBiAGoAZQBjAHQAIABOAGUAdAAuAFcAZQBiAEMAbABpAGUAbgB0ACkA",
     kKellerAccount, kMs, "Windows PowerShell", "32", ProcessKind::Suspicious, 18},
    {"conhost.exe", "C:\\Windows\\System32\\conhost.exe",
     "\\??\\C:\\Windows\\system32\\conhost.exe 0xffffffff -ForceV1", kKellerAccount, kMs, "Console Window Host", "32",
     ProcessKind::Session, 19},
    {"sihost.exe", "C:\\Windows\\System32\\sihost.exe", "sihost.exe", kKellerAccount, kMs, "Shell Infrastructure Host",
     "32", ProcessKind::Session, -1},
    {"taskhostw.exe", "C:\\Windows\\System32\\taskhostw.exe", "taskhostw.exe {222A245B-E637-4AE9-A93F-A59CA119A75E}",
     kKellerAccount, kMs, "Host Process for Windows Tasks", "32", ProcessKind::Session, 10},
    {"msedge.exe", "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
     "\"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe\" --no-startup-window", kKellerAccount, kMs,
     "Microsoft Edge", "8224", ProcessKind::Browser, 15},
    {"notepad.exe", "C:\\Windows\\System32\\notepad.exe",
     "\"C:\\Windows\\system32\\NOTEPAD.EXE\" C:\\Users\\m.keller\\Desktop\\passwords.txt", kKellerAccount, kMs,
     "Notepad", "32", ProcessKind::Tool, 15},
    {"rundll32.exe", "C:\\Windows\\System32\\rundll32.exe",
     "rundll32.exe C:\\ProgramData\\cache\\wlms.dll,DllRegisterServer", kSystem, kMs, "Windows host process (Rundll32)",
     "32", ProcessKind::Suspicious, 10},
};

// What fills the snapshot after the fixed start; picked at random.
const ProcessTemplate kCommonProcesses[] = {
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe",
     "C:\\Windows\\system32\\svchost.exe -k LocalServiceNetworkRestricted -p", kLocalService, kMs,
     "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe",
     "C:\\Windows\\system32\\svchost.exe -k LocalSystemNetworkRestricted -p", kSystem, kMs,
     "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe",
     "C:\\Windows\\system32\\svchost.exe -k UnistackSvcGroup -s CDPUserSvc", kKellerAccount, kMs,
     "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe",
     "C:\\Windows\\system32\\svchost.exe -k appmodel -p -s StateRepository", kSystem, kMs,
     "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe",
     "C:\\Windows\\System32\\svchost.exe -k LocalService -p -s W32Time", kLocalService, kMs,
     "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"svchost.exe", "C:\\Windows\\System32\\svchost.exe", "C:\\Windows\\system32\\svchost.exe -k wsappx -p -s AppXSvc",
     kSystem, kMs, "Host Process for Windows Services", "32", ProcessKind::Service, 4},
    {"chrome.exe", "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
     "\"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe\" --type=renderer --renderer-client-id={n} "
     "--lang=en-US --launch-time-ticks={n}",
     kKellerAccount, "Google LLC", "Google Chrome", "8224", ProcessKind::Browser, 16},
    {"chrome.exe", "C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe",
     "\"C:\\Program Files\\Google\\Chrome\\Application\\chrome.exe\" --type=utility "
     "--utility-sub-type=network.mojom.NetworkService --lang=en-US --service-sandbox-type=none "
     "--field-trial-handle={n}",
     kKellerAccount, "Google LLC", "Google Chrome", "8224", ProcessKind::Browser, 16},
    {"msedge.exe", "C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe",
     "\"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe\" --type=renderer --renderer-client-id={n} "
     "--lang=en-US",
     kKellerAccount, kMs, "Microsoft Edge", "8224", ProcessKind::Browser, 23},
    {"RuntimeBroker.exe", "C:\\Windows\\System32\\RuntimeBroker.exe",
     "C:\\Windows\\System32\\RuntimeBroker.exe -Embedding", kKellerAccount, kMs, "Runtime Broker", "32",
     ProcessKind::Session, 7},
    {"conhost.exe", "C:\\Windows\\System32\\conhost.exe", "\\??\\C:\\Windows\\system32\\conhost.exe 0x4", kSystem, kMs,
     "Console Window Host", "32", ProcessKind::Session, -1},
    {"dllhost.exe", "C:\\Windows\\System32\\dllhost.exe", "C:\\Windows\\system32\\DllHost.exe /Processid:{guid}",
     kKellerAccount, kMs, "COM Surrogate", "32", ProcessKind::Session, 7},
    {"backgroundTaskHost.exe", "C:\\Windows\\System32\\backgroundTaskHost.exe",
     "\"C:\\Windows\\system32\\backgroundTaskHost.exe\" -ServerName:BackgroundTaskHost.WebAccountProvider",
     kKellerAccount, kMs, "Background Task Host", "32", ProcessKind::Session, 7},
    {"WmiPrvSE.exe", "C:\\Windows\\System32\\wbem\\WmiPrvSE.exe",
     "C:\\Windows\\system32\\wbem\\wmiprvse.exe -secured -Embedding", kNetworkService, kMs, "WMI Provider Host", "32",
     ProcessKind::Service, 7},
    {"SearchProtocolHost.exe", "C:\\Windows\\System32\\SearchProtocolHost.exe",
     "\"C:\\Windows\\system32\\SearchProtocolHost.exe\" Global\\UsGthrFltPipeMssGthrPipe{n}", kSystem, kMs,
     "Microsoft Windows Search Protocol Host", "32", ProcessKind::Service, -1},
    {"audiodg.exe", "C:\\Windows\\System32\\audiodg.exe", "C:\\Windows\\system32\\AUDIODG.EXE 0x{n}", kLocalService,
     kMs, "Windows Audio Device Graph Isolation", "32", ProcessKind::Service, -1},
    {"fontdrvhost.exe", "C:\\Windows\\System32\\fontdrvhost.exe", "\"fontdrvhost.exe\"", "Font Driver Host\\UMFD-1",
     kMs, "Usermode Font Driver Host", "32", ProcessKind::Session, 6},
    {"TextInputHost.exe", "C:\\Windows\\SystemApps\\MicrosoftWindows.Client.CBS_cw5n1h2txyewy\\TextInputHost.exe",
     "\"C:\\Windows\\SystemApps\\MicrosoftWindows.Client.CBS_cw5n1h2txyewy\\TextInputHost.exe\" "
     "-ServerName:InputApp.AppX",
     kKellerAccount, kMs, "Text Input Host", "1056", ProcessKind::Session, 7},
    {"smartscreen.exe", "C:\\Windows\\System32\\smartscreen.exe", "C:\\Windows\\System32\\smartscreen.exe -Embedding",
     kKellerAccount, kMs, "Windows Defender SmartScreen", "32", ProcessKind::Session, 7},
    {"cmd.exe", "C:\\Windows\\System32\\cmd.exe", "\"C:\\Windows\\system32\\cmd.exe\" /c ping -n 1 {n}", kKellerAccount,
     kMs, "Windows Command Processor", "32", ProcessKind::Tool, 15},
    {"EXCEL.EXE", "C:\\Program Files\\Microsoft Office\\root\\Office16\\EXCEL.EXE",
     "\"C:\\Program Files\\Microsoft Office\\Root\\Office16\\EXCEL.EXE\" "
     "\"C:\\Users\\m.keller\\Documents\\budget.xlsx\"",
     kKellerAccount, kMs, "Microsoft Excel", "2080", ProcessKind::Office, 15},
    {"KeePassLite.exe", "C:\\Program Files\\KeePassLite\\KeePassLite.exe",
     "\"C:\\Program Files\\KeePassLite\\KeePassLite.exe\"", kKellerAccount, "Lite Tools Group",
     "KeePassLite Password Safe", "128", ProcessKind::Tool, 15},
    {"vpnagent.exe", "C:\\Program Files (x86)\\NorthGate\\Secure Client\\vpnagent.exe",
     "\"C:\\Program Files (x86)\\NorthGate\\Secure Client\\vpnagent.exe\"", kSystem, "NorthGate Networks",
     "Secure Client VPN Agent", "8224", ProcessKind::Service, 4},
    {"svch0st.exe", "C:\\Users\\Public\\Libraries\\svch0st.exe", "C:\\Users\\Public\\Libraries\\svch0st.exe -k netsvcs",
     kKellerAccount, "", "", "38", ProcessKind::Suspicious, 17},
};

// Fills in the marks of a command line. A pattern without marks takes nothing from the generator,
// so adding a mark to a template shifts the random choices that follow.
QString expand(const char *pattern, DemoRandom &random)
{
    QString text = QString::fromUtf8(pattern);
    // One mark is replaced per turn, so a line with two {n} gets two separate numbers; replacing
    // all at once would repeat the first. Digits cannot form a new mark, so the loop ends.
    while (text.contains(QLatin1String("{n}")))
        text.replace(text.indexOf(QLatin1String("{n}")), 3, QString::number(random.between(1, 999999)));
    // Here one replace covers all {guid} marks in the text, so they would share one GUID. The
    // groups of 8, 4, 4, 4 and 12 digits are the usual layout.
    if (text.contains(QLatin1String("{guid}")))
        text.replace(QLatin1String("{guid}"), QStringLiteral("{%1-%2-%3-%4-%5}")
                                                  .arg(random.hex(8, true), random.hex(4, true), random.hex(4, true),
                                                       random.hex(4, true), random.hex(12, true)));
    return text;
}

// Windows keeps services in session 0, apart from the session of the user at the desktop. Accounts
// such as Window Manager\DWM-1 do not begin with NT AUTHORITY and so go to session 1.
QString sessionOf(const ProcessTemplate &process)
{
    const QString user = QString::fromUtf8(process.user);
    return user.startsWith(QLatin1String("NT AUTHORITY")) ? QStringLiteral("0") : QStringLiteral("1");
}

// Most checks succeed; a few fail or leave the odd text behind, as real collectors do.
QString signatureFlag(const ProcessTemplate &process, DemoRandom &random)
{
    // A suspicious program that names no company is unsigned without a roll. A suspicious one that
    // names a company, such as powershell.exe, goes on to the roll like the others.
    if (process.kind == ProcessKind::Suspicious && QString::fromUtf8(process.company).isEmpty())
        return QStringLiteral("False");
    // One roll decides among all outcomes. For a Microsoft program 1 to 3 fall through to True, so
    // 97 rolls in 100 give True; for other companies those three give False and 94 remain.
    const int roll = random.between(1, 100);
    if (roll <= 3 && QLatin1String(process.company) != QLatin1String(kMs))
        return QStringLiteral("False");
    if (roll == 4)
        return QString();
    // Means the same as True but is spelled differently, one of the odd texts that readers of the
    // evidence have to cope with.
    if (roll == 5)
        return QStringLiteral("true");
    if (roll == 6)
        return QStringLiteral("Unknown");
    return QStringLiteral("True");
}

QString attributesFor(const ProcessTemplate &process, DemoRandom &random)
{
    static const char *const kOthers[] = {"32", "2080", "8224", "128", "34", "1056", "33"};
    // The second draw is made only when this one fails. Its list also holds common values such as
    // 32, so the result may still equal the template's own attributes.
    if (random.chance(85))
        return QString::fromUtf8(process.attributes);
    return QString::fromUtf8(random.pick(kOthers));
}

} // namespace

// Hashes the path, not a file, so nothing has to exist on disk. Lower case makes
// C:\Windows\System32 and C:\Windows\system32 agree, so one program has one hash wherever it is
// mentioned. The prefix keeps the result apart from a plain hash of the path. The text is 64 hex
// digits in lower case.
QString sha256Of(const QString &path)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(QByteArray("ostrel-demo:") + path.toLower().toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

// Prints the clock reading in the zone that time carries, without converting it or naming the
// zone. The machine's times are built from collectionTime and are therefore in UTC.
QString stamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Both count from 1601-01-01 UTC, 11,644,473,600 seconds before the Unix epoch.
QString fileTimeStamp(const QDateTime &time)
{
    // In steps of 100 ns: the collection time is Unix second 1710412937, plus 11,644,473,600 is
    // 13354886537, times 10,000,000 is 133548865370000000. Milliseconds are dropped before the
    // multiplication, so the last seven digits are zeros.
    return QString::number((time.toSecsSinceEpoch() + 11'644'473'600) * 10'000'000);
}

// Counts microseconds, so the same moment is ten times smaller than as a FILETIME:
// 13354886537000000.
QString webKitStamp(const QDateTime &time)
{
    return QString::number((time.toSecsSinceEpoch() + 11'644'473'600) * 1'000'000);
}

// Month, day and hour have no leading zero, and AP puts the hour on the 12-hour clock: the
// collection time becomes 3/14/2024 10:42:17 AM, and an hour of 0 would show as 12.
QString windowsStamp(const QDateTime &time)
{
    return time.toString(QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

// All three ranges are reserved for documentation, so an address drawn here belongs to no real
// host. The last part leaves out 0 and 255, the network and broadcast addresses of such a range.
QString publicAddress(DemoRandom &random)
{
    static const char *const kRanges[] = {"203.0.113.", "198.51.100.", "192.0.2."};
    return QString::fromLatin1(random.pick(kRanges)) + QString::number(random.between(1, 254));
}

QString lanAddress(DemoRandom &random)
{
    return QStringLiteral("192.168.10.") + QString::number(random.between(2, 254));
}

// user is the bare account name. With its domain in front, the backslash between them would add a
// folder level to the path.
QString userProfile(const QString &user)
{
    return QStringLiteral("C:\\Users\\") + user;
}

// Divides the span into count equal slots: a day over 300 entries gives 86400 / 300 = 288 seconds
// each. The inner max prevents a division by zero when count is 0, and the outer one keeps a slot
// at one second or more when there are more entries than seconds or end is not after start.
DemoTimeline::DemoTimeline(const QDateTime &start, const QDateTime &end, int count, DemoRandom &random)
    : start_(start), stepSeconds_(std::max<qint64>(1, start.secsTo(end) / std::max(1, count))), random_(random)
{}

QDateTime DemoTimeline::nextTime()
{
    // Each call takes the next slot and a random second within it: with 288 seconds, the first
    // falls at 0 to 287 and the second at 288 to 575. The times therefore rise strictly without
    // sorting. The random part stops at stepSeconds_ - 1 to stay out of the next slot, and at
    // 1,000,000 so that it fits an int.
    const qint64 offset =
        stepSeconds_ * index_++ + random_.between(0, int(std::min<qint64>(stepSeconds_ - 1, 1'000'000)));
    return start_.addSecs(offset);
}

// Uses up a slot just as nextTime does, so calls to the two can be mixed and the times still rise.
QString DemoTimeline::next()
{
    return demo::stamp(nextTime());
}

// A fixed moment instead of the current time, so that the evidence does not change from day to
// day. It can be had without building a machine, which is how writeDemoEvidence dates the task
// list.
QDateTime DemoMachine::collectionTime()
{
    return QDateTime(QDate(2024, 3, 14), QTime(10, 42, 17), QTimeZone::utc());
}

// The boot lies 2 days, 3 hours and 17 minutes before collection, at 2024-03-12 07:25:17 UTC.
// Members are initialised in the order of their declaration, so collectedAt must be declared
// before bootedAt, which is computed from it.
DemoMachine::DemoMachine(int rowCount)
    : rows(rowCount), random(kSeed), collectedAt(collectionTime()),
      bootedAt(collectedAt.addSecs(-(2 * 86400 + 3 * 3600 + 17 * 60)))
{
    // The users do not depend on the row count and draw nothing from the generator, so changing
    // them leaves the process list as it is.
    users = {
        {QStringLiteral("Administrator"), QString(), demo::kHostName, QStringLiteral("500")},
        {QStringLiteral("Guest"), QString(), demo::kHostName, QStringLiteral("501")},
        {QStringLiteral("DefaultAccount"), QString(), demo::kHostName, QStringLiteral("503")},
        {QStringLiteral("WDAGUtilityAccount"), QString(), demo::kHostName, QStringLiteral("504")},
        {QStringLiteral("m.keller"), QStringLiteral("Mara Keller"), demo::kDomain, QStringLiteral("1104")},
        {QStringLiteral("a.novak"), QStringLiteral("Anton Novak"), demo::kDomain, QStringLiteral("1187")},
        {QStringLiteral("svc_backup"), QStringLiteral("Backup Service"), demo::kDomain, QStringLiteral("1290")},
        {QStringLiteral("support_tmp"), QStringLiteral("IT Support"), demo::kHostName, QStringLiteral("1001")},
    };

    processes.reserve(std::size_t(rows));
    // Windows gives the System process pid 4, and pids are multiples of 4.
    int pid = 4;
    const auto bootCount = int(std::size(kBootProcesses));
    // With fewer rows than kBootProcesses has entries, only the start of that list is used and the
    // later ones, such as the suspicious processes, are missing. Code that looks for them must
    // allow for that.
    for (int i = 0; i < rows; ++i) {
        const bool boot = i < bootCount;
        const ProcessTemplate &form = boot ? kBootProcesses[i] : random.pick(kCommonProcesses);
        DemoProcess process;
        process.pid = QString::number(pid);
        const int parent = form.parent;
        // The first processes stand at the same positions as in kBootProcesses, so a template's
        // parent can index processes directly. The size check keeps an entry that names a later
        // one from reading past the end. A parent of -1 gets a random multiple of 4 up to 800,
        // except for the first process, whose parent is 0.
        process.ppid = i == 0 ? QStringLiteral("0")
                       : parent >= 0 && std::size_t(parent) < processes.size()
                           ? processes[std::size_t(parent)].pid
                           : QString::number(random.between(1, 200) * 4);
        process.name = QString::fromUtf8(form.name);
        process.file = QString::fromUtf8(form.file);
        process.cmd = expand(form.cmd, random);
        process.user = QString::fromUtf8(form.user);
        process.sessionId = sessionOf(form);
        // The fixed processes start in order, three seconds apart with up to two at random: number
        // 5 starts 15 to 17 seconds after boot. The others start at any second from ten minutes
        // after boot up to collection, so their start times do not follow their pids.
        process.startTime =
            demo::stamp(boot ? bootedAt.addSecs(i * 3 + random.between(0, 2))
                             : bootedAt.addSecs(random.between(600, int(bootedAt.secsTo(collectedAt)))));
        // The kernel image is not checked by the collector, which leaves the flag empty.
        process.signedFlag = i == 0 ? QString() : signatureFlag(form, random);
        process.company = QString::fromUtf8(form.company);
        process.description = QString::fromUtf8(form.description);
        // The fixed processes keep their template's attributes and draw nothing for them.
        process.attributes = boot ? QString::fromUtf8(form.attributes) : attributesFor(form, random);
        process.kind = form.kind;
        // Must come before the push_back: until then size() is the position the process is about
        // to take, and its name has not been moved away. Positions are stored rather than
        // pointers, so they do not depend on where the vector keeps its elements.
        byName_[process.name].push_back(processes.size());
        processes.push_back(std::move(process));
        // Steps of 4 to 160 keep the pids unique, rising and multiples of 4. Even kMaxDemoRows
        // processes add at most 1,600,000,000, which an int still holds.
        pid += 4 * random.between(1, 40);
    }
}

// Needs at least one process; writeDemoEvidence ensures this by refusing a row count below 1. The
// reference points into processes and holds as long as that vector is not changed.
const DemoProcess &DemoMachine::anyProcess()
{
    return random.pick(processes);
}

// Picks evenly among all processes that have one of the names, so a name with many processes comes
// up more often than one with few. Names must match in case, as in WINWORD.EXE, and one given
// twice counts twice.
const DemoProcess &DemoMachine::processLike(std::initializer_list<const char *> names)
{
    // Walks the per-name lists instead of joining them: svchost.exe alone may list thousands of processes.
    std::vector<const std::vector<std::size_t> *> lists;
    int total = 0;
    for (const char *name : names) {
        const auto found = byName_.constFind(QString::fromUtf8(name));
        if (found != byName_.constEnd()) {
            lists.push_back(&*found);
            total += int(found->size());
        }
    }
    // None of the names is on this machine, which can happen with a small row count; the caller
    // still gets a process, but one of another name.
    if (total == 0)
        return anyProcess();
    int chosen = random.between(0, total - 1);
    for (const auto *list : lists) {
        // chosen counts through the lists as if they were joined. With lists of 3 and 2 and chosen
        // 4, the first is passed over, 4 - 3 leaves 1, and the second entry of the second list is
        // returned.
        if (chosen < int(list->size()))
            return processes[(*list)[std::size_t(chosen)]];
        chosen -= int(list->size());
    }
    // Not reached, as chosen is below the sum of the sizes; it gives the function a return value
    // on every path.
    return anyProcess();
}

// Returns the earliest process of that name, which has the lowest pid: for svchost.exe the one
// from the fixed start, not a random one. The result is null when there is none, so callers must
// check it. It draws nothing, so a lookup does not shift later random choices.
const DemoProcess *DemoMachine::findProcess(const QString &name) const
{
    const auto found = byName_.constFind(name);
    return found == byName_.constEnd() ? nullptr : &processes[found->front()];
}

} // namespace demo
