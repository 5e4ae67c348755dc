// The days of event records as Situational Awareness counts them: each record on the UTC day of
// the Timeline's reading of its time, the columns that hold them, and the counts per day and group.
#include "casefindings.h"
#include "eventdaylines.h"
#include "eventdays.h"
#include "evidencedatabase.h"
#include "readbatch.h"
#include "testfixtures.h"
#include "timeline.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>

using namespace ostrel;

// Runs one time text through two readers, the chart's day counts and the Timeline, and requires
// the same UTC day from both. The data table pairs a text and an optional case time zone with the
// expected day, where an invalid QDate means that no point in time can be read. The test builds a
// small case database for the row and reads it twice through one cursor. The remaining tests need
// no database: they call the column search, the choice of a record's day and the counter directly.
class EventDaysTest : public QObject
{
    Q_OBJECT

private slots:
    void chartAndTimelineAgree_data();
    void chartAndTimelineAgree();
    void timeColumnsByName();
    void firstReadableTimeColumnCounts();
    void countsPerDay();
};

void EventDaysTest::chartAndTimelineAgree_data()
{
    QTest::addColumn<QString>("zone"); // the Case table's time_zone; empty for a case without one
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QDate>("day"); // in UTC; invalid: no point in time

    const QDate march13(2024, 3, 13);
    const QDate march14(2024, 3, 14);
    const QDate march15(2024, 3, 15);
    // Builds a test row from plain literals; the time text goes in as bytes, the type of the
    // "text" column.
    const auto row = [](const char *name, const char *zone, const char *text, QDate day) {
        QTest::newRow(name) << QString::fromLatin1(zone) << QByteArray(text) << day;
    };
    row("collector's form", "", "2024-03-14 10:42:17", march14);
    row("ISO 8601", "", "2024-03-14T10:42:17", march14);
    row("without seconds", "", "2024-03-14T10:42", march14);
    row("fraction and Z", "", "2024-03-14T10:42:17.1234567Z", march14);
    row("small letters", "", "2024-03-14t10:42:17z", march14);
    // Second 60 must not roll over to 00:00:00 of the 15th.
    row("leap second keeps its day", "", "2024-03-14T23:59:60Z", march14);
    row("offset after a space", "", "2024-03-14 23:30:00 +02:00", march14);
    // 01:00 at +02:00 is 23:00 UTC on the 13th.
    row("offset ahead of UTC, day before", "", "2024-03-14T01:00:00+02:00", march13);
    row("offset in hours", "", "2024-03-14T01:00+02", march13);
    // 23:30 at -02:00 is 01:30 UTC on the 15th.
    row("offset behind UTC, day after", "", "2024-03-14T23:30:00-02:00", march15);
    row("offset into the next year", "", "2024-12-31 23:59:59-01:00", QDate(2025, 1, 1));
    row("trailing blank", "", "2024-03-14 10:42:17 ", march14);
    // Berlin is at UTC+1 in mid-March, so 00:30 on the 15th is 23:30 UTC on the 14th.
    row("case zone east of UTC, day before", "Europe/Berlin", "2024-03-15 00:30:00", march14);
    row("case zone by its Windows name", "W. Europe Standard Time", "2024-03-15 00:30:00", march14);
    // Summer time has already begun in this zone by 14 March 2024: at UTC-4, 20:30 is 00:30 UTC on
    // the 15th.
    row("case zone west of UTC, day after", "Eastern Standard Time", "2024-03-14 20:30:00", march15);
    row("US form in the case zone", "Europe/Berlin", "3/15/2024 12:30:00 AM", march14);
    row("an offset wins over the case zone", "Europe/Berlin", "2024-03-15T00:30:00Z", march15);
    // Only the summer offset gives this day: at +2 the time is 23:30 UTC on the 14th, at +1 it
    // would be 00:30 UTC on the 15th.
    row("summer time of the case zone", "Europe/Berlin", "2024-07-15 01:30:00", QDate(2024, 7, 14));
    // A zone name that cannot be resolved leaves the time read as UTC, so the day stays as
    // written.
    row("case zone not known here", "Atlantis", "2024-03-15 00:30:00", march15);
    // This row and the next two hold the same instant, 10:42:17 UTC on the 14th, in three units
    // and from two starting points.
    row("FILETIME", "Europe/Berlin", "133548865370000000", march14);
    row("WebKit", "", "13354886537000000", march14);
    row("Unix seconds", "", "1710412937", march14);
    row("no such leap day", "", "2023-02-29 00:00:00", QDate());
    row("hour 24", "", "2024-03-14 24:00:00", QDate());
    row("date alone", "", "2024-03-14", QDate());
    row("bad offset", "", "2024-03-14T10:42:17+2", QDate());
    row("other order", "", "14.03.2024 10:42", QDate());
    row("a process id", "", "4242", QDate());
    row("N/A", "", "N/A", QDate());
    // The zero point of FILETIME written out as a date counts as no time at all.
    row("FILETIME 0 as a date", "", "1601-01-01 00:00:00", QDate());
    row("empty", "", "", QDate());
}

// One record in a case, counted by the chart and placed by the Timeline.
void EventDaysTest::chartAndTimelineAgree()
{
    QFETCH(QString, zone);
    QFETCH(QByteArray, text);
    QFETCH(QDate, day);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("evidence.db"));
    // Doubles single quotes so that a value stays one SQL literal.
    const auto quoted = [](const QString &value) { return QString(value).replace(u'\'', QStringLiteral("''")); };
    QString sql = QStringLiteral("create table \"Case\"(case_id text, time_zone text);"
                                 "create table Evt_UsrLogon_4624(time_created text, event_id text);"
                                 "insert into Evt_UsrLogon_4624 values ('%1', '4624');")
                      .arg(quoted(QString::fromLatin1(text)));
    // Without a zone the Case table stays empty, which is the case of no stored zone, not of a
    // blank one.
    if (!zone.isEmpty())
        sql += QStringLiteral("insert into \"Case\" values ('IR-1', '%1');").arg(quoted(zone));
    QVERIFY(testsupport::execSql(path, sql));
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    UnwatchedReadBatch batches;

    const EventDays days = readCaseOverview(cursor, batches).eventDays;
    const Timeline timeline = buildTimeline(cursor, batches, nullptr);
    // Compared before the branch below, so the zones must agree for unreadable times too.
    QCOMPARE(days.zone.zone.id(), timeline.zone.id());
    if (!day.isValid()) {
        // A record without a readable time is still counted by the chart, while the Timeline
        // leaves it out.
        QCOMPARE(days.recordsWithoutTime(), 1);
        QVERIFY(timeline.events.empty());
        return;
    }
    QCOMPARE(days.days.size(), size_t(1));
    QCOMPARE(days.days.front().day, day);
    QCOMPARE(timeline.events.size(), size_t(1));
    // The event's milliseconds are turned into a date in UTC, since the expected day is a UTC day.
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(timeline.events.front().msecs, QTimeZone::utc()).date(), day);
}

void EventDaysTest::timeColumnsByName()
{
    // The match ignores case and looks inside names: "TimeGenerated" holds "time", "DATE" is
    // "date", while "Datum" holds neither.
    const QStringList names{"time_created", "event_id", "TimeGenerated", "DATE", "user", "updated", "Datum"};
    // "updated" holds "date": its text decides, record by record, whether it gives the time.
    QCOMPARE(timeColumns(names), (QList<int>{0, 2, 3, 5}));
    QCOMPARE(timeColumns({"user", "id"}), QList<int>{});
}

void EventDaysTest::firstReadableTimeColumnCounts()
{
    // An empty text and an unreadable one stand before two readable times, so the result shows
    // that the first readable one wins.
    const QList<QByteArray> texts{"", "yesterday", "2024-03-14 10:00:00", "2024-01-01 00:00:00"};
    QStringList asked;
    const TimeReader reader;
    const std::optional<QDate> day = recordDay(reader, int(texts.size()), [&](int i) {
        asked << QString::fromLatin1(texts[i]);
        return QByteArrayView(texts[i]);
    });
    QCOMPARE(day.value_or(QDate()), QDate(2024, 3, 14));
    // The search stops at the third text; the fourth is not asked for.
    QCOMPARE(asked.size(), 3);
    // With just the first two texts there is nothing readable, and the result is empty.
    QVERIFY(!recordDay(reader, 2, [&](int i) { return QByteArrayView(texts[i]); }));
}

void EventDaysTest::countsPerDay()
{
    EventDayCounter counter;
    using G = EventGroup;
    const QDate tenth(2024, 3, 10);
    const QDate eleventh(2024, 3, 11);
    // Days out of order and groups mixed, as rows of several tables come.
    counter.add(G::Logons, eleventh);
    counter.add(G::Logons, eleventh);
    counter.add(G::Rdp, tenth);
    counter.add(G::Logons, std::nullopt);
    counter.add(G::Logons, eleventh);
    counter.add(G::ProcessesStarted, QDate(2023, 1, 1));
    counter.add(G::Rdp, eleventh);
    counter.add(G::Accounts, tenth);
    counter.addWithoutTime(G::Rdp, 4);
    const EventDays days = counter.result();
    // The days come out sorted, with six counts in group order. On 11 March the three logons stand
    // first and the one RDP record fifth.
    QCOMPARE(dayLines(days),
             (QStringList{"2023-01-01 0 0 0 0 0 1", "2024-03-10 0 1 0 0 1 0", "2024-03-11 3 0 0 0 1 0"}));
    QCOMPARE(days.days[2].total(), 4);
    QCOMPARE(days.withoutTime[size_t(G::Logons)], 1);
    QCOMPARE(days.withoutTime[size_t(G::Rdp)], 4);
    // One logon added with no day and four RDP records added as a number make five.
    QCOMPARE(days.recordsWithoutTime(), 5);
    QVERIFY(EventDayCounter().result().days.empty());
}

QTEST_GUILESS_MAIN(EventDaysTest)
#include "tst_eventdays.moc"
