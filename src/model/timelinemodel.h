#pragma once

#include "lowercase.h"
#include "timeline.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The events of a timeline as rows of six columns, narrowed by a time range and by the row
// filter's rule: a row is shown when one of its cells contains the text, ignoring case (both sides
// lower-cased with Unicode's mapping, no match across two cells). Cells are formatted only when
// asked for, so millions of events cost no more than the events themselves.
class TimelineModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { TimeColumn, SourceColumn, ColumnColumn, SummaryColumn, TableColumn, RowColumn, ColumnCount };

    // `sourceNames` holds, per source of the timeline, the name the Source column shows.
    TimelineModel(std::shared_ptr<const Timeline> timeline, QStringList sourceNames, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Narrowing: the filter text and the range of instants (msecs since 1970 UTC, both ends included).
    void setFilterText(const QString &text);
    void setRange(qint64 from, qint64 to);
    void clearRange();

    const Timeline &timeline() const { return *m_timeline; }
    const TimelineEvent &eventAt(int row) const { return m_timeline->events[size_t(eventIndexAt(row))]; }
    qsizetype eventIndexAt(int row) const;
    // The row that shows an event, or -1 while it is narrowed away.
    int rowOfEvent(qsizetype eventIndex) const;
    QString sourceName(const TimelineEvent &event) const;
    QString cellText(int row, int column) const;
    // The rows as tab-separated lines under the header labels; a tab or line break in a cell as a space.
    QString rowsAsText(const std::vector<int> &rows) const;

private:
    void narrow();
    bool eventMatches(qsizetype eventIndex) const;
    bool recordMatches(quint32 record) const;

    std::shared_ptr<const Timeline> m_timeline;
    QStringList m_sourceNames;
    QString m_filter;
    QByteArray m_needle; // the filter text lower-cased, as UTF-8
    qint64 m_from;
    qint64 m_to;
    // The events shown: a run [m_first, m_last) when there is no filter text, else listed.
    qsizetype m_first = 0;
    qsizetype m_last = 0;
    bool m_listed = false;
    std::vector<quint32> m_shown;
    // While the filter runs: per source whether its Source or Table cell matches, per source and
    // column whether the Column cell does, per record whether its summary or row does (-1: not yet
    // tested).
    std::vector<char> m_sourceMatches;
    std::vector<std::vector<char>> m_columnMatches;
    mutable std::vector<qint8> m_recordMatch;
    mutable Utf8LowerCaser m_lowerCaser;
};
