#pragma once

#include "casecell.h"
#include "passedrows.h"
#include "timereading.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <memory>
#include <vector>

namespace ostrel {

class EvidenceCursor;
class ReadBatchControl;
struct TaskList;

// Every timestamped record of a case in one list, in time order: one event per record and time
// column whose text reads as a point in time.

// Texts kept side by side in big blocks, each found again by a handle: millions of short texts
// without an allocation or a QString header each.
class TextPool
{
public:
    using Handle = quint64;

    // Keeps at most 65,535 bytes of the text; cut text ends where a UTF-8 sequence ends.
    Handle add(QByteArrayView utf8);
    QByteArrayView text(Handle handle) const;
    // Where a text lies, without reading it: for fetching it into the cache ahead of its use.
    const char *place(Handle handle) const { return m_blocks[size_t(handle >> 32)].get() + (handle & 0xFFFFFFFFu); }
    qint64 bytes() const;
    void clear();

private:
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<qsizetype> m_blockSizes;
    qsizetype m_used = 0; // of the last block
};

// A table, or the task list, that events come from, and what its read found.
struct TimelineSource : CaseSource
{
    QStringList columns;    // as `select *` returns them; the task list's header fields
    QList<int> timeColumns; // those read for times
    qint64 records = 0;     // rows read
    qint64 events = 0;
    qint64 noTime = 0;     // time cells that say there is none: empty, "N/A", "Never", 0
    qint64 unreadable = 0; // time cells whose text reads as no time at all
    QString failure;       // why the read stopped early, when it did
    PassedRows passed;     // rows SQLite could not read, passed over as the table's view passes them
};

struct TimelineRecord
{
    quint32 row;    // 0-based, the row of the table's view (the task list's file order)
    quint32 source; // a case may hold more tables than a 16-bit index names
    TextPool::Handle summary;
};

struct TimelineEvent
{
    qint64 msecs; // since 1970-01-01 UTC
    quint32 record;
    quint16 column;
    TimeFormat format;
    TextPool::Handle text; // the cell's text as stored
};

struct Timeline
{
    QList<TimelineSource> sources; // in the schema's order, the task list last
    std::vector<TimelineRecord> records;
    std::vector<TimelineEvent> events; // by time, ties in the order of sources, rows and columns
    std::vector<quint32> eventSources; // the source of each event, side by side, for narrowing by source
    TextPool texts;
    QTimeZone zone;        // where times without an offset were taken
    QString zoneName;      // the Case table's name for it; empty when it names none
    bool zoneKnown = true; // false when the Case table named a zone that is not known here
    qint64 eventsWithoutTime = 0; // time cells that say there is none, over all sources

    const TimelineRecord &recordOf(const TimelineEvent &event) const { return records[event.record]; }
    const TimelineSource &sourceOf(const TimelineEvent &event) const { return sources[recordOf(event).source]; }
    quint32 sourceIndexOf(qsizetype eventIndex) const { return eventSources[size_t(eventIndex)]; }
    // The cell an event was read from.
    CaseCell cellOf(const TimelineEvent &event) const { return {sourceOf(event), recordOf(event).row, event.column}; }
    QString summaryOf(const TimelineEvent &event) const;
    QString textOf(const TimelineEvent &event) const;
    qint64 memoryBytes() const;
};

// The time columns of a table or of the task list: those whose name says time or date, but not a
// column naming a time zone.
QList<int> eventTimeColumns(const QStringList &columnNames);

// The cells that sum a record up: by name for the sources that have a rule (image name and command
// line for a process, account and address for a logon, URL and title for a visit, …; the table
// named as SQLite names it, ignoring ASCII case), else the first three cells that are not time
// columns.
QList<int> summaryColumns(const QString &table, bool taskList, const QStringList &columnNames,
                          const QList<int> &timeColumns);

// Reads every table and view of the case in one batch (tables without time columns only for their
// columns), then the task list when there is one. The time zone is the Case table's time_zone
// where it names one, UTC otherwise. Each table is read as its view reads it (readTableRows): a
// row SQLite cannot read is passed over and counted in its source, and the rows after it keep
// the view's row numbers. A table whose read fails keeps the events read before and says why.
// Cancel ends the whole read with the stopped ReadFailure. Evidence that changed during the read
// throws EvidenceChanged: what was read may mix two states, so nothing is kept.
Timeline buildTimeline(EvidenceCursor &cursor, ReadBatchControl &progress, const TaskList *tasks);

} // namespace ostrel
