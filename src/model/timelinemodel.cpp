/*
 * Presents a time-sorted list of events as table rows, limited to a time range and to the shown
 * sources, and finds the events that match a filter text. The events in view form the base; the
 * matches are a list of event indexes in row order, and either of the two can supply the rows.
 * Matching runs in short slices posted to the event loop, each appending to the matches, and
 * m_generation makes slices posted for an older state do nothing. A change of text, range, sources
 * or order either adapts the finished matches or starts matching again. Finished results are
 * cached by text, so that a longer text need test just the matches of a shorter one.
 */
#include "timelinemodel.h"

#include "celltext.h"
#include "columnname.h"
#include "viewdefinitions.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ostrel {

namespace {

// A slice holds the window no longer than this: the next key shows at once. The slice run within
// the key itself is shorter, so that the key's own character is drawn the sooner.
constexpr qint64 sliceMsecs = 30;
constexpr qint64 firstSliceMsecs = 10;
// The time is asked for once per this many events tested.
constexpr qsizetype eventsBetweenClockReads = 4096;

// A mere hint to the processor: results are the same where it does nothing.
void fetchIntoCache(const void *place)
{
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(place);
#else
    Q_UNUSED(place);
#endif
}

QString tableName(const TimelineSource &source)
{
    // The task list is named by its file, as a table by its name.
    return source.isTaskList() ? views::taskListView.sideFileName() : source.table;
}

QString columnName(const TimelineSource &source, int column)
{
    // A column without a name of its own goes by its position; testEvent falls back to the same
    // name, so the filter finds what the cell shows.
    return column < source.columns.size() ? source.columns[column] : positionalColumnName(column);
}

} // namespace

TimelineModel::TimelineModel(std::shared_ptr<const Timeline> timeline, QStringList sourceNames, QObject *parent)
    : QAbstractTableModel(parent), m_timeline(std::move(timeline)), m_sourceNames(std::move(sourceNames)),
      m_from(std::numeric_limits<qint64>::min()), m_to(std::numeric_limits<qint64>::max()),
      m_hiddenSources(size_t(m_timeline->sources.size()), 0), m_matches(std::make_shared<std::vector<quint32>>())
{
    // With the widest range and no source hidden, the base becomes the whole run of events, from 0
    // to their count.
    rebuildBase();
}

int TimelineModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(showsMatches() ? qsizetype(m_matches->size()) : baseSize());
}

int TimelineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// While no source is hidden the base is not stored: it is the run of events from m_first up to,
// but not including, m_last. Otherwise m_base lists the event indexes in ascending order. With
// m_first 100 and m_last 350 the size is 250.
qsizetype TimelineModel::baseSize() const
{
    return m_hiddenCount > 0 ? qsizetype(m_base.size()) : m_last - m_first;
}

// Takes a position in the base, oldest first, and returns an index into the timeline's events.
// With m_first 100, position 5 is event 105. `k` must be below baseSize().
qsizetype TimelineModel::ascendingBaseAt(qsizetype k) const
{
    return m_hiddenCount > 0 ? qsizetype(m_base[size_t(k)]) : m_first + k;
}

// Returns the half-open range of base positions whose events share the time of position `k`. For
// the times 5, 7, 7, 7, 9 and k = 2 that is 1 to 4.
std::pair<qsizetype, qsizetype> TimelineModel::instantOfBase(qsizetype k) const
{
    const std::vector<TimelineEvent> &events = m_timeline->events;
    const qint64 at = events[size_t(ascendingBaseAt(k))].msecs;
    if (m_hiddenCount == 0) {
        const auto begin = events.cbegin() + m_first;
        const auto lo = std::lower_bound(begin, events.cbegin() + m_last, at,
                                         [](const TimelineEvent &e, qint64 instant) { return e.msecs < instant; });
        const auto hi = std::upper_bound(lo, events.cbegin() + m_last, at,
                                         [](qint64 instant, const TimelineEvent &e) { return instant < e.msecs; });
        return {lo - begin, hi - begin};
    }
    // Two comparers are needed because lower_bound passes the element first and upper_bound passes
    // the value first.
    const auto earlier = [&](quint32 event, qint64 instant) { return events[event].msecs < instant; };
    const auto later = [&](qint64 instant, quint32 event) { return instant < events[event].msecs; };
    const auto lo = std::lower_bound(m_base.cbegin(), m_base.cend(), at, earlier);
    const auto hi = std::upper_bound(lo, m_base.cend(), at, later);
    return {lo - m_base.cbegin(), hi - m_base.cbegin()};
}

qsizetype TimelineModel::baseEventAt(qsizetype position) const
{
    if (!m_newestFirst)
        return ascendingBaseAt(position);
    // Newest first, but the events of one instant in table order, as oldest first.
    const qsizetype size = baseSize();
    // Remembers the instant last looked up, so that reading neighbouring rows seldom needs a
    // binary search. It holds positions in the base and has to be cleared whenever the base
    // changes.
    Instant &instant = m_instant;
    const bool inside = instant.lo >= 0 && position >= instant.firstRow
                        && position < instant.firstRow + (instant.hi - instant.lo);
    if (!inside) {
        // Reading on downwards enters the next older instant, which ends where the last one began,
        // so a short walk finds its start.
        if (instant.lo > 0 && position == instant.firstRow + (instant.hi - instant.lo)) {
            const std::vector<TimelineEvent> &events = m_timeline->events;
            const qint64 at = events[size_t(ascendingBaseAt(instant.lo - 1))].msecs;
            instant.hi = instant.lo;
            instant.lo = instant.hi - 1;
            while (instant.lo > 0 && events[size_t(ascendingBaseAt(instant.lo - 1))].msecs == at)
                --instant.lo;
        } else {
            // The mirrored position may be another event of the same instant, but never one of a
            // different instant. With times 5, 7, 7, 9, row 1 mirrors to position 2, whose instant
            // is 1 to 3; it starts at row 4 - 3 = 1, so row 1 shows position 1.
            const auto [lo, hi] = instantOfBase(size - 1 - position);
            instant.lo = lo;
            instant.hi = hi;
        }
        instant.firstRow = size - instant.hi;
    }
    return ascendingBaseAt(instant.lo + position - instant.firstRow);
}

// The order of the rows, told from event indexes alone. It must agree with baseEventAt and `turn`,
// since rowOfEvent and nextMatchRow search the matches by it.
bool TimelineModel::before(quint32 a, quint32 b) const
{
    if (!m_newestFirst)
        return a < b;
    const qint64 atA = m_timeline->events[a].msecs;
    const qint64 atB = m_timeline->events[b].msecs;
    return atA != atB ? atA > atB : a < b;
}

void TimelineModel::turn(std::vector<quint32> &events) const
{
    // Reverses everything, then each run of equal times back. Events 0, 1, 2, 3 at the times 5, 7,
    // 7, 9 become 3, 2, 1, 0 and then 3, 1, 2, 0. Applied again, it restores the first order.
    std::reverse(events.begin(), events.end());
    const std::vector<TimelineEvent> &all = m_timeline->events;
    for (auto run = events.begin(); run != events.end();) {
        auto end = run + 1;
        while (end != events.end() && all[*end].msecs == all[*run].msecs)
            ++end;
        std::reverse(run, end);
        run = end;
    }
}

qsizetype TimelineModel::eventIndexAt(int row) const
{
    return showsMatches() ? qsizetype((*m_matches)[size_t(row)]) : baseEventAt(row);
}

bool TimelineModel::eventInView(qsizetype eventIndex) const
{
    return eventIndex >= m_first && eventIndex < m_last
           && !m_hiddenSources[m_timeline->sourceIndexOf(eventIndex)];
}

// The inverse of eventIndexAt, or -1 for an event that has no row. While matching still runs, that
// includes matches not found yet.
int TimelineModel::rowOfEvent(qsizetype eventIndex) const
{
    if (showsMatches()) {
        const std::vector<quint32> &rows = *m_matches;
        const auto found = std::lower_bound(rows.cbegin(), rows.cend(), quint32(eventIndex),
                                            [this](quint32 a, quint32 b) { return before(a, b); });
        return found != rows.cend() && *found == quint32(eventIndex) ? int(found - rows.cbegin()) : -1;
    }
    if (!eventInView(eventIndex))
        return -1;
    const qsizetype ascending =
        m_hiddenCount > 0 ? std::lower_bound(m_base.cbegin(), m_base.cend(), quint32(eventIndex)) - m_base.cbegin()
                          : eventIndex - m_first;
    if (!m_newestFirst)
        return int(ascending);
    const auto [lo, hi] = instantOfBase(ascending);
    // The instant's first row is the size less `hi`, and within it the order stays ascending. For
    // times 5, 7, 7, 9, base position 2 lies in the instant 1 to 3 and gets row 4 - 3 + (2 - 1) =
    // 2.
    return int(baseSize() - hi + (ascending - lo));
}

int TimelineModel::nextMatchRow(int row, bool forward) const
{
    const int rows = rowCount();
    if (showsMatches()) {
        // Here each row is a match, so the neighbour is the answer. A negative row means no
        // current one and starts from the first or last row; past either end the result is -1,
        // without wrapping round.
        const int next = row < 0 ? (forward ? 0 : rows - 1) : row + (forward ? 1 : -1);
        return next >= 0 && next < rows ? next : -1;
    }
    const std::vector<quint32> &found = *m_matches;
    if (found.empty())
        return -1;
    // The matches run in the order of the rows.
    const auto before = [this](quint32 a, quint32 b) { return this->before(a, b); };
    std::vector<quint32>::const_iterator at;
    if (row < 0 || row >= rows) {
        at = forward ? found.cbegin() : found.cend() - 1;
    } else {
        // The current row need not be a match itself. With matches in rows 3 and 8, going forward
        // from 5 gives 8 and going back gives 3; from row 3 itself, going back gives -1.
        const quint32 current = quint32(eventIndexAt(row));
        if (forward) {
            at = std::upper_bound(found.cbegin(), found.cend(), current, before);
            if (at == found.cend())
                return -1;
        } else {
            at = std::lower_bound(found.cbegin(), found.cend(), current, before);
            if (at == found.cbegin())
                return -1;
            --at;
        }
    }
    return rowOfEvent(*at);
}

QString TimelineModel::sourceName(int source) const
{
    // Names given to the constructor come first; a source beyond their end goes by its table's
    // name.
    return source < m_sourceNames.size() ? m_sourceNames[source] : tableName(m_timeline->sources[source]);
}

QString TimelineModel::sourceName(const TimelineEvent &event) const
{
    return sourceName(int(m_timeline->recordOf(event).source));
}

QString TimelineModel::cellText(int row, int column) const
{
    const TimelineEvent &event = eventAt(row);
    const TimelineSource &source = m_timeline->sourceOf(event);
    switch (column) {
    case TimeColumn:
        return utcText(event.msecs);
    case SourceColumn:
        return sourceName(event);
    case ColumnColumn:
        return columnName(source, event.column);
    case SummaryColumn:
        return singleLine(m_timeline->summaryOf(event));
    case TableColumn:
        return tableName(source);
    case RowColumn:
        // Stored rows count from 0 and shown ones from 1; recordMatches formats the same number
        // for the filter.
        return QString::number(qint64(m_timeline->recordOf(event).row) + 1);
    default:
        return {};
    }
}

QVariant TimelineModel::data(const QModelIndex &index, int role) const
{
    // The row is checked here because eventIndexAt indexes its lists without a check.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::ToolTipRole: {
        // Tooltips are drawn text: the characters that hide or reverse text show as marks.
        const TimelineEvent &event = eventAt(index.row());
        if (index.column() == TimeColumn)
            return visibleFormatMarks(
                tr("%1\nread as %2").arg(m_timeline->textOf(event), timeFormatName(event.format)));
        if (index.column() == SummaryColumn)
            return visibleFormatMarks(m_timeline->summaryOf(event));
        return {};
    }
    case NeedleRole:
        // The same lower-cased text for any valid index, or an invalid QVariant while there is no
        // filter.
        return m_needle.isEmpty() ? QVariant() : QVariant(m_needle.lowered());
    case Qt::TextAlignmentRole:
        if (index.column() == RowColumn)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant TimelineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case TimeColumn:
        return tr("Time");
    case SourceColumn:
        return tr("Source");
    case ColumnColumn:
        return tr("Column");
    case SummaryColumn:
        return tr("Summary");
    case TableColumn:
        return tr("Table");
    case RowColumn:
        return tr("Row");
    default:
        return {};
    }
}

void TimelineModel::rebuildBase()
{
    const std::vector<TimelineEvent> &events = m_timeline->events;
    // Both ends of the range are included: for times 5, 7, 7, 9 and the range 7 to 7, m_first is 1
    // and m_last 3. The second search starts at `first`, so a range that ends before it starts
    // gives an empty base rather than a negative size.
    const auto first = std::lower_bound(events.cbegin(), events.cend(), m_from,
                                        [](const TimelineEvent &e, qint64 at) { return e.msecs < at; });
    const auto last =
        std::upper_bound(first, events.cend(), m_to, [](qint64 at, const TimelineEvent &e) { return at < e.msecs; });
    m_first = first - events.cbegin();
    m_last = last - events.cbegin();
    // The remembered instant counts positions in the old base.
    m_instant = {};
    m_base.clear();
    if (m_hiddenCount > 0) {
        for (qsizetype i = m_first; i < m_last; ++i) {
            if (!m_hiddenSources[m_timeline->sourceIndexOf(i)])
                m_base.push_back(quint32(i));
        }
    }
    m_base.shrink_to_fit();
}

bool TimelineModel::rangeIsWhole() const
{
    return m_from == std::numeric_limits<qint64>::min() && m_to == std::numeric_limits<qint64>::max();
}

void TimelineModel::setFilterText(const QString &text)
{
    if (text == m_filter)
        return;
    // Taken before the needle is replaced. An empty old text is no ground for narrowing: each text
    // contains it, yet it left no matches to narrow.
    const QString before = m_needle.lowered();
    m_filter = text;
    m_needle = TimelineNeedle(text);
    // A longer text matches only where the shorter one did.
    restartMatching(!before.isEmpty() && m_needle.lowered().contains(before));
}

void TimelineModel::setOnlyMatches(bool only)
{
    if (only == m_onlyMatches)
        return;
    // The matches themselves do not change, just whether they or the base supply the rows, so
    // nothing is tested again.
    beginResetModel();
    m_onlyMatches = only;
    endResetModel();
}

void TimelineModel::setRange(qint64 from, qint64 to)
{
    if (from == m_from && to == m_to)
        return;
    // A range within the old one can only lose events, so finished matches need cutting, not
    // testing.
    const bool narrower = from >= m_from && to <= m_to;
    m_from = from;
    m_to = to;
    if (narrower && keepMatchesInView())
        return;
    dropCache();
    rebuildBase();
    restartMatching(false);
}

void TimelineModel::clearRange()
{
    setRange(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

void TimelineModel::setSourceShown(int source, bool shown)
{
    if (source < 0 || source >= qsizetype(m_hiddenSources.size()) || shown == !m_hiddenSources[size_t(source)])
        return;
    m_hiddenSources[size_t(source)] = shown ? 0 : 1;
    // Has to stay equal to the number of set flags, as it decides whether the base is a run of
    // events or the list in m_base.
    m_hiddenCount += shown ? -1 : 1;
    if (!shown && keepMatchesInView())
        return;
    dropCache();
    rebuildBase();
    restartMatching(false);
}

void TimelineModel::showOnlySource(int source)
{
    if (source < 0 || source >= qsizetype(m_hiddenSources.size()))
        return;
    bool widens = false;
    for (size_t s = 0; s < m_hiddenSources.size(); ++s) {
        const char hidden = int(s) == source ? 0 : 1;
        // True when the chosen source was hidden until now. Otherwise the view just loses events
        // and finished matches can be cut down.
        widens = widens || (m_hiddenSources[s] && !hidden);
        m_hiddenSources[s] = hidden;
    }
    m_hiddenCount = int(m_hiddenSources.size()) - 1;
    if (!widens && keepMatchesInView())
        return;
    dropCache();
    rebuildBase();
    restartMatching(false);
}

// Returns false, with nothing changed, when there is no filter or matching is still running; the
// caller then rebuilds the base and restarts. On true the whole update is done, with reset, cache
// and signal, and the caller has nothing left to do.
bool TimelineModel::keepMatchesInView()
{
    if (m_needle.isEmpty() || m_job.active)
        return false;
    dropCache();
    ++m_generation;
    beginResetModel();
    // Must precede the loop, as eventInView tests against the new m_first and m_last.
    rebuildBase();
    auto kept = std::make_shared<std::vector<quint32>>();
    for (const quint32 event : std::as_const(*m_matches)) {
        if (eventInView(event))
            kept->push_back(event);
    }
    m_matches = std::move(kept);
    ++m_matchesVersion;
    endResetModel();
    // The cut list is the complete result for the new base, so it can be cached like a freshly
    // matched one.
    remember(m_needle.lowered(), m_matches);
    emit matchingProgressed();
    return true;
}

void TimelineModel::setNewestFirst(bool newestFirst)
{
    if (newestFirst == m_newestFirst)
        return;
    m_newestFirst = newestFirst;
    if (!m_job.active) {
        // The same matches the other way round; the cached ones are dropped rather than turned too.
        beginResetModel();
        // Turned in a copy, as the old list may still be shared with the cache.
        auto turned = std::make_shared<std::vector<quint32>>(*m_matches);
        turn(*turned);
        m_matches = std::move(turned);
        ++m_matchesVersion;
        m_instant = {};
        dropCache();
        endResetModel();
        if (!m_needle.isEmpty())
            remember(m_needle.lowered(), m_matches);
        return;
    }
    // A running job counts positions in the old order, so it cannot go on and matching starts
    // over.
    m_instant = {};
    dropCache();
    restartMatching(false);
}

// Tests the names of sources, tables and columns once per needle, so that testEvent just looks up
// a flag for them. It has to run after each change of the needle and before the first test.
void TimelineModel::prepareNeedle()
{
    const QList<TimelineSource> &sources = m_timeline->sources;
    m_sourceMatches.assign(size_t(sources.size()), 0);
    m_columnMatches.assign(size_t(sources.size()), {});
    for (qsizetype s = 0; s < sources.size(); ++s) {
        const TimelineSource &source = sources[s];
        m_sourceMatches[size_t(s)] = m_needle.isIn(sourceName(int(s))) || m_needle.isIn(tableName(source));
        std::vector<char> &columns = m_columnMatches[size_t(s)];
        columns.resize(size_t(source.columns.size()));
        for (qsizetype c = 0; c < source.columns.size(); ++c)
            columns[size_t(c)] = m_needle.isIn(source.columns[c]);
    }
}

// `narrowing` may be true only when the new text contains the old one and neither the base nor the
// order has changed. The candidates come from the first of these that applies: a cached result for
// the same text, the previous matches, the longest cached text within the new one, the whole base.
void TimelineModel::restartMatching(bool narrowing)
{
    // Slices still waiting in the event loop compare this number and give up.
    ++m_generation;
    beginResetModel();
    const std::shared_ptr<const std::vector<quint32>> previous = m_matches;
    const Job previousJob = std::move(m_job);
    m_job = Job{};
    // A new list rather than a cleared one, as the old one may be in the cache and may serve as
    // candidates below.
    m_matches = std::make_shared<std::vector<quint32>>();
    ++m_matchesVersion;
    if (m_needle.isEmpty()) {
        endResetModel();
        emit matchingProgressed();
        return;
    }
    prepareNeedle();

    const QString &lowered = m_needle.lowered();
    const CachedResult *exact = nullptr;
    const CachedResult *wider = nullptr;
    for (const CachedResult &cached : m_cache) {
        if (cached.lowered == lowered)
            exact = &cached;
        else if (lowered.contains(cached.lowered) && (!wider || cached.lowered.size() > wider->lowered.size()))
            wider = &cached;
    }
    std::vector<Segment> segments;
    bool tested = true;
    if (exact) {
        // The segment shares ownership of the list, so it survives even if the cache drops its
        // entry. These events are known to match and are copied without a test.
        segments.push_back({exact->matches, 0, qsizetype(exact->matches->size())});
        tested = false;
    } else if (narrowing) {
        // What matched the shorter text so far, then what it had still to test.
        segments.push_back({previous, 0, qsizetype(previous->size())});
        // If the old job stood at 5000 of 20000, the new candidates are the matches found so far,
        // then 5000 to 20000. What was found came from earlier positions, so the result stays in
        // row order.
        if (previousJob.active) {
            for (size_t s = previousJob.segment; s < previousJob.segments.size(); ++s) {
                Segment rest = previousJob.segments[s];
                if (s == previousJob.segment)
                    rest.begin = previousJob.position;
                segments.push_back(rest);
            }
        }
    } else if (wider) {
        segments.push_back({wider->matches, 0, qsizetype(wider->matches->size())});
    } else {
        segments.push_back({nullptr, 0, baseSize()});
    }
    m_job.active = true;
    m_job.segments = std::move(segments);
    m_job.position = m_job.segments.front().begin;
    m_job.tested = tested;
    m_job.generation = m_generation;
    // Run within the reset, so that the first matches arrive with it and need no insert signals.
    runSlice(true);
    endResetModel();
    emit matchingProgressed();
    if (m_job.active)
        scheduleSlice();
}

bool TimelineModel::recordMatches(const TimelineRecord &record) const
{
    if (m_needle.isIn(m_timeline->texts.text(record.summary)))
        return true;
    if (!m_needle.couldBeNumber())
        return false;
    // A 64-bit number takes at most 20 characters with its sign, and the terminator one more.
    char row[24];
    const int length = std::snprintf(row, sizeof row, "%lld", static_cast<long long>(record.row) + 1);
    return m_needle.isIn(QByteArrayView(row, length));
}

bool TimelineModel::testEvent(qsizetype eventIndex) const
{
    // Each event is tested once: nearly every record has one time, so nothing is remembered per record.
    const TimelineEvent &event = m_timeline->events[size_t(eventIndex)];
    const TimelineRecord &record = m_timeline->records[event.record];
    // The looked-up flags come first; formatting the time and searching the summary cost more and
    // are left for events the flags did not settle.
    if (m_sourceMatches[record.source])
        return true;
    const std::vector<char> &columns = m_columnMatches[record.source];
    // A column past the named ones has no flag, so its positional name is tested on the spot.
    if (event.column < columns.size() ? bool(columns[event.column])
                                      : m_needle.isIn(columnName(m_timeline->sources[record.source], event.column)))
        return true;
    if (m_needle.couldBeTime()) {
        char time[19];
        if (m_needle.isIn(QByteArrayView(time, utcText(event.msecs, time))))
            return true;
    }
    return recordMatches(record);
}

void TimelineModel::fetchAhead(const Segment &segment, qsizetype position) const
{
    // Candidates reach their records and summaries in no order the caches foresee: each is asked
    // for a few candidates ahead, the event first, its summary last. The base oldest first with every
    // source shown is a run of events, the others are lists.
    const qsizetype end = segment.end;
    // Without a list this holds just for the base oldest first with no source hidden, which
    // runSlice checks before it calls.
    const auto eventAt = [&](qsizetype at) {
        return segment.list ? qsizetype((*segment.list)[size_t(at)]) : m_first + at;
    };
    const std::vector<TimelineEvent> &events = m_timeline->events;
    const std::vector<TimelineRecord> &records = m_timeline->records;
    // The distances are staggered so that each step reads what an earlier one asked for: a
    // candidate's event is fetched 12 ahead, its record 6 ahead through that event, and its
    // summary 2 ahead through that record.
    if (position + 12 < end)
        fetchIntoCache(&events[size_t(eventAt(position + 12))]);
    if (position + 6 < end)
        fetchIntoCache(&records[events[size_t(eventAt(position + 6))].record]);
    if (position + 2 < end)
        fetchIntoCache(m_timeline->texts.place(records[events[size_t(eventAt(position + 2))].record].summary));
}

// Tests candidates from where the job stands until the time or the event budget is used up, then
// appends what it found in one go. The job's segment and position carry over to the next slice.
void TimelineModel::runSlice(bool duringReset)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 bound = duringReset ? firstSliceMsecs : sliceMsecs;
    // A budget of 0 or less means that time alone ends the slice.
    const qsizetype budget = m_sliceEvents > 0 ? m_sliceEvents : std::numeric_limits<qsizetype>::max();
    std::vector<quint32> found;
    qsizetype done = 0;
    bool sliceOver = false;
    while (!sliceOver && m_job.segment < m_job.segments.size()) {
        const Segment &segment = m_job.segments[m_job.segment];
        while (m_job.position < segment.end) {
            if (m_job.tested && (segment.list || (m_hiddenCount == 0 && !m_newestFirst)))
                fetchAhead(segment, m_job.position);
            const qsizetype event =
                segment.list ? qsizetype((*segment.list)[size_t(m_job.position)]) : baseEventAt(m_job.position);
            // Moved on before the slice can end, so that the next slice does not take the same
            // event again.
            ++m_job.position;
            if (!m_job.tested || testEvent(event))
                found.push_back(quint32(event));
            ++done;
            // The clock is read after 4096, 8192 and so on, so a slice may overrun its bound by
            // the time those events take.
            if (done >= budget || (done % eventsBetweenClockReads == 0 && clock.elapsed() >= bound)) {
                sliceOver = true;
                break;
            }
        }
        // Also steps over an empty segment, for which the inner loop does not run at all.
        if (m_job.position >= segment.end && ++m_job.segment < m_job.segments.size())
            m_job.position = m_job.segments[m_job.segment].begin;
    }
    if (m_job.segment >= m_job.segments.size())
        m_job.active = false;

    if (!found.empty()) {
        // During a reset the views read all rows afresh, and while the base supplies the rows, new
        // matches add none.
        const bool insertsRows = !duringReset && showsMatches();
        const int first = int(m_matches->size());
        if (insertsRows)
            beginInsertRows(QModelIndex(), first, first + int(found.size()) - 1);
        m_matches->insert(m_matches->end(), found.cbegin(), found.cend());
        if (insertsRows)
            endInsertRows();
    }
    // Just complete results enter the cache; a partial one would later pass for all the matches of
    // its text.
    if (!m_job.active) {
        m_job.segments.clear();
        m_matches->shrink_to_fit();
        remember(m_needle.lowered(), m_matches);
    }
}

void TimelineModel::scheduleSlice()
{
    // Posted, not run: the key or click waiting in the event loop comes first.
    QMetaObject::invokeMethod(
        this,
        [this, generation = m_generation] {
            // The generation differs after a restart or a cut of the matches; the job is inactive
            // when finishMatching has completed it in the meantime.
            if (generation != m_generation || !m_job.active)
                return;
            runSlice(false);
            emit matchingProgressed();
            if (m_job.active)
                scheduleSlice();
        },
        Qt::QueuedConnection);
}

void TimelineModel::finishMatching()
{
    if (!m_job.active)
        return;
    // Lifts the event budget, so that each slice runs for its full time, and restores it
    // afterwards. Rows are still inserted slice by slice, but matchingProgressed is emitted once
    // at the end.
    const qsizetype budget = std::exchange(m_sliceEvents, 0);
    while (m_job.active)
        runSlice(false);
    m_sliceEvents = budget;
    emit matchingProgressed();
}

// Cached lists hold for one base and one order, so a change of either must call this before new
// matching looks for candidates.
void TimelineModel::dropCache()
{
    m_cache.clear();
}

void TimelineModel::remember(const QString &lowered, std::shared_ptr<std::vector<quint32>> matches)
{
    // The cache keeps one chain of texts, each within the next, as typing makes them: Backspace
    // finds its text there, and a new text the longest part of it already matched.
    std::erase_if(m_cache, [&](const CachedResult &cached) {
        // With "er" and "err" cached, "error" contains both and keeps them, while "warn" removes
        // both. An older entry for the same text is replaced.
        return cached.lowered == lowered || !lowered.contains(cached.lowered);
    });
    m_cache.push_back({lowered, std::move(matches)});
    // Counted in matches, not bytes: as many as there are events, but at least 1048576.
    const size_t budget = std::max<size_t>(m_timeline->events.size(), size_t(1) << 20);
    size_t held = 0;
    for (const CachedResult &cached : m_cache)
        held += cached.matches->size();
    // Over budget, the widest results go first: they cost most and are reached last.
    while (held > budget && m_cache.size() > 1) {
        held -= m_cache.front().matches->size();
        m_cache.erase(m_cache.begin());
    }
}

QString TimelineModel::rowsAsText(const RowRuns &rows, ReadBatchControl &batches) const
{
    QStringList header;
    for (int column = 0; column < ColumnCount; ++column)
        header << headerData(column, Qt::Horizontal).toString();
    // The namespace is spelled out because this method's own name hides the free function.
    return ostrel::rowsAsText(
        header, rows, ColumnCount, [this](int row, int column) { return cellText(row, column); }, batches);
}

} // namespace ostrel
