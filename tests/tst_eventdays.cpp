// The days of event records as Situational Awareness counts them: the date-time texts a record's
// day is read from, the columns that hold them, and the counts per day and group.
#include "eventdaylines.h"
#include "eventdays.h"

#include <QtTest>

class EventDaysTest : public QObject
{
    Q_OBJECT

private slots:
    void eventDays_data();
    void eventDays();
    void timeColumnsByName();
    void firstReadableTimeColumnCounts();
    void countsPerDay();
};

void EventDaysTest::eventDays_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QDate>("day"); // invalid: no date-time

    const QDate march14(2024, 3, 14);
    QTest::newRow("collector's form") << QByteArray("2024-03-14 10:42:17") << march14;
    QTest::newRow("ISO 8601") << QByteArray("2024-03-14T10:42:17") << march14;
    QTest::newRow("without seconds") << QByteArray("2024-03-14T10:42") << march14;
    QTest::newRow("fraction and Z") << QByteArray("2024-03-14T10:42:17.1234567Z") << march14;
    QTest::newRow("comma fraction") << QByteArray("2024-03-14T10:42:17,5") << march14;
    QTest::newRow("small letters") << QByteArray("2024-03-14t10:42:17z") << march14;
    QTest::newRow("leap second") << QByteArray("2024-03-14T23:59:60Z") << march14;
    QTest::newRow("offset ahead of UTC, day before") << QByteArray("2024-03-14T01:00:00+02:00") << QDate(2024, 3, 13);
    QTest::newRow("offset without colon") << QByteArray("2024-03-14T01:00:00+0200") << QDate(2024, 3, 13);
    QTest::newRow("offset in hours") << QByteArray("2024-03-14T01:00+02") << QDate(2024, 3, 13);
    QTest::newRow("offset behind UTC, day after") << QByteArray("2024-03-14T23:30:00-02:00") << QDate(2024, 3, 15);
    QTest::newRow("offset into the next year") << QByteArray("2024-12-31 23:59:59-01:00") << QDate(2025, 1, 1);
    QTest::newRow("zero offset") << QByteArray("2024-03-14T00:00:00+00:00") << march14;
    QTest::newRow("leap day") << QByteArray("2024-02-29 00:00:00") << QDate(2024, 2, 29);
    QTest::newRow("no such leap day") << QByteArray("2023-02-29 00:00:00") << QDate();
    QTest::newRow("month 13") << QByteArray("2024-13-01 00:00:00") << QDate();
    QTest::newRow("hour 24") << QByteArray("2024-03-14 24:00:00") << QDate();
    QTest::newRow("minute 60") << QByteArray("2024-03-14T10:60") << QDate();
    QTest::newRow("date alone") << QByteArray("2024-03-14") << QDate();
    QTest::newRow("trailing space") << QByteArray("2024-03-14 10:42:17 ") << QDate();
    QTest::newRow("fraction without digits") << QByteArray("2024-03-14T10:42:17.") << QDate();
    QTest::newRow("bad offset") << QByteArray("2024-03-14T10:42:17+2") << QDate();
    QTest::newRow("offset hour 24") << QByteArray("2024-03-14T10:42:17+24:00") << QDate();
    QTest::newRow("other order") << QByteArray("14.03.2024 10:42") << QDate();
    QTest::newRow("FILETIME") << QByteArray("133548912345678901") << QDate();
    QTest::newRow("short year") << QByteArray("24-03-14 10:42:17") << QDate();
    QTest::newRow("empty") << QByteArray() << QDate();
}

void EventDaysTest::eventDays()
{
    QFETCH(QByteArray, text);
    QFETCH(QDate, day);
    const std::optional<QDate> read = eventDay(text);
    QCOMPARE(read.value_or(QDate()), day);
    QCOMPARE(read.has_value(), day.isValid());
}

void EventDaysTest::timeColumnsByName()
{
    const QStringList names{"time_created", "event_id", "TimeGenerated", "DATE", "user", "updated", "Datum"};
    // "updated" holds "date": its text decides, record by record, whether it gives the time.
    QCOMPARE(timeColumns(names), (QList<int>{0, 2, 3, 5}));
    QCOMPARE(timeColumns({"user", "id"}), QList<int>{});
}

void EventDaysTest::firstReadableTimeColumnCounts()
{
    const QList<QByteArray> texts{"", "yesterday", "2024-03-14 10:00:00", "2024-01-01 00:00:00"};
    QStringList asked;
    const std::optional<QDate> day = recordDay(int(texts.size()), [&](int i) {
        asked << QString::fromLatin1(texts[i]);
        return QByteArrayView(texts[i]);
    });
    QCOMPARE(day.value_or(QDate()), QDate(2024, 3, 14));
    QCOMPARE(asked.size(), 3);
    QVERIFY(!recordDay(2, [&](int i) { return QByteArrayView(texts[i]); }));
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
    QCOMPARE(dayLines(days),
             (QStringList{"2023-01-01 0 0 0 0 0 1", "2024-03-10 0 1 0 0 1 0", "2024-03-11 3 0 0 0 1 0"}));
    QCOMPARE(days.days[2].total(), 4);
    QCOMPARE(days.withoutTime[size_t(G::Logons)], 1);
    QCOMPARE(days.withoutTime[size_t(G::Rdp)], 4);
    QCOMPARE(days.recordsWithoutTime(), 5);
    QVERIFY(EventDayCounter().result().days.empty());
}

QTEST_GUILESS_MAIN(EventDaysTest)
#include "tst_eventdays.moc"
