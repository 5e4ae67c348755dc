#include "timelinemodel.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace {

const QString taskListFileName = QStringLiteral("Tasks.csv");

QString oneLine(QString cell)
{
    cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const char16_t breaking : {u'\t', u'\n', u'\r', u'\v', u'\f', u'\u2028', u'\u2029', u'\u0085'})
        cell.replace(QChar(breaking), u' ');
    return cell;
}

bool containsBytes(QByteArrayView haystack, QByteArrayView needle)
{
    return haystack.indexOf(needle) >= 0;
}

QString tableName(const TimelineSource &source)
{
    return source.taskList ? taskListFileName : source.table;
}

QString columnName(const TimelineSource &source, int column)
{
    return column < source.columns.size() ? source.columns[column] : QStringLiteral("column%1").arg(column);
}

} // namespace

TimelineModel::TimelineModel(std::shared_ptr<const Timeline> timeline, QStringList sourceNames, QObject *parent)
    : QAbstractTableModel(parent), m_timeline(std::move(timeline)), m_sourceNames(std::move(sourceNames)),
      m_from(std::numeric_limits<qint64>::min()), m_to(std::numeric_limits<qint64>::max())
{
    narrow();
}

int TimelineModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_listed ? qsizetype(m_shown.size()) : m_last - m_first);
}

int TimelineModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

qsizetype TimelineModel::eventIndexAt(int row) const
{
    return m_listed ? qsizetype(m_shown[size_t(row)]) : m_first + row;
}

int TimelineModel::rowOfEvent(qsizetype eventIndex) const
{
    if (!m_listed)
        return eventIndex >= m_first && eventIndex < m_last ? int(eventIndex - m_first) : -1;
    const auto found = std::lower_bound(m_shown.cbegin(), m_shown.cend(), quint32(eventIndex));
    return found != m_shown.cend() && *found == quint32(eventIndex) ? int(found - m_shown.cbegin()) : -1;
}

QString TimelineModel::sourceName(const TimelineEvent &event) const
{
    const quint16 source = m_timeline->recordOf(event).source;
    return source < m_sourceNames.size() ? m_sourceNames[source] : tableName(m_timeline->sources[source]);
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
        return m_timeline->summaryOf(event);
    case TableColumn:
        return tableName(source);
    case RowColumn:
        return QString::number(qint64(m_timeline->recordOf(event).row) + 1);
    default:
        return {};
    }
}

QVariant TimelineModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return index.column() == SummaryColumn ? oneLine(cellText(index.row(), index.column()))
                                               : cellText(index.row(), index.column());
    if (role == Qt::ToolTipRole) {
        const TimelineEvent &event = eventAt(index.row());
        if (index.column() == TimeColumn)
            return tr("%1\nread as %2").arg(m_timeline->textOf(event), timeFormatName(event.format));
        if (index.column() == SummaryColumn)
            return m_timeline->summaryOf(event);
    }
    if (role == Qt::TextAlignmentRole && index.column() == RowColumn)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    return {};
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

void TimelineModel::setFilterText(const QString &text)
{
    if (text == m_filter)
        return;
    m_filter = text;
    narrow();
}

void TimelineModel::setRange(qint64 from, qint64 to)
{
    m_from = from;
    m_to = to;
    narrow();
}

void TimelineModel::clearRange()
{
    setRange(std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

bool TimelineModel::recordMatches(quint32 record) const
{
    qint8 &known = m_recordMatch[record];
    if (known < 0) {
        const TimelineRecord &entry = m_timeline->records[record];
        char row[24];
        const int length = std::snprintf(row, sizeof row, "%lld", static_cast<long long>(entry.row) + 1);
        known = containsBytes(m_lowerCaser.lower(m_timeline->texts.text(entry.summary)), m_needle)
                        || containsBytes(QByteArrayView(row, length), m_needle)
                    ? 1
                    : 0;
    }
    return known == 1;
}

bool TimelineModel::eventMatches(qsizetype eventIndex) const
{
    const TimelineEvent &event = m_timeline->events[size_t(eventIndex)];
    const quint16 source = m_timeline->recordOf(event).source;
    if (m_sourceMatches[source])
        return true;
    const std::vector<char> &columns = m_columnMatches[source];
    if (event.column < columns.size()
            ? bool(columns[event.column])
            : columnName(m_timeline->sources[source], event.column).contains(QString::fromUtf8(m_needle)))
        return true;
    char time[19];
    if (containsBytes(QByteArrayView(time, utcText(event.msecs, time)), m_needle))
        return true;
    return recordMatches(event.record);
}

void TimelineModel::narrow()
{
    beginResetModel();
    const std::vector<TimelineEvent> &events = m_timeline->events;
    const auto first = std::lower_bound(events.cbegin(), events.cend(), m_from,
                                        [](const TimelineEvent &e, qint64 at) { return e.msecs < at; });
    const auto last =
        std::upper_bound(first, events.cend(), m_to, [](qint64 at, const TimelineEvent &e) { return at < e.msecs; });
    m_first = first - events.cbegin();
    m_last = last - events.cbegin();
    m_shown.clear();
    m_listed = !m_filter.isEmpty();
    if (m_listed) {
        const QString lowered = m_filter.toLower();
        m_needle = lowered.toUtf8();
        // The Source, Column and Table cells depend on the source and column alone.
        m_sourceMatches.assign(size_t(m_timeline->sources.size()), 0);
        m_columnMatches.assign(size_t(m_timeline->sources.size()), {});
        for (qsizetype s = 0; s < m_timeline->sources.size(); ++s) {
            const TimelineSource &source = m_timeline->sources[s];
            m_sourceMatches[size_t(s)] = (s < m_sourceNames.size() && m_sourceNames[s].toLower().contains(lowered))
                                         || tableName(source).toLower().contains(lowered);
            std::vector<char> &columns = m_columnMatches[size_t(s)];
            columns.resize(size_t(source.columns.size()));
            for (qsizetype c = 0; c < source.columns.size(); ++c)
                columns[size_t(c)] = source.columns[c].toLower().contains(lowered);
        }
        m_recordMatch.assign(m_timeline->records.size(), -1);
        for (qsizetype i = m_first; i < m_last; ++i) {
            if (eventMatches(i))
                m_shown.push_back(quint32(i));
        }
        m_recordMatch = {};
        m_recordMatch.shrink_to_fit();
        m_shown.shrink_to_fit();
    }
    endResetModel();
}

QString TimelineModel::rowsAsText(const std::vector<int> &rows) const
{
    QStringList header;
    for (int column = 0; column < ColumnCount; ++column)
        header << headerData(column, Qt::Horizontal).toString();
    QStringList lines{header.join(u'\t')};
    for (const int row : rows) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << oneLine(cellText(row, column));
        lines << cells.join(u'\t');
    }
    return lines.join(u'\n') + u'\n';
}
