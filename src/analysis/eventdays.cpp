/*
 * Turns the time texts of event records into UTC days and counts records per day and group.
 * eventDay() yields a day or none, and EventDayCounter tallies it, keeping records without a time
 * apart. result() hands out the tallies sorted by day, the order chartSlots() needs to lay out the
 * axis and its gaps.
 */
#include "eventdays.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

namespace ostrel {

QString eventGroupName(EventGroup group)
{
    switch (group) {
    case EventGroup::Logons:
        return QCoreApplication::translate("EventDays", "Logons");
    case EventGroup::Accounts:
        return QCoreApplication::translate("EventDays", "Accounts");
    case EventGroup::ServicesAndTasks:
        return QCoreApplication::translate("EventDays", "Services and tasks");
    case EventGroup::DefenderAndClearing:
        return QCoreApplication::translate("EventDays", "Defender and log clearing");
    case EventGroup::Rdp:
        return QCoreApplication::translate("EventDays", "RDP");
    case EventGroup::ProcessesStarted:
        return QCoreApplication::translate("EventDays", "Processes started");
    }
    return {};
}

std::optional<QDate> eventDay(const TimeReader &reader, QByteArrayView text)
{
    const TimeReading reading = reader.read(text);
    if (reading.kind != TimeReading::Instant)
        return std::nullopt;
    constexpr qint64 msecsPerDay = 86'400'000;
    constexpr qint64 julianDayOf1970 = 2'440'588;
    const qint64 msecs = reading.msecsSinceEpoch;
    // Rounding down matters before 1970: -1 ms is day -1, 1969-12-31, where plain division would
    // give day 0.
    const qint64 days = floorDiv(msecs, msecsPerDay);
    return QDate::fromJulianDay(julianDayOf1970 + days);
}

QList<int> timeColumns(const QStringList &columnNames)
{
    QList<int> columns;
    for (int column = 0; column < columnNames.size(); ++column) {
        const QString &name = columnNames[column];
        if (name.contains(u"time", Qt::CaseInsensitive) || name.contains(u"date", Qt::CaseInsensitive))
            columns << column;
    }
    return columns;
}

qint64 DayCount::total() const
{
    // The 64-bit start value sets the type of the sum; a plain 0 would add up in int.
    return std::accumulate(records.cbegin(), records.cend(), qint64(0));
}

qint64 EventDays::recordsWithoutTime() const
{
    return std::accumulate(withoutTime.cbegin(), withoutTime.cend(), qint64(0));
}

void EventDayCounter::add(EventGroup group, std::optional<QDate> day)
{
    // The enum's value is the array index, so eventGroupCount must cover each enumerator.
    const size_t slot = size_t(group);
    if (!day) {
        ++m_withoutTime[slot];
        return;
    }
    // The hash is only consulted when the day changes. Indices stay valid because m_days only
    // grows at its end.
    if (m_lastDay < 0 || m_days[size_t(m_lastDay)].day != *day) {
        const auto found = m_dayIndex.constFind(day->toJulianDay());
        if (found == m_dayIndex.cend()) {
            m_lastDay = qsizetype(m_days.size());
            m_days.push_back(DayCount{*day, {}});
            m_dayIndex.insert(day->toJulianDay(), m_lastDay);
        } else {
            m_lastDay = *found;
        }
    }
    ++m_days[size_t(m_lastDay)].records[slot];
}

void EventDayCounter::addWithoutTime(EventGroup group, qint64 records)
{
    m_withoutTime[size_t(group)] += records;
}

EventDays EventDayCounter::result() const
{
    EventDays result;
    result.days = m_days;
    result.withoutTime = m_withoutTime;
    // Sorts the copy, as m_dayIndex and m_lastDay hold positions in the unsorted m_days; counting
    // can go on afterwards.
    std::sort(result.days.begin(), result.days.end(),
              [](const DayCount &a, const DayCount &b) { return a.day < b.day; });
    return result;
}

// Expects distinct days in ascending order; no days give an empty axis.
std::vector<ChartSlot> chartSlots(const std::vector<DayCount> &days, int longestEmptyRun)
{
    std::vector<ChartSlot> axis;
    for (size_t i = 0; i < days.size(); ++i) {
        if (i > 0) {
            const QDate firstEmpty = days[i - 1].day.addDays(1);
            const qint64 empty = firstEmpty.daysTo(days[i].day);
            // With records on 1 and 5 March, three days are empty: a limit of 2 gives one stretch
            // from 2 to 4 March, a limit of 3 gives three single days.
            if (empty > longestEmptyRun) {
                axis.push_back(ChartSlot{firstEmpty, days[i].day.addDays(-1)});
            } else {
                for (qint64 d = 0; d < empty; ++d)
                    axis.push_back(ChartSlot{firstEmpty.addDays(d), firstEmpty.addDays(d)});
            }
        }
        axis.push_back(ChartSlot{days[i].day, days[i].day, int(i)});
    }
    return axis;
}

} // namespace ostrel
