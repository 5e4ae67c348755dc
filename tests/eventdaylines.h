#pragma once
// Per-day counts of event records written as lines, for comparing with expected ones: a day as
// "yyyy-MM-dd" and its records by group (logons, accounts, services and tasks, Defender and log
// clearing, RDP, processes started).

#include "eventdays.h"

#include <QStringList>

inline QString dayLine(const ostrel::DayCount &day)
{
    QStringList parts{day.day.toString(Qt::ISODate)};
    for (const qint64 records : day.records)
        parts << QString::number(records);
    return parts.join(u' ');
}

inline QStringList dayLines(const ostrel::EventDays &days)
{
    QStringList lines;
    for (const ostrel::DayCount &day : days.days)
        lines << dayLine(day);
    return lines;
}
