#include "eventdays.h"

#include "textreader.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>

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

std::optional<QDate> eventDay(QByteArrayView text)
{
    TextReader reader(text);
    const std::optional<int> year = reader.number(4);
    if (!year || !reader.skip('-'))
        return std::nullopt;
    const std::optional<int> month = reader.number(2);
    if (!month || !reader.skip('-'))
        return std::nullopt;
    const std::optional<int> day = reader.number(2);
    if (!day || !reader.skipOneOf("Tt "))
        return std::nullopt;
    const std::optional<int> hour = reader.number(2);
    if (!hour || !reader.skip(':'))
        return std::nullopt;
    const std::optional<int> minute = reader.number(2);
    if (!minute || *hour > 23 || *minute > 59)
        return std::nullopt;
    if (reader.skip(':')) {
        const std::optional<int> second = reader.number(2);
        if (!second || *second > 60) // 60: a leap second
            return std::nullopt;
        if (reader.skipOneOf(".,") && !reader.skipDigits())
            return std::nullopt;
    }
    int shiftDays = 0;
    if (!reader.atEnd()) {
        const std::optional<int> offset = reader.utcOffsetMinutes();
        if (!offset || !reader.atEnd())
            return std::nullopt;
        const int utcMinutes = *hour * 60 + *minute - *offset;
        shiftDays = utcMinutes < 0 ? -1 : utcMinutes >= 24 * 60 ? 1 : 0;
    }
    if (!QDate::isValid(*year, *month, *day))
        return std::nullopt;
    return QDate(*year, *month, *day).addDays(shiftDays);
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
    return std::accumulate(records.cbegin(), records.cend(), qint64(0));
}

qint64 EventDays::recordsWithoutTime() const
{
    return std::accumulate(withoutTime.cbegin(), withoutTime.cend(), qint64(0));
}

void EventDayCounter::add(EventGroup group, std::optional<QDate> day)
{
    const size_t slot = size_t(group);
    if (!day) {
        ++m_withoutTime[slot];
        return;
    }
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
    EventDays result{m_days, m_withoutTime};
    std::sort(result.days.begin(), result.days.end(),
              [](const DayCount &a, const DayCount &b) { return a.day < b.day; });
    return result;
}

std::vector<ChartSlot> chartSlots(const std::vector<DayCount> &days, int longestEmptyRun)
{
    std::vector<ChartSlot> axis;
    for (size_t i = 0; i < days.size(); ++i) {
        if (i > 0) {
            const QDate firstEmpty = days[i - 1].day.addDays(1);
            const qint64 empty = firstEmpty.daysTo(days[i].day);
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
