/*
 * Collects the time cells of all tables and of the task list into one sorted event list.
 * buildTimeline() first settles the time zone, then hands each source's rows to a Builder, which
 * writes events, records and pooled texts that refer to one another by index or handle. Sorting
 * reorders the events alone, so the record indexes they hold stay true, and the per-event source
 * list is filled only afterwards. Summaries and cell texts stay UTF-8 in the pool until they are
 * asked for.
 */
#include "timeline.h"

#include "eventdays.h"
#include "evidencedatabase.h"
#include "failure.h"
#include "readbatch.h"
#include "sqlname.h"
#include "tableentries.h"
#include "tablerows.h"
#include "taskscsv.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace ostrel {

namespace {

constexpr qsizetype poolBlockBytes = qsizetype(4) << 20;
// The largest length the two bytes ahead of each pooled text can hold.
constexpr qsizetype longestPooledText = 65'535;
constexpr qsizetype longestSummary = 1'024; // bytes: a summary is a line, not the record
const QByteArray summarySeparator = QByteArrayLiteral(" | ");

// In LIKE a bare underscore matches any character, so it is escaped: only names that truly begin
// with "sqlite_" are left out. The rowid order is the schema's order, which the sources keep.
constexpr char tablesSql[] = "select name from sqlite_master where type in ('table', 'view')"
                             " and name not like 'sqlite\\_%' escape '\\' order by rowid";
// Only the hidden columns of virtual tables (hidden = 1) are left out. Generated columns stay in,
// as `select *` returns them too and the column numbers must match its cells.
constexpr char columnsSql[] = "select name from pragma_table_xinfo(?) where hidden <> 1";
constexpr char caseTable[] = "Case";
// schtasks' stand-in for a task that never ran.
constexpr char neverRanTime[] = "11/30/1999 12:00:00 AM";

QString tr(const char *text)
{
    return QCoreApplication::translate("Timeline", text);
}

// Where a cut at `size` bytes would split a UTF-8 sequence, the cut moves back to its start.
qsizetype utf8Boundary(QByteArrayView text, qsizetype size)
{
    // Bytes of the form 10xxxxxx continue a sequence. For "aé", three bytes long, a cut at 2 falls
    // inside the é and moves back to 1; a cut at the full size stays.
    while (size > 0 && size < text.size() && (uchar(text[size]) & 0xC0) == 0x80)
        --size;
    return size;
}

// Which cells sum up a record, by column name; alternatives are separated by '|'.
struct SummaryRule
{
    std::string_view table;
    std::initializer_list<const char *> cells;
};

// Each string stands for one cell of the summary, and the cells appear in the order given here,
// not in the table's column order.
constexpr SummaryRule summaryRules[] = {
    {"Process", {"name|image_name|process_name", "cmd|command_line|commandline"}},
    {"Evt_NewProcess_4688", {"new_process_name|process_name", "command_line|cmd"}},
    {"Evt_UsrLogon_4624", {"target_user_name|user_name|account", "ip_address|source_address|address"}},
    {"Evt_UsrLogonFailure_4625", {"target_user_name|user_name|account", "ip_address|source_address|address"}},
    {"Evt_RDP_Connection_1149", {"user|user_name", "source_network_address|ip_address"}},
    {"Evt_RDP_Connection_1158", {"source_ip|ip_address"}},
    {"Chrome", {"url", "title"}},
    {"Edge", {"url", "title"}},
    {"Firefox", {"url", "title"}},
    {"Prefetch", {"file_name|executable"}},
    {"USBStor", {"friendly_name|device|product"}},
    {"Evt_TaskScheduler_4698", {"task_name"}},
    {"Evt_TaskScheduler_4699", {"task_name"}},
    {"Evt_Service_7045", {"service_name", "image_path"}},
    {"Evt_Service_4697", {"service_name", "service_file_name"}},
};
constexpr bool rulesNameEvidenceTables()
{
    for (const SummaryRule &rule : summaryRules) {
        if (!navigation::isEvidenceTable(rule.table))
            return false;
    }
    return true;
}
static_assert(rulesNameEvidenceTables(), "a summary rule names a table that is not in the evidence layout");
constexpr SummaryRule taskListRule{"", {"TaskName", "Task To Run"}};

// The order of the alternatives outranks that of the columns: with "name|image_name", a table
// whose image_name comes before its name still gives name. -1 when no column has any of the names.
int columnNamed(const QStringList &columns, const char *alternatives)
{
    for (const QByteArray &name : QByteArray(alternatives).split('|')) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    return -1;
}

// Builds the events of one source at a time.
class Builder
{
public:
    Builder(Timeline &timeline, const TimeReader &reader) : m_timeline(timeline), m_reader(reader) {}

    // Call it after the source is appended to the timeline and before its first record; it starts
    // the row count again at 0.
    void beginSource(int source, const QList<int> &summary)
    {
        m_source = source;
        m_summary = summary;
        m_row = 0;
    }

    // One record: its time cells first, then, when any holds a time, its summary cells.
    template <typename TextOf>
    void addRecord(int cellCount, TextOf &&textOf)
    {
        TimelineSource &source = m_timeline.sources[m_source];
        // The index this record will have if it is kept. Its events store it before the record is
        // pushed, which holds because a call adds one record at most, at its end.
        const quint32 record = quint32(m_timeline.records.size());
        bool any = false;
        for (const int column : std::as_const(source.timeColumns)) {
            // A row may hold fewer cells than the header has fields; the missing ones count
            // neither as empty nor as unreadable.
            if (column >= cellCount)
                continue;
            const QByteArrayView text = textOf(column);
            const TimeReading reading = text == QByteArrayView(neverRanTime) && source.isTaskList()
                                            ? TimeReading{TimeReading::NoTime}
                                            : m_reader.read(text);
            if (reading.kind == TimeReading::NoTime) {
                ++source.noTime;
                continue;
            }
            if (reading.kind == TimeReading::Unreadable) {
                ++source.unreadable;
                continue;
            }
            // The text is copied into the pool here, before textOf is called again, since a view
            // it returned may not outlive the next call.
            m_timeline.events.push_back(
                {reading.msecsSinceEpoch, record, quint16(column), reading.format, m_timeline.texts.add(text)});
            ++source.events;
            any = true;
        }
        // A row without a readable time leaves no record, only its counts, so records holds just
        // the rows that events point to.
        if (any) {
            m_line.clear();
            for (const int column : std::as_const(m_summary)) {
                if (column >= cellCount)
                    continue;
                const QByteArrayView text = textOf(column);
                if (text.isEmpty())
                    continue;
                if (!m_line.isEmpty())
                    m_line += summarySeparator;
                m_line += text.first(std::min(text.size(), longestSummary));
                // Whatever further cells added would be cut off again below.
                if (m_line.size() >= longestSummary)
                    break;
            }
            m_line.truncate(utf8Boundary(m_line, std::min(m_line.size(), longestSummary)));
            m_timeline.records.push_back({m_row, quint32(m_source), m_timeline.texts.add(m_line)});
        }
        ++source.records;
        // Counts rows without events as well, so that a record's row is its place in the source
        // and not among the kept records.
        ++m_row;
    }

private:
    Timeline &m_timeline;
    const TimeReader &m_reader;
    int m_source = 0;
    QList<int> m_summary;
    quint32 m_row = 0;
    QByteArray m_line;
};

// The zone named in the Case table's first row, if the table and the column are there.
QString caseZoneName(EvidenceCursor &cursor)
{
    const QStringList columns = cursor.columnNames(QString::fromLatin1(caseTable));
    const auto found = std::find_if(columns.cbegin(), columns.cend(), isCaseZoneColumn);
    const qsizetype zoneColumn = found == columns.cend() ? -1 : found - columns.cbegin();
    // Without such a column the table's rows are not read at all.
    if (zoneColumn < 0)
        return {};
    const std::optional<Row> first =
        cursor.fetchOne(QStringLiteral("select * from ") + quotedIdentifier(QString::fromLatin1(caseTable)));
    return first ? first->value(zoneColumn).trimmed() : QString();
}

} // namespace

// Stores the length in two bytes, low byte first, then the text: 300 bytes are led by 0x2C and
// 0x01 and take 302 in all. An empty text takes the two length bytes and has a handle like the
// others. A text never spans two blocks; when the last block has too little room, its rest stays
// unused and a new one begins.
TextPool::Handle TextPool::add(QByteArrayView utf8)
{
    const qsizetype size = utf8Boundary(utf8, std::min(utf8.size(), longestPooledText));
    const qsizetype needed = size + 2;
    if (m_blocks.empty() || m_used + needed > m_blockSizes.back()) {
        const qsizetype blockBytes = std::max(poolBlockBytes, needed);
        m_blocks.push_back(std::make_unique<char[]>(size_t(blockBytes)));
        m_blockSizes.push_back(blockBytes);
        m_used = 0;
    }
    char *at = m_blocks.back().get() + m_used;
    at[0] = char(size & 0xFF);
    at[1] = char(size >> 8);
    if (size > 0)
        std::memcpy(at + 2, utf8.data(), size_t(size));
    // The block's index is in the upper 32 bits and the offset within it in the lower: offset 302
    // of the second block is (1 << 32) | 302.
    const Handle handle = (Handle(m_blocks.size() - 1) << 32) | Handle(m_used);
    m_used += needed;
    return handle;
}

// The handle must come from add() and not be older than the last clear(); neither is checked. The
// view stays good while texts are added, as a growing list of blocks moves only the pointers and
// not the blocks themselves.
QByteArrayView TextPool::text(Handle handle) const
{
    const char *at = m_blocks[size_t(handle >> 32)].get() + (handle & 0xFFFFFFFFu);
    // Through uchar, as a plain char may be signed and a length byte of 0x80 or more would then
    // turn negative.
    const qsizetype size = qsizetype(uchar(at[0])) | (qsizetype(uchar(at[1])) << 8);
    return QByteArrayView(at + 2, size);
}

// Whole blocks are counted, with the room in them not yet used.
qint64 TextPool::bytes() const
{
    qint64 total = 0;
    for (const qsizetype size : m_blockSizes)
        total += size;
    return total;
}

// Ends every handle and view given out before.
void TextPool::clear()
{
    m_blocks.clear();
    m_blockSizes.clear();
    m_used = 0;
}

QString Timeline::summaryOf(const TimelineEvent &event) const
{
    return QString::fromUtf8(texts.text(recordOf(event).summary));
}

QString Timeline::textOf(const TimelineEvent &event) const
{
    return QString::fromUtf8(texts.text(event.text));
}

// Counts capacity rather than size, as that is what the vectors hold. The list of sources and the
// zone's name are left out.
qint64 Timeline::memoryBytes() const
{
    return qint64(events.capacity() * sizeof(TimelineEvent)) + qint64(records.capacity() * sizeof(TimelineRecord))
           + qint64(eventSources.capacity() * sizeof(quint32)) + texts.bytes();
}

QList<int> eventTimeColumns(const QStringList &columnNames)
{
    QList<int> columns = timeColumns(columnNames);
    // A name such as time_zone says time too, but its cells name a zone and would only be counted
    // as unreadable.
    columns.removeIf([&](int column) { return columnNames[column].contains(u"zone", Qt::CaseInsensitive); });
    return columns;
}

QList<int> summaryColumns(const QString &table, bool taskList, const QStringList &columnNames,
                          const QList<int> &timeColumns)
{
    // For the task list the loop below changes nothing, so its own rule stands whatever the table
    // name is.
    const SummaryRule *rule = taskList ? &taskListRule : nullptr;
    for (const SummaryRule &candidate : summaryRules) {
        if (!taskList
            && sameSqlName(table, QString::fromLatin1(candidate.table.data(), qsizetype(candidate.table.size()))))
            rule = &candidate;
    }
    QList<int> columns;
    if (rule) {
        for (const char *cell : rule->cells) {
            const int column = columnNamed(columnNames, cell);
            if (column >= 0)
                columns << column;
        }
    }
    // A rule none of whose columns are present falls through to the general choice, as if there
    // were no rule.
    if (!columns.isEmpty())
        return columns;
    // With five columns of which column 1 is a time, this gives 0, 2 and 3.
    for (int column = 0; column < columnNames.size() && columns.size() < 3; ++column) {
        if (!timeColumns.contains(column))
            columns << column;
    }
    return columns;
}

Timeline buildTimeline(EvidenceCursor &cursor, ReadBatchControl &progress, const TaskList *tasks)
{
    Timeline timeline;
    const ReadBatch batch(progress);
    { // the reading, whose names and builder are gone by the sort
        QStringList names;
        {
            const ReadSubject subject(progress, tr("the list of tables"));
            for (const Row &row : cursor.fetchAll(QString::fromLatin1(tablesSql)))
                names << row.value(0);
            // The zone is asked for only when the case has such a table; otherwise the name stays
            // empty.
            if (std::any_of(names.cbegin(), names.cend(),
                            [](const QString &name) { return sameSqlName(name, QString::fromLatin1(caseTable)); }))
                timeline.zoneName = caseZoneName(cursor);
        }
        // Settled before any table is read, because the reader takes every time without an offset
        // in this zone.
        const CaseZone zone = caseZone(timeline.zoneName);
        timeline.zone = zone.zone;
        timeline.zoneKnown = zone.known;
        const TimeReader reader(timeline.zone);
        Builder builder(timeline, reader);

        for (const QString &name : std::as_const(names)) {
            const ReadSubject subject(progress, name);
            TimelineSource source;
            source.table = name;
            try {
                for (const Row &column : cursor.fetchAll(QString::fromLatin1(columnsSql), {name}))
                    source.columns << column.value(0);
            } catch (const Failure &failure) {
                // Cancel or changed evidence ends the whole read, which then shows nothing.
                if (failure.endsEveryRead())
                    throw;
                source.failure = failure.message();
            }
            source.timeColumns = eventTimeColumns(source.columns);
            // Appended even without time columns or after a failure, so the list names every
            // table. It is a copy: from here on, changes must go to timeline.sources.
            timeline.sources.append(source);
            if (source.timeColumns.isEmpty())
                continue;
            builder.beginSource(int(timeline.sources.size() - 1),
                                summaryColumns(name, false, source.columns, source.timeColumns));
            // Read as the table's view reads it, past rows SQLite cannot read: a record's row is the view's.
            try {
                // The passed rows are set only when the read returns. When it throws they stay as
                // they were, while the counts and events gathered up to then remain.
                timeline.sources.last().passed = readTableRows(cursor, name, [&builder](RowCells &cells) {
                    builder.addRecord(cells.size(), [&cells](int column) { return cells.utf8(column); });
                    return true;
                });
            } catch (const Failure &failure) {
                if (failure.endsEveryRead())
                    throw;
                timeline.sources.last().failure = failure.message();
            }
        }
        // Cancel during the last rows of the last table stops no statement after them.
        batch.stopIfCancelled();

        if (tasks) {
            TimelineSource source;
            source.kind = CaseSource::Kind::TaskList;
            source.columns = tasks->header;
            source.timeColumns = eventTimeColumns(source.columns);
            timeline.sources.append(source);
            builder.beginSource(int(timeline.sources.size() - 1),
                                summaryColumns({}, true, source.columns, source.timeColumns));
            // Keeps the converted cell alive behind the view that is returned. Each call
            // overwrites it, which is enough because addRecord() is done with one cell before it
            // asks for the next.
            QByteArray scratch;
            for (const QStringList &task : tasks->rows) {
                builder.addRecord(int(task.size()), [&](int column) -> QByteArrayView {
                    scratch = task[column].toUtf8();
                    return scratch;
                });
            }
        }
    }

    // Records were numbered source by source and row by row, so a tie in time broken by record
    // follows that order, and two times of one row go by column. No two events are equal in all
    // three, so the result does not hang on how std::sort treats equals.
    std::sort(timeline.events.begin(), timeline.events.end(), [](const TimelineEvent &a, const TimelineEvent &b) {
        if (a.msecs != b.msecs)
            return a.msecs < b.msecs;
        if (a.record != b.record)
            return a.record < b.record;
        return a.column < b.column;
    });
    timeline.events.shrink_to_fit();
    timeline.records.shrink_to_fit();
    // Filled only after the sort, as entry i belongs to the event at place i; sorting the events
    // again would mean filling it again.
    timeline.eventSources.resize(timeline.events.size());
    for (size_t i = 0; i < timeline.events.size(); ++i)
        timeline.eventSources[i] = timeline.records[timeline.events[i].record].source;
    for (const TimelineSource &source : std::as_const(timeline.sources))
        timeline.eventsWithoutTime += source.noTime;
    return timeline;
}

} // namespace ostrel
