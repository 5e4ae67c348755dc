#pragma once

#include "databasescan.h"
#include "rowruns.h"

#include <QAbstractTableModel>

#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

// The hits of a sweep as rows of five columns, every hit or only those of one indicator. A cell is
// formatted only when a view asks for it (the value as one line around its match, the whole value
// as the tooltip where that line shows less), and narrowing to an indicator is a look-up in an
// index made once: millions of hits cost little more than the hits themselves.
class ScanResultsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { IndicatorColumn, TableColumn, RowColumn, ColumnColumn, ValueColumn, ColumnCount };
    // Characters of the value shown either side of the match.
    static constexpr qsizetype excerptContext = 40;

    explicit ScanResultsModel(std::shared_ptr<const ScanResult> result, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Shows only the hits of one indicator, in the sweep's order; none: every hit.
    void showIndicator(std::optional<int> indicator);
    std::optional<int> shownIndicator() const { return m_indicator; }
    qsizetype hitsOf(int indicator) const { return qsizetype(m_firstOf[indicator + 1] - m_firstOf[indicator]); }

    const ScanMatch &matchAt(int row) const;
    // A cell as the view shows it.
    QString cellText(int row, int column) const;
    // The rows as tab-separated lines under the header labels, as shown; under the progress
    // dialog of the batches, whose Cancel throws the stopped ReadFailure.
    QString rowsAsText(const RowRuns &rows, ReadBatchControl &batches) const;

private:
    qsizetype matchIndexAt(int row) const;

    std::shared_ptr<const ScanResult> m_result;
    std::optional<int> m_indicator;
    // The hits ordered by indicator, each indicator's in the sweep's order: those of indicator i
    // are m_byIndicator[m_firstOf[i]] up to m_firstOf[i + 1].
    std::vector<quint32> m_byIndicator;
    std::vector<quint32> m_firstOf;
};

} // namespace ostrel
