/*
 * Holds a fixed table of scheduled tasks and renders it in two forms: a CSV listing of the whole
 * table and an XML definition of one task. Both renderers get a task's full name from taskPath(),
 * so the same task reads the same in either output. The CSV side walks the table once, passes each
 * row through csvLine() and csvField(), collects the text in memory and writes the file only at
 * the end. The XML side just returns a string and leaves storing it to the caller. The table is
 * constant and the random generator is local to the CSV writer, so no call depends on an earlier
 * one.
 */
#include "demotasks.h"

#include "demosqlite.h"

#include <QFile>
#include <QSaveFile>

namespace demo {

namespace {

constexpr const char *kSystemAccount = "SYSTEM";
constexpr const char *kUser = "m.keller";
constexpr const char *kMs = "Microsoft Corporation";
// An author given as a resource reference instead of plain text. Nothing here resolves it: the CSV
// and the XML carry the reference as it stands.
constexpr const char *kMsAuthor = "$(@%SystemRoot%\\system32\\wininet.dll,-16010)";

// The order here is the column order of the CSV, and nothing ties it to the values except
// position. The field list in writeTasksCsv() has the same 28 entries in the same order, so a
// column added, moved or removed here needs the same change there, or later values slide under the
// wrong heading.
const char *const kHeader[] = {
    "HostName",
    "TaskName",
    "Next Run Time",
    "Status",
    "Logon Mode",
    "Last Run Time",
    "Last Result",
    "Author",
    "Task To Run",
    "Start In",
    "Comment",
    "Scheduled Task State",
    "Idle Time",
    "Power Management",
    "Run As User",
    "Delete Task If Not Rescheduled",
    "Stop Task If Runs X Hours and X Mins",
    "Schedule",
    "Schedule Type",
    "Start Time",
    "Start Date",
    "End Date",
    "Days",
    "Months",
    "Repeat: Every",
    "Repeat: Until: Time",
    "Repeat: Until: Duration",
    "Repeat: Stop If Still Running",
};

// Doubles each quote inside the value, then wraps the whole in quotes, so commas and quotes in a
// command cannot end the field early. An empty value becomes a pair of quotes. A command that is
// itself quoted, like that of the first task, therefore starts with three quotes: one opens the
// field and two stand for the quote in the text.
QString csvField(const QString &value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// Quotes every field before joining, so the commas between fields are the only ones outside
// quotes. The line end is part of the result, which lets callers append lines to each other
// without a separator.
QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &field : fields)
        quoted << csvField(field);
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// Escapes the angle brackets, ampersands and double quotes that would otherwise break the element
// the text is put into. The input must be UTF-8.
QString xmlEscaped(const char *text)
{
    return QString::fromUtf8(text).toHtmlEscaped();
}

} // namespace

// The vector is built on the first call and lives until the program ends, so callers may keep
// references to its tasks. The strings are literals that the tasks merely point to.
const std::vector<DemoTask> &demoTasks()
{
    // Values are matched to the fields of DemoTask by position, and all but the last are plain
    // strings, so swapping two of them still compiles and only shows as wrong output. Tasks of one
    // folder must stay next to each other, because the CSV starts a new header whenever the folder
    // changes. Use an empty string, not null, for missing arguments or comments, since their first
    // character is read. The order of rows also matters to the random values: a row inserted in
    // the middle shifts the draws of those after it.
    static const std::vector<DemoTask> tasks = {
        {"\\", "WinUpdate Check", "CORP\\m.keller", "\"C:\\Users\\m.keller\\AppData\\Local\\Temp\\winupd32.exe\"",
         "-connect 203.0.113.45:443 -silent", kUser, "At logon time", "N/A", "N/A", "Checks for updates, every logon.",
         "Running", true},
        {"\\", "GoogleUpdateTaskMachineCore{6C3B1F7A-2D4E-4B8F-9A10-3E5C7D9B1F20}", "Google LLC",
         "C:\\Program Files (x86)\\Google\\Update\\GoogleUpdate.exe", "/c", kSystemAccount, "Daily", "9:41:00 AM",
         "Every 1 day(s)",
         "Keeps your Google software up to date. If this task is disabled or stopped, your Google software will not be "
         "kept up to date.",
         "Ready", false},
        {"\\", "MicrosoftEdgeUpdateTaskMachineUA", kMs,
         "C:\\Program Files (x86)\\Microsoft\\EdgeUpdate\\MicrosoftEdgeUpdate.exe", "/ua /installsource scheduler",
         kSystemAccount, "One Time Only", "10:14:00 AM", "N/A", "Keeps your Microsoft software up to date.", "Ready",
         false},
        {"\\", "SyncHelper-S-1-5-21-3623811015-3361044348-30300820-1104", "CORP\\m.keller", "rundll32.exe",
         "C:\\ProgramData\\cache\\wlms.dll,DllRegisterServer", kUser, "Daily", "3:15:00 AM", "Every 1 day(s)", "",
         "Ready", true},
        {"\\Microsoft\\Windows\\AppID", "SmartScreenSpecific", "Microsoft Corporation", "COM handler", "", kUser,
         "At logon time", "N/A", "N/A", "Updates the SmartScreen, AppLocker and Application Identity caches.", "Ready",
         false},
        {"\\Microsoft\\Windows\\AppID", "VerifiedPublisherCertStoreCheck", kMs,
         "%windir%\\system32\\appidcertstorecheck.exe", "", "LOCAL SERVICE", "At system start up", "N/A", "N/A",
         "Inspects the AppID certificate cache for invalid or revoked certificates.", "Ready", false},
        {"\\Microsoft\\Windows\\Application Experience", "Microsoft Compatibility Appraiser", kMs,
         "%windir%\\system32\\compattelrunner.exe", "", kSystemAccount, "Daily", "3:00:00 AM", "Every 1 day(s)",
         "Collects program telemetry information if opted-in to the Microsoft Customer Experience Improvement Program.",
         "Ready", false},
        {"\\Microsoft\\Windows\\Application Experience", "ProgramDataUpdater", kMs,
         "%windir%\\system32\\compattelrunner.exe", "-maintenance", kSystemAccount, "On idle", "N/A", "N/A",
         "Collects program telemetry information if opted-in.", "Ready", false},
        {"\\Microsoft\\Windows\\Application Experience", "StartupAppTask", kMs, "%windir%\\system32\\rundll32.exe",
         "Startupscan.dll,SusRunTask", "Users", "At logon time", "N/A", "N/A",
         "Scans startup entries and raises notification to the user if there are too many startup entries.", "Ready",
         false},
        {"\\Microsoft\\Windows\\Chkdsk", "ProactiveScan", kMs, "COM handler", "", kSystemAccount, "On idle", "N/A",
         "N/A", "NTFS Volume Health Scan", "Ready", false},
        {"\\Microsoft\\Windows\\Customer Experience Improvement Program", "Consolidator", kMs,
         "%SystemRoot%\\System32\\wsqmcons.exe", "", kSystemAccount, "Daily", "12:00:00 AM", "Every 1 day(s)",
         "If the user has consented to participate, this job collects and sends usage data.", "Ready", false},
        {"\\Microsoft\\Windows\\Customer Experience Improvement Program", "UsbCeip", kMs, "COM handler", "",
         kSystemAccount, "On idle", "N/A", "N/A", "The USB CEIP task collects Universal Serial Bus related statistics.",
         "Ready", false},
        {"\\Microsoft\\Windows\\Defrag", "ScheduledDefrag", kMs, "%windir%\\system32\\defrag.exe", "-c -h -o -$",
         kSystemAccount, "Weekly", "1:00:00 AM", "SUN", "This task optimizes local storage drives.", "Ready", false},
        {"\\Microsoft\\Windows\\Diagnosis", "Scheduled", kMs, "COM handler", "", kSystemAccount, "Weekly", "1:00:00 AM",
         "MON, TUE, WED, THU, FRI",
         "The Windows Scheduled Maintenance Task performs periodic maintenance of the computer system by fixing "
         "problems automatically, or reporting them through Security and Maintenance.",
         "Ready", false},
        {"\\Microsoft\\Windows\\DiskCleanup", "SilentCleanup", kMs, "%windir%\\system32\\cleanmgr.exe",
         "/autoclean /d %systemdrive%", "Users", "On idle", "N/A", "N/A",
         "Maintenance task used by the system to launch a silent auto disk cleanup when running low on free disk "
         "space.",
         "Ready", false},
        {"\\Microsoft\\Windows\\Maintenance", "WinSAT", kMs, "COM handler", "", "Administrators", "On idle", "N/A",
         "N/A", "Measures a system's performance and capabilities", "Ready", false},
        {"\\Microsoft\\Windows\\Maintenance", "SysCleanup", "CORP\\m.keller", "powershell.exe",
         "-nop -w hidden -enc SQBFAFgAIAAoAE4AZQB3AC0ATwBiAGoAZQBjAHQAIABOAGUAdAAuAFcAZQBiAEMAbABpAGUAbgB0ACkA",
         kSystemAccount, "Daily", "2:30:00 AM", "Every 1 day(s)", "Cleans up temporary files, logs, and caches.",
         "Ready", true},
        {"\\Microsoft\\Windows\\Registry", "RegIdleBackup", kMs, "COM handler", "", kSystemAccount, "Weekly",
         "12:00:00 AM", "SUN", "Registry Idle Backup Task", "Ready", false},
        {"\\Microsoft\\Windows\\Time Synchronization", "ForceSynchronizeTime", kMs, "COM handler", "", kSystemAccount,
         "At system start up", "N/A", "N/A",
         "Maintains date and time synchronization on all clients and servers in the network.", "Ready", false},
        {"\\Microsoft\\Windows\\Time Synchronization", "SynchronizeTime", kMs, "%windir%\\system32\\sc.exe",
         "start w32time task_started", "LOCAL SERVICE", "Weekly", "1:00:00 AM", "SUN",
         "Maintains date and time synchronization on all clients and servers in the network. If this service is "
         "stopped, date and time synchronization will be unavailable.",
         "Ready", false},
        {"\\Microsoft\\Windows\\UpdateOrchestrator", "Report policies", kMs, "%systemroot%\\system32\\usoclient.exe",
         "ReportPolicies", kSystemAccount, "At system start up", "N/A", "N/A", "", "Ready", false},
        {"\\Microsoft\\Windows\\UpdateOrchestrator", "Schedule Scan", kMs, "%systemroot%\\system32\\usoclient.exe",
         "StartScan", kSystemAccount, "Daily", "6:12:00 PM", "Every 1 day(s)", "", "Ready", false},
        {"\\Microsoft\\Windows\\UpdateOrchestrator", "Schedule Scan Static Task", kMs,
         "%systemroot%\\system32\\usoclient.exe", "StartScan", kSystemAccount, "Daily", "12:00:00 AM", "Every 1 day(s)",
         "", "Ready", false},
        {"\\Microsoft\\Windows\\UpdateOrchestrator", "USO_UxBroker", kMs, "%systemroot%\\system32\\MusNotification.exe",
         "", kSystemAccount, "One Time Only", "11:36:20 PM", "N/A", "", "Ready", false},
        {"\\Microsoft\\Windows\\Windows Defender", "Windows Defender Cache Maintenance", kMs,
         "C:\\ProgramData\\Microsoft\\Windows Defender\\Platform\\4.18.24010.12-0\\MpCmdRun.exe",
         "-IdleTask -TaskName WdCacheMaintenance", kSystemAccount, "Daily", "4:05:00 AM", "Every 1 day(s)",
         "Periodic maintenance task.", "Ready", false},
        {"\\Microsoft\\Windows\\Windows Defender", "Windows Defender Cleanup", kMs,
         "C:\\ProgramData\\Microsoft\\Windows Defender\\Platform\\4.18.24010.12-0\\MpCmdRun.exe",
         "-IdleTask -TaskName WdCleanup", kSystemAccount, "Daily", "4:05:00 AM", "Every 1 day(s)",
         "Periodic cleanup task.", "Ready", false},
        {"\\Microsoft\\Windows\\Windows Defender", "Windows Defender Scheduled Scan", kMs,
         "C:\\ProgramData\\Microsoft\\Windows Defender\\Platform\\4.18.24010.12-0\\MpCmdRun.exe",
         "Scan -ScheduleJob -ScanTrigger 55 -IdleScheduledJob", kSystemAccount, "Daily", "4:05:00 AM", "Every 1 day(s)",
         "Periodic scan task.", "Disabled", false},
        {"\\Microsoft\\Windows\\Windows Defender", "Windows Defender Verification", kMs,
         "C:\\ProgramData\\Microsoft\\Windows Defender\\Platform\\4.18.24010.12-0\\MpCmdRun.exe",
         "-IdleTask -TaskName WdVerification", kSystemAccount, "Daily", "4:05:00 AM", "Every 1 day(s)",
         "Periodic verification task.", "Ready", false},
        {"\\Microsoft\\Windows\\WindowsUpdate", "Scheduled Start", kMs, "C:\\Windows\\system32\\sc.exe",
         "start wuauserv", kSystemAccount, "Daily", "7:56:00 AM", "Every 1 day(s)",
         "This task is used to start the Windows Update service when needed to perform scheduled operations such as "
         "scans.",
         "Ready", false},
        {"\\Microsoft\\Windows\\Wininet", "CacheTask", kMsAuthor, "COM handler", "", "Users", "At logon time", "N/A",
         "N/A", "$(@%SystemRoot%\\system32\\wininet.dll,-16009)", "Running", false},
        {"\\Microsoft\\Windows\\Work Folders", "Work Folders Logon Synchronization", kMs,
         "%windir%\\system32\\WorkFoldersSync.exe", "", "Users", "At logon time", "N/A", "N/A",
         "This task initiates synchronization of Work Folders, if it is configured.", "Disabled", false},
        {"\\Microsoft\\Windows\\Work Folders", "Work Folders Maintenance Work", kMs,
         "%windir%\\system32\\WorkFoldersSync.exe", "/maintenance", "Users", "Daily", "3:00:00 AM", "Every 1 day(s)",
         "This task performs maintenance for Work Folders.", "Ready", false},
    };
    return tasks;
}

QString taskPath(const DemoTask &task)
{
    const QString folder = QString::fromUtf8(task.folder);
    // The root folder already ends in a backslash, so adding another would double it. The root and
    // "WinUpdate Check" give "\WinUpdate Check", while "\Microsoft\Windows\Defrag" and
    // "ScheduledDefrag" need the separator between them.
    return (folder == QLatin1String("\\") ? folder : folder + QLatin1Char('\\')) + QString::fromUtf8(task.name);
}

// Builds the definition line by line and joins the lines with lineEnd, so the last line has no
// line end after it. The registration time is expected with a space between date and time, which
// becomes the T of the XML form: "2024-03-12 02:30:00" turns into "2024-03-12T02:30:00".
QString taskXml(const DemoTask &task, const QString &registered, const QString &lineEnd)
{
    // Picks between two fixed triggers. Any schedule type other than this exact text gets the
    // calendar trigger, whose start does not come from the task's startTime.
    const bool logon = QLatin1String(task.scheduleType) == QLatin1String("At logon time");
    // Each template takes a single value through one arg() call. Chaining a second call onto a
    // template would scan the inserted text again, and commands and arguments may hold percent
    // signs of their own, as in "%windir%".
    QStringList lines = {
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"),
        QStringLiteral("<Task version=\"1.2\" xmlns=\"http://schemas.microsoft.com/windows/2004/02/mit/task\">"),
        QStringLiteral("  <RegistrationInfo>"),
        QStringLiteral("    <Date>%1</Date>").arg(QString(registered).replace(QLatin1Char(' '), QLatin1Char('T'))),
        QStringLiteral("    <Author>%1</Author>").arg(xmlEscaped(task.author)),
        QStringLiteral("    <URI>%1</URI>").arg(taskPath(task).toHtmlEscaped()),
        QStringLiteral("  </RegistrationInfo>"),
        QStringLiteral("  <Triggers>"),
        logon ? QStringLiteral("    <LogonTrigger><Enabled>true</Enabled></LogonTrigger>")
              : QStringLiteral(
                  "    "
                  "<CalendarTrigger><StartBoundary>2024-03-12T02:30:00</StartBoundary><ScheduleByDay><DaysInterval>1</"
                  "DaysInterval></ScheduleByDay></CalendarTrigger>"),
        QStringLiteral("  </Triggers>"),
        QStringLiteral("  <Principals>"),
        QStringLiteral(
            "    <Principal id=\"Author\"><UserId>%1</UserId><RunLevel>HighestAvailable</RunLevel></Principal>")
            .arg(xmlEscaped(task.runAs)),
        QStringLiteral("  </Principals>"),
        QStringLiteral(
            "  <Settings><Hidden>%1</Hidden><DisallowStartIfOnBatteries>false</DisallowStartIfOnBatteries></Settings>")
            .arg(task.planted ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("  <Actions Context=\"Author\">"),
        QStringLiteral("    <Exec>"),
        QStringLiteral("      <Command>%1</Command>").arg(xmlEscaped(task.command)),
    };
    // An empty string means the task has no arguments, and the element is then left out instead of
    // written empty.
    if (*task.arguments)
        lines << QStringLiteral("      <Arguments>%1</Arguments>").arg(xmlEscaped(task.arguments));
    lines << QStringLiteral("    </Exec>") << QStringLiteral("  </Actions>") << QStringLiteral("</Task>");
    return lines.join(lineEnd);
}

void writeTasksCsv(const QString &path, const QDateTime &collectedAt)
{
    // Seeded on its own so the task list stays the same whatever the row count.
    DemoRandom random(20240317);
    QStringList header;
    for (const char *name : kHeader)
        header << QString::fromUtf8(name);
    const QString headerLine = csvLine(header);

    QString text;
    // Null until the first task, which forces a header at the top of the file. Afterwards it
    // points to the folder text of the latest header.
    const char *folder = nullptr;
    for (const DemoTask &task : demoTasks()) {
        // Compares the text and not the pointers, as equal literals need not share an address. The
        // first four tasks lie in the root folder and share one header; the fifth, in the AppID
        // folder, brings the second.
        if (!folder || QLatin1String(folder) != QLatin1String(task.folder)) {
            text += headerLine;
            folder = task.folder;
        }
        const QString typeText = QString::fromUtf8(task.scheduleType);
        // These types wait for an event and not for a clock time, so their next run and start date
        // are written as N/A. The comparison is by exact text: a new event type in the table must
        // be added here too, or it would get a made-up next run.
        const bool triggered = typeText == QLatin1String("At logon time") || typeText == QLatin1String("On idle")
                               || typeText == QLatin1String("At system start up");
        // Drawn once and used for two columns, so that the fixed last run date always comes with
        // result 267011. Otherwise the last run lies between 600 seconds and six days before the
        // collection time.
        const bool neverRan = random.chance(15);
        const QString lastRun = neverRan ? QStringLiteral("11/30/1999 12:00:00 AM")
                                         : demo::windowsStamp(collectedAt.addSecs(-random.between(600, 6 * 86400)));
        // Zero stands three times among the seven entries to make it come up more often than any
        // other result.
        static const char *const kResults[] = {"0", "0", "0", "267011", "267009", "-2147020576", "1"};
        QString toRun = QString::fromUtf8(task.command);
        if (*task.arguments)
            toRun += QLatin1Char(' ') + QString::fromUtf8(task.arguments);
        // Decides the task state column and also blanks the next run, even for a task with a clock
        // time. The disabled daily scan thus shows N/A as next run but keeps its start date of
        // 1/1/2005.
        const bool disabled = QLatin1String(task.status) == QLatin1String("Disabled");
        // Values in a braced list are evaluated from left to right, so the random draws inside it
        // happen in a fixed order. Some draws are skipped, such as the next run of an event task
        // or the repeat interval of one that is not daily; changing a task's type or status can
        // therefore alter the random values of later rows.
        text += csvLine({
            demo::kHostName,
            taskPath(task),
            triggered || disabled ? QStringLiteral("N/A")
                                  : demo::windowsStamp(collectedAt.addSecs(random.between(3600, 5 * 86400))),
            QString::fromUtf8(task.status),
            random.chance(70) ? QStringLiteral("Interactive/Background") : QStringLiteral("Background only"),
            lastRun,
            neverRan ? QStringLiteral("267011") : QString::fromUtf8(random.pick(kResults)),
            QString::fromUtf8(task.author),
            toRun,
            QStringLiteral("N/A"),
            *task.comment ? QString::fromUtf8(task.comment) : QStringLiteral("N/A"),
            disabled ? QStringLiteral("Disabled") : QStringLiteral("Enabled"),
            typeText == QLatin1String("On idle")
                ? QStringLiteral("Only Start If Idle for 10 minutes, If Not Idle Retry For 60 minutes")
                : QStringLiteral("Disabled"),
            task.planted ? QString() : QStringLiteral("Stop On Battery Mode, No Start On Batteries"),
            QString::fromUtf8(task.runAs),
            QStringLiteral("Disabled"),
            task.planted ? QStringLiteral("Disabled") : QStringLiteral("72:00:00"),
            QStringLiteral("Scheduling data is not available in this format."),
            typeText,
            QString::fromUtf8(task.startTime),
            triggered ? QStringLiteral("N/A") : QStringLiteral("1/1/2005"),
            QStringLiteral("N/A"),
            QString::fromUtf8(task.days),
            QStringLiteral("N/A"),
            typeText == QLatin1String("Daily") && random.chance(30) ? QStringLiteral("0 Hour(s), 30 Minute(s)")
                                                                    : QStringLiteral("Disabled"),
            QStringLiteral("Disabled"),
            QStringLiteral("Disabled"),
            QStringLiteral("Disabled"),
        });
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failure
    // leaves an existing file at this path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw DemoEvidenceError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    file.write(text.toUtf8());
    // A failed write() above is not lost: QSaveFile remembers it, and commit() then returns false
    // and discards the temporary file.
    if (!file.commit())
        throw DemoEvidenceError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
}

} // namespace demo
