// Situational Awareness: the day axis of its picture, the dialog's lines on cases whose counts are
// known, and a double-click on a line. The address and date-time rules it counts by are tested in
// tst_addressscope and tst_eventdays, without a window.
#include "awarenesswindow.h"
#include "fakecasehost.h"
#include "casefindings.h"
#include "celltext.h"
#include "eventdaychart.h"
#include "eventdaylines.h"
#include "iconset.h"
#include "mainwindow.h"
#include "readprogress.h"
#include "testsupport.h"

#include <QHelpEvent>
#include <QProgressDialog>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

namespace {

// Counts known by construction. Process flags: 3 False and 3 neither True nor False ('' , 'true',
// NULL). Event times: offsets move a record to its UTC day, a record whose first time column is
// no date-time takes its second, 1158 has no time column at all, one 4624 record lies months
// before the others and one is written as a FILETIME, 4697 and RunMRU are missing. TCP: 3 public
// remote addresses, 2 malformed.
const QString knownCase = QStringLiteral(R"(
create table "Case"(case_id text, host_name text, collected_at text);
insert into "Case" values ('IR-1', 'WS-7', '2024-03-14 10:42:17'), ('IR-2', 'WS-8', 'later');
create table Process(name, pid, ppid, file, cmd, c5, c6, c7, c8, signed, c10);
insert into Process(name, signed) values ('a', 'True'), ('b', 'True'), ('c', 'False'), ('d', 'False'), ('e', 'False'),
  ('f', ''), ('g', 'true'), ('h', NULL);
create table Evt_Defender1116(time_created, event_id, threat);
insert into Evt_Defender1116 values ('2024-03-10 08:00:00', '1116', 'x'), ('2024-03-12T09:00:00Z', '1116', 'y');
create table Evt_Clean_1102(time_created, event_id);
insert into Evt_Clean_1102 values ('2024-03-12 23:30:00', '1102');
create table Evt_Service_7045(time_created, event_id, service_name);
create table Evt_TaskScheduler_4698(time_created, event_id, task_name);
insert into Evt_TaskScheduler_4698 values ('2024-03-10 10:00:00', '4698', 'a'), ('2024-03-11 10:00:00', '4698', 'b');
create table Evt_TaskScheduler_4699(time_created, event_id, task_name);
insert into Evt_TaskScheduler_4699 values ('2024-03-11 11:00:00', '4699', 'a');
create table Evt_AccountManagment_4720(event_id, TimeCreated, target);
insert into Evt_AccountManagment_4720 values ('4720', '2024-03-11T01:00:00+02:00', 'eve');
create table Evt_AccountManagment_4726(time_created, event_id);
create table Evt_AccountManagment_4798(time_created, event_id, logged_date);
insert into Evt_AccountManagment_4798 values ('2024-03-11 12:00:00', '4798', ''), ('garbage', '4798', '2024-03-12 12:00:00'),
  ('', '4798', ''), ('2024-03-11 13:00:00', '4798', '');
create table Evt_UsrLogonFailure_4625(time_created, event_id, user);
insert into Evt_UsrLogonFailure_4625 values ('2024-03-10 01:00:00', '4625', 'a'), ('2024-03-10 02:00:00', '4625', 'b'),
  ('2024-03-10 03:00:00', '4625', 'c'), ('2024-03-12 01:00:00', '4625', 'd'), ('2024-03-12 02:00:00', '4625', 'e');
create table Evt_RDP_Connection_1149(time_created, event_id);
insert into Evt_RDP_Connection_1149 values ('2024-03-12 05:00:00', '1149'), ('2024-03-12 06:00:00', '1149');
create table Evt_RDP_Connection_1158(source_ip, session_id);
insert into Evt_RDP_Connection_1158 values ('198.51.100.77', 2), ('198.51.100.77', 3), ('10.0.0.9', 4);
create table Evt_UsrLogon_4624(time_created, event_id);
insert into Evt_UsrLogon_4624 values ('2024-03-10 07:00:00', '4624'), ('2024-03-10 08:00:00', '4624'),
  ('2024-03-11 07:00:00', '4624'), ('2023-12-01 07:00:00', '4624'), ('2024-03-12 07:00:00', '4624'),
  ('133547112000000000', '4624');
create table Evt_NewProcess_4688(time_created, event_id);
insert into Evt_NewProcess_4688 values ('2024-03-12 08:00:00', '4688'), ('2024-03-12 09:00:00', '4688');
create table TCPTable(pid, local_address, local_port, remote_address, remote_port);
insert into TCPTable(pid, remote_address) values (1, '203.0.113.7'), (2, '10.0.0.5'), (3, '::1'), (4, 'fe80::1%3'),
  (5, '2001:db8::5'), (6, '::ffff:8.8.8.8'), (7, '::ffff:192.168.0.1'), (8, '0.0.0.0'), (9, '[::]'),
  (10, 'not-an-ip'), (11, '1.2.3.4:80'), (12, NULL);
create table Autorun(location, entry_name);
insert into Autorun values ('HKLM', 'a'), ('HKCU', 'b'), ('HKCU', 'c');
create table USBStor(device_class, serial_number);
insert into USBStor values ('DiskDrive', 'S1');
)");

// Tables narrower than the columns read by position: a Process table without a status flag column
// and a TCP table without a remote address column; the Case table has no row.
const QString narrowCase = QStringLiteral(R"(
create table "Case"(case_id text);
create table Process(name, pid);
insert into Process values ('a', 1), ('b', 2);
create table TCPTable(pid, local_address);
insert into TCPTable values (1, '10.0.0.5');
)");

// Builds the lines expected in the findings tree from the counts alone, so a data row states 20
// short values instead of 20 sentences. A count belongs to the text at the same position; a
// finding added to the dialog needs its text here and a count in each call.
QStringList findingLines(const QStringList &counts)
{
    // Text and view are kept in one string and split at " | " below, so neither part may contain
    // that separator.
    static const QStringList texts{
        "Processes whose status flag is False | Process",
        "Processes whose status flag is neither True nor False | Process",
        "Windows Defender detections (1116) | Windows Defender",
        "Security log cleared (1102) | 1102",
        "Services installed (7045) | 7045",
        "Services installed (4697) | 4697",
        "Scheduled tasks created (4698) | 4698",
        "Scheduled tasks deleted (4699) | 4699",
        "User accounts created (4720) | 4720",
        "User accounts deleted (4726) | 4726",
        "Group membership enumerated (4798) | 4798",
        "Failed logons (4625) | 4625",
        "RDP user authentications succeeded (1149) | 1149",
        "RDP connections accepted (1158) | 1158",
        "TCP connections to public addresses | TCP",
        "TCP connections whose remote address is no IP address | TCP",
        "Autorun entries | Autorun",
        "Run dialog commands | Run",
        "USB storage devices | USB Storage",
        "Rows with hidden or reversing characters (Process, Services, Modules, Autorun, Task Scheduler) | Process",
    };
    // The counts, in the order of the texts; an empty count leaves its line out.
    QStringList lines;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // value() gives an empty string beyond the end of the list, so a list that is too short
        // drops its last lines instead of failing here.
        if (counts.value(i).isEmpty())
            continue;
        const QStringList parts = texts[i].split(QStringLiteral(" | "));
        // The count goes between the two parts, as in the tree's columns: "Autorun entries |
        // Autorun" with "3" becomes "Autorun entries | 3 | Autorun".
        lines << QStringLiteral("%1 | %2 | %3").arg(parts[0], counts[i], parts[1]);
    }
    return lines;
}

// Joins the cells of each top-level row into one string, in column order, so that a failed
// comparison prints readable lines. An empty cell still leaves its separators.
QStringList linesOf(const QTreeWidget &tree)
{
    QStringList lines;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QStringList cells;
        for (int column = 0; column < tree.columnCount(); ++column)
            cells << tree.topLevelItem(i)->text(column);
        lines << cells.join(QStringLiteral(" | "));
    }
    return lines;
}

// Looks in the first column for the whole text and gives null when no line has it, so callers
// check the result before they use it.
QTreeWidgetItem *findingItem(QTreeWidget &tree, const QString &text)
{
    return tree.findItems(text, Qt::MatchExactly, 0).value(0);
}

} // namespace

// Tests the window in two ways. inDialog() goes through the real main window and its Tools action,
// for what depends on both; overFakeHost() builds the dialog alone over a host that records which
// cell it was asked to show. QtTest calls init() and cleanup() around each data row, so a row gets
// a new main window and an empty folder.
class AwarenessTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first init() and so before a window is built.
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup() { m_window.stop(); }

    void dayAxis_data();
    void dayAxis();

    void linesOfTheCase_data();
    void linesOfTheCase();
    void pictureOfTheCase();
    void daysInTheCaseZone_data();
    void daysInTheCaseZone();
    void hoverTellsDayAndCounts();
    void doubleClickListsRows_data();
    void doubleClickListsRows();
    void doubleClickOnRowShowsIt_data();
    void doubleClickOnRowShowsIt();
    void hiddenCharactersFinding_data();
    void hiddenCharactersFinding();
    void hiddenCharacterRowsAreTheRowsCounted_data();
    void hiddenCharacterRowsAreTheRowsCounted();
    void closedWhenAnotherCaseOpens();
    void withoutDatabaseOpensNothing();
    void cancelStopsEverything();

private:
    void open(const QString &sql);
    // Runs the Tools action, hands its dialog to `look`, then closes it unless `look` did.
    void inDialog(const std::function<void(AwarenessWindow &)> &look);
    // Builds the window over the fake host on a case of this SQL (and the task list beside it,
    // if any), fills and shows it, and hands it to `look`.
    void overFakeHost(const QString &sql, const std::function<void(AwarenessWindow &, FakeCaseHost &)> &look);

    // Holds the folder as well as the window; the tests over the fake host use it only for their
    // files.
    WindowFixture m_window;
};

void AwarenessTest::init()
{
    QVERIFY(m_window.start(QSize(1050, 724)));
}

// Writes the case as case.db, the name the tests expect beside Tasks.csv, and opens it in the main
// window. An empty text still makes a table, one the dialog has no use for, so the file is a real
// database with nothing collected.
void AwarenessTest::open(const QString &sql)
{
    const QString path = m_window.filePath(QStringLiteral("case.db"));
    QVERIFY(execSql(path, sql.isEmpty() ? QStringLiteral("create table Unrelated(x);") : sql));
    QVERIFY(m_window->openEvidence(path));
    // Opening a case without some tables may report failures of its own; they are dropped so that
    // a test sees only those of the dialog.
    m_window.reported.clear();
}

// The SQL becomes a database file first, since the host works from a path. `look` runs while
// dialog and host are alive; both are gone when this returns, so it must not keep references to
// them.
void AwarenessTest::overFakeHost(const QString &sql,
                                 const std::function<void(AwarenessWindow &, FakeCaseHost &)> &look)
{
    const QString path = m_window.filePath(QStringLiteral("case.db"));
    QVERIFY(execSql(path, sql.isEmpty() ? QStringLiteral("create table Unrelated(x);") : sql));
    // Declared before the dialog and therefore destroyed after it: the dialog works on this host
    // for as long as it lives.
    FakeCaseHost host(path);
    AwarenessWindow dialog(host);
    // The path is passed whether or not the file exists; a case without a task list is one of the
    // tested cases. The dialog is filled before it is shown, so `look` finds the finished
    // contents.
    dialog.fill(m_window.filePath(QStringLiteral("Tasks.csv")));
    dialog.show();
    look(dialog, host);
    // Checked after `look`, so that a failure caused by a click made there is found as well.
    QVERIFY(host.failures.isEmpty());
}

void AwarenessTest::inDialog(const std::function<void(AwarenessWindow &)> &look)
{
    // Returns with the dialog open, because it is not modal; that is why the dialog can be looked
    // up below instead of being answered by a ModalAnswerer.
    m_window->situational_awareness();
    // Not modal: the window stays beside the main window, owned by it.
    QVERIFY(!QApplication::activeModalWidget());
    // Direct children only, because the main window itself must own the dialog; exactly one may
    // exist.
    const QList<AwarenessWindow *> windows =
        m_window->findChildren<AwarenessWindow *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(windows.size(), 1);
    AwarenessWindow *dialog = windows.first();
    QVERIFY(dialog->isVisible());
    // `look` may close the dialog, which can delete it. The guarded pointer turns null then and
    // keeps the delete below from running a second time.
    const QPointer<AwarenessWindow> alive(dialog);
    look(*dialog);
    if (alive)
        delete dialog;
}

void AwarenessTest::dayAxis_data()
{
    QTest::addColumn<QList<QDate>>("days");
    QTest::addColumn<QStringList>(
        "axis"); // a day with records as "d<index>", an empty day as "-", a stretch as "first..last"

    // The days count from 1 March 2024, so an expected date can be worked out from the offset:
    // first.addDays(16) is 17 March.
    const QDate first(2024, 3, 1);
    QTest::newRow("none") << QList<QDate>{} << QStringList{};
    QTest::newRow("one day") << QList<QDate>{first} << QStringList{"d0"};
    QTest::newRow("next days") << QList<QDate>{first, first.addDays(1)} << QStringList{"d0", "d1"};
    QTest::newRow("short gap drawn day by day")
        << QList<QDate>{first, first.addDays(3)} << QStringList{"d0", "-", "-", "d1"};
    // From day 0 to day 15 lie 14 empty days, which is exactly the limit that dayAxis() passes, so
    // they are still drawn singly.
    QTest::newRow("longest gap drawn day by day")
        << QList<QDate>{first, first.addDays(15)} << (QStringList{"d0"} << QList<QString>(14, "-") << "d1");
    // One day more makes 15 empty days, 2 to 16 March, and they collapse into one stretch. The two
    // days after it are neighbours and get a slot each, with no gap between them.
    QTest::newRow("longer gap is one stretch") << QList<QDate>{first, first.addDays(16), first.addDays(17)}
                                               << QStringList{"d0", "2024-03-02..2024-03-16", "d1", "d2"};
    // The stretch ends on 29 February, the day before the next record in a leap year.
    QTest::newRow("stray year") << QList<QDate>{QDate(2019, 5, 1), first}
                                << QStringList{"d0", "2019-05-02..2024-02-29", "d1"};
}

// Calls chartSlots() directly, without a window. The counts of the days stay empty because only
// the dates decide the axis.
void AwarenessTest::dayAxis()
{
    QFETCH(QList<QDate>, days);
    QFETCH(QStringList, axis);
    std::vector<DayCount> counted;
    for (const QDate &day : days)
        counted.push_back(DayCount{day, {}});
    QStringList seen;
    // The 14 is the longest run of empty days still drawn day by day; the expected axes are
    // written for this value.
    for (const ChartSlot &slot : chartSlots(counted, 14)) {
        // A stretch is asked for first, since it has no single day to name. Of the other slots, a
        // negative index marks an empty day and the rest point into `counted`.
        if (slot.isStretch())
            seen << slot.first.toString(Qt::ISODate) + QStringLiteral("..") + slot.last.toString(Qt::ISODate);
        else if (slot.dayIndex < 0)
            seen << QStringLiteral("-");
        else
            seen << QStringLiteral("d%1").arg(slot.dayIndex);
    }
    QCOMPARE(seen, axis);
}

void AwarenessTest::linesOfTheCase_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("caseLines");
    QTest::addColumn<QStringList>("findings");

    // "not collected" means that the table is missing and differs from "0", an existing table
    // without a matching row: in the known case 4697 has no table, while 7045 has an empty one.
    const QString no = QStringLiteral("not collected");
    // The counts follow from the rows of knownCase: c, d and e are flagged False; f, g and h hold
    // neither value; failed logons have five rows. Of the two Case rows only the first is shown.
    QTest::newRow("known counts") << knownCase
                                  << QStringList{"case_id | IR-1", "host_name | WS-7",
                                                 "collected_at | 2024-03-14 10:42:17"}
                                  << findingLines({"3", "3", "2", "1", "0", no,  "2", "1", "1", "0",
                                                   "4", "5", "2", "3", "3", "2", "3", no,  "1", "0"});
    // The sixteenth count is empty: the line for remote addresses that are no IP address is left
    // out altogether when there is no TCP table.
    QTest::newRow("nothing collected") << "" << QStringList{"Case | not collected"}
                                       << findingLines({no, no, no, no, no, no, no, no, no, no,
                                                        no, no, no, no, no, "", no, no, no, no});
    // Without a flag column both processes count as neither True nor False, giving 0 and 2.
    // Without an address column no connection counts as public, and the line for malformed
    // addresses is again left out.
    QTest::newRow("tables narrower than the columns read")
        << narrowCase << QStringList{"Case | the Case table holds no row"}
        << findingLines({"0", "2", no, no, no, no, no, no, no, no, no, no, no, no, "0", "", no, no, no, "0"});
}

void AwarenessTest::linesOfTheCase()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, caseLines);
    QFETCH(QStringList, findings);
    // The case is opened in the real main window, so these rows also cover the way from the Tools
    // action to the finished dialog.
    open(sql);
    inDialog([&](AwarenessWindow &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Situational Awareness"));
        QVERIFY(showsIcon(dialog.windowIcon(), QStringLiteral(":/Icons/Icons/F35-JSF.png")));
        QCOMPARE(dialog.parentWidget(), m_window.get());
        QVERIFY(!dialog.isModal());
        QCOMPARE(linesOf(*dialog.ui.caseTree), caseLines);
        QCOMPARE(linesOf(*dialog.ui.findingsTree), findings);
    });
    // Tables that are missing or too narrow are an ordinary result: they show up in the lines and
    // must not be reported as failures.
    QVERIFY(m_window.reported.isEmpty());
}

void AwarenessTest::pictureOfTheCase()
{
    // 10 March has 5 logons: three failed ones (4625) and two of 4624. Its one account record is
    // the 4720 written as 01:00 on 11 March at +02:00, which is 23:00 on the 10th in UTC.
    overFakeHost(knownCase, [](AwarenessWindow &dialog, FakeCaseHost &) {
        const EventDays &days = dialog.chart().days();
        // By group: logons, accounts, services and tasks, Defender and log clearing, RDP, processes started.
        QCOMPARE(dayLines(days), (QStringList{"2023-12-01 1 0 0 0 0 0", "2024-03-10 5 1 1 1 0 0",
                                              "2024-03-11 1 2 2 0 0 0", "2024-03-12 4 1 0 2 2 2"}));
        // One 4798 record has both of its time columns empty, and the three 1158 records have no
        // time column, which makes 4. The record whose first time is "garbage" is not among them,
        // as its second column dates it to 12 March.
        QCOMPARE(days.recordsWithoutTime(), 4);
        // The stray December record is one break in the axis, not a hundred empty days.
        QCOMPARE(dialog.chart().axis().size(), size_t(5));
        // Four days with records and one stretch make the five slots; the stretch lies between the
        // first day, in December, and the other three.
        QVERIFY(dialog.chart().axis()[1].isStretch());
        // The note combines three things: records without a time by event, the tables that are
        // missing, and the zone used for times without an offset.
        QCOMPARE(dialog.ui.undatedLabel->text(),
                 QStringLiteral("4 event records without a time (4798: 1, 1158: 3). Not collected: 4697. Times without "
                                "an offset are taken as UTC: the Case table names no time zone."));
    });
}

// The three rows use the same logon and differ only in the Case table, so a changed day can come
// from the zone alone.
void AwarenessTest::daysInTheCaseZone_data()
{
    QTest::addColumn<QString>("caseSql");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("note");

    // Berlin is one hour ahead of UTC in mid-March, so 00:30 on the 15th is 23:30 on the 14th in
    // UTC and the record moves to the day before.
    QTest::newRow("a zone east of UTC") << "create table \"Case\"(case_id, time_zone);"
                                           "insert into \"Case\" values ('IR-1', 'Europe/Berlin');"
                                        << "2024-03-14"
                                        << "Times without an offset are taken in Europe/Berlin, the Case table's time "
                                           "zone.";
    // An unknown zone falls back to UTC, which leaves the record on the 15th, and the note names
    // the zone it could not use. The column is spelt TimeZone here and time_zone above; both are
    // found.
    QTest::newRow("a zone not known here")
        << "create table \"Case\"(case_id, TimeZone); insert into \"Case\" values ('IR-1', 'Atlantis');"
        << "2024-03-15"
        << "Times without an offset are taken as UTC: the Case table's time zone \"Atlantis\" is not known here.";
    QTest::newRow("no zone") << "create table \"Case\"(case_id); insert into \"Case\" values ('IR-1');"
                             << "2024-03-15"
                             << "Times without an offset are taken as UTC: the Case table names no time zone.";
}

// The chart's days are those of UTC, a time without an offset read in the case's zone.
void AwarenessTest::daysInTheCaseZone()
{
    QFETCH(QString, caseSql);
    QFETCH(QString, day);
    QFETCH(QString, note);
    // The time carries no offset and lies half an hour after midnight, so that a shift of one hour
    // is enough to change its day.
    const QString logon = QStringLiteral("create table Evt_UsrLogon_4624(time_created, event_id);"
                                         "insert into Evt_UsrLogon_4624 values ('2024-03-15 00:30:00', '4624');");
    overFakeHost(caseSql + logon, [&](AwarenessWindow &dialog, FakeCaseHost &) {
        QCOMPARE(dialog.ui.chartBox->title(), QStringLiteral("Event records per day (UTC)"));
        QCOMPARE(dayLines(dialog.chart().days()), QStringList{day + QStringLiteral(" 1 0 0 0 0 0")});
        // Only the end of the label is compared, because the tables missing from this small case
        // are listed before the note.
        QVERIFY2(dialog.ui.undatedLabel->text().endsWith(note), qPrintable(dialog.ui.undatedLabel->text()));
    });
}

// Checks the chart from pointer position to slot, from slot to text, and then the tooltip a real
// help event brings up.
void AwarenessTest::hoverTellsDayAndCounts()
{
    overFakeHost(knownCase, [](AwarenessWindow &dialog, FakeCaseHost &) {
        EventDayChart &chart = dialog.chart();
        // The chart needs its final size before positions are worked out from its width and
        // height, and the tooltip needs a window on the screen.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The last bar: 2024-03-12, the right end of the plot.
        const QPoint bar(chart.width() - 12, chart.height() / 2);
        const int slot = chart.slotAt(bar);
        // The slots are 0 for December, 1 for the stretch and 2 to 4 for the three days in March,
        // so the last bar is slot 4.
        QCOMPARE(slot, 4);
        // Top of the bar first; a group without records is left out.
        const QString expected = QStringLiteral("2024-03-12 (Tue)\nProcesses started: 2\nLogons: 4\nRDP: 2\n"
                                                "Accounts: 1\nDefender and log clearing: 2\nTotal: 11");
        // The lines follow the bar from top to bottom, which reverses the order of the groups in
        // dayLines(). Services and tasks have no record that day and are missing; 2 + 4 + 2 + 1 +
        // 2 gives the total of 11.
        QCOMPARE(chart.slotDescription(slot), expected);
        // The event is built by hand because a real tooltip would need the pointer to rest over
        // the chart. It carries the position twice, in the chart's coordinates and on the screen.
        QHelpEvent help(QEvent::ToolTip, bar, chart.mapToGlobal(bar));
        QApplication::sendEvent(&chart, &help);
        QCOMPARE(QToolTip::text(), expected);
        // From 2 December to 9 March are 30 + 31 + 29 + 9 = 99 days, both ends included.
        QCOMPARE(chart.slotDescription(1), QStringLiteral("2023-12-02 (Sat) to 2024-03-09 (Sat)\n"
                                                          "no event records in these 99 days"));
        // Two pixels from the left edge lies outside the plot, where there is no slot.
        QCOMPARE(chart.slotAt(QPoint(2, chart.height() / 2)), -1);
        // The tooltip is shared by the whole application and would otherwise outlast this test.
        QToolTip::hideText();
    });
}

// Row numbers in the list count from 1, in the order of the table. The cells shown depend on the
// finding: a name and the cell that decided it, or the first cells where the finding takes the
// whole table.
void AwarenessTest::doubleClickListsRows_data()
{
    QTest::addColumn<QString>("finding");
    QTest::addColumn<QStringList>("rows"); // as listed: view | row | cells
    QTest::addColumn<QString>("label");

    QTest::newRow("processes flagged False")
        << "Processes whose status flag is False"
        << QStringList{"Process | 3 | name: c; signed: False", "Process | 4 | name: d; signed: False",
                       "Process | 5 | name: e; signed: False"}
        << "Processes whose status flag is False: 3 rows (double-click one to show it in its view)";
    // The three values that are neither True nor False stay visible as they are: an empty text, a
    // lower-case "true" and a NULL, which is also shown empty. The comparison therefore respects
    // case.
    QTest::newRow("processes flagged otherwise")
        << "Processes whose status flag is neither True nor False"
        << QStringList{"Process | 6 | name: f; signed: ", "Process | 7 | name: g; signed: true",
                       "Process | 8 | name: h; signed: "}
        << "Processes whose status flag is neither True nor False: 3 rows (double-click one to show it in its view)";
    // Rows 1, 5 and 6 remain of twelve: the others are private, loopback, link-local, unspecified,
    // malformed or NULL. Row 6 is an IPv4 address in its mapped form and is shown as it was
    // written.
    QTest::newRow("public connections")
        << "TCP connections to public addresses"
        << QStringList{"TCP | 1 | pid: 1; remote_address: 203.0.113.7", "TCP | 5 | pid: 5; remote_address: 2001:db8::5",
                       "TCP | 6 | pid: 6; remote_address: ::ffff:8.8.8.8"}
        << "TCP connections to public addresses: 3 rows (double-click one to show it in its view)";
    QTest::newRow("every row of an event table: its first cells")
        << "Failed logons (4625)"
        << QStringList{"4625 | 1 | time_created: 2024-03-10 01:00:00; event_id: 4625; user: a",
                       "4625 | 2 | time_created: 2024-03-10 02:00:00; event_id: 4625; user: b",
                       "4625 | 3 | time_created: 2024-03-10 03:00:00; event_id: 4625; user: c",
                       "4625 | 4 | time_created: 2024-03-12 01:00:00; event_id: 4625; user: d",
                       "4625 | 5 | time_created: 2024-03-12 02:00:00; event_id: 4625; user: e"}
        << "Failed logons (4625): 5 rows (double-click one to show it in its view)";
    // A line without a table still answers the double-click: the list stays empty and the label
    // gives the reason instead of a number of rows.
    QTest::newRow("not collected lists nothing and says why")
        << "Services installed (4697)" << QStringList{} << "Services installed (4697): not collected";
}

void AwarenessTest::doubleClickListsRows()
{
    QFETCH(QString, finding);
    QFETCH(QStringList, rows);
    QFETCH(QString, label);
    overFakeHost(knownCase, [&](AwarenessWindow &dialog, FakeCaseHost &host) {
        QTreeWidget &findings = *dialog.ui.findingsTree;
        QTreeWidgetItem *item = findingItem(findings, finding);
        QVERIFY(item);
        // The line may lie below the visible part of the tree, and a click needs a point inside
        // the viewport.
        findings.scrollToItem(item);
        const QPoint point = findings.visualItemRect(item).center();
        // The events go to the viewport, which receives a tree's mouse input and whose coordinates
        // visualItemRect() uses. A single click comes first, as it does with a real mouse.
        QTest::mouseClick(findings.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(findings.viewport(), Qt::LeftButton, {}, point);
        QVERIFY(dialog.isVisible());
        QCOMPARE(linesOf(*dialog.ui.rowsTree), rows);
        QCOMPARE(dialog.ui.rowsLabel->text(), label);
        // Listing shows no cell.
        QVERIFY(host.shown.isEmpty());
    });
}

// `listed`, `row` and `column` count from 0, while the row number in the list counts from 1. For
// the processes, entry 1 is the row listed as 4 and is therefore expected as row 3.
void AwarenessTest::doubleClickOnRowShowsIt_data()
{
    QTest::addColumn<QString>("finding");
    QTest::addColumn<int>("listed"); // which listed row is double-clicked
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // Column 9 is the tenth column of Process, the one knownCase calls signed: the jump leads to
    // the cell that decided the finding, not to the start of the row.
    QTest::newRow("a process at its flag") << "Processes whose status flag is False" << 1 << "Process" << 3 << 9;
    QTest::newRow("a connection at its address")
        << "TCP connections to public addresses" << 2 << "TCPTable" << 5 << 3;
    // A finding that takes a whole table has no deciding cell, so the row is shown at its first
    // column.
    QTest::newRow("an event record") << "Failed logons (4625)" << 4 << "Evt_UsrLogonFailure_4625" << 4 << 0;
}

void AwarenessTest::doubleClickOnRowShowsIt()
{
    QFETCH(QString, finding);
    QFETCH(int, listed);
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(int, column);
    overFakeHost(knownCase, [&](AwarenessWindow &dialog, FakeCaseHost &host) {
        // Fills the list directly instead of by a double-click, which doubleClickListsRows()
        // covers. listRows() takes the position of the finding in its tree.
        dialog.listRows(dialog.ui.findingsTree->indexOfTopLevelItem(findingItem(*dialog.ui.findingsTree, finding)));
        QTreeWidget &rows = *dialog.ui.rowsTree;
        QTreeWidgetItem *item = rows.topLevelItem(listed);
        QVERIFY(item);
        rows.scrollToItem(item);
        const QPoint point = rows.visualItemRect(item).center();
        QTest::mouseClick(rows.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(rows.viewport(), Qt::LeftButton, {}, point);

        // Exactly one cell is expected, so a double-click that showed its row twice would fail
        // here too.
        QCOMPARE(host.shown, (QList<CaseCell>{{CaseSource::ofTable(table), row, column}}));
        // The window stays for the next row.
        QVERIFY(dialog.isVisible());
    });
}

void AwarenessTest::hiddenCharactersFinding_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QByteArray>("tasks"); // Tasks.csv beside the case; none when empty
    QTest::addColumn<QString>("line");     // count | views
    QTest::addColumn<QStringList>("rows"); // as listed: view | row | cells
    QTest::addColumn<int>("listed");       // which listed row is double-clicked; -1 for none
    QTest::addColumn<QString>("tree");     // where it opens
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // The accented letter in the second process name is outside ASCII but visible, so these tables
    // alone must count 0.
    const QString tables = QStringLiteral("create table Process(name text, pid text); create table Services(a, b);"
                                          "create table Modules(a, b); create table Autorun(a, b);"
                                          "insert into Process values ('explorer.exe', '4'), ('caf\u00e9.exe', '5');");
    // With nothing found there is no row to open; -1 makes the test stop after comparing the empty
    // list.
    QTest::newRow("none") << tables << QByteArray() << "0 | Process" << QStringList{} << -1 << QString() << -1 << -1;

    // A row in each table and one in the task list; the Autorun row holds two such cells and counts once.
    const QString everywhere =
        tables
        + "insert into Process values ('ad' || char(0x34F) || 'min.exe', '6');"
          "insert into Services values ('a', 'b'), ('c', 'svchost' || char(0x202E) || 'gpj.exe');"
          "insert into Modules values ('m.dll', 'x' || char(0xFE0F));"
          "insert into Autorun values (char(0x200B), 'x' || char(0xAD) || char(0x2066));";
    // The first line of the task list holds the column names, so it is not counted and its names
    // label the cells. The task is row 1.
    const QByteArray taskList("\"HostName\",\"TaskName\"\r\n\"PC\",\"\\up\xe2\x80\x8b\"\r\n");
    const QStringList everyRow{"Process | 3 | name: ad\u034Fmin.exe", "Services | 2 | a: c; b: svchost\u202Egpj.exe",
                               "Modules | 1 | a: m.dll; b: x\uFE0F", "Autorun | 1 | a: \u200B",
                               "Task Scheduler | 1 | HostName: PC; TaskName: \\up\u200B"};
    // Five rows, not six: the Autorun row has a mark in both of its cells but is one row. The
    // views come in the order in which the list runs through them.
    const QString everyView = QStringLiteral("5 | Process, Services, Modules, Autorun, Task Scheduler");
    // The new process is the third row of its table, after the two ordinary ones, so it opens at
    // row 2 counted from 0, in the name column.
    QTest::newRow("in every table: a process")
        << everywhere << taskList << everyView << everyRow << 0 << "processTree" << 2 << 0;
    QTest::newRow("in every table: a module")
        << everywhere << taskList << everyView << everyRow << 2 << "modulesTree" << 0 << 1;
    QTest::newRow("in every table: a task")
        << everywhere << taskList << everyView << everyRow << 4 << "schedulerTree" << 0 << 1;
    // This task list starts without column names, so its first line is already row 1 and the cells
    // are labelled by their numbers. The marked task is listed as row 2 and opens at row 1 counted
    // from 0.
    QTest::newRow("only in the task list")
        << tables
        << QByteArray("PC,a\r\nPC,b\xe2\x80\xae"
                      "exe.txt\r\n")
        << "1 | Task Scheduler" << QStringList{"Task Scheduler | 2 | 1: PC; 2: b\u202Eexe.txt"} << 0 << "schedulerTree"
        << 1 << 1;
}

void AwarenessTest::hiddenCharactersFinding()
{
    QFETCH(QString, sql);
    QFETCH(QByteArray, tasks);
    QFETCH(QString, line);
    QFETCH(QStringList, rows);
    QFETCH(int, listed);
    QFETCH(QString, tree);
    QFETCH(int, row);
    QFETCH(int, column);
    // The task list has to lie beside the case before the case is opened and the dialog counts it.
    // The rows without one leave the file out, so a missing file is covered as well.
    if (!tasks.isEmpty())
        writeFile(m_window.filePath(QStringLiteral("Tasks.csv")), tasks);
    open(sql);
    // Must equal the last text in findingLines(), since the line is looked up by its whole text.
    const QString text = QStringLiteral(
        "Rows with hidden or reversing characters (Process, Services, Modules, Autorun, Task Scheduler)");
    inDialog([&](AwarenessWindow &dialog) {
        QTreeWidgetItem *item = findingItem(*dialog.ui.findingsTree, text);
        QVERIFY(item);
        QCOMPARE(item->text(1) + QStringLiteral(" | ") + item->text(2), line);
        dialog.listRows(dialog.ui.findingsTree->indexOfTopLevelItem(item));
        QCOMPARE(linesOf(*dialog.ui.rowsTree), rows);
        // Returns from the lambda only; inDialog() still closes the window afterwards.
        if (listed < 0)
            return;
        QTreeWidget &found = *dialog.ui.rowsTree;
        const QPoint point = found.visualItemRect(found.topLevelItem(listed)).center();
        QTest::mouseClick(found.viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(found.viewport(), Qt::LeftButton, {}, point);
        // `tree` is the object name of the view in the main window. The real window is used here,
        // so the jump is checked down to the current view, row and column.
        QTreeWidget *view = m_window->findChild<QTreeWidget *>(tree);
        QCOMPARE(m_window->currentTreeWidget, view);
        QCOMPARE(view->currentIndex().row(), row);
        QCOMPARE(view->currentIndex().column(), column);
        // Confirms that the cell reached really holds a mark, in case row and column agree by
        // chance with another cell.
        QVERIFY(holdsFormatMarks(view->currentItem()->text(column)));
    });
}

// Count and list are made by two separate reads of the same case, and these rows keep them in
// step, including where the list is cut short or a table can be read only in part.
void AwarenessTest::hiddenCharacterRowsAreTheRowsCounted_data()
{
    QTest::addColumn<QByteArray>("tasks");    // Tasks.csv beside the case; none when empty
    QTest::addColumn<QList<int>>("broken");   // rows of Services whose overflow chain is broken, by their long value
    QTest::addColumn<int>("limit");           // of the listing
    QTest::addColumn<qint64>("counted");      // by the finding's line
    QTest::addColumn<QStringList>("listed");  // view | row
    QTest::addColumn<bool>("more");

    // With three marked tasks the case has seven rows: one in Process, two in Services, one in
    // Autorun and three in the task list.
    const QByteArray threeTasks("\"HostName\",\"TaskName\"\r\n\"PC\",\"a\xe2\x80\x8b\"\r\n\"PC\",\"b\xe2\x80\x8b\"\r\n"
                                "\"PC\",\"c\xe2\x80\x8b\"\r\n");
    const QStringList everyRow{"Process | 1", "Services | 1", "Services | 3", "Autorun | 1", "Task Scheduler | 1",
                               "Task Scheduler | 2", "Task Scheduler | 3"};
    // A limit equal to the number of rows is not a cut: the whole list fits, so `more` stays
    // false.
    QTest::newRow("all listed") << threeTasks << QList<int>{} << 7 << qint64(7) << everyRow << false;
    // The four rows of the tables leave room for one task. The count remains 7, because the limit
    // applies to the list alone.
    QTest::newRow("the limit within the task list")
        << threeTasks << QList<int>{} << 5 << qint64(7) << everyRow.mid(0, 5) << true;
    // The tables use up the limit exactly, so no task is listed, yet `more` must still say that
    // the task list holds further rows.
    QTest::newRow("the limit met by the tables")
        << threeTasks << QList<int>{} << 4 << qint64(7) << everyRow.mid(0, 4) << true;
    // The count takes the rows of Services before its broken row and goes on with the next table;
    // so does the list.
    QTest::newRow("a broken row in Services")
        << QByteArray() << QList<int>{1} << 100 << qint64(3) << QStringList{"Process | 1", "Services | 1", "Autorun | 1"}
        << false;
}

void AwarenessTest::hiddenCharacterRowsAreTheRowsCounted()
{
    QFETCH(QByteArray, tasks);
    QFETCH(QList<int>, broken);
    QFETCH(int, limit);
    QFETCH(qint64, counted);
    QFETCH(QStringList, listed);
    QFETCH(bool, more);
    const QString path = m_window.filePath(QStringLiteral("case.db"));
    // Pages of 1024 bytes make sure that the value of 3000 characters overflows its page. It sits
    // in the second row of Services, between two marked rows, so breaking it hides the third row
    // behind it.
    QVERIFY(execSql(path, QStringLiteral(
                              "pragma page_size = 1024;"
                              "create table Process(name text, pid text);"
                              "insert into Process values ('ad' || char(0x34F) || 'min.exe', '6');"
                              "create table Services(a, b);"
                              "insert into Services values ('c', 'svchost' || char(0x202E) || 'gpj.exe'),"
                              " ('long', printf('%.*c', 3000, 'x')), ('d', 'x' || char(0x200B));"
                              "create table Modules(a, b);"
                              "create table Autorun(a, b); insert into Autorun values ('HKCU', 'x' || char(0x2066));")));
    // The number counts the rows that have an overflow chain. The long value is the only one in
    // Services, so 1 means the second row of the table. An empty list leaves the file whole.
    QVERIFY(breakOverflowChains(path, QStringLiteral("Services"), broken));
    const QString taskList = m_window.filePath(QStringLiteral("Tasks.csv"));
    if (!tasks.isEmpty())
        writeFile(taskList, tasks);
    // Created after the file has been damaged, so that the host reads the database in its final
    // state.
    FakeCaseHost host(path);

    const CaseOverview overview = readCaseOverview(host.cursor(), host.readBatches(), taskList);
    // Found by its rule rather than by its position or text, so that new findings or other wording
    // do not disturb this test.
    const auto finding = std::find_if(overview.findings.begin(), overview.findings.end(),
                                      [](const Finding &f) { return f.rule == FindingRule::HiddenCharacters; });
    QVERIFY(finding != overview.findings.end());
    QCOMPARE(finding->count, std::optional<qint64>(counted));
    // The finding from the overview is passed on as it is, which ties the list to the same finding
    // whose count was just compared.
    const FindingRows rows = readFindingRows(host.cursor(), host.readBatches(), *finding, limit);
    QStringList lines;
    for (const FindingRow &row : rows.rows)
        lines << QStringLiteral("%1 | %2").arg(row.view).arg(row.row);
    QCOMPARE(lines, listed);
    QCOMPARE(rows.more, more);
}

void AwarenessTest::closedWhenAnotherCaseOpens()
{
    open(knownCase);
    m_window->situational_awareness();
    const QPointer<AwarenessWindow> first = m_window->findChild<AwarenessWindow *>();
    // The guarded pointers show when a window has been deleted: they turn null by themselves, so
    // the checks below never touch a deleted window.
    QVERIFY(first);
    // Asked again: one window, of the case open now.
    m_window->situational_awareness();
    // Asking again replaces the window instead of raising the old one, so its contents are read
    // anew.
    QVERIFY(!first);
    const QPointer<AwarenessWindow> second = m_window->findChild<AwarenessWindow *>();
    QVERIFY(second);
    const QString other = m_window.filePath(QStringLiteral("other.db"));
    QVERIFY(execSql(other, knownCase));
    QVERIFY(m_window->openEvidence(other));
    // Opening another case deletes the window at once, although the new database holds the same
    // rows; its lines would otherwise stand beside a case they were not read from.
    QVERIFY(!second);
}

void AwarenessTest::withoutDatabaseOpensNothing()
{
    // A safety net that should stay unused: if a dialog did open, it would be cancelled instead of
    // blocking the test, and the check below would fail because the handler was taken.
    ModalAnswerer answers({cancelDialog()});
    m_window->situational_awareness();
    QVERIFY(!answers.allAnswered());
    // The failure is reported once, and the same text is put in the status bar.
    QCOMPARE(m_window.reported, QStringList{"Situational Awareness: no database is open"});
    QCOMPARE(m_window->statusBar()->currentMessage(), m_window.reported.value(0));
}

void AwarenessTest::cancelStopsEverything()
{
    // 4624 never ends: Cancel stops the whole overview, so no dialog opens with what was read.
    open(knownCase
         + QStringLiteral("drop table Evt_UsrLogon_4624; create view Evt_UsrLogon_4624 as "
                          "with recursive n(i) as (select 1 union all select i + 1 from n) "
                          "select '2024-03-10 07:00:00' as time_created from n;"));
    QString label;
    ModalAnswerer answers({[&](QWidget *window) {
        auto *progress = qobject_cast<QProgressDialog *>(window);
        QVERIFY2(progress, "expected the progress dialog");
        label = progress->labelText();
        progress->cancel();
    }});
    // The tables read before this one are short and are done within the 300 ms, so the dialog
    // first appears during the endless read and its label names that table.
    m_window->readProgress().setQuietMs(dialogAfterShortReadsMs);
    m_window->situational_awareness();
    // Without a Cancel the call above would not return, so reaching this line with the handler
    // used shows that the read was stopped by it.
    QVERIFY(answers.allAnswered());
    QVERIFY(!m_window->findChild<AwarenessWindow *>());
    QVERIFY2(label.startsWith(QStringLiteral("Reading Evt_UsrLogon_4624…")), qPrintable(label));
    // A Cancel is no failure: it is said in the status bar alone.
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("Situational Awareness: the read was stopped; nothing is shown"));
    QVERIFY(m_window.reported.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

// Makes a full QApplication, which the widgets here need. The moc output is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(AwarenessTest)
#include "tst_awareness.moc"
