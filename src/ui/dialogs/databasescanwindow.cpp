#include "databasescanwindow.h"

#include "busycursor.h"
#include "casehost.h"
#include "celltipdelegate.h"
#include "columnfit.h"
#include "headermenu.h"
#include "rowcopy.h"
#include "scanresultsmodel.h"
#include "slotguard.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace ostrel {

namespace {

// Every indicator of the list with its number of hits, without an item apiece: a feed holds a million.
class IndicatorHitsModel : public QAbstractTableModel
{
public:
    IndicatorHitsModel(std::shared_ptr<const ScanResult> result, QObject *parent)
        : QAbstractTableModel(parent), m_result(std::move(result)), m_hits(hitsPerIndicator(*m_result))
    {}

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_result->indicators.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return index.column() == 0 ? QVariant(m_result->indicators.at(index.row()))
                                       : QVariant(qlonglong(m_hits[index.row()]));
        if (role == Qt::TextAlignmentRole && index.column() == 1)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QAbstractTableModel::headerData(section, orientation, role);
        return section == 0 ? DatabaseScanWindow::tr("Indicator") : DatabaseScanWindow::tr("Hits");
    }

private:
    std::shared_ptr<const ScanResult> m_result;
    QList<qsizetype> m_hits;
};

// Cut cells show their text as the tooltip; a value shown only around its match shows all of it.
class ValueTipDelegate : public CellTipDelegate
{
public:
    using CellTipDelegate::CellTipDelegate;

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        const QString whole = index.data(Qt::ToolTipRole).toString();
        if (event->type() != QEvent::ToolTip || !view || whole.isEmpty())
            return CellTipDelegate::helpEvent(event, view, option, index);
        QToolTip::showText(event->globalPos(), whole, view->viewport(), view->visualRect(index));
        return true;
    }
};

} // namespace

DatabaseScanWindow::DatabaseScanWindow(CaseHost &host, ScanResult result)
    : QDialog(host.hostWindow()), m_host(host), m_result(std::make_shared<const ScanResult>(std::move(result)))
{
    ui.setupUi(this);
    // The lists take the height; the summary keeps the lines it needs.
    ui.verticalLayout->setStretchFactor(ui.listsSplitter, 1);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The Tools menu entry's icon.
    setWindowIcon(QIcon(QStringLiteral(":/Icons/Icons/icons8-virus-48.png")));
    ui.summaryLabel->setText(scanSummary(*m_result));
    // Why each skipped table could not be read.
    QStringList reasons;
    for (const UnreadableTable &table : std::as_const(m_result->unreadable))
        reasons << table.name + QStringLiteral(": ") + table.reason;
    ui.summaryLabel->setToolTip(reasons.join(u'\n'));

    QTreeView *hits = ui.resultsTree;
    m_results = new ScanResultsModel(m_result, this);
    hits->setModel(m_results);
    hits->setItemDelegate(new ValueTipDelegate(hits));
    installHeaderMenu(*hits, m_host);
    auto *copyRows = new QShortcut(copyRowsShortcut(), hits, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(copyRows, &QShortcut::activated, this, &DatabaseScanWindow::copySelectedRows);
    fitColumns();

    ui.indicatorsTree->setModel(new IndicatorHitsModel(m_result, this));
    installHeaderMenu(*ui.indicatorsTree, m_host);
    ui.indicatorsTree->header()->setStretchLastSection(false);
    ui.indicatorsTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui.indicatorsTree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui.listsSplitter->setStretchFactor(0, 1);
    ui.listsSplitter->setStretchFactor(1, 3);
    showHitsOf(std::nullopt);

    // Mark all has something to mark when a table with hits has a view.
    std::vector<bool> tableHasHits(std::size_t(m_result->tables.size()), false);
    for (const ScanMatch &match : std::as_const(m_result->matches))
        tableHasHits[std::size_t(match.table)] = true;
    bool anyInView = false;
    for (qsizetype table = 0; table < m_result->tables.size() && !anyInView; ++table)
        anyInView =
            tableHasHits[std::size_t(table)] && m_host.hasView(CaseSource::ofTable(m_result->tables[table].name));
    ui.markAllButton->setEnabled(anyInView);
    ui.copyButton->setEnabled(!m_result->matches.isEmpty());
    connect(hits, &QTreeView::doubleClicked, this, &DatabaseScanWindow::openResult);
    connect(ui.indicatorsTree, &QTreeView::doubleClicked, this, &DatabaseScanWindow::openIndicator);
    connect(ui.showAllButton, &QPushButton::clicked, this, &DatabaseScanWindow::showAllHits);
    connect(ui.markAllButton, &QPushButton::clicked, this, &DatabaseScanWindow::markAll);
    connect(ui.copyButton, &QPushButton::clicked, this, &DatabaseScanWindow::copyResults);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

DatabaseScanWindow::~DatabaseScanWindow() = default;

std::optional<int> DatabaseScanWindow::shownIndicator() const
{
    return m_results->shownIndicator();
}

void DatabaseScanWindow::fitColumns()
{
    // Qt's fit looks at the rows in sight and a thousand around them, whatever the number of hits.
    // The value, last, takes what is left.
    QTreeView *hits = ui.resultsTree;
    const int limit = std::max(fitWidestColumn, hits->viewport()->width() / 3);
    for (int column = 0; column < ScanResultsModel::ValueColumn; ++column) {
        hits->resizeColumnToContents(column);
        hits->header()->resizeSection(column, std::min(hits->header()->sectionSize(column), limit));
    }
}

void DatabaseScanWindow::openIndicator(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The indicator shown alone, double-clicked again, gives every hit back.
    showHitsOf(shownIndicator() == index.row() ? std::nullopt : std::optional<int>(index.row()));
}

void DatabaseScanWindow::showAllHits()
{
    showHitsOf(std::nullopt);
}

void DatabaseScanWindow::showHitsOf(std::optional<int> indicator)
{
    m_results->showIndicator(indicator);
    const QString count = QLocale().toString(m_results->rowCount());
    ui.resultsLabel->setText(indicator ? tr("Hits of %1 (%2)").arg(m_result->indicators.at(*indicator), count)
                                       : tr("Hits (%1)").arg(count));
    ui.showAllButton->setEnabled(indicator.has_value());
}

void DatabaseScanWindow::openResult(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != m_results)
        return;
    const ScanMatch &match = m_results->matchAt(index.row());
    // The view comes up behind this window, which stays for the next hit.
    const CaseCell cell = m_result->cellOf(match);
    if (m_host.hasView(cell.source)) {
        m_host.showCell(cell);
        return;
    }
    // The notes take the whole value, not what the row shows of it.
    m_host.appendToNotes(match.value());
}

void DatabaseScanWindow::markAll()
{
    const BusyCursor busy;
    // Which tables a view shows, asked once a table rather than once a hit.
    std::vector<char> tableHasView(std::size_t(m_result->tables.size()), 0);
    for (qsizetype table = 0; table < m_result->tables.size(); ++table)
        tableHasView[std::size_t(table)] = m_host.hasView(CaseSource::ofTable(m_result->tables[table].name));
    // One mark point per cell, however many indicators it holds: the hits of one cell come
    // one after another.
    qint64 cells = 0;
    const ScanMatch *previous = nullptr;
    for (const ScanMatch &match : std::as_const(m_result->matches)) {
        const bool sameCell = previous && previous->table == match.table && previous->row == match.row
                              && previous->column == match.column;
        previous = &match;
        if (sameCell || !tableHasView[std::size_t(match.table)])
            continue;
        if (++cells <= markedCellsAtMost)
            m_host.markCell(m_result->cellOf(match));
    }
    if (cells > markedCellsAtMost) {
        const QLocale locale;
        m_host.showStatus(tr("Mark all: marked the first %1 of %2 cells with hits; more marks would make a list "
                             "too long to work through")
                              .arg(locale.toString(markedCellsAtMost), locale.toString(cells)));
    }
    // A second press would only add the same mark points again.
    ui.markAllButton->setEnabled(false);
}

void DatabaseScanWindow::copyResults()
{
    guarded(hostReporter(m_host, tr("nothing was copied")), tr("Copy"), [this] {
        const BusyCursor busy;
        QGuiApplication::clipboard()->setText(scanResultsAsText(*m_result, m_host.readBatches()));
    });
}

void DatabaseScanWindow::copySelectedRows()
{
    // The selected rows in list order, or the current one where none is.
    const RowRuns rows =
        selectedRowRuns(ui.resultsTree->selectionModel()->selection(), ui.resultsTree->currentIndex());
    if (rows.empty())
        return;
    guarded(hostReporter(m_host, tr("nothing was copied")), tr("Copy"), [&] {
        const BusyCursor busy;
        QGuiApplication::clipboard()->setText(m_results->rowsAsText(rows, m_host.readBatches()));
    });
}

} // namespace ostrel
