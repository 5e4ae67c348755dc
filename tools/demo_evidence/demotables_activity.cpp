/*
 * Fills the demo database with made-up traces of user activity on one collected machine: office
 * files, browser visits, mail, autostart entries, prefetch records and Run dialog commands. A
 * writer opens its table with the column names, then adds rows whose cells stand in that same
 * order. Some tables are fixed lists; the others mix small lists through the random source in
 * DemoMachine. That source is shared, so a draw added or moved in one writer shifts the data of
 * those that run after it. Times are counted back from collectedAt, and the same invoice, account
 * and program names return in several tables, so change them together.
 */
#include "demotables.h"

namespace demo {

namespace {

// The name, owner and folder of a row are settled first, because the path is joined from them and
// the hash is then taken from the path.
void writeOffice(DemoDatabase &db, DemoMachine &machine)
{
    static constexpr std::array<std::string_view, 8> columns{"path",     "file_name", "size",  "created",
                                                             "modified", "accessed",  "owner", "sha256"};
    // Ties this list to the index constant at compile time, so that moving file_name without its
    // constant stops the build rather than leaving a reader on the wrong column.
    static_assert(holds(columns, ostrel::evidence::column::officeFileName, "file_name"));
    DemoTableWriter table(db, QStringLiteral("Office"), names(columns));
    // Names the viewer's extension rules must cope with come first: upper case, two dots, none, a trailing dot.
    static const char *const kFixed[] = {
        "Report.DOCX",       "budget.xlsx",  "data.csv",       "deck.pptm", "notes.rtf",
        "backup.tar.gz",     "README",       "draft.",         "old.doc",   "slides.ppt",
        "Invoice_0423.docm", "forecast.xls", "Q1 Review.pptx", "doc",       "Payroll March.XLSX",
        "minutes.Docx"};
    static const char *const kBases[] = {"Invoice_",        "Quarterly report ", "Budget ",          "Meeting notes ",
                                         "Offer ",          "Contract_",         "Travel expenses ", "Customer list ",
                                         "Price list ",     "Project plan ",     "Timesheet_",       "Board deck ",
                                         "Audit findings ", "Vendor form "};
    static const char *const kExtensions[] = {".docx", ".xlsx", ".pptx", ".doc", ".xls",  ".csv",
                                              ".rtf",  ".pptm", ".DOCX", ".ppt", ".xlsm", ".pdf"};
    static const char *const kFolders[] = {"Documents", "Desktop", "Downloads", "Documents\\Finance",
                                           "OneDrive - CORP\\Shared"};
    // The first 16 rows take the fixed names in order and later rows get a composed one, such as
    // "Budget " + "512" + ".xlsx". With fewer than 16 rows the end of the fixed list does not
    // appear, so the names that matter more belong near its start.
    for (int i = 0; i < machine.rows; ++i) {
        const QString name = i < int(std::size(kFixed)) ? QString::fromUtf8(kFixed[i])
                                                        : QString::fromUtf8(machine.random.pick(kBases))
                                                              + QString::number(machine.random.between(1, 9999))
                                                              + QString::fromUtf8(machine.random.pick(kExtensions));
        const QString owner = machine.random.chance(80) ? demo::kMainUser : QStringLiteral("a.novak");
        const QString path = demo::userProfile(owner) + QLatin1Char('\\')
                             + QString::fromUtf8(machine.random.pick(kFolders)) + QLatin1Char('\\') + name;
        // Each time is drawn from what the one before it left over, which keeps created <=
        // modified <= accessed <= collectedAt. A file created 7200 seconds before collection and
        // modified 5000 seconds later has 2200 seconds left for its access. The longest span is
        // 700 * 86400 = 60,480,000 seconds, so the casts to int below lose nothing.
        const QDateTime created = machine.collectedAt.addSecs(-machine.random.between(3600, 700 * 86400));
        const QDateTime modified = created.addSecs(machine.random.between(0, int(created.secsTo(machine.collectedAt))));
        const QDateTime accessed =
            modified.addSecs(machine.random.between(0, int(modified.secsTo(machine.collectedAt))));
        // The size is a number of whole KiB plus an odd remainder, from 9 * 1024 = 9216 up to 9000
        // * 1024 + 1023 = 9,217,023 bytes, so it is seldom a round figure. There is no file
        // content to hash, so the last cell is made from the path text.
        table.add({path, name,
                   QString::number(machine.random.between(9, 9000) * 1024 + machine.random.between(0, 1023)),
                   demo::stamp(created), demo::stamp(modified), demo::stamp(accessed),
                   demo::kDomain + QLatin1Char('\\') + owner, demo::sha256Of(path)});
    }
}

// A page address and the title stored with it. The two are picked as one entry, so a title cannot
// end up beside another page's address.
struct Site
{
    const char *url;
    const char *title;
};

const Site kSites[] = {
    {"https://intranet.corp.example/", "CORP Intranet - Home"},
    {"https://intranet.corp.example/finance/invoices?month=2024-03", "Invoices - Finance - CORP Intranet"},
    {"https://mail.corp.example/owa/#path=/mail/inbox", "Mail - Mara Keller - Outlook"},
    {"https://www.example.com/", "Example Domain"},
    {"https://news.example.org/world/2024/03/13/markets", "Markets rally as rates hold - Example News"},
    {"https://docs.example.net/spreadsheets/d/1x7Kq/edit", "Q1 forecast - Example Docs"},
    {"https://search.example.com/search?q=invoice+0423+macro+enable+content",
     "invoice 0423 macro enable content - Search"},
    {"https://billing-example.net/portal/invoice/0423", "Invoice portal"},
    {"https://download.example.net/files/Invoice_0423.docm", "Invoice_0423.docm"},
    {"http://203.0.113.45/update/winupd32.exe", "203.0.113.45/update/winupd32.exe"},
    {"https://paste.example.org/raw/x7KqP2", "paste.example.org/raw/x7KqP2"},
    {"https://search.example.com/search?q=how+to+disable+windows+defender", "how to disable windows defender - Search"},
    {"https://weather.example.com/forecast/berlin", "Berlin weather forecast - Example Weather"},
    {"https://bank.example.com/login", "Online banking - Log in"},
    {"https://shop.example.org/cart", "Your cart - Example Shop"},
    {"https://video.example.net/watch?v=Qz81kd0", "Quarterly all-hands recording - Example Video"},
    {"file:///C:/Users/m.keller/Downloads/Invoice_0423.docm", "Invoice_0423.docm"},
    {"https://198.51.100.23:8443/panel/login.php", "Login"},
};

// Serves three browsers with one column layout. The table name does double duty: it names the
// table and, when it is exactly "Chrome", also switches the visit_time format, so renaming that
// table here would change its times too. The profilePath argument must begin with a backslash,
// because it is appended straight to the user's profile folder.
void writeHistory(DemoDatabase &db, DemoMachine &machine, const QString &tableName, const QString &profilePath)
{
    DemoTableWriter table(db, tableName,
                          names({"url", "title", "visit_time", "visit_count", "typed_count", "user", "profile_path"}));
    // The timeline is set up for machine.rows times between 21 days and 300 seconds before
    // collection, so the loop takes exactly one time per row.
    DemoTimeline timeline(machine.collectedAt.addDays(-21), machine.collectedAt.addSecs(-300), machine.rows,
                          machine.random);
    for (int i = 0; i < machine.rows; ++i) {
        const Site &site = machine.random.pick(kSites);
        const QString user = machine.random.chance(85) ? demo::kMainUser : QStringLiteral("a.novak");
        // Chrome keeps its visits as WebKit microseconds; the others' exports write them as text.
        const QDateTime visited = timeline.nextTime();
        // The typed_count cell is 0 unless the chance comes up, as most visits come from links
        // rather than the address bar. The user chosen above goes into both the user cell and the
        // profile path, so the two cells agree.
        table.add({QString::fromUtf8(site.url), QString::fromUtf8(site.title),
                   tableName == QLatin1String("Chrome") ? demo::webKitStamp(visited) : demo::stamp(visited),
                   QString::number(machine.random.between(1, 60)),
                   QString::number(machine.random.chance(20) ? machine.random.between(1, 9) : 0), user,
                   demo::userProfile(user) + profilePath});
    }
}

void writeThunderbird(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(
        db, QStringLiteral("Thunderbird"),
        names({"date", "sender", "recipients", "subject", "message_id", "folder", "size", "profile_path"}));
    // Pairs a sender with a subject that fits it. The sender must have the form "name"
    // <local@domain>, with one @ and a closing bracket as its last character, since the message id
    // is cut out of it below.
    struct Mail
    {
        const char *sender;
        const char *subject;
    };
    static const Mail kMails[] = {
        {"\"Billing Department\" <accounts@billing-example.net>", "Invoice 0423 overdue - action required"},
        {"\"Anton Novak\" <a.novak@corp.example>", "Re: Q1 forecast, updated numbers"},
        {"\"IT Service Desk\" <servicedesk@corp.example>", "Planned maintenance: VPN gateway, Saturday 06:00-08:00"},
        {"\"Payroll\" <payroll@corp.example>", "Your March payslip is available"},
        {"\"Example Shop\" <noreply@shop.example.org>", "Your order #81273 has shipped"},
        {"\"Mailer-Daemon\" <MAILER-DAEMON@mail.corp.example>", "Undelivered Mail Returned to Sender"},
        {"\"Security Team\" <security@corp-example.net>", "Password expiry notice, verify your account today"},
        {"\"Lina Berger\" <l.berger@partner.example.com>", "Contract draft v3 (comments inline)"},
    };
    // Inbox is listed three times to make it more likely to be picked than the other folders. The
    // "Sent" entry must match the text compared in the loop, or sent mail would be written as if
    // it had been received.
    static const char *const kFolders[] = {"Inbox", "Inbox", "Inbox", "Sent", "Archives/2024", "Junk", "Trash"};
    DemoTimeline timeline(machine.collectedAt.addDays(-45), machine.collectedAt.addSecs(-900), machine.rows,
                          machine.random);
    // One mailbox is enough here: every row belongs to the main user, so the profile is worked out
    // once, before the loop.
    const QString profile = demo::userProfile(demo::kMainUser)
                            + QStringLiteral("\\AppData\\Roaming\\Thunderbird\\Profiles\\q7x2m4ab.default-release");
    for (int i = 0; i < machine.rows; ++i) {
        const Mail &mail = machine.random.pick(kMails);
        const QString folder = QString::fromUtf8(machine.random.pick(kFolders));
        // This one flag turns the whole row round: sender, recipients, subject and message id
        // domain all follow it, so that a mail in Sent comes from the mailbox owner.
        const bool sent = folder == QLatin1String("Sent");
        // For received mail the id's domain is the text after the @ without the closing bracket:
        // <accounts@billing-example.net> gives "billing-example.net>" and then
        // "billing-example.net". A sender without that bracket would lose the last letter of its
        // domain. The three values go into a single arg() call, so a percent sign in one of them
        // is not taken for a placeholder.
        table.add({timeline.next(),
                   sent ? QStringLiteral("\"Mara Keller\" <m.keller@corp.example>") : QString::fromUtf8(mail.sender),
                   sent ? QStringLiteral("a.novak@corp.example, finance-team@corp.example")
                        : QStringLiteral("m.keller@corp.example"),
                   sent ? QStringLiteral("Re: ") + QString::fromUtf8(mail.subject) : QString::fromUtf8(mail.subject),
                   QStringLiteral("<%1.%2@%3>")
                       .arg(machine.random.hex(12), machine.random.hex(8),
                            sent ? QStringLiteral("corp.example")
                                 : QString::fromUtf8(mail.sender).section(QLatin1Char('@'), 1).chopped(1)),
                   folder, QString::number(machine.random.between(2, 900) * 1024), profile});
    }
}

// Writes the same twelve rows whatever machine.rows says. It draws nothing from the random source,
// so editing its entries leaves the other tables as they are.
void writeAutorun(DemoDatabase &db, DemoMachine &)
{
    DemoTableWriter table(db, QStringLiteral("Autorun"),
                          names({"location", "entry_name", "command", "user", "signed", "sha256"}));
    // The signed state is kept as text because it has more than two forms: "True", "False", a
    // lower-case "true" and empty for not known. The pointer itself must not be null, as the loop
    // reads its first character.
    struct Entry
    {
        const char *location;
        const char *name;
        const char *command;
        const char *user;
        const char *signedFlag;
    };
    // Entries that apply to the whole machine, under HKLM or the common StartUp folder, have an
    // empty user, while those under HKCU or a personal Startup folder name the account. The WinUpd
    // and WinUpdHelper commands point at the same programs as the process and service events, so
    // their paths must stay alike.
    static const Entry kEntries[] = {
        {"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "SecurityHealth",
         "%windir%\\system32\\SecurityHealthSystray.exe", "", "True"},
        {"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "VpnClientUI",
         "\"C:\\Program Files (x86)\\NorthGate\\Secure Client\\vpnui.exe\" -minimized", "", "True"},
        {"HKLM\\SOFTWARE\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Run", "KeePassLite AutoStart",
         "\"C:\\Program Files\\KeePassLite\\KeePassLite.exe\" -preload", "", "true"},
        {"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "WinUpd",
         "\"C:\\Users\\m.keller\\AppData\\Local\\Temp\\winupd32.exe\"", "CORP\\m.keller", "False"},
        {"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run", "MicrosoftEdgeAutoLaunch_4F1C2A",
         "\"C:\\Program Files (x86)\\Microsoft\\Edge\\Application\\msedge.exe\" --no-startup-window "
         "--win-session-start",
         "CORP\\m.keller", "True"},
        {"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", "cleanup",
         "cmd.exe /c del /q C:\\Users\\m.keller\\AppData\\Local\\Temp\\*.tmp", "CORP\\m.keller", "True"},
        {"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Userinit", "Userinit",
         "C:\\Windows\\system32\\userinit.exe,", "", "True"},
        {"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon\\Shell", "Shell", "explorer.exe", "", "True"},
        {"HKLM\\SYSTEM\\CurrentControlSet\\Services\\WinUpdHelper", "ImagePath",
         "C:\\ProgramData\\winupd\\winupdsvc.exe -service", "", "False"},
        {"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\StartUp", "Scanner Monitor.lnk",
         "C:\\Program Files\\OldScan\\scanmon.exe", "", ""},
        {"C:\\Users\\m.keller\\AppData\\Roaming\\Microsoft\\Windows\\Start Menu\\Programs\\Startup",
         "OneNote Quick Launch.lnk", "C:\\Program Files\\Microsoft Office\\root\\Office16\\ONENOTEM.EXE /tsr",
         "CORP\\m.keller", "True"},
        {"HKLM\\SOFTWARE\\Microsoft\\Active Setup\\Installed Components\\{89B4C1CD-B018-4511-B0A1-5476DBF70820}",
         "StubPath", "C:\\Windows\\System32\\mscories.dll,Install", "", "True"},
    };
    for (const Entry &entry : kEntries) {
        const QString command = QString::fromUtf8(entry.command);
        // The test looks at the flag's first character, so only an empty flag leaves the hash out,
        // as for Scanner Monitor.lnk; "False" still gets one. The hash is made from the command
        // text.
        table.add({QString::fromUtf8(entry.location), QString::fromUtf8(entry.name), command,
                   QString::fromUtf8(entry.user), QString::fromUtf8(entry.signedFlag),
                   *entry.signedFlag ? demo::sha256Of(command) : QString()});
    }
}

// Both times go through fileTimeStamp instead of the text form the Office table uses, so this
// table gives a reader another time format to cope with.
void writePrefetch(DemoDatabase &db, DemoMachine &machine)
{
    DemoTableWriter table(db, QStringLiteral("Prefetch"),
                          names({"file_name", "executable", "run_count", "last_run_time", "created_time", "size", "volume"}));
    static const char *const kExecutables[] = {"CHROME.EXE",
                                               "MSEDGE.EXE",
                                               "WINWORD.EXE",
                                               "EXCEL.EXE",
                                               "NOTEPAD.EXE",
                                               "CMD.EXE",
                                               "POWERSHELL.EXE",
                                               "WINUPD32.EXE",
                                               "RUNDLL32.EXE",
                                               "SCHTASKS.EXE",
                                               "NET.EXE",
                                               "NET1.EXE",
                                               "WHOAMI.EXE",
                                               "IPCONFIG.EXE",
                                               "WEVTUTIL.EXE",
                                               "REG.EXE",
                                               "SVCHOST.EXE",
                                               "DLLHOST.EXE",
                                               "SEARCHPROTOCOLHOST.EXE",
                                               "BACKGROUNDTASKHOST.EXE",
                                               "KEEPASSLITE.EXE",
                                               "MPCMDRUN.EXE",
                                               "CONHOST.EXE",
                                               "TASKHOSTW.EXE",
                                               "CD64.EXE"};
    // The first 25 rows walk the list, so with at least that many rows each program appears at
    // least once. Later rows repeat programs at random.
    for (int i = 0; i < machine.rows; ++i) {
        const QString executable =
            QString::fromUtf8(i < int(std::size(kExecutables)) ? kExecutables[i] : machine.random.pick(kExecutables));
        // The last run is drawn between creation and collection, so it never comes before the
        // prefetch file itself. At most 300 * 86400 = 25,920,000 seconds are involved, which fits
        // an int.
        const QDateTime created = machine.collectedAt.addSecs(-machine.random.between(3600, 300 * 86400));
        const QDateTime lastRun = created.addSecs(machine.random.between(0, int(created.secsTo(machine.collectedAt))));
        // Windows names these files after the program plus eight hex digits, as in
        // CMD.EXE-1A2B3C4D.pf. The digits here are random, not worked out from a path, so two rows
        // for one program normally differ in file name.
        table.add({executable + QLatin1Char('-') + machine.random.hex(8, true) + QStringLiteral(".pf"), executable,
                   QString::number(machine.random.between(1, 250)), demo::fileTimeStamp(lastRun),
                   demo::fileTimeStamp(created),
                   QString::number(machine.random.between(4, 120) * 1024),
                   QStringLiteral("\\VOLUME{01d8c3a41f2b9e70-6a1f93c2}")});
    }
}

void writeRunMru(DemoDatabase &db, DemoMachine &)
{
    DemoTableWriter table(db, QStringLiteral("RunMRU"), names({"user", "entry", "command", "mru_position"}));
    // Explorer stores each Run dialog command with "\1" at its end, so the suffix belongs to the
    // raw value and is kept for the reader to strip.
    static const char *const kCommands[] = {"powershell\\1",
                                            "cmd\\1",
                                            "\\\\192.168.10.5\\finance\\1",
                                            "%temp%\\1",
                                            "regedit\\1",
                                            "msconfig\\1",
                                            "notepad C:\\Windows\\System32\\drivers\\etc\\hosts\\1",
                                            "mstsc /v:192.168.10.40\\1"};
    // Plays the part of the MRUList value: the letters from most to least recently used. It must
    // hold every letter the loop makes, a to h, once each; a letter left out would give indexOf -1
    // and so position 0.
    const QString order = QStringLiteral("dabcfegh");
    for (int i = 0; i < int(std::size(kCommands)); ++i) {
        // Row i gets the letter i places after 'a', and its position is that letter's place in the
        // order, counted from 1. Row 3 is 'd', the %temp% command, at index 0 and so position 1;
        // row 0 is 'a' at position 2. Rows are therefore written in letter order, not by recency.
        const QString letter(QChar(u'a' + i));
        table.add({QStringLiteral("CORP\\m.keller"), letter, QString::fromUtf8(kCommands[i]),
                   QString::number(order.indexOf(letter) + 1)});
    }
}

} // namespace

void writeActivityTables(DemoDatabase &db, DemoMachine &machine)
{
    // The order of these calls is part of the result, because the random source moves on from one
    // writer to the next. A new table added at the end leaves the rows of those above it
    // unchanged.
    writeOffice(db, machine);
    writeHistory(db, machine, QStringLiteral("Firefox"),
                 QStringLiteral("\\AppData\\Roaming\\Mozilla\\Firefox\\Profiles\\k3v9s1qe.default-release"));
    writeHistory(db, machine, QStringLiteral("Chrome"),
                 QStringLiteral("\\AppData\\Local\\Google\\Chrome\\User Data\\Default"));
    writeHistory(db, machine, QStringLiteral("Edge"),
                 QStringLiteral("\\AppData\\Local\\Microsoft\\Edge\\User Data\\Default"));
    writeThunderbird(db, machine);
    writeAutorun(db, machine);
    writePrefetch(db, machine);
    writeRunMru(db, machine);
}

} // namespace demo
