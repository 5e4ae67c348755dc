#pragma once

#include "demomachine.h"
#include "demosqlite.h"

#include "evidencelayout.h"

#include <QStringList>

#include <array>
#include <string_view>

namespace demo {

// Each function creates its group of tables in the open evidence database and fills them from the machine.
void writeProcessTables(DemoDatabase &db,
                        DemoMachine &machine); // Process, Modules, Windows, TCPTable, UDPTable, Services, Drivers
void writeEventTables(DemoDatabase &db, DemoMachine &machine); // the Evt_* event-log tables
void writeSystemTables(DemoDatabase &db,
                       DemoMachine &machine); // Case, Users, SystemInfo and the network and disk setup
void writeActivityTables(DemoDatabase &db,
                         DemoMachine &machine); // Office, browser and mail histories, autoruns, prefetch, RunMRU

// Names of every table the writers create, in the viewer's navigation order.
QStringList demoEvidenceTables();

// Column names of a table as the writers declare them.
inline QStringList names(std::initializer_list<const char *> columns)
{
    QStringList list;
    for (const char *column : columns)
        list << QString::fromUtf8(column);
    return list;
}

template <std::size_t N>
QStringList names(const std::array<std::string_view, N> &columns)
{
    QStringList list;
    for (std::string_view column : columns)
        list << QString::fromUtf8(column.data(), qsizetype(column.size()));
    return list;
}

// Whether a column list holds `name` at a position the viewer reads: checked at compile time.
template <std::size_t N>
constexpr bool holds(const std::array<std::string_view, N> &columns, int position, std::string_view name)
{
    return position >= 0 && std::size_t(position) < N && columns[std::size_t(position)] == name;
}

QString fileSize(const QString &path); // stable per file
QString fileVersion(const QString &company, const QString &path);

} // namespace demo
