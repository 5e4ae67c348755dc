// The Timeline: every timestamped record of a case in time order, from the formats the collector
// and Windows write, narrowed by text and time, and the pivots back to the views.

#include "evidencedatabase.h"
#include "iconset.h"
#include "mainwindow.h"
#include "readprogress.h"
#include "readbatch.h"
#include "taskscsv.h"
#include "testsupport.h"
#include "timeline.h"
#include "timelinemodel.h"
#include "timelinewindow.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QProgressDialog>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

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

QList<QStringList> pick(std::initializer_list<int> rows)
{
    QList<QStringList> picked;
    for (const int row : rows)
        picked << caseEvents[row];
    return picked;
}

} // namespace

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
    void windowShowsTheEvents();
    void filter_data();
    void filter();
    void range();
    void aroundThisEvent_data();
    void aroundThisEvent();
    void jump_data();
    void jump();
    void mark_data();
    void mark();
    void copy();
    void sourceRowMenu();
    void nothingOpens();
    void cancelShowsNothing();

private:
    QString writeCase(const QString &sql, const QByteArray &tasks = tasksCsv);
    void openCase(const QString &sql = caseSql, const QByteArray &tasks = tasksCsv);
    // Runs the Tools action and hands the window to `look`, then closes it unless `look` did.
    void inTimeline(const std::function<void(TimelineWindow &)> &look);

    QTemporaryDir m_dir;
    int m_cases = 0;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_reported;
};

void TimelineTest::initTestCase()
{
    registerIconSet();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TimelineTest::init()
{
    m_window = std::make_unique<MainWindow>();
    m_reported.clear();
    m_window->setFailureSink([this](const QString &message) { m_reported << message; });
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void TimelineTest::cleanup()
{
    m_window.reset();
}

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

void TimelineTest::openCase(const QString &sql, const QByteArray &tasks)
{
    if (!m_window->openEvidence(writeCase(sql, tasks)))
        qFatal("fixture did not open");
    m_reported.clear();
}

void TimelineTest::inTimeline(const std::function<void(TimelineWindow &)> &look)
{
    bool seen = false;
    ModalAnswerer answers({[&](QWidget *window) {
        auto *dialog = qobject_cast<TimelineWindow *>(window);
        QVERIFY2(dialog, "expected the Timeline window");
        seen = true;
        look(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    }});
    m_window->ui.actionTimeline->trigger();
    QVERIFY(seen);
}

void TimelineTest::eventsOfTheCase()
{
    EvidenceDatabase database(writeCase(caseSql, {}));
    EvidenceCursor cursor(database);
    UnwatchedReadBatch batches;
    const TaskList tasks = taskListFromCsv(QString::fromUtf8(tasksCsv));
    auto timeline = std::make_shared<Timeline>(buildTimeline(cursor, batches, &tasks));
    const TimelineModel model(timeline, timelineSourceNames(*timeline));
    QCOMPARE(rowsOf(model), caseEvents);

    // The tooltip names the text as stored and how it was read.
    QCOMPARE(model.data(model.index(0, TimelineModel::TimeColumn), Qt::ToolTipRole).toString(),
             QStringLiteral("13354880400000000\nread as WebKit microseconds"));
    QCOMPARE(model.data(model.index(5, TimelineModel::TimeColumn), Qt::ToolTipRole).toString(),
             QStringLiteral("133548858000000000\nread as FILETIME"));
    QCOMPARE(model.data(model.index(1, TimelineModel::TimeColumn), Qt::ToolTipRole).toString(),
             QStringLiteral("3/14/2024 10:15:00 AM\nread as US date and time"));

    QStringList counts;
    for (const TimelineSource &source : timeline->sources) {
        counts << QStringLiteral("%1 %2/%3/%4/%5")
                      .arg(source.taskList ? QStringLiteral("tasks") : source.table)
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
    QTest::newRow("unknown zone")
        << "create table \"Case\"(time_zone text); insert into \"Case\" values ('Atlantis');"
        << "2024-03-14 11:00:00"
        << "Times without an offset are taken as UTC: the Case table's time zone \"Atlantis\" is not known here.";
}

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
    QVERIFY2(timeline.sources[0].failure.contains(QStringLiteral("integer overflow")),
             qPrintable(timeline.sources[0].failure));
    QCOMPARE(timeline.sources[1].events, qint64(1));
    QCOMPARE(utcText(timeline.events.front().msecs), QStringLiteral("2024-03-14 07:00:00"));
}

void TimelineTest::windowShowsTheEvents()
{
    openCase();
    inTimeline([](TimelineWindow &window) {
        QCOMPARE(window.windowTitle(), QStringLiteral("Timeline"));
        QCOMPARE(rowsOf(window.model()), caseEvents);
        QCOMPARE(window.statusText(),
                 QStringLiteral("7 events from 6 sources, shown 7; earliest 2024-03-14 09:00:00, latest 2024-03-14 "
                                "10:59:00; without a time (empty, N/A, Never, 0): Process 1, Prefetch 1, Task "
                                "Scheduler 1; not read as a time: Process 1"));
        QVERIFY2(window.zoneLabel->text().contains(QStringLiteral("Europe/Berlin")),
                 qPrintable(window.zoneLabel->text()));
        QCOMPARE(window.spanSpin->value(), 5);
        QCOMPARE(window.fromEdit->dateTime(), QDateTime(QDate(2024, 3, 14), QTime(9, 0), QTimeZone::utc()));
        QCOMPARE(window.toEdit->dateTime(), QDateTime(QDate(2024, 3, 14), QTime(10, 59), QTimeZone::utc()));
    });
}

void TimelineTest::filter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("empty") << "" << caseEvents;
    QTest::newRow("summary, other letter case") << "KELLER" << pick({3});
    QTest::newRow("source") << "4624" << pick({3, 6});
    QTest::newRow("column") << "first_seen" << pick({4});
    QTest::newRow("table of the task list") << "tasks.csv" << pick({1});
    QTest::newRow("time") << "09:15" << pick({1});
    QTest::newRow("no match across two cells") << "whoami | " << QList<QStringList>{};
    QTest::newRow("nothing") << "mallory" << QList<QStringList>{};
}

void TimelineTest::filter()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    openCase();
    inTimeline([&](TimelineWindow &window) {
        window.filterEdit->setText(QStringLiteral("x"));
        window.filterEdit->setText(text);
        QCOMPARE(rowsOf(window.model()), rows);
        QVERIFY2(window.statusText().startsWith(QStringLiteral("7 events from 6 sources, shown %1;").arg(rows.size())),
                 qPrintable(window.statusText()));
    });
}

void TimelineTest::range()
{
    openCase();
    inTimeline([](TimelineWindow &window) {
        window.fromEdit->setDateTime(QDateTime(QDate(2024, 3, 14), QTime(10, 0), QTimeZone::utc()));
        window.toEdit->setDateTime(QDateTime(QDate(2024, 3, 14), QTime(10, 30), QTimeZone::utc()));
        // Both ends are included, the To field's second to its end.
        QCOMPARE(rowsOf(window.model()), pick({2, 3, 4, 5}));
        // The filter narrows within the range.
        window.filterEdit->setText(QStringLiteral("Keller"));
        QCOMPARE(rowsOf(window.model()), pick({3}));
        window.toEdit->setDateTime(QDateTime(QDate(2024, 3, 14), QTime(9, 59, 59), QTimeZone::utc()));
        QCOMPARE(rowsOf(window.model()), QList<QStringList>{});
    });
}

void TimelineTest::aroundThisEvent_data()
{
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("event");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("the default span") << 5 << 5 << pick({5});
    QTest::newRow("up to the next event") << 29 << 5 << pick({5, 6});
    QTest::newRow("both ends included") << 30 << 5 << pick({2, 3, 4, 5, 6});
    QTest::newRow("events of one second") << 1 << 3 << pick({2, 3, 4});
}

void TimelineTest::aroundThisEvent()
{
    QFETCH(int, minutes);
    QFETCH(int, event);
    QFETCH(QList<QStringList>, rows);
    openCase();
    inTimeline([&](TimelineWindow &window) {
        window.spanSpin->setValue(minutes);
        QStringList entries;
        const QRect cell = window.eventsView->visualRect(window.model().index(event, 0));
        ModalAnswerer menu({chooseMenuEntry(QStringLiteral("Around this event"), &entries)});
        emit window.eventsView->customContextMenuRequested(cell.center());
        QVERIFY(menu.allAnswered());
        QCOMPARE(rowsOf(window.model()), rows);
        // The event stays current, and the range shows in the From and To fields.
        QCOMPARE(window.eventsView->currentIndex().row(), rows.indexOf(caseEvents[event]));
        const QDateTime at = QDateTime::fromString(caseEvents[event][0], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        const QDateTime utcAt(at.date(), at.time(), QTimeZone::utc());
        QCOMPARE(window.fromEdit->dateTime().toMSecsSinceEpoch(), utcAt.addSecs(-60 * minutes).toMSecsSinceEpoch());
        QCOMPARE(window.toEdit->dateTime().toMSecsSinceEpoch(), utcAt.addSecs(60 * minutes).toMSecsSinceEpoch());
    });
}

void TimelineTest::jump_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("process") << 2 << "processTree" << 0 << 3;
    QTest::newRow("second logon") << 6 << "account4624Tree" << 1 << 0;
    QTest::newRow("task list") << 1 << "schedulerTree" << 0 << 2;
}

void TimelineTest::jump()
{
    QFETCH(int, event);
    QFETCH(QString, tree);
    QFETCH(int, row);
    QFETCH(int, column);
    openCase();
    bool closed = false;
    inTimeline([&](TimelineWindow &window) {
        const QModelIndex index = window.model().index(event, TimelineModel::SummaryColumn);
        window.eventsView->scrollTo(index);
        const QPoint point = window.eventsView->visualRect(index).center();
        // Item views take a double-click only on the entry that took the press before it.
        QTest::mouseClick(window.eventsView->viewport(), Qt::LeftButton, {}, point);
        QTest::mouseDClick(window.eventsView->viewport(), Qt::LeftButton, {}, point);
        closed = !window.isVisible();
    });
    QVERIFY(closed);
    QTreeWidget *view = m_window->currentTreeWidget;
    QVERIFY(view);
    QCOMPARE(view->objectName(), tree);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), view->parentWidget());
    QCOMPARE(view->currentIndex().row(), row);
    QCOMPARE(view->currentIndex().column(), column);
}

void TimelineTest::mark_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<QString>("label");

    QTest::newRow("process") << 2 << "Process(0,3)";
    QTest::newRow("logon") << 6 << "4624(1,0)";
    QTest::newRow("task list not read yet") << 1 << "Task Scheduler(0,2)";
}

void TimelineTest::mark()
{
    QFETCH(int, event);
    QFETCH(QString, label);
    openCase();
    QWidget *pageBefore = m_window->ui.stackedWidget->currentWidget();
    inTimeline([&](TimelineWindow &window) {
        const QRect cell = window.eventsView->visualRect(window.model().index(event, 0));
        ModalAnswerer menu({chooseMenuEntry(QStringLiteral("Mark"))});
        emit window.eventsView->customContextMenuRequested(cell.center());
        QVERIFY(menu.allAnswered());
        QVERIFY(window.isVisible());
    });
    QCOMPARE(m_window->mark_point_list.size(), 1);
    QCOMPARE(m_window->ui.markTree->topLevelItem(0)->text(0), label);
    const MarkPoint &mark = m_window->mark_point_list.first();
    QVERIFY(mark.item);
    QCOMPARE(mark.view->indexOfTopLevelItem(mark.item), mark.row);
    // Marking reads a view without showing it.
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), pageBefore);
    // The mark leads where the event came from.
    m_window->ui.markTree->setCurrentItem(m_window->ui.markTree->topLevelItem(0));
    m_window->selectMarkPoint();
    QCOMPARE(m_window->currentTreeWidget, mark.view);
    QCOMPARE(mark.view->currentItem()->text(mark.column), event == 1 ? QStringLiteral("3/14/2024 10:15:00 AM")
                                                          : caseEvents[event][0] == u"2024-03-14 10:00:00"
                                                              ? QStringLiteral("2024-03-14 11:00:00")
                                                              : QStringLiteral("2024-03-14T09:59:00-01:00"));
}

void TimelineTest::copy()
{
    openCase();
    QGuiApplication::clipboard()->clear();
    inTimeline([](TimelineWindow &window) {
        QItemSelectionModel *selection = window.eventsView->selectionModel();
        const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        selection->select(window.model().index(4, 0), rows);
        selection->select(window.model().index(0, 0), rows);
        window.copyRows();
        const QString header = QStringLiteral("Time\tSource\tColumn\tSummary\tTable\tRow");
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringList({header, caseEvents[0].join(u'\t'), caseEvents[4].join(u'\t')}).join(u'\n') + u'\n');
        // Ctrl+C copies the current cell, as in the table views.
        window.eventsView->setCurrentIndex(window.model().index(3, TimelineModel::SummaryColumn));
        QTest::keyClick(window.eventsView, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), caseEvents[3][3]);
    });
}

void TimelineTest::sourceRowMenu()
{
    openCase(caseSql
             + QStringLiteral("create table Modules(pid text, module_name text);"
                              "insert into Modules values ('4242', 'ntdll.dll');"));
    QStringList processEntries;
    QStringList logonEntries;
    QString shownPid;
    inTimeline([&](TimelineWindow &window) {
        const QRect process = window.eventsView->visualRect(window.model().index(2, 0));
        ModalAnswerer menu(
            {chooseMenuEntry(QStringLiteral("Loaded modules"), &processEntries), [&shownPid](QWidget *dialog) {
                 shownPid = dialog->windowTitle();
                 dialog->close();
             }});
        emit window.eventsView->customContextMenuRequested(process.center());
        QVERIFY(menu.allAnswered());
        const QRect logon = window.eventsView->visualRect(window.model().index(3, 0));
        ModalAnswerer second({chooseMenuEntry(QStringLiteral("Around this event"), &logonEntries)});
        emit window.eventsView->customContextMenuRequested(logon.center());
        QVERIFY(second.allAnswered());
    });
    QCOMPARE(processEntries, (QStringList{"Around this event", "Mark", "", "Loaded modules", "TCP connections",
                                          "File attributes", "Scan in Virustotal"}));
    QCOMPARE(logonEntries, (QStringList{"Around this event", "Mark"}));
    // The process's own id from the record, not the row's.
    QVERIFY2(shownPid.contains(QStringLiteral("4242")), qPrintable(shownPid));
}

void TimelineTest::nothingOpens()
{
    bool opened = false;
    ModalAnswerer answers({[&opened](QWidget *window) {
        opened = true;
        window->close();
    }});
    m_window->ui.actionTimeline->trigger();
    QVERIFY(!opened);
    QCOMPARE(m_reported, QStringList{QStringLiteral("Timeline: no database is open")});
    QCOMPARE(m_window->statusBar()->currentMessage(), QStringLiteral("Timeline: no database is open"));
}

void TimelineTest::cancelShowsNothing()
{
    openCase(caseSql
             + QStringLiteral("create view Endless as with recursive n(i) as (select 1 union all"
                              " select i + 1 from n) select i as event_time from n;"));
    QString progressLabel;
    bool timelineShown = false;
    ModalAnswerer answers({[&progressLabel](QWidget *window) {
                               auto *progress = qobject_cast<QProgressDialog *>(window);
                               QVERIFY2(progress, "expected the progress dialog");
                               progressLabel = progress->labelText();
                               progress->cancel();
                           },
                           [&timelineShown](QWidget *window) {
                               timelineShown = true;
                               window->close();
                           }});
    m_window->readProgress().setQuietMs(dialogAfterShortReadsMs);
    m_window->ui.actionTimeline->trigger();
    QVERIFY2(progressLabel.startsWith(QStringLiteral("Reading Endless")), qPrintable(progressLabel));
    QVERIFY(!timelineShown);
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("Timeline: the read was stopped; nothing is shown"));
}

QTEST_MAIN(TimelineTest)
#include "tst_timeline.moc"
