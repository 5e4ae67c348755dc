#pragma once

#include "rowruns.h"
#include "timeline.h"
#include "timelineneedle.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace ostrel {

// The events of a timeline as rows of six columns, narrowed by a time range, by the sources shown
// and by the row filter's rule: an event matches when one of its cells contains the text, ignoring
// case (both sides lower-cased with Unicode's mapping, no match across two cells). The matches
// either are the rows, or only marked among the rows of the range and sources ("only matching
// events" off). Oldest or newest first; events of one instant keep table order.
//
// Matching runs in slices on the one thread: a slice tests events for a bounded time, appends the
// matches it found as rows, and posts the next slice to the event loop, so that the next key
// reaches the filter line in between; a newer text drops the older text's remaining work. A text
// that extends the last one tests only the events that matched it; a text that a cached earlier
// result contains starts from that result; the empty text costs nothing.
class TimelineModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TimeColumn, SourceColumn, ColumnColumn, SummaryColumn, TableColumn, RowColumn, ColumnCount };
    // The filter text lower-cased, for a delegate that marks where a cell matched.
    static constexpr int NeedleRole = Qt::UserRole + 1;

    // `sourceNames` holds, per source of the timeline, the name the Source column shows.
    TimelineModel(std::shared_ptr<const Timeline> timeline, QStringList sourceNames, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Narrowing. The range holds instants in msecs since 1970 UTC, both ends included.
    void setFilterText(const QString &text);
    QString filterText() const { return m_filter; }
    void setOnlyMatches(bool only);
    bool onlyMatches() const { return m_onlyMatches; }
    void setRange(qint64 from, qint64 to);
    void clearRange();
    qint64 rangeFrom() const { return m_from; }
    qint64 rangeTo() const { return m_to; }
    bool rangeIsWhole() const;
    void setSourceShown(int source, bool shown);
    void showOnlySource(int source);
    bool sourceShown(int source) const { return !m_hiddenSources[size_t(source)]; }
    void setNewestFirst(bool newestFirst);
    bool newestFirst() const { return m_newestFirst; }

    // Matching still under way; the rest of it done at once (for an export, a test).
    bool isMatching() const { return m_job.active; }
    void finishMatching();
    // At most this many events tested in one slice (besides the slice's time bound).
    void setSliceEvents(qsizetype events) { m_sliceEvents = events; }
    // The events that match the filter text (none while it is empty), in the order of the rows.
    const std::vector<quint32> &matches() const { return *m_matches; }
    // Changes whenever the matches start anew, rather than grow: what was counted of them before
    // still holds while it stays the same.
    quint64 matchesVersion() const { return m_matchesVersion; }
    // The row of the next (previous) match after (before) a row, or -1.
    int nextMatchRow(int row, bool forward) const;
    // Whether an event lies in the range and its source is shown.
    bool eventInView(qsizetype eventIndex) const;

    const Timeline &timeline() const { return *m_timeline; }
    std::shared_ptr<const Timeline> sharedTimeline() const { return m_timeline; }
    const TimelineEvent &eventAt(int row) const { return m_timeline->events[size_t(eventIndexAt(row))]; }
    qsizetype eventIndexAt(int row) const;
    // The row that shows an event, or -1 while it is narrowed away.
    int rowOfEvent(qsizetype eventIndex) const;
    QString sourceName(int source) const;
    QString sourceName(const TimelineEvent &event) const;
    // What the cells hold as stored (the summary cut to its line; copies and exports use these).
    QString cellText(int row, int column) const;
    // The rows as tab-separated lines under the header labels; a tab or line break in a cell as a
    // space. Under the progress dialog of the batches, whose Cancel throws the stopped ReadFailure.
    QString rowsAsText(const RowRuns &rows, ReadBatchControl &batches) const;

signals:
    // Matching found more rows or ended.
    void matchingProgressed();

private:
    // A run of candidates for matching: positions into the shown base (in the order of the rows),
    // or a list of events.
    struct Segment
    {
        std::shared_ptr<const std::vector<quint32>> list; // null: the base
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    struct Job
    {
        bool active = false;
        std::vector<Segment> segments;
        size_t segment = 0;
        qsizetype position = 0;
        bool tested = true; // false when the candidates are known matches, copied as they are
        quint64 generation = 0;
    };
    struct CachedResult
    {
        QString lowered;
        std::shared_ptr<std::vector<quint32>> matches;
    };

    bool showsMatches() const { return m_onlyMatches && !m_needle.isEmpty(); }
    qsizetype baseSize() const;
    qsizetype baseEventAt(qsizetype position) const; // position in the order of the rows
    // The base oldest first, the k-th event, and the positions [lo, hi) of the instant of the k-th.
    qsizetype ascendingBaseAt(qsizetype k) const;
    std::pair<qsizetype, qsizetype> instantOfBase(qsizetype k) const;
    // Whether event a comes before event b in the order of the rows.
    bool before(quint32 a, quint32 b) const;
    // Turns a list in one order into the other, events of one instant staying in table order.
    void turn(std::vector<quint32> &events) const;
    void rebuildBase();
    // Matches the text anew after a change; `narrowing` when every row it will show is shown now.
    void restartMatching(bool narrowing);
    // The narrowing of range or sources that keeps the matches which stay in view, when they are known.
    bool keepMatchesInView();
    // Tests the next candidates; appends what matched, as rows inserted unless the model is being reset.
    void runSlice(bool duringReset);
    void scheduleSlice();
    void prepareNeedle();
    bool testEvent(qsizetype eventIndex) const;
    void fetchAhead(const Segment &segment, qsizetype position) const;
    bool recordMatches(const TimelineRecord &record) const;
    void dropCache();
    void remember(const QString &lowered, std::shared_ptr<std::vector<quint32>> matches);

    std::shared_ptr<const Timeline> m_timeline;
    QStringList m_sourceNames;
    QString m_filter;
    TimelineNeedle m_needle;
    bool m_onlyMatches = true;
    bool m_newestFirst = false;
    qint64 m_from;
    qint64 m_to;
    qsizetype m_first = 0; // the range as event indices [m_first, m_last)
    qsizetype m_last = 0;
    std::vector<char> m_hiddenSources;
    int m_hiddenCount = 0;
    std::vector<quint32> m_base; // the events of the range whose source is shown, while some are hidden
    // Newest first, the instant the last row asked for lies in: its base positions oldest first
    // [lo, hi), and the row of its first event. Rows are mostly asked for in a run, so the next
    // instant is found from this one.
    struct Instant
    {
        qsizetype lo = -1;
        qsizetype hi = -1;
        qsizetype firstRow = -1;
    };
    mutable Instant m_instant;
    std::shared_ptr<std::vector<quint32>> m_matches;
    quint64 m_matchesVersion = 0;
    Job m_job;
    quint64 m_generation = 0;
    qsizetype m_sliceEvents = 0; // 0: bounded by time alone
    std::vector<CachedResult> m_cache;
    // Per source whether its Source or Table cell matches, per source and column whether the
    // Column cell does.
    std::vector<char> m_sourceMatches;
    std::vector<std::vector<char>> m_columnMatches;
};

} // namespace ostrel
