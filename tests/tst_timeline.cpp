// The Timeline: every timestamped record of a case in time order, from the formats the collector
// and Windows write, narrowed by text and time, and the pivots back to the views.

#include "casehost.h"
#include "celltext.h"
#include "eventlistview.h"
#include "evidencedatabase.h"
#include "evidencewriter.h"
#include "failure.h"
#include "fakecasehost.h"
#include "headermenu.h"
#include "iconset.h"
#include "instantedit.h"
#include "mainwindow.h"
#include "matchhighlightdelegate.h"
#include "readbatch.h"
#include "readprogress.h"
#include "sidefile.h"
#include "taskscsv.h"
#include "testsupport.h"
#include "timeline.h"
#include "timelinemodel.h"
#include "timelinestrip.h"
#include "timelinewindow.h"

#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolTip>
#include <QProgressDialog>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <limits>
#include <memory>

using namespace ostrel;
using namespace testsupport;

namespace {

// Berlin is an hour ahead of UTC in March: a time without an offset reads an hour earlier in UTC.
const QString caseSql = QStringLiteral(R"(
create table "Case"(case_id text, time_zone text);
insert into "Case" values ('IR-1', 'Europe/Berlin');
create table Process(name text, pid text, cmd text, start_time text);
insert into Process values ('cmd.exe', '4242', 'cmd /c whoami', '2024-03-14 11:00:00');
insert into Process values ('svchost.exe', '612', 'svchost -k netsvcs', 'N/A');
insert into Process values ('late.exe', '4444', 'late.exe -x', 'soon');
create table Evt_UsrLogon_4624(time_created text, event_id text, target_user_name text, target_domain_name text,
                               logon_type text, ip_address text);
insert into Evt_UsrLogon_4624 values ('2024-03-14T10:00:00Z', '4624', 'm.keller', 'CORP', '10', '203.0.113.45');
insert into Evt_UsrLogon_4624 values ('2024-03-14T09:59:00-01:00', '4624', 'admin', 'CORP', '3', '198.51.100.7');
create table Chrome(url text, title text, visit_time integer, visit_count text);
insert into Chrome values ('https://a.example/', 'Start page', 13354880400000000, '3');
create table Prefetch(file_name text, executable text, run_count text, last_run_time text, created_time text);
insert into Prefetch values ('EVIL.EXE-1.pf', 'EVIL.EXE', '4', '133548858000000000', '0');
create table RunMRU(user text, entry text, command text);
insert into RunMRU values ('CORP\m.keller', 'a', 'cmd\1');
create table Amcache(path text, sha1 text, first_seen_date text, size text);
insert into Amcache values ('C:\x.exe', 'abc', '1710410400', '42');
)");

// Begins with an empty line before the header, which taskListFromCsv skips. Next Run Time is local
// and reads as 09:15 UTC with the Berlin zone. The 1999 midnight in Last Run Time is counted as a
// cell without a time, so this one task gives one event, not two.
const QByteArray tasksCsv =
    "\r\n\"HostName\",\"TaskName\",\"Next Run Time\",\"Last Run Time\",\"Task To Run\"\r\n"
    "\"WS\",\"\\Updater\",\"3/14/2024 10:15:00 AM\",\"11/30/1999 12:00:00 AM\",\"C:\\u.exe\"\r\n";

// Time, Source, Column, Summary, Table, Row.
const QList<QStringList> caseEvents{
    {"2024-03-14 09:00:00", "Chrome", "visit_time", "https://a.example/ | Start page", "Chrome", "1"},
    {"2024-03-14 09:15:00", "Task Scheduler", "Next Run Time", "\\Updater | C:\\u.exe", "Tasks.csv", "1"},
    {"2024-03-14 10:00:00", "Process", "start_time", "cmd.exe | cmd /c whoami", "Process", "1"},
    {"2024-03-14 10:00:00", "4624", "time_created", "m.keller | 203.0.113.45", "Evt_UsrLogon_4624", "1"},
    {"2024-03-14 10:00:00", "Amcache", "first_seen_date", "C:\\x.exe | abc | 42", "Amcache", "1"},
    {"2024-03-14 10:30:00", "Prefetch", "last_run_time", "EVIL.EXE-1.pf", "Prefetch", "1"},
    {"2024-03-14 10:59:00", "4624", "time_created", "admin | 198.51.100.7", "Evt_UsrLogon_4624", "2"},
};

// Every row of the model as text, in the order shown at the moment. It reads the model and not the
// view, so the cells hold the stored text without marks for hidden characters. While matching is
// still running it gives just the rows found so far.
QList<QStringList> rowsOf(const TimelineModel &model)
{
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < TimelineModel::ColumnCount; ++column)
            cells << model.data(model.index(row, column)).toString();
        rows << cells;
    }
    return rows;
}

// Many events, for the filter's slices: 400 processes, every seventh of them "svchost".
const QString manyEventsSql = QStringLiteral(R"(
create table Process(name text, pid text, cmd text, start_time text);
with recursive n(i) as (select 1 union all select i + 1 from n where i < 400)
insert into Process select case when i % 7 = 0 then 'svchost.exe' else printf('p%03d.exe', i) end, i,
    printf('run -k %d', i * 13), printf('2024-03-14 %02d:%02d:00', i / 60, i % 60) from n;
)");

// Takes expected rows by their zero-based place in caseEvents, in the order asked for: pick({3,
// 6}) is the two logons, and pick({6, 5}) describes a list shown newest first.
QList<QStringList> pick(std::initializer_list<int> rows)
{
    QList<QStringList> picked;
    for (const int row : rows)
        picked << caseEvents[row];
    return picked;
}

} // namespace

// The tests reach the Timeline in three ways. Those on reading call buildTimeline() on a database
// directly. Those on the window alone put it over a FakeCaseHost, which records jumps, marks and
// menu choices for them to check. Those on the work with the other views open the case in the real
// main window and use its Tools action.
class TimelineTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void eventsOfTheCase();
    void zoneOfLocalTimes_data();
    void zoneOfLocalTimes();
    void failingTableKeepsWhatWasRead();
    void changedEvidenceShowsNoTimeline();
    void windowShowsTheEvents();
    void filter_data();
    void filter();
    void typingNarrowsAndWidens_data();
    void typingNarrowsAndWidens();
    void slicesLetTheNextKeyIn();
    void listKeysAndRowsFound();
    void matchesWithoutNarrowing();
    void typedRange_data();
    void typedRange();
    void eventsOfAnyYearStayReachable();
    void aroundThisEvent_data();
    void aroundThisEvent();
    void jumpLeavesTheTimelineAsItWas_data();
    void jumpLeavesTheTimelineAsItWas();
    void jumpOntoAFilteredRowClearsTheFilter();
    void theWindowIsKept();
    void anotherCaseClosesTheWindow();
    void rebuildKeepsTheFilter();
    void tableNamesIgnoreCase();
    void manySourcesKeepTheirNames();
    void hiddenCharactersShowAsMarks();
    void shownMatches_data();
    void shownMatches();
    void sourcesShownAndHidden();
    void newestFirst();
    void stripCountsAndNarrows();
    void stripCountsAgainWhenAResizeChangesItsBars();
    void stripBarsAtReadableSteps_data();
    void stripBarsAtReadableSteps();
    void mark_data();
    void mark();
    void copy();
    void copyOfManyEventsCanBeStopped();
    void sourceRowMenu();
    void rowsAfterABrokenRowKeepTheirPlace();
    void rowMenuEntryOpensItsDialog();
    void nothingOpens();
    void cancelShowsNothing();

private:
    QString writeCase(const QString &sql, const QByteArray &tasks = tasksCsv);
    void openCase(const QString &sql = caseSql, const QByteArray &tasks = tasksCsv);
    // Runs the Tools action and returns the Timeline window it shows.
    TimelineWindow *openTimeline();
    // The Timeline of a case written from SQL text and a task list, over the fake host, shown.
    std::unique_ptr<TimelineWindow> overFakeHost(FakeCaseHost &host, const QString &sql = caseSql,
                                                 const QByteArray &tasks = tasksCsv);
    static void typeInto(QLineEdit *field, const QString &text);
    static void doubleClickRow(TimelineWindow &window, int row, int column);

    QTemporaryDir m_dir;
    // Numbers the case folders, so that each writeCase() call gets a new one. A test that opens a
    // second case therefore never overwrites the file of the first while it is open.
    int m_cases = 0;
    // The main window, started by init() and stopped by cleanup() around every test. Its reported
    // list gathers the messages the window would show.
    WindowFixture m_window;
};

void TimelineTest::initTestCase()
{
    registerIconSet();
    // A fixed default locale keeps text that depends on it the same on every machine that runs the
    // tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// Runs before every test function and again for every row of its data, so no row sees the case or
// filter left by the one before. If the check fails, Qt Test does not run the test itself.
void TimelineTest::init()
{
    QVERIFY(m_window.start(QSize()));
}

void TimelineTest::cleanup()
{
    m_window.stop();
}

// Writes evidence.db into a folder of its own, with Tasks.csv beside it, and returns the
// database's path. Empty task bytes write no Tasks.csv, which is a case without a task list. A
// mistake in the SQL ends the run at once, since a half-filled case would only make later checks
// fail for the wrong reason.
QString TimelineTest::writeCase(const QString &sql, const QByteArray &tasks)
{
    const QString folder = m_dir.filePath(QStringLiteral("case%1").arg(++m_cases));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/evidence.db");
    if (!execSql(path, sql))
        qFatal("fixture SQL failed");
    if (!tasks.isEmpty())
        writeFile(folder + QStringLiteral("/Tasks.csv"), tasks);
    return path;
}

// Opens the written case through the main window, the way tests need that check jumps, marks or
// messages there.
void TimelineTest::openCase(const QString &sql, const QByteArray &tasks)
{
    if (!m_window->openEvidence(writeCase(sql, tasks)))
        qFatal("fixture did not open");
    // Messages from opening are dropped, so a test can compare the whole list with what its own
    // steps reported.
    m_window.reported.clear();
}

// Returns null unless there is exactly one Timeline window, so a second window left behind by a
// reopen also fails the caller's QVERIFY. Matching is finished before the return; otherwise the
// callers could compare rows while later slices are still to come.
TimelineWindow *TimelineTest::openTimeline()
{
    m_window->ui.actionTimeline->trigger();
    const QList<TimelineWindow *> windows =
        m_window->findChildren<TimelineWindow *>(QString(), Qt::FindDirectChildrenOnly);
    if (windows.size() != 1)
        return nullptr;
    windows.front()->model().finishMatching();
    return windows.front();
}

// Builds the timeline from the same SQL and task bytes as openCase(), but without a main window.
// The task list is handed over already parsed, and a null pointer stands for none. Each caller
// declares the host before the window, so the window is destroyed first.
std::unique_ptr<TimelineWindow> TimelineTest::overFakeHost(FakeCaseHost &host, const QString &sql,
                                                           const QByteArray &tasks)
{
    host.open(writeCase(sql, tasks));
    std::optional<TaskList> taskList;
    if (!tasks.isEmpty())
        taskList = taskListFromCsv(decodeTaskListText(tasks));
    auto timeline =
        std::make_shared<Timeline>(buildTimeline(host.cursor(), host.readBatches(), taskList ? &*taskList : nullptr));
    auto window = std::make_unique<TimelineWindow>(host, timeline);
    window->show();
    window->model().finishMatching();
    return window;
}

// Replaces the field's text as a user would: with everything selected, the first key overwrites
// the old text, and Return commits the new. An empty text types no key and leaves the old one
// standing, which is why typedRange() skips the To field then.
void TimelineTest::typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Scrolls first, because the rectangle of a row outside the viewport gives a point where no click
// can land.
void TimelineTest::doubleClickRow(TimelineWindow &window, int row, int column)
{
    const QModelIndex index = window.model().index(row, column);
    window.eventsView->scrollTo(index);
    const QPoint point = window.eventsView->visualRect(index).center();
    // Item views take a double-click only on the entry that took the press before it.
    QTest::mouseClick(window.eventsView->viewport(), Qt::LeftButton, {}, point);
    QTest::mouseDClick(window.eventsView->viewport(), Qt::LeftButton, {}, point);
}

void TimelineTest::eventsOfTheCase()
{
    EvidenceDatabase database(writeCase(caseSql, {}));
    EvidenceCursor cursor(database);
    UnwatchedReadBatch batches;
    // The case was written without Tasks.csv. The task list comes from memory, so this test checks
    // buildTimeline() without the step that finds the file.
    const TaskList tasks = taskListFromCsv(QString::fromUtf8(tasksCsv));
    auto timeline = std::make_shared<Timeline>(buildTimeline(cursor, batches, &tasks));
    const TimelineModel model(timeline, timelineSourceNames(*timeline));
    // Three events share 10:00:00 and keep the order of their tables: Process, the logon, Amcache.
    // Each was stored in another form: 11:00 Berlin time, 10:00 with a Z, and 1710410400 seconds
    // since 1970.
    QCOMPARE(rowsOf(model), caseEvents);

    // The tooltip names the text as stored and how it was read.
    QCOMPARE(model.data(model.index(0, TimelineModel::TimeColumn), Qt::ToolTipRole).toString(),
             QStringLiteral("13354880400000000\nread as WebKit microseconds"));
    // FILETIME counts 100-nanosecond steps from 1601: 133548858000000000 is 13354885800 seconds,
    // less the 11644473600 seconds from 1601 to 1970 is 1710412200, which is 10:30:00 UTC on 14
    // March 2024.
    QCOMPARE(model.data(model.index(5, TimelineModel::TimeColumn), Qt::ToolTipRole).toString(),
             QStringLiteral("133548858000000000\nread as FILETIME"));
    QCOMPARE(model.data(model.index(1, TimelineModel::TimeColumn), Qt::ToolTipRole).toString(),
             QStringLiteral("3/14/2024 10:15:00 AM\nread as US date and time"));

    // For each source: events, cells without a time, cells not read as a time, and time columns.
    // Process has one row of each kind: a date, N/A and the word soon. Prefetch has a single row
    // but two time columns, one of them 0, hence 1/1/0/2.
    QStringList counts;
    for (const TimelineSource &source : timeline->sources) {
        counts << QStringLiteral("%1 %2/%3/%4/%5")
                      .arg(source.isTaskList() ? QStringLiteral("tasks") : source.table)
                      .arg(source.events)
                      .arg(source.noTime)
                      .arg(source.unreadable)
                      .arg(source.timeColumns.size());
    }
    // The Case table's time_zone names a zone, not a time; RunMRU has no time column to read.
    QCOMPARE(counts, (QStringList{"Case 0/0/0/0", "Process 1/1/1/1", "Evt_UsrLogon_4624 2/0/0/1", "Chrome 1/0/0/1",
                                  "Prefetch 1/1/0/2", "RunMRU 0/0/0/0", "Amcache 1/0/0/1", "tasks 1/1/0/2"}));
    QCOMPARE(timeline->zone.id(), QByteArray("Europe/Berlin"));
}

void TimelineTest::zoneOfLocalTimes_data()
{
    QTest::addColumn<QString>("caseTable");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("zoneText");

    // The zone's name says standard time, but on 14 March 2024 the eastern United States were
    // already on daylight time, four hours behind UTC. So 11:00 becomes 15:00 and not 16:00.
    QTest::newRow("Windows zone name")
        << "create table \"Case\"(time_zone text); insert into \"Case\" values ('Eastern Standard Time');"
        << "2024-03-14 15:00:00"
        << "Times without an offset are taken in Eastern Standard Time, the Case table's time zone; all times are "
           "shown in UTC.";
    QTest::newRow("no Case table") << ""
                                   << "2024-03-14 11:00:00"
                                   << "Times without an offset are taken as UTC: the Case table names no time zone.";
    QTest::newRow("no time zone column")
        << "create table \"Case\"(case_id text); insert into \"Case\" values ('IR-1');"
        << "2024-03-14 11:00:00"
        << "Times without an offset are taken as UTC: the Case table names no time zone.";
    // A name that cannot be resolved changes no time, and the line quotes it, so that the reader
    // can tell it from a case that names no zone.
    QTest::newRow("unknown zone")
        << "create table \"Case\"(time_zone text); insert into \"Case\" values ('Atlantis');"
        << "2024-03-14 11:00:00"
        << "Times without an offset are taken as UTC: the Case table's time zone \"Atlantis\" is not known here.";
}

// The case holds one event, stored as 11:00 without an offset. The shown time therefore depends on
// the zone alone.
void TimelineTest::zoneOfLocalTimes()
{
    QFETCH(QString, caseTable);
    QFETCH(QString, time);
    QFETCH(QString, zoneText);
    EvidenceDatabase database(
        writeCase(caseTable
                      + QStringLiteral("create table Process(name, start_time); insert into Process values ('a', "
                                       "'2024-03-14 11:00:00');"),
                  {}));
    EvidenceCursor cursor(database);
    UnwatchedReadBatch batches;
    const Timeline timeline = buildTimeline(cursor, batches, nullptr);
    // The size is checked first, since front() on an empty vector is undefined.
    QCOMPARE(timeline.events.size(), size_t(1));
    QCOMPARE(utcText(timeline.events.front().msecs), time);
    QCOMPARE(timelineZoneText(timeline), zoneText);
}

void TimelineTest::failingTableKeepsWhatWasRead()
{
    // A view whose second row fails: the first row's event stays, the next table is still read.
    EvidenceDatabase database(writeCase(
        QStringLiteral("create view Broken as select '2024-03-14 08:00:00' as event_time, 1 as n"
                       " union all select '2024-03-14 08:01:00', abs(-9223372036854775807 - 1);"
                       "create table After(event_date text); insert into After values ('2024-03-14 07:00:00');"),
        {}));
    EvidenceCursor cursor(database);
    UnwatchedReadBatch batches;
    const Timeline timeline = buildTimeline(cursor, batches, nullptr);
    QCOMPARE(timeline.sources.size(), 2);
    QCOMPARE(timeline.sources[0].table, QStringLiteral("Broken"));
    QCOMPARE(timeline.sources[0].events, qint64(1));
    // The second row asks for abs() of -9223372036854775808, the lowest 64-bit integer, which has
    // no positive counterpart in 64 bits. SQLite reports that only when it reaches the row. The
    // error is kept as text with its source, and the reading goes on with the next one.
    QVERIFY2(timeline.sources[0].failure.contains(QStringLiteral("integer overflow")),
             qPrintable(timeline.sources[0].failure));
    QCOMPARE(timeline.sources[1].events, qint64(1));
    // The table read last has the earliest event, and it still comes first: the events are in time
    // order across all sources, including one that failed.
    QCOMPARE(utcText(timeline.events.front().msecs), QStringLiteral("2024-03-14 07:00:00"));
}

void TimelineTest::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("empty") << "" << caseEvents;
    QTest::newRow("summary, other letter case") << "KELLER" << pick({3});
    // The number is in the Source cell of both logons, so one word can bring up every event of a
    // source.
    QTest::newRow("source") << "4624" << pick({3, 6});
    QTest::newRow("column") << "first_seen" << pick({4});
    // The Table cell is searched as well. The same event has Task Scheduler as its Source, which
    // does not hold this text.
    QTest::newRow("table of the task list") << "tasks.csv" << pick({1});
    // The text is looked for in the time as shown, in UTC. The task list stores this one as 10:15.
    QTest::newRow("time") << "09:15" << pick({1});
    // Each cell is searched by itself. The Summary of the process ends with whoami, and nothing
    // from the next cell is joined to it.
    QTest::newRow("no match across two cells") << "whoami | " << QList<QStringList>{};
    QTest::newRow("nothing") << "mallory" << QList<QStringList>{};
}


void TimelineTest::changedEvidenceShowsNoTimeline()
{
    // A rollback-journal database rewritten while the Timeline reads it: the events read so far
    // may mix both states, so none is shown, and the message names the file and asks for a reopen.
    const QString path = writeCase(QStringLiteral(
        "pragma journal_mode=delete; create table Process(name text, start_time text);"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20000)"
        " insert into Process select printf('old%05d.exe', i), '2024-03-14 10:00:00' from n;"), {});
    QVERIFY(m_window->openEvidence(path));
    EvidenceWriter writer(path);
    WritingWatcher watcher;
    bool wrote = false;
    // The rewrite hangs on the cursor's watcher, which puts it in the middle of the Timeline's own
    // reading instead of before or after it.
    watcher.write = [&] {
        wrote = writer.run(QStringLiteral("delete from Process; insert into Process values ('new.exe', "
                                          "'2025-01-01 00:00:00');"));
    };
    m_window->cur->setWatcher(&watcher);
    m_window.reported.clear();
    m_window->ui.actionTimeline->trigger();
    // Without this check the test would also pass if the database had never been rewritten and the
    // window had failed to open for another reason.
    QVERIFY(wrote);
    QVERIFY(m_window->findChildren<TimelineWindow *>().isEmpty());
    const QString said = QStringLiteral("Timeline: evidence.db changed since the case was opened; open the case "
                                        "again to read its new state");
    QCOMPARE(m_window.reported, QStringList{said});
    QCOMPARE(m_window->statusBar()->currentMessage(), said);
}

void TimelineTest::windowShowsTheEvents()
{
    openCase();
    TimelineWindow *window = openTimeline();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Timeline"));
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QVERIFY(window->isWindow());
    QCOMPARE(rowsOf(window->model()), caseEvents);
    // Case and RunMRU give no event and are not counted among the 6 sources. The cells without a
    // time are listed by source and add up to 3, the same number the timeline holds as a total
    // below.
    QCOMPARE(window->statusText(),
             QStringLiteral("7 events from 6 sources, shown 7; earliest 2024-03-14 09:00:00, latest 2024-03-14 "
                            "10:59:00; without a time (empty, N/A, Never, 0): Process 1, Prefetch 1, Task "
                            "Scheduler 1; not read as a time: Process 1"));
    QVERIFY2(window->zoneLabel->text().contains(QStringLiteral("Europe/Berlin")), qPrintable(window->zoneLabel->text()));
    QCOMPARE(window->spanSpin->value(), 5);
    // With no range typed, both fields show the first and the last event's time.
    QCOMPARE(window->fromEdit->text(), QStringLiteral("2024-03-14 09:00:00"));
    QCOMPARE(window->toEdit->text(), QStringLiteral("2024-03-14 10:59:00"));
    QVERIFY(window->onlyMatchingBox->isChecked());
    // The sources with their counts, the busiest first, each shown.
    QStringList sources;
    for (int i = 0; i < window->sourcesList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = window->sourcesList->topLevelItem(i);
        // The check state is written as a plus or minus, so that one string holds name, count and
        // state.
        sources << item->text(0) + u' ' + item->text(1) + (item->checkState(0) == Qt::Checked ? u'+' : u'-');
    }
    // The five sources with one event each keep the order in which they were read, the task list
    // last.
    QCOMPARE(sources, (QStringList{"4624 2+", "Process 1+", "Chrome 1+", "Prefetch 1+", "Amcache 1+",
                                   "Task Scheduler 1+"}));
    // The strip counts every event once, and the cells without a time beside it.
    qint64 drawn = 0;
    for (int bar = 0; bar < window->strip->barCount(); ++bar)
        drawn += window->strip->barTotal(bar);
    QCOMPARE(drawn, qint64(7));
    QCOMPARE(window->model().timeline().eventsWithoutTime, qint64(3));
}

void TimelineTest::filter()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    // QLineEdit sends no change when it is given the text it already has. Setting x first makes
    // the empty text a real change too, so that row tests clearing the filter and not a filter
    // never used.
    window->filterEdit->setText(QStringLiteral("x"));
    window->filterEdit->setText(text);
    window->model().finishMatching();
    QCOMPARE(rowsOf(window->model()), rows);
    QVERIFY2(window->statusText().startsWith(QStringLiteral("7 events from 6 sources, shown %1").arg(rows.size())),
             qPrintable(window->statusText()));
}

void TimelineTest::typingNarrowsAndWidens_data()
{
    QTest::addColumn<QStringList>("texts");
    // With settle set, matching finishes after every text, so the next one starts from complete
    // rows. Without it, the next text arrives while the earlier one is still being matched, and
    // whatever was found so far must not leak into the result.
    QTest::addColumn<bool>("settle");

    QTest::newRow("a word typed") << QStringList{"s", "sv", "svc", "svch"} << false;
    QTest::newRow("a word typed, each key's work done") << QStringList{"s", "sv", "svc", "svch"} << true;
    // Going back from p012 to p01 asks for more rows than are shown. Narrowing the current rows
    // would not be enough; the ones dropped for the longer text have to return.
    QTest::newRow("backspace") << QStringList{"p0", "p01", "p012", "p01", "p0"} << true;
    QTest::newRow("backspace during the work") << QStringList{"p0", "p01", "p0"} << false;
    QTest::newRow("another text") << QStringList{"run -k 1", "svchost", "12"} << false;
    QTest::newRow("cleared") << QStringList{"p1", "p1.", ""} << false;
    QTest::newRow("case changes nothing") << QStringList{"SVC", "svc", "SvC"} << true;
}

void TimelineTest::typingNarrowsAndWidens()
{
    // However the keys come, the rows at the end are those a fresh filter finds for the last text.
    QFETCH(QStringList, texts);
    QFETCH(bool, settle);
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host, manyEventsSql, {});
    TimelineModel &model = window->model();
    // Slices of 37 split the 400 events into 11 parts, so a single setText() cannot finish the
    // work and the next text meets it half done.
    model.setSliceEvents(37);
    for (const QString &text : std::as_const(texts)) {
        window->filterEdit->setText(text);
        if (settle)
            model.finishMatching();
    }
    // The remaining slices run from the event loop, so it has to turn until the model says it is
    // done.
    while (model.isMatching())
        QCoreApplication::processEvents();

    // A second model over the same timeline, filtered once with the last text. It has no earlier
    // text to build on, so a row that the typed model kept or lost on the way shows as a
    // difference.
    TimelineModel fresh(model.sharedTimeline(), timelineSourceNames(model.timeline()));
    fresh.setFilterText(texts.last());
    fresh.finishMatching();
    QCOMPARE(rowsOf(model), rowsOf(fresh));
    // And the fresh filter finds what the rule says: a cell that holds the text, ignoring case.
    const TimelineModel all(model.sharedTimeline(), timelineSourceNames(model.timeline()));
    // The rule is worked out once more from the unfiltered rows with plain string searches. That
    // catches a mistake both models share, which comparing them with each other would not.
    QList<QStringList> expected;
    for (const QStringList &row : rowsOf(all)) {
        if (std::any_of(row.cbegin(), row.cend(),
                        [&](const QString &cell) { return cell.contains(texts.last(), Qt::CaseInsensitive); }))
            expected << row;
    }
    QCOMPARE(rowsOf(fresh), expected);
}

void TimelineTest::slicesLetTheNextKeyIn()
{
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host, manyEventsSql, {});
    TimelineModel &model = window->model();
    model.setSliceEvents(50);
    // One slice ran: its rows are there, the rest is still to come, and the line shows the text.
    QTest::keyClicks(window->filterEdit, QStringLiteral("p"));
    QVERIFY(model.isMatching());
    // Every row has Process as its Source and so holds the letter p. The first 50 events can all
    // match, while the other 350 are still to be looked at.
    const int early = model.rowCount();
    QVERIFY2(early > 0 && early <= 50, qPrintable(QString::number(early)));
    QVERIFY2(window->statusText().contains(QStringLiteral("so far")), qPrintable(window->statusText()));
    // The next key comes while the first is still at work: its text takes over.
    QCoreApplication::processEvents();
    QTest::keyClicks(window->filterEdit, QStringLiteral("1"));
    QCOMPARE(window->filterEdit->text(), QStringLiteral("p1"));
    while (model.isMatching())
        QCoreApplication::processEvents();
    QCOMPARE(model.filterText(), QStringLiteral("p1"));
    // p1.., p01.., p10.. up to p399 but not the svchost rows: every row holds "p1" in a cell.
    for (int row = 0; row < model.rowCount(); ++row) {
        bool holds = false;
        for (int column = 0; column < TimelineModel::ColumnCount; ++column)
            holds = holds || model.cellText(row, column).contains(QStringLiteral("p1"), Qt::CaseInsensitive);
        QVERIFY2(holds, qPrintable(model.cellText(row, TimelineModel::SummaryColumn)));
    }
    // p100 to p199 but the svchost rows among them.
    QCOMPARE(model.rowCount(), 86);
    QVERIFY(!window->statusText().contains(QStringLiteral("so far")));
}

void TimelineTest::listKeysAndRowsFound()
{
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host, manyEventsSql, {});
    EventListView *list = window->eventsView;
    const TimelineModel &model = window->model();
    list->setFocus();
    // Sends one key to the list and returns the row that is current afterwards, or -1 when there
    // is none.
    const auto press = [list](Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(list, key, modifiers);
        return list->currentIndex().row();
    };
    QCOMPARE(press(Qt::Key_End), 399);
    // The last row must be among those on screen; making it current without scrolling to it would
    // not do.
    QVERIFY(list->firstShownRow() <= 399 && 399 < list->firstShownRow() + list->shownRowCount());
    QCOMPARE(press(Qt::Key_Home), 0);
    QCOMPARE(list->firstShownRow(), 0);
    // A page is as many rows as the list shows, so from row 0 it leads to the first row that was
    // not visible.
    QCOMPARE(press(Qt::Key_PageDown), list->shownRowCount());
    QCOMPARE(press(Qt::Key_Up), list->shownRowCount() - 1);
    press(Qt::Key_Home);
    press(Qt::Key_Down, Qt::ShiftModifier);
    press(Qt::Key_Down, Qt::ShiftModifier);
    // Two steps down with Shift extend the selection from row 0 to rows 0, 1 and 2.
    QCOMPARE(list->selectionModel()->selectedRows().size(), 3);
    // A row's place and the row at a place agree.
    const QModelIndex cell = model.index(5, TimelineModel::SummaryColumn);
    QCOMPARE(list->indexAt(list->visualRect(cell).center()), cell);
    // Rows that do not hold the current event are read from the top.
    press(Qt::Key_End);
    QVERIFY(list->firstShownRow() > 0);
    window->filterEdit->setText(QStringLiteral("svchost"));
    // 400 / 7 gives 57 whole sevens. The count is read straight after setText(), so it relies on
    // all 400 events fitting in one slice at the model's normal slice size.
    QCOMPARE(model.rowCount(), 57);
    // Makes the next check mean something: if all 57 rows fitted on screen, the list would be at
    // the top in any case.
    QVERIFY(model.rowCount() > list->shownRowCount());
    QCOMPARE(list->firstShownRow(), 0);
    window->filterEdit->clear();
    list->setCurrentIndex(QModelIndex());

    // Rows found by later slices come below: the current row and the scroll position stay.
    auto &sliced = const_cast<TimelineModel &>(model);
    // Finds the row of a process by the start of its Summary, or -1. Row numbers cannot be written
    // down here, as they change with every filter text.
    const auto rowOf = [&model](const QString &summaryStart) {
        for (int row = 0; row < model.rowCount(); ++row) {
            if (model.cellText(row, TimelineModel::SummaryColumn).startsWith(summaryStart))
                return row;
        }
        return -1;
    };
    window->filterEdit->setText(QStringLiteral("p"));
    sliced.finishMatching();
    list->setCurrentIndex(model.index(rowOf(QStringLiteral("p001.exe")), 0));
    sliced.setSliceEvents(40);
    window->filterEdit->setText(QStringLiteral("p0"));
    QVERIFY(model.isMatching());
    QCOMPARE(list->currentIndex().row(), 0);
    while (model.isMatching())
        QCoreApplication::processEvents();
    // The names p001 to p099 without the 14 multiples of 7 among them.
    QCOMPARE(model.rowCount(), 99 - 14);
    QCOMPARE(list->currentIndex().row(), 0);
    QCOMPARE(list->firstShownRow(), 0);
    // A current event that a later slice finds is made current again then.
    window->filterEdit->setText(QStringLiteral("p"));
    sliced.finishMatching();
    const int p300 = rowOf(QStringLiteral("p300.exe"));
    QVERIFY(p300 >= 0);
    list->setCurrentIndex(model.index(p300, 0));
    // The event's own index, which stays the same when rows come and go. The row number of
    // p300.exe is different under each text and could not be compared.
    const qsizetype wanted = window->currentEvent();
    window->filterEdit->setText(QStringLiteral("p3"));
    // p300.exe is the 300th event and the slices are 40 long, so at this point it has not been
    // found yet. The list is without its current event until a later slice brings it.
    QVERIFY(model.isMatching());
    while (model.isMatching())
        QCoreApplication::processEvents();
    QCOMPARE(window->currentEvent(), wanted);
    QCOMPARE(model.cellText(list->currentIndex().row(), TimelineModel::SummaryColumn).left(8), QStringLiteral("p300.exe"));
}

void TimelineTest::matchesWithoutNarrowing()
{
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    window->onlyMatchingBox->setChecked(false);
    window->filterEdit->setText(QStringLiteral("4624"));
    window->model().finishMatching();
    // The header menu's copy of a column gives the rows shown, here all of them.
    UnwatchedReadBatch batches;
    QCOMPARE(shownColumnText(*window->eventsView, TimelineModel::SourceColumn, batches),
             QStringLiteral("Chrome\nTask Scheduler\nProcess\n4624\nAmcache\nPrefetch\n4624"));
    // The text narrows nothing; its matches are known, marked in the cells and in the strip.
    QCOMPARE(rowsOf(window->model()), caseEvents);
    // The delegate asks the cell for the text to highlight through this role. It has to be there
    // also when the filter hides nothing.
    QCOMPARE(window->model().index(3, 1).data(TimelineModel::NeedleRole).toString(), QStringLiteral("4624"));
    qint64 marked = 0;
    for (int bar = 0; bar < window->strip->barCount(); ++bar)
        marked += window->strip->barMatches(bar);
    QCOMPARE(marked, qint64(2));
    // F3 and Shift+F3 step through them.
    window->activateWindow();
    window->eventsView->setFocus();
    QList<int> visited;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(window->eventsView, Qt::Key_F3);
        visited << window->eventsView->currentIndex().row();
    }
    // From no current row the key goes to the first match, row 3, then to row 6. The third press
    // finds nothing further down: it stays on row 6 and the status line says so, with no jump back
    // to the top.
    QCOMPARE(visited, (QList<int>{3, 6, 6}));
    QVERIFY2(window->statusText().endsWith(QStringLiteral("No match after this row")), qPrintable(window->statusText()));
    QTest::keyClick(window->eventsView, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(window->eventsView->currentIndex().row(), 3);
    // Narrowing again keeps the current event current.
    window->onlyMatchingBox->setChecked(true);
    QCOMPARE(rowsOf(window->model()), pick({3, 6}));
    QCOMPARE(shownColumnText(*window->eventsView, TimelineModel::RowColumn, batches), QStringLiteral("1\n2"));
    // The event is the same one; it was row 3 among all events and is row 0 among the two matches.
    QCOMPARE(window->eventsView->currentIndex().row(), 0);
}

void TimelineTest::typedRange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QString>("said");

    // Both ends are included, the To field's second to its end.
    QTest::newRow("both") << "2024-03-14 10:00:00"
                          << "2024-03-14 10:30:00" << pick({2, 3, 4, 5}) << "";
    // A time without seconds is taken at second 0. To is then 10:29:00 up to the end of that
    // second, and the event at 10:30 is outside.
    QTest::newRow("T and no seconds") << "2024-03-14T10:00"
                                      << "2024-03-14T10:29" << pick({2, 3, 4}) << "";
    QTest::newRow("From alone") << "2024-03-14 10:30:00"
                                << "" << pick({5, 6}) << "";
    // The text has the right form but February has no 30th day. It is refused as a whole, not
    // moved to 1 March, and the range stays as it was.
    QTest::newRow("not a date")
        << "2024-02-30 10:00:00"
        << "" << caseEvents << "\"2024-02-30 10:00:00\" is not a date and time of the form 2024-03-14 10:42:17";
    QTest::newRow("words") << "yesterday"
                           << "" << caseEvents
                           << "\"yesterday\" is not a date and time of the form 2024-03-14 10:42:17";
}

void TimelineTest::typedRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QString, said);
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    // Keys go to the field with the focus, and a field can have that only in the active window.
    window->activateWindow();
    typeInto(window->fromEdit, from);
    if (!to.isEmpty())
        typeInto(window->toEdit, to);
    QCOMPARE(rowsOf(window->model()), rows);
    if (said.isEmpty()) {
        // What was typed is that instant in UTC.
        const std::optional<qint64> typed = InstantEdit::instantOf(from);
        QVERIFY(typed);
        QCOMPARE(window->model().rangeFrom(), *typed);
        // Whatever form was typed, the field then shows the full one: 2024-03-14T10:00 becomes
        // 2024-03-14 10:00:00.
        QCOMPARE(window->fromEdit->text(), utcText(*typed));
    } else {
        QVERIFY2(window->statusText().endsWith(said), qPrintable(window->statusText()));
        // After a refused text the field goes back to the start of the range in force, so what it
        // shows and what filters the list stay the same.
        QCOMPARE(window->fromEdit->text(), QStringLiteral("2024-03-14 09:00:00"));
    }
    // The checks above use instantOf() on both sides. This one compares it with an instant built
    // by QDateTime, so that a shift in the parser itself would be seen.
    QCOMPARE(InstantEdit::instantOf(QStringLiteral("2024-03-14 10:42:17")),
             std::optional<qint64>(QDateTime(QDate(2024, 3, 14), QTime(10, 42, 17), QTimeZone::utc())
                                       .toMSecsSinceEpoch()));
}

void TimelineTest::eventsOfAnyYearStayReachable()
{
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host, QStringLiteral("create table Amcache(path text, first_seen_date text);"
                                                                               "insert into Amcache values ('old', '1500-06-01 12:00:00');"
                                                                               "insert into Amcache values ('ancient', '0050-01-01 00:00:00');"
                                                                               "insert into Amcache values ('new', '2024-03-14 10:00:00');"),
                                                                {});
    QCOMPARE(window->model().rowCount(), 3);
    QCOMPARE(window->fromEdit->text(), QStringLiteral("0050-01-01 00:00:00"));
    // Editing To alone leaves the range open below: the events of 1500 and 50 stay.
    window->activateWindow();
    typeInto(window->toEdit, QStringLiteral("2024-03-14 09:00:00"));
    QCOMPARE(window->model().rowCount(), 2);
    QCOMPARE(window->model().cellText(0, TimelineModel::SummaryColumn), QStringLiteral("ancient"));
    QCOMPARE(window->model().cellText(1, TimelineModel::TimeColumn), QStringLiteral("1500-06-01 12:00:00"));
    // With From set as well, the event of the year 50 drops out and the one of 1500 stays between
    // the two ends.
    typeInto(window->fromEdit, QStringLiteral("1400-01-01 00:00:00"));
    QCOMPARE(window->model().rowCount(), 1);
    // The strip spans the centuries in bars of years, from a round year before the first event.
    window->showWholeRange();
    TimelineStrip *strip = window->strip;
    QVERIFY2(strip->stepName().endsWith(QStringLiteral(" years")), qPrintable(strip->stepName()));
    QVERIFY(std::is_sorted(strip->edges().cbegin(), strip->edges().cend()));
    // The first edge is the round year at or before the first event, and which one that is depends
    // on the step: bars of 10 or 25 years can begin at 50, bars of 100 years begin at 0.
    QVERIFY2(QStringList({"0000-01-01 00:00:00", "0050-01-01 00:00:00"}).contains(utcText(strip->edges().front())),
             qPrintable(utcText(strip->edges().front())));
    qint64 drawn = 0;
    for (int bar = 0; bar < strip->barCount(); ++bar)
        drawn += strip->barTotal(bar);
    QCOMPARE(drawn, qint64(3));
}

void TimelineTest::aroundThisEvent_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QList<QStringList>>("rows");

    // The nearest neighbours of the event at 10:30 are half an hour away, so five minutes either
    // side leave it alone.
    QTest::newRow("the default span") << 5 << 5 << "" << pick({5});
    // From 10:01:00 to 10:59:00: the logon at the upper end is in, the events at 10:00 are just
    // outside. One minute more, in the next row, takes them in.
    QTest::newRow("up to the next event") << 29 << 5 << "" << pick({5, 6});
    QTest::newRow("both ends included") << 30 << 5 << "" << pick({2, 3, 4, 5, 6});
    QTest::newRow("events of one second") << 1 << 3 << "" << pick({2, 3, 4});
    // The text showed only the event itself; around it means every event near it.
    QTest::newRow("a filter text is cleared") << 1 << 3 << "keller" << pick({2, 3, 4});
}

void TimelineTest::aroundThisEvent()
{
    QFETCH(int, minutes);
    QFETCH(int, event);
    QFETCH(QString, filter);
    QFETCH(QList<QStringList>, rows);
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    window->spanSpin->setValue(minutes);
    window->filterEdit->setText(filter);
    window->model().finishMatching();
    // The row is looked up by its content, because a filter text moves it: the logon is row 3 of
    // all events but row 0 when the text is keller.
    const int row = rowsOf(window->model()).indexOf(caseEvents[event]);
    QVERIFY(row >= 0);
    const QRect cell = window->eventsView->visualRect(window->model().index(row, 0));
    // The answer has to be ready before the signal is sent, since the test goes on only after the
    // menu has been closed. The check that follows fails if no menu came or it had no such entry.
    ModalAnswerer menu({chooseMenuEntry(QStringLiteral("Around this event"))});
    emit window->eventsView->customContextMenuRequested(cell.center());
    QVERIFY(menu.allAnswered());
    QCOMPARE(rowsOf(window->model()), rows);
    QCOMPARE(window->filterEdit->text(), QString());
    // The event stays current, and the range shows in the From and To fields.
    QCOMPARE(window->eventsView->currentIndex().row(), rows.indexOf(caseEvents[event]));
    // fromString() takes the text as local time. Only its date and time are used, put together
    // again as UTC, so the expected range does not depend on the machine's zone.
    const QDateTime at = QDateTime::fromString(caseEvents[event][0], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QDateTime utcAt(at.date(), at.time(), QTimeZone::utc());
    QCOMPARE(window->fromEdit->text(), utcText(utcAt.addSecs(-60 * minutes).toMSecsSinceEpoch()));
    QCOMPARE(window->toEdit->text(), utcText(utcAt.addSecs(60 * minutes).toMSecsSinceEpoch()));
    // The message mentions the filter only if there was one to clear.
    const QString said = QStringLiteral("Around %1, %2 minutes either side").arg(caseEvents[event][0]).arg(minutes)
                         + (filter.isEmpty() ? QString() : QStringLiteral("; the filter text was cleared"));
    QVERIFY2(window->statusText().endsWith(u'\n' + said), qPrintable(window->statusText()));
}

void TimelineTest::jumpLeavesTheTimelineAsItWas_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("table"); // empty: the task list
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    // The row and column in the source count from 0, while the Row cell of the Timeline counts
    // from 1. This event is shown as row 1 and its start_time is the fourth column of Process.
    QTest::newRow("process") << 2 << "Process" << 0 << 3;
    QTest::newRow("second logon") << 6 << "Evt_UsrLogon_4624" << 1 << 0;
    QTest::newRow("task list") << 1 << "" << 0 << 2;
}

void TimelineTest::jumpLeavesTheTimelineAsItWas()
{
    QFETCH(int, event);
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(int, column);
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    window->activateWindow();
    // Leaves out the event at 09:00, so that there is a range a jump could disturb.
    typeInto(window->fromEdit, QStringLiteral("2024-03-14 09:10:00"));
    // Every shown time contains a colon. The filter is set and can be checked afterwards, yet it
    // hides none of the events the rows ask for.
    window->filterEdit->setText(QStringLiteral(":"));
    window->model().finishMatching();
    const QList<QStringList> before = rowsOf(window->model());
    const int shownRow = before.indexOf(caseEvents[event]);
    QVERIFY(shownRow >= 0);
    doubleClickRow(*window, shownRow, TimelineModel::SummaryColumn);

    QVERIFY(window->isVisible());
    QCOMPARE(window->filterEdit->text(), QStringLiteral(":"));
    QCOMPARE(window->fromEdit->text(), QStringLiteral("2024-03-14 09:10:00"));
    QCOMPARE(rowsOf(window->model()), before);
    QCOMPARE(window->eventsView->currentIndex().row(), shownRow);
    QVERIFY(window->eventsView->selectionModel()->isRowSelected(shownRow, QModelIndex()));

    const CaseSource source = table.isEmpty() ? CaseSource::taskList() : CaseSource::ofTable(table);
    // Exactly one request to the host, with the cell and not just the table. The host shows the
    // place; the window only names it.
    QCOMPARE(host.shown, (QList<CaseCell>{{source, row, column}}));
    QVERIFY(host.marked.isEmpty());
}

void TimelineTest::jumpOntoAFilteredRowClearsTheFilter()
{
    openCase();
    m_window->load_process_page();
    m_window->ui.filterLine->setText(QStringLiteral("svchost"));
    // Confirms the starting point: the row that the jump is to reach is hidden. Without it the
    // test would pass also when the filter had never worked.
    QVERIFY(m_window->ui.processTree->isRowHidden(0, QModelIndex()));
    TimelineWindow *window = openTimeline();
    QVERIFY(window);
    // Event 2 is cmd.exe, the first row of Process, which the text svchost hides.
    doubleClickRow(*window, 2, TimelineModel::TimeColumn);
    // The row asked for is seen: the filter that hid it is gone, and the status bar says which.
    QCOMPARE(m_window->ui.filterLine->text(), QString());
    QVERIFY(!m_window->ui.processTree->isRowHidden(0, QModelIndex()));
    QCOMPARE(m_window->ui.processTree->currentIndex().row(), 0);
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("The filter \"svchost\" hid this row and was cleared"));
}

void TimelineTest::theWindowIsKept()
{
    openCase();
    TimelineWindow *window = openTimeline();
    QVERIFY(window);
    window->filterEdit->setText(QStringLiteral("4624"));
    const TimelineModel *model = &window->model();
    window->close();
    QVERIFY(!window->isVisible());
    // Asked for again, the same window comes back as it was, without a second read.
    QCOMPARE(openTimeline(), window);
    QVERIFY(window->isVisible());
    // The same model object shows that the window was only hidden by close() and that nothing was
    // read again.
    QCOMPARE(&window->model(), model);
    QCOMPARE(window->filterEdit->text(), QStringLiteral("4624"));
    QCOMPARE(rowsOf(window->model()), pick({3, 6}));
}

void TimelineTest::anotherCaseClosesTheWindow()
{
    openCase();
    // A QPointer turns null when its object is destroyed. A plain pointer would keep its old value
    // and could not show that the window is gone.
    QPointer<TimelineWindow> window = openTimeline();
    QVERIFY(window);
    openCase(QStringLiteral("create table Chrome(url text, title text, visit_time text);"
                            "insert into Chrome values ('https://b.example/', 'B', '2025-01-01 00:00:00');"),
             {});
    // Tested directly after opening, so the window must be gone by the time openEvidence()
    // returns; its rows belong to a case that is no longer open.
    QVERIFY(!window);
    TimelineWindow *next = openTimeline();
    QVERIFY(next);
    QCOMPARE(next->model().rowCount(), 1);
    QCOMPARE(next->model().cellText(0, TimelineModel::SummaryColumn), QStringLiteral("https://b.example/ | B"));
}

void TimelineTest::rebuildKeepsTheFilter()
{
    openCase();
    TimelineWindow *window = openTimeline();
    QVERIFY(window);
    window->filterEdit->setText(QStringLiteral("4624"));
    const TimelineModel *before = &window->model();
    window->rebuildButton->click();
    QVERIFY(&window->model() != before);
    QCOMPARE(window->filterEdit->text(), QStringLiteral("4624"));
    // The rebuilt model applies the kept text anew, so its matching has to finish before the rows
    // are compared. model() is asked for again here, because it now returns another object.
    window->model().finishMatching();
    QCOMPARE(rowsOf(window->model()), pick({3, 6}));
}

void TimelineTest::tableNamesIgnoreCase()
{
    // SQLite names ignore ASCII case: the table `process` is the Process view's.
    openCase(QStringLiteral("create table process(name text, pid text, cmd text, start_time text);"
                            "insert into process values ('cmd.exe', '1', 'cmd /c ver', '2024-03-14 10:00:00');"),
             {});
    TimelineWindow *window = openTimeline();
    QVERIFY(window);
    QCOMPARE(rowsOf(window->model()), (QList<QStringList>{{"2024-03-14 10:00:00", "Process", "start_time",
                                                            "cmd.exe | cmd /c ver", "process", "1"}}));
    doubleClickRow(*window, 0, TimelineModel::TimeColumn);
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.processTree);
    // The jump lands on start_time, the fourth column, found in the Process view although the
    // table's name is written in small letters.
    QCOMPARE(m_window->ui.processTree->currentIndex().column(), 3);
    QCOMPARE(m_window->tableViewOf(QStringLiteral("PROCESS")), m_window->ui.processTree);
    // Only ASCII letters fold: a long s is no s.
    QCOMPARE(m_window->tableViewOf(QStringLiteral("Proce\u017F\u017F")), nullptr);
}

void TimelineTest::manySourcesKeepTheirNames()
{
    // More sources than a 16-bit index can tell apart: an event of the last names the last.
    auto timeline = std::make_shared<Timeline>();
    constexpr int sources = 70'000;
    // The timeline is put together by hand, since a database with this many tables would be slow
    // to write and to read.
    for (int s = 0; s < sources; ++s) {
        TimelineSource source;
        source.table = QStringLiteral("T%1").arg(s);
        source.columns = {QStringLiteral("event_time")};
        timeline->sources.append(source);
    }
    // The last source has the index 69,999. Cut to 16 bits that is 69,999 - 65,536 = 4,463, so the
    // second record belongs to that source, and a shortened index would show up as T4463 in the
    // first row.
    timeline->records.push_back({0, quint32(sources - 1), timeline->texts.add("last")});
    timeline->records.push_back({0, 4463, timeline->texts.add("wrapped")});
    timeline->events.push_back({1000, 0, 0, TimeFormat::DateTime, timeline->texts.add("1")});
    timeline->events.push_back({2000, 1, 0, TimeFormat::DateTime, timeline->texts.add("2")});
    // The source of each event, in the order of the events. It has to agree with the source named
    // in the event's record.
    timeline->eventSources = {quint32(sources - 1), 4463};
    const TimelineModel model(timeline, {});
    QCOMPARE(model.cellText(0, TimelineModel::TableColumn), QStringLiteral("T69999"));
    QCOMPARE(model.cellText(0, TimelineModel::SummaryColumn), QStringLiteral("last"));
    QCOMPARE(model.cellText(1, TimelineModel::TableColumn), QStringLiteral("T4463"));
    // There is one such struct for each record of a case, so a new field that makes it bigger
    // costs memory for every row read.
    QCOMPARE(sizeof(TimelineRecord), size_t(16));
}

void TimelineTest::hiddenCharactersShowAsMarks()
{
    // U+202E makes the text after it run from right to left, so this name, which ends in gpj.exe,
    // would be drawn as if it ended in exe.jpg.
    const QString name = QStringLiteral("svchost\u202Egpj.exe");
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host, QStringLiteral("create table Process(name text, pid text, cmd text, start_time text);"
                                                                               "insert into Process values ('%1', '1', 'x', '2024-03-14 10:00:00');"
                                                                               "create table \"%1\"(event_time text, last_time text);"
                                                                               "insert into \"%1\" values ('2024-03-14 09:00:00', 'N/A');")
                                                                    .arg(name),
                                                                {});
    // A table's name from the evidence is drawn with its marks in the sources and the status line.
    QCOMPARE(window->sourcesList->topLevelItem(1)->text(0), visibleFormatMarks(name));
    // The name is in the status line because of its last_time cell, which holds N/A and is counted
    // as a cell without a time.
    QVERIFY2(window->statusText().contains(visibleFormatMarks(name) + QStringLiteral(" 1")),
             qPrintable(window->statusText()));
    QVERIFY(!window->statusText().contains(name));
    QCOMPARE(window->model().cellText(0, TimelineModel::TableColumn), name);
    const QModelIndex summary = window->model().index(1, TimelineModel::SummaryColumn);
    // Stored text is what the cell holds, for copies and exports...
    QCOMPARE(summary.data().toString(), name + QStringLiteral(" | x"));
    // ...drawn and in its tooltip with the reversing character shown as a mark.
    const QString shown = visibleFormatMarks(name + QStringLiteral(" | x"));
    QVERIFY(shown != name + QStringLiteral(" | x"));
    auto *delegate = qobject_cast<QStyledItemDelegate *>(window->eventsView->itemDelegate());
    QVERIFY(delegate);
    // displayText() is what the delegate gives to be drawn. The mark is put in there and not in
    // the model, so copies and searches still get the stored characters.
    QCOMPARE(delegate->displayText(summary.data(), QLocale()), shown);
    QCOMPARE(summary.data(Qt::ToolTipRole).toString(), shown);
    const QPoint at = window->eventsView->visualRect(summary).center();
    // A tooltip event sent by hand in place of a resting pointer. It goes to the viewport, which
    // is the widget that lies under the pointer in an item view.
    QHelpEvent help(QEvent::ToolTip, at, window->eventsView->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(window->eventsView->viewport(), &help);
    QCOMPARE(QToolTip::text(), shown);
    // The filter matches stored text, and the copy is stored text.
    window->filterEdit->setText(QStringLiteral("\u202Egpj.exe |"));
    window->model().finishMatching();
    // The text goes on with a space and a bar, which only the Summary of the process has after the
    // name. The other event holds the name too, as its table, but does not match.
    QCOMPARE(window->model().rowCount(), 1);
    window->eventsView->setCurrentIndex(window->model().index(0, TimelineModel::SummaryColumn));
    window->copyRows();
    QVERIFY(QGuiApplication::clipboard()->text().contains(name));
}

void TimelineTest::shownMatches_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QList<int>>("marks"); // start, length, ...

    // The marks are start and length in the text as drawn. The second cmd begins at 10, after the
    // 7 characters of cmd.exe and the 3 of the separator.
    QTest::newRow("twice") << "cmd.exe | cmd /c"
                           << "cmd"
                           << "cmd.exe | cmd /c" << QList<int>{0, 3, 10, 3};
    QTest::newRow("other case") << "M.KELLER | 10.0.0.1"
                                << "keller"
                                << "M.KELLER | 10.0.0.1" << QList<int>{2, 6};
    // The match begins at index 2 of the stored text, but the mark drawn for U+202E may take more
    // than one character. The expected start is therefore measured on the drawn form of what comes
    // before.
    QTest::newRow("after a hidden character")
        << "a\u202Eb.exe"
        << "b.exe" << visibleFormatMarks(QStringLiteral("a\u202Eb.exe"))
        << QList<int>{int(visibleFormatMarks(QStringLiteral("a\u202E")).size()), 5};
    // When the match itself contains the hidden character, the highlight covers the whole mark
    // drawn for it and the b after it.
    QTest::newRow("over a hidden character")
        << "a\u202Eb"
        << "\u202Eb" << visibleFormatMarks(QStringLiteral("a\u202Eb"))
        << QList<int>{1, int(visibleFormatMarks(QStringLiteral("\u202Eb")).size())};
    QTest::newRow("none") << "svchost.exe"
                          << "cmd"
                          << "svchost.exe" << QList<int>{};
}

void TimelineTest::shownMatches()
{
    QFETCH(QString, stored);
    QFETCH(QString, needle);
    QFETCH(QString, shown);
    QFETCH(QList<int>, marks);
    const MatchHighlightDelegate::Shown result = MatchHighlightDelegate::shownMatches(stored, needle);
    QCOMPARE(result.text, shown);
    QList<int> found;
    for (const auto &[start, length] : result.marks)
        found << start << length;
    QCOMPARE(found, marks);
}

void TimelineTest::sourcesShownAndHidden()
{
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    // Looks a source up by its name, because its place in the list depends on the counts. It gives
    // null for an unknown name.
    const auto itemOf = [&window](const QString &name) -> QTreeWidgetItem * {
        const QList<QTreeWidgetItem *> found = window->sourcesList->findItems(name, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.front();
    };
    // Adds up the strip's bars, to show that hiding a source takes its events out of the strip and
    // not only out of the list.
    const auto stripTotal = [&window] {
        qint64 total = 0;
        for (int bar = 0; bar < window->strip->barCount(); ++bar)
            total += window->strip->barTotal(bar);
        return total;
    };
    // Unchecking hides its events at once, in the list and in the strip, as the filter does.
    itemOf(QStringLiteral("4624"))->setCheckState(0, Qt::Unchecked);
    QCOMPARE(rowsOf(window->model()), pick({0, 1, 2, 4, 5}));
    QCOMPARE(stripTotal(), qint64(5));
    window->filterEdit->setText(QStringLiteral("10:"));
    window->model().finishMatching();
    // Five events have 10: in their time. The two logons are among them but their source is
    // unchecked, so source and text have to agree for an event to be shown.
    QCOMPARE(rowsOf(window->model()), pick({2, 4, 5}));
    itemOf(QStringLiteral("Amcache"))->setCheckState(0, Qt::Unchecked);
    QCOMPARE(rowsOf(window->model()), pick({2, 5}));
    itemOf(QStringLiteral("4624"))->setCheckState(0, Qt::Checked);
    // The logons were hidden when this text was set. They are shown again only where they match
    // it, so matching is finished before the rows are read.
    window->model().finishMatching();
    QCOMPARE(rowsOf(window->model()), pick({2, 3, 5, 6}));
    window->filterEdit->clear();

    const QRect process = window->sourcesList->visualItemRect(itemOf(QStringLiteral("Process")));
    ModalAnswerer only({chooseMenuEntry(QStringLiteral("Only this source"))});
    emit window->sourcesList->customContextMenuRequested(process.center());
    QVERIFY(only.allAnswered());
    QCOMPARE(rowsOf(window->model()), pick({2}));
    // The menu entry works through the check boxes, so the list of sources shows why the other
    // events are gone.
    QCOMPARE(itemOf(QStringLiteral("4624"))->checkState(0), Qt::Unchecked);
    QCOMPARE(itemOf(QStringLiteral("Process"))->checkState(0), Qt::Checked);
    ModalAnswerer all({chooseMenuEntry(QStringLiteral("All sources"))});
    emit window->sourcesList->customContextMenuRequested(process.center());
    QVERIFY(all.allAnswered());
    QCOMPARE(rowsOf(window->model()), caseEvents);
    QCOMPARE(stripTotal(), qint64(7));
}

void TimelineTest::newestFirst()
{
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    QHeaderView *header = window->eventsView->header();
    window->eventsView->setCurrentIndex(window->model().index(5, 0));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    // Newest first; the events of one instant keep table order, and the current event stays current.
    QCOMPARE(rowsOf(window->model()), pick({6, 5, 2, 3, 4, 1, 0}));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Event 5 was row 5 and is now the second from the top.
    QCOMPARE(window->eventsView->currentIndex().row(), 1);
    window->filterEdit->setText(QStringLiteral("10:"));
    window->model().finishMatching();
    QCOMPARE(rowsOf(window->model()), pick({6, 5, 2, 3, 4}));
    // The two lookups must undo each other in this order as well; a row number taken from the
    // ascending order would point to another event.
    QCOMPARE(window->model().rowOfEvent(window->model().eventIndexAt(3)), 3);
    window->onlyMatchingBox->setChecked(false);
    QCOMPARE(window->model().rowOfEvent(window->model().eventIndexAt(4)), 4);
    // All rows are shown again while the text 10: still marks rows 0 to 4. Below row 4 only the
    // events at 09:15 and 09:00 are left, so there is no next match, and the one before is row 3.
    QCOMPARE(window->model().nextMatchRow(4, true), -1);
    QCOMPARE(window->model().nextMatchRow(4, false), 3);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    QCOMPARE(rowsOf(window->model()), caseEvents);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

void TimelineTest::stripCountsAndNarrows()
{
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    TimelineStrip *strip = window->strip;
    // Two hours of events: bars of a minute, each event in the bar of its minute.
    QCOMPARE(strip->stepName(), QStringLiteral("1 minute"));
    // A bar takes at least 6 pixels of the plot. The strip picks a wider step before its bars get
    // narrower than that.
    QVERIFY(strip->barCount() * 6 <= strip->plotRect().width());
    // Half a minute into the bar, so that rounding to a pixel does not fall into the bar next to
    // it.
    const int logons = strip->barAt(QPoint(strip->xOf(QDateTime(QDate(2024, 3, 14), QTime(10, 0, 30),
                                                                QTimeZone::utc()).toMSecsSinceEpoch()),
                                           strip->plotRect().center().y()));
    QVERIFY(logons >= 0);
    QCOMPARE(strip->barTotal(logons), qint64(3));
    QVERIFY2(strip->barDescription(logons).contains(QStringLiteral("4624: 1")), qPrintable(strip->barDescription(logons)));

    // A drag across the strip sets From and To.
    const int y = strip->plotRect().center().y();
    const qint64 from = QDateTime(QDate(2024, 3, 14), QTime(9, 50), QTimeZone::utc()).toMSecsSinceEpoch();
    const qint64 to = QDateTime(QDate(2024, 3, 14), QTime(10, 40), QTimeZone::utc()).toMSecsSinceEpoch();
    QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(strip->xOf(from), y));
    // A move event has no button of its own. The left button is given as held down, which is what
    // tells a drag from a pointer passing over the strip.
    QMouseEvent move(QEvent::MouseMove, QPointF(strip->xOf(to), y), strip->mapToGlobal(QPointF(strip->xOf(to), y)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &move);
    QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(strip->xOf(to), y));
    QCOMPARE(rowsOf(window->model()), pick({2, 3, 4, 5}));
    // The ends come from pixels, not from typed times, so they may be off by a little; less than a
    // minute is accepted.
    QVERIFY(std::abs(window->model().rangeFrom() - from) < 60'000);
    // The range has milliseconds and the field has none, so the expected text is cut to the whole
    // second.
    QCOMPARE(window->fromEdit->text(), utcText(window->model().rangeFrom() - window->model().rangeFrom() % 1000));
    // The strip now shows that range, in finer bars where they fit.
    QVERIFY(strip->shownFrom() >= window->model().rangeFrom());

    // The wheel zooms around the pointer, the instant under it staying put.
    const int x = strip->xOf(QDateTime(QDate(2024, 3, 14), QTime(10, 0), QTimeZone::utc()).toMSecsSinceEpoch());
    // Read back from the pixel, because that instant, not exactly 10:00, is the one the zoom has
    // to keep in view.
    const qint64 under = strip->instantAt(x);
    // An angle of 120 is one notch of an ordinary wheel, and a positive one zooms in.
    QWheelEvent wheel(QPointF(x, y), strip->mapToGlobal(QPointF(x, y)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    const qint64 spanBefore = window->model().rangeTo() - window->model().rangeFrom();
    QCoreApplication::sendEvent(strip, &wheel);
    const qint64 spanAfter = window->model().rangeTo() - window->model().rangeFrom();
    QVERIFY2(spanAfter < spanBefore, qPrintable(QStringLiteral("%1 %2").arg(spanBefore).arg(spanAfter)));
    QVERIFY(window->model().rangeFrom() <= under && under <= window->model().rangeTo());
    // A turn far beyond any use, as a device may report, zooms out no further than times go.
    for (const int angle : {-120 * 1'000'000, 120 * 1'000'000, -120 * 1'000'000}) {
        QWheelEvent far(QPointF(x, y), strip->mapToGlobal(QPointF(x, y)), QPoint(), QPoint(0, angle), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(strip, &far);
        QVERIFY(TimeReader::earliestInstant() <= window->model().rangeFrom());
        QVERIFY(window->model().rangeFrom() < window->model().rangeTo());
        QVERIFY(window->model().rangeTo() <= TimeReader::latestInstant());
    }

    // The current event is marked, the matches too; a double-click shows everything again.
    window->eventsView->setCurrentIndex(window->model().index(0, 0));
    QTest::mouseDClick(strip, Qt::LeftButton, {}, QPoint(x, y));
    QVERIFY(window->model().rangeIsWhole());
    QCOMPARE(rowsOf(window->model()), caseEvents);
    QCOMPARE(window->fromEdit->text(), QStringLiteral("2024-03-14 09:00:00"));
}

void TimelineTest::stripCountsAgainWhenAResizeChangesItsBars()
{
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    TimelineStrip *strip = window->strip;
    QVERIFY(strip->isVisible());
    // Puts bar count, step and number of events into one text, so that a single comparison shows
    // whether anything changed and the message says what.
    const auto summary = [strip] {
        qint64 events = 0;
        for (int bar = 0; bar < strip->barCount(); ++bar)
            events += strip->barTotal(bar);
        return QStringLiteral("%1 bars of %2, %3 events").arg(strip->barCount()).arg(strip->stepName()).arg(events);
    };
    const QString wide = summary();
    QVERIFY2(wide.endsWith(QStringLiteral(" of 1 minute, 7 events")), qPrintable(wide));
    // A pixel less keeps the bars; a strip too narrow for bars of a minute counts in wider ones.
    strip->resize(strip->width() - 1, strip->height());
    QCOMPARE(summary(), wide);
    // At 6 pixels a bar, 120 pixels hold no more than 20 bars. The events span 119 minutes, so
    // bars of a minute cannot fit and the strip has to count again; all 7 events must still be in
    // it.
    strip->resize(120, strip->height());
    const QString narrow = summary();
    QVERIFY2(!narrow.contains(QStringLiteral("1 minute")) && narrow.endsWith(QStringLiteral(", 7 events")),
             qPrintable(narrow));
    QVERIFY(strip->barCount() * 6 <= strip->plotRect().width());
}

void TimelineTest::stripBarsAtReadableSteps_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<QStringList>("steps"); // those that may be chosen at the window's start size

    const auto at = [](int year, int month, int day, int hour = 0, int minute = 0) {
        return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone::utc());
    };
    QTest::newRow("ten minutes") << at(2024, 3, 14, 10, 0) << at(2024, 3, 14, 10, 10) << QStringList{"1 minute"};
    // The step depends on the width the strip gets on the screen, so two may be right: a day is 96
    // bars of 15 minutes or 48 of 30.
    QTest::newRow("a day") << at(2024, 3, 14) << at(2024, 3, 15) << QStringList{"15 minutes", "30 minutes"};
    QTest::newRow("a month") << at(2024, 3, 1) << at(2024, 3, 31) << QStringList{"3 hours", "6 hours"};
    QTest::newRow("a year") << at(2024, 1, 1) << at(2024, 12, 31) << QStringList{"1 week"};
    QTest::newRow("ten years") << at(2014, 1, 1) << at(2024, 1, 1) << QStringList{"1 month", "3 months"};
    QTest::newRow("centuries") << at(1500, 1, 1) << at(2024, 1, 1) << QStringList{"5 years", "10 years"};
}

void TimelineTest::stripBarsAtReadableSteps()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(QStringList, steps);
    FakeCaseHost host;
    // Events from 1500 to the end of 2024, so that each range in the table lies within the case.
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host, QStringLiteral("create table Amcache(path text, first_seen_date text);"
                                                                               "insert into Amcache values ('old', '1500-01-01 00:00:00');"
                                                                               "insert into Amcache values ('new', '2024-12-31 00:00:00');"),
                                                                {});
    window->setRange(from.toMSecsSinceEpoch(), to.toMSecsSinceEpoch());
    const TimelineStrip *strip = window->strip;
    QVERIFY2(steps.contains(strip->stepName()), qPrintable(strip->stepName()));
    // Bars no narrower than a few pixels, their edges at round instants, covering the range.
    QVERIFY(strip->barCount() * 6 <= strip->plotRect().width());
    const std::vector<qint64> &edges = strip->edges();
    // The first edge is at or before the start, and the last one is past the end, not on it, so
    // that an event at the very end still falls into a bar.
    QVERIFY(edges.front() <= from.toMSecsSinceEpoch() && edges.back() > to.toMSecsSinceEpoch());
    for (const qint64 edge : edges) {
        const QDateTime instant = QDateTime::fromMSecsSinceEpoch(edge, QTimeZone::utc());
        QCOMPARE(instant.time().second(), 0);
        // Weeks begin on Monday, which QDate numbers 1. Counting seven days from the start of the
        // range would put the edges on another weekday each time.
        if (strip->stepName().contains(u"week"))
            QCOMPARE(instant.date().dayOfWeek(), 1);
        // Months and years differ in length, so these edges have to follow the calendar; steps of
        // a fixed number of days would drift away from the first of the month.
        if (strip->stepName().contains(u"month") || strip->stepName().contains(u"year"))
            QCOMPARE(instant.date().day(), 1);
    }
}

void TimelineTest::mark_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("label");

    // The label is the view's name with row and column counted from 0: start_time is column 3 of
    // the first process.
    QTest::newRow("process") << 2 << "Process(0,3)";
    QTest::newRow("logon") << 6 << "4624(1,0)";
    // Nothing has opened the task list's page before, so marking has to load it to have an item
    // the mark can point to.
    QTest::newRow("task list not read yet") << 1 << "Task Scheduler(0,2)";
}

void TimelineTest::mark()
{
    QFETCH(int, event);
    QFETCH(QString, label);
    openCase();
    // Kept to show later that a mark made from the Timeline does not turn the main window to
    // another page.
    QWidget *pageBefore = m_window->ui.stackedWidget->currentWidget();
    TimelineWindow *window = openTimeline();
    QVERIFY(window);
    const QRect cell = window->eventsView->visualRect(window->model().index(event, 0));
    ModalAnswerer menu({chooseMenuEntry(QStringLiteral("Mark"))});
    emit window->eventsView->customContextMenuRequested(cell.center());
    QVERIFY(menu.allAnswered());
    QVERIFY(window->isVisible());
    QCOMPARE(m_window->mark_point_list.size(), 1);
    const QTreeWidgetItem *markItem = m_window->ui.markTree->topLevelItem(0);
    QCOMPARE(markItem->text(0), label);
    // Its tooltip says which event it stands for.
    const QString described = QStringLiteral("\nTimeline: %1 UTC, %2, %3")
                                  .arg(caseEvents[event][0], caseEvents[event][1], caseEvents[event][3]);
    QVERIFY2(markItem->toolTip(0).endsWith(described), qPrintable(markItem->toolTip(0)));
    const MarkPoint &mark = m_window->mark_point_list.first();
    QVERIFY(mark.item);
    // The mark's item and its row number have to name the same line of the view, as the jump back
    // relies on them.
    QCOMPARE(mark.view->indexOfTopLevelItem(mark.item), mark.row);
    // Marking reads a view without showing it.
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), pageBefore);
    // The mark leads where the event came from.
    m_window->ui.markTree->setCurrentItem(m_window->ui.markTree->topLevelItem(0));
    m_window->selectMarkPoint();
    QCOMPARE(m_window->currentTreeWidget, mark.view);
    // The view shows the text as stored, not the UTC time of the Timeline: event 1 has its US
    // date, event 2 was written as 11:00 in Berlin time, and event 6 has its offset of -01:00.
    QCOMPARE(mark.view->currentItem()->text(mark.column), event == 1 ? QStringLiteral("3/14/2024 10:15:00 AM")
                                                          : caseEvents[event][0] == u"2024-03-14 10:00:00"
                                                              ? QStringLiteral("2024-03-14 11:00:00")
                                                              : QStringLiteral("2024-03-14T09:59:00-01:00"));
}

void TimelineTest::copy()
{
    QGuiApplication::clipboard()->clear();
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    QItemSelectionModel *selection = window->eventsView->selectionModel();
    const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
    // The lower row is selected first on purpose. The copy below has event 0 before event 4, so it
    // follows the order of the list and not that of the clicks.
    selection->select(window->model().index(4, 0), rows);
    selection->select(window->model().index(0, 0), rows);
    window->copyRows();
    const QString header = QStringLiteral("Time\tSource\tColumn\tSummary\tTable\tRow");
    // One header line and one line for each row, with tabs between the cells and a line end also
    // after the last.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringList({header, caseEvents[0].join(u'\t'), caseEvents[4].join(u'\t')}).join(u'\n') + u'\n');
    // Ctrl+C copies the current cell, as in the table views.
    window->eventsView->setCurrentIndex(window->model().index(3, TimelineModel::SummaryColumn));
    QTest::keyClick(window->eventsView, Qt::Key_C, Qt::ControlModifier);
    // A single cell is copied as bare text, without a header or a line end.
    QCOMPARE(QGuiApplication::clipboard()->text(), caseEvents[3][3]);
}

void TimelineTest::copyOfManyEventsCanBeStopped()
{
    // Enough events that copying them all outlasts the progress dialog's wait.
    constexpr int events = 100'000;
    openCase(QStringLiteral("create table Process(name text, pid text, cmd text, start_time text);"
                            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                            " insert into Process select printf('p%06d.exe', i), i, 'run', datetime(1710400000 + i,"
                            " 'unixepoch') from n;")
                 .arg(events),
             {});
    TimelineWindow *window = openTimeline();
    QVERIFY(window);
    window->eventsView->selectAll();
    // Some known text on the clipboard shows that a stopped copy leaves it alone and does not
    // replace it with half of the rows.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied before"));
    // Shortens the wait before the progress dialog comes up, so the copy is long enough to be
    // caught by it.
    m_window->readProgress().setQuietMs(quickDialogMs);

    QString label;
    // Presses Cancel as soon as the dialog is there and keeps its label for the check below. If
    // the dialog never came, allAnswered() would be false.
    ModalAnswerer answers({pressCancelOfProgress(&label)});
    window->copyRows();
    QVERIFY(answers.allAnswered());
    QVERIFY2(label.startsWith(QStringLiteral("Copying the rows…\n")), qPrintable(label));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied before"));
    QVERIFY2(window->statusText().endsWith(QStringLiteral("\nCopy: the read was stopped; nothing was copied")),
             qPrintable(window->statusText()));
    // A stop asked for by the user is told in the Timeline's own status line and not reported as
    // an error of the main window.
    QVERIFY(m_window.reported.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());

    // Not stopped, the copy holds every row in the list's order.
    window->copyRows();
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    // The header, the 100,000 events, and the empty piece that split() gives after the last line
    // end.
    QCOMPARE(lines.size(), events + 2);
    // The case has no time zone, so the times are taken as UTC. 1710400001 is 25,601 seconds past
    // midnight, or 07:06:41.
    QCOMPARE(lines[1], QStringLiteral("2024-03-14 07:06:41\tProcess\tstart_time\tp000001.exe | run\tProcess\t1"));
    QCOMPARE(lines[events], QStringLiteral("2024-03-15 10:53:20\tProcess\tstart_time\tp%1.exe | run\tProcess\t%1")
                                .arg(events));
    QCOMPARE(lines.last(), QString());
}

void TimelineTest::sourceRowMenu()
{
    QStringList processEntries;
    QStringList logonEntries;
    FakeCaseHost host;
    const std::unique_ptr<TimelineWindow> window = overFakeHost(host);
    const QRect process = window->eventsView->visualRect(window->model().index(2, 0));
    // Collects the texts of all entries while it chooses one, so that the whole menu can be
    // compared below. The empty text among them is the separator.
    ModalAnswerer menu({chooseMenuEntry(QStringLiteral("Loaded modules"), &processEntries)});
    emit window->eventsView->customContextMenuRequested(process.center());
    QVERIFY(menu.allAnswered());
    const QRect logon = window->eventsView->visualRect(window->model().index(3, 0));
    ModalAnswerer second({chooseMenuEntry(QStringLiteral("Mark"), &logonEntries)});
    emit window->eventsView->customContextMenuRequested(logon.center());
    QVERIFY(second.allAnswered());
    QCOMPARE(processEntries, (QStringList{"Around this event", "Mark", "", "Loaded modules", "TCP connections",
                                          "File attributes", "Scan in Virustotal"}));
    // A logon has no entries of its own, so the menu ends after the two that every event has,
    // without a separator.
    QCOMPARE(logonEntries, (QStringList{"Around this event", "Mark"}));
    // The process's own id from the record, not the row's.
    QCOMPARE(host.menuRuns.size(), 1);
    QCOMPARE(host.menuRuns[0].action, RowAction::LoadedModules);
    // The click was on the Time cell, yet the action gets the pid. It is taken from the record in
    // the evidence, as the Timeline itself shows neither this column nor its value.
    QCOMPARE(host.menuRuns[0].cell, QStringLiteral("4242"));
    // "Mark" on the logon names its cell and what it stands for.
    QCOMPARE(host.marked.size(), 1);
    // The mark points to time_created of the first logon, the cell the time was read from,
    // whichever column of the Timeline was clicked.
    QCOMPARE(host.marked[0].cell, (CaseCell{CaseSource::ofTable(QStringLiteral("Evt_UsrLogon_4624")), 0, 0}));
    QCOMPARE(host.marked[0].description,
             QStringLiteral("Timeline: %1 UTC, %2, %3").arg(caseEvents[3][0], caseEvents[3][1], caseEvents[3][3]));
}

void TimelineTest::rowMenuEntryOpensItsDialog()
{
    openCase(caseSql
             + QStringLiteral("create table Modules(pid text, module_name text);"
                              "insert into Modules values ('4242', 'ntdll.dll');"));
    QString shownPid;
    TimelineWindow *window = openTimeline();
    QVERIFY(window);
    const QRect process = window->eventsView->visualRect(window->model().index(2, 0));
    // Two answers in the order they are needed: the menu first, then the dialog its entry opens.
    // The dialog has to be closed here, or the signal below would not return.
    ModalAnswerer menu({chooseMenuEntry(QStringLiteral("Loaded modules")), [&shownPid](QWidget *dialog) {
                            shownPid = dialog->windowTitle();
                            dialog->close();
                        }});
    emit window->eventsView->customContextMenuRequested(process.center());
    QVERIFY(menu.allAnswered());
    QVERIFY2(shownPid.contains(QStringLiteral("4242")), qPrintable(shownPid));
}

void TimelineTest::rowsAfterABrokenRowKeepTheirPlace()
{
    // Five processes whose command lines overflow small pages; the third loses its overflow chain.
    const QString path = writeCase(
        QStringLiteral("pragma page_size = 1024;"
                       "create table Process(name text, pid text, cmd text, start_time text);"
                       "insert into Process select column1, column2, printf('%.*c', 3000, 'x'), column3 from (values"
                       " ('a.exe', '101', '2024-03-14 10:00:00'), ('b.exe', '102', '2024-03-14 10:01:00'),"
                       " ('c.exe', '103', '2024-03-14 10:02:00'), ('d.exe', '104', '2024-03-14 10:03:00'),"
                       " ('e.exe', '105', '2024-03-14 10:04:00'));"
                       "create table Modules(pid text, module_name text);"
                       "insert into Modules values ('104', 'd.dll'), ('105', 'e.dll');"),
        {});
    // Each command line of 3,000 characters is too long for a page of 1,024 bytes and goes on in
    // overflow pages. Cutting that chain for the third row spoils this row alone and leaves the
    // ones after it readable.
    QVERIFY(breakOverflowChains(path, QStringLiteral("Process"), {3}));
    QVERIFY(m_window->openEvidence(path));
    TimelineWindow *window = openTimeline();
    QVERIFY(window);

    // The rows after the broken one are read, each under the row its view shows it in.
    QStringList processes;
    for (const QStringList &row : rowsOf(window->model()))
        processes << row[TimelineModel::SummaryColumn].section(QStringLiteral(" | "), 0, 0) + u' '
                         + row[TimelineModel::RowColumn];
    // The Row cell counts the rows that could be read. d.exe is the fourth record of the table but
    // the third row of its view, and the jump depends on the two counting alike.
    QCOMPARE(processes, (QStringList{"a.exe 1", "b.exe 2", "d.exe 3", "e.exe 4"}));
    const QString said = QStringLiteral("; Process: 1 row could not be read (after row 2): database disk image is malformed");
    // The row that was lost is told with its place, so that a gap in the list does not pass
    // unnoticed.
    QVERIFY2(window->statusText().contains(said), qPrintable(window->statusText()));

    // The jump from the last event lands on its own row of the view, past the broken one.
    doubleClickRow(*window, 3, TimelineModel::SummaryColumn);
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.processTree);
    QCOMPARE(m_window->ui.processTree->currentIndex().row(), 3);
    QCOMPARE(m_window->ui.processTree->currentItem()->text(0), QStringLiteral("e.exe"));
    // The row menu reads the record itself from the table, whose plain read counts the broken row.
    QString shownPid;
    ModalAnswerer menu({chooseMenuEntry(QStringLiteral("Loaded modules")), [&shownPid](QWidget *dialog) {
                            shownPid = dialog->windowTitle();
                            dialog->close();
                        }});
    emit window->eventsView->customContextMenuRequested(
        window->eventsView->visualRect(window->model().index(3, 0)).center());
    QVERIFY(menu.allAnswered());
    // The pid of e.exe. Taking row 4 of the view for the fourth record of the table would lead to
    // d.exe and 104 instead.
    QVERIFY2(shownPid.contains(QStringLiteral("105")), qPrintable(shownPid));
}

void TimelineTest::nothingOpens()
{
    m_window->ui.actionTimeline->trigger();
    QVERIFY(m_window->findChildren<TimelineWindow *>().isEmpty());
    // The message is both reported and left in the status bar, and no empty window is opened.
    QCOMPARE(m_window.reported, QStringList{QStringLiteral("Timeline: no database is open")});
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Timeline: no database is open"));
}

void TimelineTest::cancelShowsNothing()
{
    openCase(caseSql
             + QStringLiteral("create view Endless as with recursive n(i) as (select 1 union all"
                              " select i + 1 from n) select i as event_time from n;"));
    QString progressLabel;
    // Runs when the progress dialog appears. QVERIFY2 returns from this function only, so a wrong
    // window fails the test but does not stop the lines after it.
    ModalAnswerer answers({[&progressLabel](QWidget *window) {
        auto *progress = qobject_cast<QProgressDialog *>(window);
        QVERIFY2(progress, "expected the progress dialog");
        progressLabel = progress->labelText();
        progress->cancel();
    }});
    m_window->readProgress().setQuietMs(dialogAfterShortReadsMs);
    // The view Endless never runs out of rows, so this call returns only because the answer above
    // presses Cancel. A cancel that had no effect would hang the test here.
    m_window->ui.actionTimeline->trigger();
    QVERIFY2(progressLabel.startsWith(QStringLiteral("Reading Endless")), qPrintable(progressLabel));
    // The other tables have events that could be shown, but a stopped read shows none of them: a
    // timeline with a part missing would look like the whole case.
    QVERIFY(m_window->findChildren<TimelineWindow *>().isEmpty());
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("Timeline: the read was stopped; nothing is shown"));
}

// Unlike the tests of the CSV reader, these need an application object and its event loop, since
// they show windows and send keys and clicks to them.
QTEST_MAIN(TimelineTest)
#include "tst_timeline.moc"
