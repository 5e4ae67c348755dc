#include "timereading.h"

#include "textreader.h"

#include <QCoreApplication>
#include <QDateTime>

#include <iterator>
#include <optional>

namespace ostrel {

namespace {

constexpr qint64 msecsPerDay = 86'400'000;
constexpr qint64 msecsPerHour = 3'600'000;
// From 1601-01-01, where FILETIME and WebKit count from, to 1970-01-01.
constexpr qint64 msecsFrom1601To1970 = 11'644'473'600'000;
constexpr qint64 earliestMsecs = 631'152'000'000; // 1990-01-01 UTC
constexpr qint64 latestMsecs = 4'102'444'800'000; // 2100-01-01 UTC
// The instants a text may name: those of the years four digits write, so that each one can be
// written again as a date of UTC.
constexpr qint64 earliestTextMsecs = -62'167'219'200'000; // 0000-01-01 UTC
constexpr qint64 latestTextMsecs = 253'402'300'800'000;   // 10000-01-01 UTC
// Local clocks are read by the offset in force at each quarter of an hour: zones change their
// offsets on the quarter-hour.
constexpr qint64 msecsPerOffsetSlot = msecsPerHour / 4;
// Times strewn over ten thousand years would fill the cache of offsets without end: past this many
// quarter-hours it starts again, which costs a lookup per value only for such evidence.
constexpr qsizetype mostCachedOffsets = 1 << 16;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
constexpr qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2 ? 1 : 0;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

void civilFromDays(qint64 z, qint64 &y, unsigned &m, unsigned &d)
{
    z += 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = qint64(yoe) + era * 400 + (m <= 2 ? 1 : 0);
}

bool validDate(int y, int m, int d)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12 || d < 1)
        return false;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= days[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(QByteArrayView text, const char *word)
{
    qsizetype i = 0;
    for (; word[i]; ++i) {
        if (i >= text.size() || lowerAscii(text[i]) != word[i])
            return false;
    }
    return i == text.size();
}

// The instant of a wall clock as if it were UTC. Every part was read from at most four digits and
// checked against its range, so none of this can overflow.
constexpr qint64 naiveMsecs(int year, int month, int day, int hour, int minute, int second, int msecs)
{
    return daysFromCivil(year, unsigned(month), unsigned(day)) * msecsPerDay
           + ((qint64(hour) * 60 + minute) * 60 + second) * 1000 + msecs;
}

struct WallClock
{
    qint64 naive;              // as if the wall clock were UTC
    std::optional<int> offset; // minutes east of UTC, when written
    TimeFormat format;
};

// yyyy-MM-dd, then "T", "t" or a space, then HH:mm[:ss[.fff…]], then optionally "Z" or an offset
// (directly or after one space).
std::optional<WallClock> readIsoLike(QByteArrayView text)
{
    TextReader reader(text);
    const std::optional<int> year = reader.number(4);
    if (!year || !reader.skip('-'))
        return std::nullopt;
    const std::optional<int> month = reader.number(2);
    if (!month || !reader.skip('-'))
        return std::nullopt;
    const std::optional<int> day = reader.number(2);
    if (!day)
        return std::nullopt;
    const bool withT = reader.skip('T') || reader.skip('t');
    if (!withT && !reader.skip(' '))
        return std::nullopt;
    const std::optional<int> hour = reader.number(2);
    if (!hour || !reader.skip(':'))
        return std::nullopt;
    const std::optional<int> minute = reader.number(2);
    if (!minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    int second = 0;
    int msecs = 0;
    if (reader.skip(':')) {
        const std::optional<int> read = reader.number(2);
        if (!read || *read > 60) // 60: a leap second
            return std::nullopt;
        second = *read;
        if (reader.skip('.') || reader.skip(',')) {
            const std::optional<int> fraction = reader.fractionMsecs();
            if (!fraction)
                return std::nullopt;
            msecs = *fraction;
        }
    }
    // A leap second is the last moment of its minute: milliseconds since 1970 have no room for it,
    // and a reading in the next minute would move 23:59:60 to the next day.
    if (second == 60) {
        second = 59;
        msecs = 999;
    }
    std::optional<int> offset;
    if (!reader.atEnd()) {
        reader.skip(' ');
        offset = reader.utcOffsetMinutes();
        if (!offset || !reader.atEnd())
            return std::nullopt;
    }
    if (!validDate(*year, *month, *day))
        return std::nullopt;
    return WallClock{naiveMsecs(*year, *month, *day, *hour, *minute, second, msecs), offset,
                     withT || offset ? TimeFormat::Iso8601 : TimeFormat::DateTime};
}

// M/d/yyyy h:mm:ss AM, and the same with a 24-hour clock and no AM or PM.
std::optional<WallClock> readUsForm(QByteArrayView text)
{
    TextReader reader(text);
    const std::optional<int> month = reader.numberOf(1, 2);
    if (!month || !reader.skip('/'))
        return std::nullopt;
    const std::optional<int> day = reader.numberOf(1, 2);
    if (!day || !reader.skip('/'))
        return std::nullopt;
    const std::optional<int> year = reader.number(4);
    if (!year || !reader.skip(' '))
        return std::nullopt;
    const std::optional<int> hour = reader.numberOf(1, 2);
    if (!hour || !reader.skip(':'))
        return std::nullopt;
    const std::optional<int> minute = reader.number(2);
    if (!minute || *minute > 59 || !reader.skip(':'))
        return std::nullopt;
    const std::optional<int> second = reader.number(2);
    if (!second || *second > 59)
        return std::nullopt;
    int hours = *hour;
    if (reader.atEnd()) {
        if (hours > 23)
            return std::nullopt;
    } else {
        if (!reader.skip(' '))
            return std::nullopt;
        const QByteArrayView half = reader.rest();
        const bool am = equalsIgnoringCase(half, "am");
        if ((!am && !equalsIgnoringCase(half, "pm")) || hours < 1 || hours > 12)
            return std::nullopt;
        hours = hours % 12 + (am ? 0 : 12);
    }
    if (!validDate(*year, *month, *day))
        return std::nullopt;
    return WallClock{naiveMsecs(*year, *month, *day, hours, *minute, *second, 0), std::nullopt, TimeFormat::UsForm};
}

// The zeros of the clocks Windows software keeps, which a collector writes as a date for a time
// that was never set: year 0, .NET's DateTime.MinValue (year 1), FILETIME 0 (1601), OLE Automation
// date 0 (1899-12-30, the DATE of COM and of VB) and Unix time 0. No event of a Windows machine
// falls on them.
constexpr qint64 clockZeroDays[] = {
    daysFromCivil(0, 1, 1),      daysFromCivil(1, 1, 1),    daysFromCivil(1601, 1, 1),
    daysFromCivil(1899, 12, 30), daysFromCivil(1970, 1, 1),
};
// A zero converted to the collecting machine's local time lies up to 12 hours before it (UTC-12)
// and up to 14 hours after it (UTC+14).
constexpr qint64 zoneShiftWest = 12 * msecsPerHour;
constexpr qint64 zoneShiftEast = 14 * msecsPerHour;

static_assert(daysFromCivil(0, 1, 1) * msecsPerDay == earliestTextMsecs);
static_assert(daysFromCivil(10000, 1, 1) * msecsPerDay == latestTextMsecs);

constexpr bool isClockZero(qint64 naive)
{
    for (const qint64 days : clockZeroDays) {
        const qint64 zero = days * msecsPerDay;
        if (naive >= zero - zoneShiftWest && naive <= zero + zoneShiftEast)
            return true;
    }
    return false;
}

// One epoch's count of ticks: the instant of a count, and the counts whose instant lies within
// [earliestMsecs, latestMsecs), found at compile time. A count is compared with those bounds before
// any arithmetic, so that no count of the evidence can overflow, whatever its size.
struct CountEpoch
{
    TimeFormat format;
    qint64 msecsPerTick; // 1000 for seconds, else 1
    qint64 ticksPerMsec; // 1 for seconds and milliseconds
    qint64 msecsFromUnixEpoch;

    // The first count at or after `msecs` (counts are not negative).
    constexpr qint64 countAt(qint64 msecs) const
    {
        const qint64 sinceStart = msecs - msecsFromUnixEpoch;
        return msecsPerTick > 1 ? (sinceStart + msecsPerTick - 1) / msecsPerTick : sinceStart * ticksPerMsec;
    }
    constexpr qint64 firstCount() const { return countAt(earliestMsecs); }
    constexpr qint64 endCount() const { return countAt(latestMsecs); }
    constexpr bool holds(qint64 count) const { return count >= firstCount() && count < endCount(); }
    // Only for a count it holds: then neither step can overflow.
    constexpr qint64 msecsOf(qint64 count) const
    {
        return (msecsPerTick > 1 ? count * msecsPerTick : count / ticksPerMsec) + msecsFromUnixEpoch;
    }
};

constexpr CountEpoch countEpochs[] = {
    {TimeFormat::UnixSeconds, 1000, 1, 0},
    {TimeFormat::UnixMilliseconds, 1, 1, 0},
    {TimeFormat::UnixMicroseconds, 1, 1000, 0},
    {TimeFormat::WebKit, 1, 1000, -msecsFrom1601To1970},
    {TimeFormat::FileTime, 1, 10'000, -msecsFrom1601To1970},
};

// Each count is read as one epoch's at most, whatever order they are tried in, and an epoch's
// bounds are exactly the edges of the accepted years.
constexpr bool countEpochsAreApart()
{
    for (const CountEpoch &epoch : countEpochs) {
        const qint64 first = epoch.firstCount();
        const qint64 end = epoch.endCount();
        if (epoch.msecsOf(first) < earliestMsecs || epoch.msecsOf(first - 1) >= earliestMsecs
            || epoch.msecsOf(end - 1) >= latestMsecs || epoch.msecsOf(end) < latestMsecs)
            return false;
        for (const CountEpoch &other : countEpochs) {
            if (&other != &epoch && epoch.firstCount() < other.endCount() && other.firstCount() < epoch.endCount())
                return false;
        }
    }
    return true;
}
static_assert(countEpochsAreApart(), "two epochs would share counts, or miss the edges of the accepted years");

// Eighteen digits are beyond the last count of any epoch and still within qint64.
constexpr qsizetype longestCount = 18;
static_assert(countEpochs[std::size(countEpochs) - 1].endCount() <= 999'999'999'999'999'999);

// A text of digits only, as a count of one of the epochs' ticks.
TimeReading readCount(QByteArrayView digits)
{
    if (digits.size() > longestCount)
        return {};
    qint64 value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    if (value == 0)
        return {TimeReading::NoTime};
    for (const CountEpoch &epoch : countEpochs) {
        if (epoch.holds(value))
            return {TimeReading::Instant, epoch.format, epoch.msecsOf(value)};
    }
    return {};
}

} // namespace

QString timeFormatName(TimeFormat format)
{
    switch (format) {
    case TimeFormat::DateTime:
        return QCoreApplication::translate("TimeReading", "date and time");
    case TimeFormat::Iso8601:
        return QCoreApplication::translate("TimeReading", "ISO 8601");
    case TimeFormat::UsForm:
        return QCoreApplication::translate("TimeReading", "US date and time");
    case TimeFormat::FileTime:
        return QCoreApplication::translate("TimeReading", "FILETIME");
    case TimeFormat::WebKit:
        return QCoreApplication::translate("TimeReading", "WebKit microseconds");
    case TimeFormat::UnixSeconds:
        return QCoreApplication::translate("TimeReading", "Unix seconds");
    case TimeFormat::UnixMilliseconds:
        return QCoreApplication::translate("TimeReading", "Unix milliseconds");
    case TimeFormat::UnixMicroseconds:
        return QCoreApplication::translate("TimeReading", "Unix microseconds");
    }
    return {};
}

TimeReader::TimeReader(const QTimeZone &zoneOfLocalTimes)
    : m_zone(zoneOfLocalTimes.isValid() ? zoneOfLocalTimes : QTimeZone::utc()),
      m_utc(m_zone == QTimeZone::utc() || m_zone.id() == "UTC")
{}

qint64 TimeReader::earliestCount()
{
    return earliestMsecs;
}

qint64 TimeReader::latestCount()
{
    return latestMsecs;
}

qint64 TimeReader::earliestInstant()
{
    return earliestTextMsecs;
}

qint64 TimeReader::latestInstant()
{
    return latestTextMsecs;
}

qint64 TimeReader::fromLocal(qint64 naive) const
{
    if (m_utc)
        return naive;
    const qint64 slot = floorDiv(naive, msecsPerOffsetSlot);
    auto found = m_offsetBySlot.constFind(slot);
    if (found == m_offsetBySlot.cend()) {
        if (m_offsetBySlot.size() >= mostCachedOffsets)
            m_offsetBySlot.clear();
        found = m_offsetBySlot.insert(slot, offsetOfWallClock(slot * msecsPerOffsetSlot));
    }
    return naive - qint64(*found) * 1000;
}

int TimeReader::offsetOfWallClock(qint64 naive) const
{
    const auto offsetAt = [this](qint64 instant) {
        return m_zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(instant, QTimeZone::utc()));
    };
    // A wall clock names at most two instants, one under the offset in force a day before it and
    // one under the offset a day after.
    const int before = offsetAt(naive - msecsPerDay);
    const int after = offsetAt(naive + msecsPerDay);
    // In the hour that repeats when the clocks go back, both hold: the first occurrence is taken,
    // the one under the offset before the change.
    if (offsetAt(naive - qint64(before) * 1000) == before)
        return before;
    if (offsetAt(naive - qint64(after) * 1000) == after)
        return after;
    // In the gap when the clocks go forward, neither holds: a clock that shows such a time was
    // still set with the offset before the change.
    return before;
}

TimeReading TimeReader::read(QByteArrayView text) const
{
    while (!text.isEmpty() && isSpace(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpace(text.back()))
        text.chop(1);
    if (text.isEmpty() || equalsIgnoringCase(text, "n/a") || equalsIgnoringCase(text, "never"))
        return {TimeReading::NoTime};
    bool digitsOnly = true;
    for (const char c : text) {
        if (!TextReader::isDigit(c)) {
            digitsOnly = false;
            break;
        }
    }
    if (digitsOnly)
        return readCount(text);

    std::optional<WallClock> clock =
        TextReader::isDigit(text[0]) && text.size() > 4 && text[4] == '-' ? readIsoLike(text) : readUsForm(text);
    if (!clock)
        return {};
    if (isClockZero(clock->naive))
        return {TimeReading::NoTime};
    const qint64 msecs = clock->offset ? clock->naive - qint64(*clock->offset) * 60'000 : fromLocal(clock->naive);
    if (msecs < earliestTextMsecs || msecs >= latestTextMsecs)
        return {};
    return {TimeReading::Instant, clock->format, msecs};
}

QTimeZone zoneNamed(const QString &name)
{
    const QByteArray id = name.trimmed().toUtf8();
    if (id.isEmpty())
        return {};
    if (id.compare("UTC", Qt::CaseInsensitive) == 0 || id.compare("GMT", Qt::CaseInsensitive) == 0
        || id.compare("Z", Qt::CaseInsensitive) == 0)
        return QTimeZone::utc();
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone(id);
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    // "UTC+02:00" and its kin, which Qt reads without listing them; nothing else, since Qt would
    // take any other word for a zone rule of its own.
    const bool offsetName =
        (id.startsWith("UTC") || id.startsWith("GMT")) && id.size() > 4 && (id[3] == '+' || id[3] == '-');
    const QTimeZone offset = offsetName ? QTimeZone(id) : QTimeZone();
    return offset.isValid() ? offset : QTimeZone();
}

bool isCaseZoneColumn(const QString &columnName)
{
    QString name = columnName.toLower();
    name.remove(u'_').remove(u' ');
    return name == u"timezone";
}

CaseZone caseZone(const QString &nameInCaseTable)
{
    CaseZone result{nameInCaseTable.trimmed()};
    if (result.name.isEmpty())
        return result;
    const QTimeZone named = zoneNamed(result.name);
    result.known = named.isValid();
    if (result.known)
        result.zone = named;
    return result;
}

int utcText(qint64 msecs, char *out)
{
    const qint64 days = floorDiv(msecs, msecsPerDay);
    const qint64 inDay = (msecs - days * msecsPerDay) / 1000;
    qint64 year;
    unsigned month, day;
    civilFromDays(days, year, month, day);
    if (year < 0 || year > 9999)
        year = year < 0 ? 0 : 9999;
    const auto two = [&out](int at, unsigned value) {
        out[at] = char('0' + value / 10);
        out[at + 1] = char('0' + value % 10);
    };
    two(0, unsigned(year / 100));
    two(2, unsigned(year % 100));
    out[4] = '-';
    two(5, month);
    out[7] = '-';
    two(8, day);
    out[10] = ' ';
    two(11, unsigned(inDay / 3600));
    out[13] = ':';
    two(14, unsigned(inDay / 60 % 60));
    out[16] = ':';
    two(17, unsigned(inDay % 60));
    return 19;
}

QString utcText(qint64 msecs)
{
    char text[19];
    return QString::fromLatin1(text, utcText(msecs, text));
}

} // namespace ostrel
