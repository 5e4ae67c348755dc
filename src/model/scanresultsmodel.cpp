#include "scanresultsmodel.h"

#include "celltext.h"

#include <QCoreApplication>

#include <algorithm>
#include <limits>

namespace ostrel {

ScanResultsModel::ScanResultsModel(std::shared_ptr<const ScanResult> result, QObject *parent)
    : QAbstractTableModel(parent), m_result(std::move(result))
{
    // A counting sort by indicator keeps each indicator's hits in the sweep's order.
    const QList<ScanMatch> &matches = m_result->matches;
    m_firstOf.assign(std::size_t(m_result->indicators.size()) + 1, 0);
    for (const ScanMatch &match : matches)
        ++m_firstOf[std::size_t(match.indicator) + 1];
    for (std::size_t i = 1; i < m_firstOf.size(); ++i)
        m_firstOf[i] += m_firstOf[i - 1];
    std::vector<quint32> next(m_firstOf.cbegin(), m_firstOf.cend() - 1);
    m_byIndicator.resize(std::size_t(matches.size()));
    for (qsizetype i = 0; i < matches.size(); ++i)
        m_byIndicator[next[std::size_t(matches[i].indicator)]++] = quint32(i);
}

int ScanResultsModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    const qsizetype rows = m_indicator ? hitsOf(*m_indicator) : m_result->matches.size();
    return int(std::min<qsizetype>(rows, std::numeric_limits<int>::max()));
}

int ScanResultsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

qsizetype ScanResultsModel::matchIndexAt(int row) const
{
    return m_indicator ? qsizetype(m_byIndicator[m_firstOf[std::size_t(*m_indicator)] + std::size_t(row)]) : row;
}

const ScanMatch &ScanResultsModel::matchAt(int row) const
{
    return m_result->matches[matchIndexAt(row)];
}

QString ScanResultsModel::cellText(int row, int column) const
{
    const ScanMatch &match = matchAt(row);
    switch (column) {
    case IndicatorColumn:
        return m_result->indicators.at(match.indicator);
    case TableColumn:
        return m_result->tableOf(match);
    case RowColumn:
        return QString::number(match.row);
    case ColumnColumn:
        return m_result->columnOf(match);
    case ValueColumn:
        // One line a hit, as in the table views: line breaks of a command output show as spaces.
        return singleLine(excerptAroundMatch(match.value(), m_result->indicators.at(match.indicator), excerptContext));
    default:
        return {};
    }
}

QVariant ScanResultsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    if (role == Qt::ToolTipRole && index.column() == ValueColumn) {
        // The whole value, line breaks and all, where the row shows only a part of it or one line.
        const QString value = matchAt(index.row()).value();
        return cellText(index.row(), ValueColumn) == value ? QVariant() : QVariant(value);
    }
    return {};
}

QVariant ScanResultsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return scanResultLabels().value(section);
}

Qt::ItemFlags ScanResultsModel::flags(const QModelIndex &index) const
{
    // Flat rows: the view need not ask each one whether it has children.
    return QAbstractTableModel::flags(index) | Qt::ItemNeverHasChildren;
}

void ScanResultsModel::showIndicator(std::optional<int> indicator)
{
    // An index the list does not hold narrows to nothing of it: every hit stays shown.
    if (indicator && (*indicator < 0 || *indicator >= m_result->indicators.size()))
        indicator.reset();
    beginResetModel();
    m_indicator = indicator;
    endResetModel();
}

QString ScanResultsModel::rowsAsText(const RowRuns &rows, ReadBatchControl &batches) const
{
    return ostrel::rowsAsText(
        scanResultLabels(), rows, ColumnCount, [this](int row, int column) { return cellText(row, column); }, batches);
}

} // namespace ostrel
