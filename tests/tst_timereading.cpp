// Reading the times the collector and Windows write: each format to its instant in UTC, the edges
// of every count of ticks, the texts that stand for no time, and texts that only look like times.

#include "timereading.h"

#include <QDateTime>
#include <QTimeZone>
#include <QtTest>

using namespace ostrel;

namespace {

// Expected instants are given as ISO text without an offset. Qt parses such text as local time;
// setTimeZone then keeps the clock reading and swaps the zone, so the digits are taken as UTC
// rather than shifted by the machine's offset.
qint64 utc(const char *iso)
{
    QDateTime time = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    time.setTimeZone(QTimeZone::utc());
    return time.toMSecsSinceEpoch();
}

} // namespace

// Qt Test runs each slot once per row of the slot of the same name ending in _data, so a new case
// is a new row.
class TimeReadingTest : public QObject
{
    Q_OBJECT

private slots:
    void instants_data();
    void instants();
    void countEdges_data();
    void countEdges();
    void notTimes_data();
    void notTimes();
    void zones_data();
    void zones();
    void utcTexts_data();
    void utcTexts();
};

void TimeReadingTest::instants_data()
{
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("format");
    QTest::addColumn<qint64>("instant");

    using F = TimeFormat;
    const auto row = [](const char *name, const char *zone, const char *text, F format, const char *iso) {
        QTest::newRow(name) << QString::fromLatin1(zone) << QByteArray(text) << int(format) << utc(iso);
    };
    row("date and time", "UTC", "2024-03-14 10:42:17", F::DateTime, "2024-03-14T10:42:17");
    // Digits past the third are cut, not rounded: .1239999 gives 123 ms, where rounding would give
    // 124.
    row("fraction of seven digits", "UTC", "2024-03-14 10:42:17.1239999", F::DateTime, "2024-03-14T10:42:17.123");
    // The digits are a decimal fraction, not a count of milliseconds, so .5 is 500 ms and not 5.
    row("fraction of one digit", "UTC", "2024-03-14 10:42:17.5", F::DateTime, "2024-03-14T10:42:17.500");
    row("surrounding blanks", "UTC", "  2024-03-14 10:42:17\r\n", F::DateTime, "2024-03-14T10:42:17");
    row("without seconds", "UTC", "2024-03-14 10:42", F::DateTime, "2024-03-14T10:42:00");
    row("ISO with Z", "UTC", "2024-03-14T10:42:17Z", F::Iso8601, "2024-03-14T10:42:17");
    row("ISO without offset", "UTC", "2024-03-14T10:42:17", F::Iso8601, "2024-03-14T10:42:17");
    // An offset is taken off to reach UTC: 12:42:17 at +02:00 is 10:42:17, and in the next row
    // 05:42:17 at -0500 is 10:42:17 too.
    row("ISO ahead", "UTC", "2024-03-14T12:42:17+02:00", F::Iso8601, "2024-03-14T10:42:17");
    row("ISO behind without colon", "UTC", "2024-03-14T05:42:17-0500", F::Iso8601, "2024-03-14T10:42:17");
    row("offset after a space", "UTC", "2024-03-14 12:42:17 +02", F::Iso8601, "2024-03-14T10:42:17");
    row("offset across midnight", "UTC", "2024-03-15T01:30:00+03:00", F::Iso8601, "2024-03-14T22:30:00");
    // The same clock reading gives two results, as Berlin is one hour ahead of UTC on this day and
    // two hours ahead in July.
    row("local time in winter", "Europe/Berlin", "2024-03-14 10:42:17", F::DateTime, "2024-03-14T09:42:17");
    row("local time in summer", "Europe/Berlin", "2024-07-14 10:42:17", F::DateTime, "2024-07-14T08:42:17");
    row("an offset wins over the zone", "Europe/Berlin", "2024-07-14T10:42:17Z", F::Iso8601, "2024-07-14T10:42:17");
    row("local time west of UTC", "America/New_York", "1/15/2024 7:00:00 AM", F::UsForm, "2024-01-15T12:00:00");
    row("US morning", "UTC", "3/14/2024 10:42:17 AM", F::UsForm, "2024-03-14T10:42:17");
    // On the 12-hour clock 12 AM is hour 0 and 12 PM is hour 12; adding 12 for every PM would make
    // noon 24.
    row("US midnight", "UTC", "3/14/2024 12:05:00 AM", F::UsForm, "2024-03-14T00:05:00");
    row("US noon", "UTC", "3/14/2024 12:05:00 PM", F::UsForm, "2024-03-14T12:05:00");
    row("US evening", "UTC", "12/31/2023 11:59:59 pm", F::UsForm, "2023-12-31T23:59:59");
    // Without AM or PM the hour runs on the 24-hour clock. The month comes first: 03/04 is March
    // 4.
    row("US 24-hour clock", "UTC", "03/04/2024 18:00:00", F::UsForm, "2024-03-04T18:00:00");
    row("leap day", "UTC", "2024-02-29 00:00:00", F::DateTime, "2024-02-29T00:00:00");
    // The bound of 1990 that countEdges_data tests holds for counts of ticks, not for dates
    // written out.
    row("before 1990 as text", "UTC", "1985-06-01 08:00:00", F::DateTime, "1985-06-01T08:00:00");
    // FILETIME counts steps of 100 ns from 1601: 133548865370000000 / 10,000,000 is 13354886537 s,
    // and taking off the 11644473600 s up to 1970 leaves 1710412937, the number in the Unix
    // seconds row.
    row("FILETIME", "UTC", "133548865370000000", F::FileTime, "2024-03-14T10:42:17");
    row("FILETIME keeps milliseconds", "UTC", "133548865371239999", F::FileTime, "2024-03-14T10:42:17.123");
    row("WebKit", "UTC", "13354886537000000", F::WebKit, "2024-03-14T10:42:17");
    row("Unix seconds", "UTC", "1710412937", F::UnixSeconds, "2024-03-14T10:42:17");
    row("Unix milliseconds", "UTC", "1710412937123", F::UnixMilliseconds, "2024-03-14T10:42:17.123");
    row("Unix microseconds", "UTC", "1710412937123456", F::UnixMicroseconds, "2024-03-14T10:42:17.123");
    row("counts ignore the zone", "Europe/Berlin", "1710412937", F::UnixSeconds, "2024-03-14T10:42:17");
    // QTime has no second 60, so the leap second becomes the last millisecond of its minute and
    // does not run into the next day.
    row("leap second", "UTC", "2024-03-14T23:59:60Z", F::Iso8601, "2024-03-14T23:59:59.999");
    row("fraction of forty digits", "UTC", "2024-03-14 10:42:17.1234567890123456789012345678901234567890", F::DateTime,
        "2024-03-14T10:42:17.123");
    row("last of year 9999", "UTC", "9999-12-31 23:59:59", F::DateTime, "9999-12-31T23:59:59");
    // Dates close to a zero date count as no time in notTimes_data. This row and the next lie a
    // day or more past one and must still be read.
    row("a day after FILETIME 0", "UTC", "1601-01-02 12:00:00", F::DateTime, "1601-01-02T12:00:00");
    row("a day after Unix time 0", "UTC", "1970-01-02 00:00:00", F::DateTime, "1970-01-02T00:00:00");
    // The clocks go forward at 01:00 UTC, from 02:00 at +01:00 to 03:00 at +02:00: a clock that
    // shows a time in between was still set with the offset before the change.
    row("last second before the gap", "Europe/Berlin", "2024-03-31 01:59:59", F::DateTime, "2024-03-31T00:59:59");
    row("start of the gap", "Europe/Berlin", "2024-03-31 02:00:00", F::DateTime, "2024-03-31T01:00:00");
    row("in the gap", "Europe/Berlin", "2024-03-31 02:30:00", F::DateTime, "2024-03-31T01:30:00");
    row("the same instant after the gap", "Europe/Berlin", "2024-03-31 03:30:00", F::DateTime, "2024-03-31T01:30:00");
    row("in the gap, US form", "Europe/Berlin", "3/31/2024 2:30:00 AM", F::UsForm, "2024-03-31T01:30:00");
    row("in the gap west of UTC", "America/New_York", "2024-03-10 02:30:00", F::DateTime, "2024-03-10T07:30:00");
    // The clocks go back at 01:00 UTC, from 03:00 at +02:00 to 02:00 at +01:00: the hour that
    // repeats is read as its first occurrence.
    row("before the repeated hour", "Europe/Berlin", "2024-10-27 01:59:59", F::DateTime, "2024-10-26T23:59:59");
    row("repeated hour begins", "Europe/Berlin", "2024-10-27 02:00:00", F::DateTime, "2024-10-27T00:00:00");
    // At +02:00 this is 00:30 UTC; the second occurrence, at +01:00, would be 01:30.
    row("repeated hour", "Europe/Berlin", "2024-10-27 02:30:00", F::DateTime, "2024-10-27T00:30:00");
    row("after the repeated hour", "Europe/Berlin", "2024-10-27 03:00:00", F::DateTime, "2024-10-27T02:00:00");
    // The clock goes forward by only 30 minutes here, from +10:30 to +11:00. 02:15 is in that gap
    // and takes the earlier offset: 02:15 less 10:30 is 15:45 on the day before.
    row("a zone of half-hour changes", "Australia/Lord_Howe", "2024-10-06 02:15:00", F::DateTime,
        "2024-10-05T15:45:00");
}

void TimeReadingTest::instants()
{
    QFETCH(QString, zone);
    QFETCH(QByteArray, text);
    QFETCH(int, format);
    QFETCH(qint64, instant);
    const TimeReader reader(QTimeZone(zone.toLatin1()));
    const TimeReading reading = reader.read(text);
    // The kind comes first: QCOMPARE returns on failure, so format and instant are compared only
    // for a reading that is an instant.
    QCOMPARE(reading.kind, TimeReading::Instant);
    QCOMPARE(int(reading.format), format);
    QCOMPARE(QDateTime::fromMSecsSinceEpoch(reading.msecsSinceEpoch, QTimeZone::utc()),
             QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()));
}

// Each count holds from the start of 1990 up to, but not including, 2100. The five ranges do not
// overlap, so the size of a number alone tells its unit: seconds end at 4102444799, milliseconds
// begin at 631152000000. Four rows per unit stand on both sides of both ends.
void TimeReadingTest::countEdges_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("format");
    QTest::addColumn<qint64>("msecs"); // the instant read, written out: 0 where nothing is read

    using F = TimeFormat;
    const auto row = [](const char *name, const char *text, bool read, F format, qint64 msecs) {
        QTest::newRow(name) << QByteArray(text) << read << int(format) << msecs;
    };
    row("seconds: first of 1990", "631152000", true, F::UnixSeconds, 631152000000LL);
    row("seconds: before 1990", "631151999", false, F::UnixSeconds, 0LL);
    row("seconds: last before 2100", "4102444799", true, F::UnixSeconds, 4102444799000LL);
    row("seconds: 2100", "4102444800", false, F::UnixSeconds, 0LL);
    row("milliseconds: first of 1990", "631152000000", true, F::UnixMilliseconds, 631152000000LL);
    row("milliseconds: before 1990", "631151999999", false, F::UnixMilliseconds, 0LL);
    row("milliseconds: last before 2100", "4102444799999", true, F::UnixMilliseconds, 4102444799999LL);
    row("milliseconds: 2100", "4102444800000", false, F::UnixMilliseconds, 0LL);
    row("microseconds: first of 1990", "631152000000000", true, F::UnixMicroseconds, 631152000000LL);
    row("microseconds: before 1990", "631151999999999", false, F::UnixMicroseconds, 0LL);
    row("microseconds: last before 2100", "4102444799999999", true, F::UnixMicroseconds, 4102444799999LL);
    row("microseconds: 2100", "4102444800000000", false, F::UnixMicroseconds, 0LL);
    row("WebKit: first of 1990", "12275625600000000", true, F::WebKit, 631152000000LL);
    row("WebKit: before 1990", "12275625599999999", false, F::WebKit, 0LL);
    row("WebKit: last before 2100", "15746918399999999", true, F::WebKit, 4102444799999LL);
    row("WebKit: 2100", "15746918400000000", false, F::WebKit, 0LL);
    row("FILETIME: first of 1990", "122756256000000000", true, F::FileTime, 631152000000LL);
    row("FILETIME: before 1990", "122756255999999999", false, F::FileTime, 0LL);
    row("FILETIME: last before 2100", "157469183999999999", true, F::FileTime, 4102444799999LL);
    row("FILETIME: 2100", "157469184000000000", false, F::FileTime, 0LL);
    // Multiplied by 1000 these wrap past 64 bits into the years of Unix seconds.
    row("17 digits, a thousandfold wrapping", "18446744704861552", false, F::UnixSeconds, 0LL);
    // 184467441368247517 times 1000, less ten times 2^64, is 631152000840, just past the first
    // millisecond of 1990, so a range check made after multiplying would accept it.
    row("18 digits, a thousandfold wrapping", "184467441368247517", false, F::UnixSeconds, 0LL);
    // This product wraps too, to 631152000688, but the number is also a FILETIME of 2010 and must
    // be read as that.
    row("FILETIME, a thousandfold wrapping", "129127209147118862", true, F::FileTime, 1268247314711LL);
    row("18 nines", "999999999999999999", false, F::FileTime, 0LL);
    // The value is in range for seconds, so the leading zeros alone are what rules it out.
    row("leading zeros", "0000000001710412937", false, F::UnixSeconds, 0LL);
    row("beyond every count", "1574691840000000000", false, F::FileTime, 0LL);
    row("beyond 64 bits", "99999999999999999999999", false, F::FileTime, 0LL);
}

void TimeReadingTest::countEdges()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, read);
    QFETCH(int, format);
    QFETCH(qint64, msecs);
    const TimeReading reading = TimeReader().read(text);
    QCOMPARE(reading.kind, read ? TimeReading::Instant : TimeReading::Unreadable);
    // Format and msecs mean nothing where read is false, so only the kind is checked there.
    if (read) {
        QCOMPARE(int(reading.format), format);
        QCOMPARE(reading.msecsSinceEpoch, msecs);
    }
}

// NoTime is for texts that say there is no time, Unreadable for texts that are not understood, and
// a reader that mixes the two fails here.
void TimeReadingTest::notTimes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("kind");

    const auto noTime = [](const char *name, const char *text) {
        QTest::newRow(name) << QByteArray(text) << int(TimeReading::NoTime);
    };
    const auto unreadable = [](const char *name, const char *text) {
        QTest::newRow(name) << QByteArray(text) << int(TimeReading::Unreadable);
    };
    noTime("empty", "");
    noTime("blanks", "   ");
    noTime("N/A", "N/A");
    noTime("n/a", "n/a");
    noTime("Never", "Never");
    noTime("NEVER", "NEVER");
    noTime("zero", "0");
    noTime("zeros", "0000");
    noTime("FILETIME 0 as a date", "1601-01-01 00:00:00");
    noTime("FILETIME 0 in UTC", "1601-01-01T00:00:00Z");
    // At +01:00 this is FILETIME 0 written as local time: a zero date must be known even when a
    // zone has shifted it.
    noTime("FILETIME 0 in Berlin's time", "1601-01-01 01:00:00");
    noTime("FILETIME 0, US form", "1/1/1601 12:00:00 AM");
    noTime("year 0", "0000-01-01 00:00:00");
    noTime(".NET's least date", "0001-01-01 00:00:00");
    noTime("OLE Automation date 0", "1899-12-30 00:00:00");
    noTime("Unix time 0 as a date", "1970-01-01 00:00:00.000");
    noTime("Unix time 0 in New York's time", "1969-12-31 19:00:00");
    noTime("Unix time 0 in Kiribati's time", "1970-01-01T14:00:00+14:00");
    // These plain numbers are below 631152000, so even as seconds they lie before 1990 and are not
    // taken for times.
    unreadable("a process id", "4");
    unreadable("a port", "443");
    unreadable("the highest port", "65535");
    unreadable("a size", "1048576");
    unreadable("a version", "10.0.19045");
    unreadable("a version of four parts", "10.0.19045.4046");
    unreadable("a date alone", "2024-03-14");
    unreadable("a time alone", "10:42:17");
    unreadable("a US date alone", "3/14/2024");
    unreadable("month 13", "2024-13-01 00:00:00");
    unreadable("February 29 of a common year", "2023-02-29 10:00:00");
    unreadable("hour 24", "2024-03-14 24:00:00");
    // With AM or PM the hour must run from 1 to 12, so 13 PM and, in the next row, 0 AM are
    // refused.
    unreadable("PM beyond 12", "3/14/2024 13:00:00 PM");
    unreadable("hour 0 with AM", "3/14/2024 0:00:00 AM");
    unreadable("trailing text", "2024-03-14 10:42:17 local");
    unreadable("offset beyond a day", "2024-03-14T10:42:17+25:00");
    // 15:00 less 23 hours falls in the year before 0, and in the next row 23:00 plus 2 hours falls
    // in year 10000: the limits hold for the instant in UTC, not only for the date as written.
    unreadable("before year 0 in UTC", "0000-01-01T15:00:00+23:00");
    unreadable("after year 9999 in UTC", "9999-12-31T23:00:00-02:00");
    unreadable("a negative count", "-1710412937");
    unreadable("a count with a fraction", "1710412937.5");
    unreadable("words", "yesterday");
    unreadable("Disabled", "Disabled");
}

void TimeReadingTest::notTimes()
{
    QFETCH(QByteArray, text);
    QFETCH(int, kind);
    QCOMPARE(int(TimeReader().read(text).kind), kind);
}

// zoneNamed must accept IANA names, Windows names and UTC offsets alike, and give an invalid zone
// for a blank or unknown name.
void TimeReadingTest::zones_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("januaryOffset"); // seconds east of UTC

    QTest::newRow("UTC") << "UTC" << true << 0;
    QTest::newRow("IANA") << "Europe/Berlin" << true << 3600;
    QTest::newRow("Windows") << "W. Europe Standard Time" << true << 3600;
    QTest::newRow("Windows, west") << "Eastern Standard Time" << true << -5 * 3600;
    QTest::newRow("offset") << "UTC+02:00" << true << 7200;
    QTest::newRow("blank") << " " << false << 0;
    QTest::newRow("unknown") << "Mars/Olympus_Mons" << false << 0;
}

void TimeReadingTest::zones()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(int, januaryOffset);
    const QTimeZone zone = zoneNamed(name);
    QCOMPARE(zone.isValid(), valid);
    // The offset is asked for in January, when Berlin is at 3600 and not at its summer 7200. An
    // invalid zone has no offset to compare.
    if (valid)
        QCOMPARE(zone.offsetFromUtc(QDateTime(QDate(2024, 1, 15), QTime(12, 0), QTimeZone::utc())), januaryOffset);
}

void TimeReadingTest::utcTexts_data()
{
    QTest::addColumn<qint64>("instant");
    QTest::addColumn<QString>("text");

    // The milliseconds are cut: .999 does not round up to 10:42:18.
    QTest::newRow("a second") << utc("2024-03-14T10:42:17.999") << "2024-03-14 10:42:17";
    QTest::newRow("leap day") << utc("2024-02-29T23:59:59") << "2024-02-29 23:59:59";
    QTest::newRow("the epoch") << qint64(0) << "1970-01-01 00:00:00";
    // Before 1970 the count is negative: -11644473599500 ms must go down to 00:00:00, where
    // cutting towards zero would give 00:00:01.
    QTest::newRow("before the epoch") << utc("1601-01-01T00:00:00.500") << "1601-01-01 00:00:00";
    // In the same way -1 ms belongs to the second before the epoch, not to 1970-01-01 00:00:00.
    QTest::newRow("a second before the epoch") << qint64(-1) << "1969-12-31 23:59:59";
}

void TimeReadingTest::utcTexts()
{
    QFETCH(qint64, instant);
    QFETCH(QString, text);
    QCOMPARE(utcText(instant), text);
}

QTEST_MAIN(TimeReadingTest)
#include "tst_timereading.moc"
