#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QTimeZone>

namespace ostrel {

// Reading the points in time that the collector and Windows write, each to one instant in UTC.

enum class TimeFormat : quint8 {
    DateTime,    // 2024-03-14 10:42:17, optionally with a fraction of a second
    Iso8601,     // 2024-03-14T10:42:17Z, 2024-03-14T12:42:17+02:00, or a space with an offset
    UsForm,      // 3/14/2024 10:42:17 AM, as schtasks writes it
    FileTime,    // 100 ns ticks since 1601-01-01 UTC
    WebKit,      // microseconds since 1601-01-01 UTC, as Chrome keeps its history
    UnixSeconds, // since 1970-01-01 UTC
    UnixMilliseconds,
    UnixMicroseconds,
};

// "FILETIME", "WebKit microseconds", ...: what a tooltip names.
QString timeFormatName(TimeFormat format);

struct TimeReading
{
    enum Kind : quint8 {
        Instant,    // a point in time
        NoTime,     // what stands for "no time": empty, "N/A", "Never", 0, a clock's zero as a date
        Unreadable, // any other text
    };
    Kind kind = Unreadable;
    TimeFormat format = TimeFormat::DateTime;
    qint64 msecsSinceEpoch = 0; // UTC; for an Instant only
};

// Reads times. A time written without an offset is taken in the zone given; one with an offset or
// "Z", and every count of ticks, is UTC already. Counts are told apart by magnitude and read only
// where the instant falls between 1990-01-01 and 2100-01-01, so that a process id, a port or a
// size is no time; a text of digits only is a count, never a year. A date-time within a zone's
// offset of the zero of a clock Windows software keeps (0000-01-01, 0001-01-01, 1601-01-01,
// 1899-12-30, 1970-01-01, all at midnight) is no time: it is what a collector writes for a time
// never set. A leap second (23:59:60) is the last millisecond of its minute. A text whose instant
// lies outside the years 0000 to 9999 in UTC is no time that can be shown.
class TimeReader
{
public:
    explicit TimeReader(const QTimeZone &zoneOfLocalTimes = QTimeZone::utc());

    TimeReading read(QByteArrayView text) const;
    const QTimeZone &zone() const { return m_zone; }

    // Instants accepted for counts of ticks: [earliestCount, latestCount).
    static qint64 earliestCount();
    static qint64 latestCount();
    // Instants of any reading, texts included: [earliestInstant, latestInstant), years 0000 to 9999.
    static qint64 earliestInstant();
    static qint64 latestInstant();

private:
    // The instant of a wall-clock time in m_zone.
    qint64 fromLocal(qint64 naiveMsecs) const;
    // The offset from UTC, in seconds, that a wall clock in m_zone is read with.
    int offsetOfWallClock(qint64 naiveMsecs) const;

    QTimeZone m_zone;
    bool m_utc;
    // Offsets from UTC by quarter-hour of local time, where zones change their offsets: asking
    // QTimeZone per value would cost more than the rest of the read.
    mutable QHash<qint64, int> m_offsetBySlot;
};

// The zone a case's Case.time_zone names: an IANA name ("Europe/Berlin"), "UTC" or "UTC+02:00",
// or a Windows zone name ("W. Europe Standard Time"). Not valid when the text names none.
QTimeZone zoneNamed(const QString &name);

// Whether a column of the Case table is the one that names the case's time zone: "time_zone",
// "TimeZone", "Time Zone" and the like.
bool isCaseZoneColumn(const QString &columnName);

// Where the times of a case that carry no offset are read.
struct CaseZone
{
    QString name;                      // as the Case table writes it; empty when it names none
    QTimeZone zone = QTimeZone::utc(); // the zone named, UTC when there is none or it is not known here
    bool known = true;                 // false when the Case table names a zone that is not known here
};
CaseZone caseZone(const QString &nameInCaseTable);

// a / b rounded down, as a day or a bar holds the instants before 1970 too; b is not 0.
constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// "2024-03-14 10:42:17" for an instant, in UTC.
QString utcText(qint64 msecsSinceEpoch);
// The same into a buffer of at least 19 bytes, for formatting millions of instants; returns the length.
int utcText(qint64 msecsSinceEpoch, char *out);

} // namespace ostrel
