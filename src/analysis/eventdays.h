#pragma once

#include "timereading.h"

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace ostrel {

// The event records of a case counted per day, for the picture of a first look.

// The groups the event views fall into, each one colour in the picture.
enum class EventGroup { Logons, Accounts, ServicesAndTasks, DefenderAndClearing, Rdp, ProcessesStarted };
inline constexpr int eventGroupCount = 6;

// "Logons", "Accounts", ...: what the legend names.
QString eventGroupName(EventGroup group);

// The day of a record's time in UTC, as the Timeline reads the text (the same time reader, in the
// case's zone): none when the text reads as no point in time.
std::optional<QDate> eventDay(const TimeReader &reader, QByteArrayView text);

// The columns that may hold a record's time: those whose name contains "time" or "date" in any
// letter case, in table order.
QList<int> timeColumns(const QStringList &columnNames);

// The day of a record: that of the first of its time columns' texts that reads as a point in time.
// `textOf(i)` gives the text of the i-th time column; later columns are not asked for once one reads.
template <typename TextOf>
std::optional<QDate> recordDay(const TimeReader &reader, int timeColumnCount, TextOf &&textOf)
{
    for (int i = 0; i < timeColumnCount; ++i) {
        if (const std::optional<QDate> day = eventDay(reader, textOf(i)))
            return day;
    }
    return std::nullopt;
}

struct DayCount
{
    QDate day;
    std::array<qint64, eventGroupCount> records{};

    qint64 total() const;
};

struct EventDays
{
    std::vector<DayCount> days; // days of UTC that have records, earliest first
    std::array<qint64, eventGroupCount> withoutTime{};
    CaseZone zone; // where times without an offset were read

    qint64 recordsWithoutTime() const;
};

// Counts records one at a time, as a read delivers them.
class EventDayCounter
{
public:
    void add(EventGroup group, std::optional<QDate> day);
    void addWithoutTime(EventGroup group, qint64 records);
    EventDays result() const;

private:
    std::vector<DayCount> m_days;        // in the order days were first seen
    QHash<qint64, qsizetype> m_dayIndex; // by Julian day
    std::array<qint64, eventGroupCount> m_withoutTime{};
    qsizetype m_lastDay = -1; // records come in runs of one day: the last one is tried first
};

// One place along the picture's day axis: a day with records, a day without, or a stretch of
// days without records too long to draw day by day.
struct ChartSlot
{
    QDate first;
    QDate last;        // the same as first but for a stretch
    int dayIndex = -1; // into EventDays::days, -1 for no records
    bool isStretch() const { return first != last; }
};

// The day axis from the first day with records to the last: a day of its own for each day, but
// each run of more than `longestEmptyRun` days without records as one stretch, so that a stray
// record from another year does not squeeze every bar to a line.
std::vector<ChartSlot> chartSlots(const std::vector<DayCount> &days, int longestEmptyRun);

} // namespace ostrel
