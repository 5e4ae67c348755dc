#include "databasescanwindow.h"

#include "celltext.h"

#include "busycursor.h"
#include "celltipdelegate.h"
#include "casehost.h"
#include "columnfit.h"
#include "flatrows.h"
#include "headermenu.h"
#include "rowitem.h"
#include "tablefill.h"

#include <QAbstractTableModel>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QLocale>
#include <QPushButton>
#include <QToolTip>
#include <QTreeWidget>

#include <set>
#include <tuple>

namespace {

constexpr int valueColumn = 4;

// Every indicator of the list with its number of hits, without an item apiece: a feed holds a million.
class IndicatorHitsModel : public QAbstractTableModel
{
public:
    IndicatorHitsModel(const ScanResult &result, QObject *parent)
        : QAbstractTableModel(parent), m_indicators(result.indicators), m_hits(hitsPerIndicator(result))
    {}

    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_indicators.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        if (role == Qt::DisplayRole)
            return index.column() == 0 ? QVariant(m_indicators.at(index.row())) : QVariant(qlonglong(m_hits[index.row()]));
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
    IndicatorTexts m_indicators; // a copy: the model may outlive the window's result while both are torn down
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
    : QDialog(host.hostWindow()), m_host(host), m_result(std::move(result))
{
    ui.setupUi(this);
    // The lists take the height; the summary keeps the lines it needs.
    ui.verticalLayout->setStretchFactor(ui.listsSplitter, 1);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    // The Tools menu entry's icon.
    setWindowIcon(QIcon(QStringLiteral(":/Icons/Icons/icons8-virus-48.png")));
    ui.summaryLabel->setText(scanSummary(m_result));
    // Why each skipped table could not be read.
    QStringList reasons;
    for (const UnreadableTable &table : std::as_const(m_result.unreadable))
        reasons << table.name + QStringLiteral(": ") + table.reason;
    ui.summaryLabel->setToolTip(reasons.join(u'\n'));

    // The results are rows like a table view's: flat, tooltips for cut cells, Ctrl+Shift+C.
    QTreeWidget *tree = ui.resultsTree;
    prepareFlatRows(*tree, m_host, {}, new ValueTipDelegate(tree));
    tree->setHeaderLabels(scanResultLabels());

    QList<QStringList> rows;
    rows.reserve(m_result.matches.size());
    QList<int> shortened; // the rows whose value is shown only around its match
    bool anyInView = false;
    for (const ScanMatch &match : std::as_const(m_result.matches)) {
        QStringList row = scanResultRow(m_result, match);
        // One line a hit, as in the table views: line breaks of a command output show as spaces.
        const QString shown = singleLine(excerptAroundMatch(row[valueColumn], row[0], excerptContext));
        if (shown != row[valueColumn]) {
            shortened << int(rows.size());
            row[valueColumn] = shown;
        }
        rows << row;
        anyInView = anyInView || m_host.tableViewOf(m_result.tableOf(match));
    }
    appendRows(*tree, rows);
    for (const int row : std::as_const(shortened))
        tree->topLevelItem(row)->setToolTip(valueColumn, m_result.matches[row].value());
    fitColumns(*tree);

    auto *hits = new IndicatorHitsModel(m_result, ui.indicatorsTree);
    ui.indicatorsTree->setModel(hits);
    installHeaderMenu(*ui.indicatorsTree, m_host);
    ui.indicatorsTree->header()->setStretchLastSection(false);
    ui.indicatorsTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ui.indicatorsTree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    ui.listsSplitter->setStretchFactor(0, 1);
    ui.listsSplitter->setStretchFactor(1, 3);
    showHitsOf(std::nullopt);

    ui.markAllButton->setEnabled(anyInView);
    ui.copyButton->setEnabled(!m_result.matches.isEmpty());
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &DatabaseScanWindow::openResult);
    connect(ui.indicatorsTree, &QTreeView::doubleClicked, this, &DatabaseScanWindow::openIndicator);
    connect(ui.showAllButton, &QPushButton::clicked, this, &DatabaseScanWindow::showAllHits);
    connect(ui.markAllButton, &QPushButton::clicked, this, &DatabaseScanWindow::markAll);
    connect(ui.copyButton, &QPushButton::clicked, this, &DatabaseScanWindow::copyResults);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DatabaseScanWindow::openIndicator(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // The indicator shown alone, double-clicked again, gives every hit back.
    showHitsOf(m_shownIndicator == index.row() ? std::nullopt : std::optional<int>(index.row()));
}

void DatabaseScanWindow::showAllHits()
{
    showHitsOf(std::nullopt);
}

void DatabaseScanWindow::showHitsOf(std::optional<int> indicator)
{
    m_shownIndicator = indicator;
    QTreeWidget *tree = ui.resultsTree;
    qsizetype shown = 0;
    for (int row = 0; row < tree->topLevelItemCount(); ++row) {
        const bool show = !indicator || m_result.matches[row].indicator == *indicator;
        tree->topLevelItem(row)->setHidden(!show);
        shown += show ? 1 : 0;
    }
    const QString count = QLocale().toString(shown);
    ui.resultsLabel->setText(indicator ? tr("Hits of %1 (%2)").arg(m_result.indicators.at(*indicator), count)
                                       : tr("Hits (%1)").arg(count));
    ui.showAllButton->setEnabled(indicator.has_value());
}

const ScanMatch *DatabaseScanWindow::matchOf(const QTreeWidgetItem *item) const
{
    // Result rows are built in the order of the matches, one each.
    const RowItem *row = asRowItem(item);
    if (!row || row->storeRow() >= m_result.matches.size())
        return nullptr;
    return &m_result.matches[row->storeRow()];
}

std::optional<DatabaseScanWindow::ViewCell> DatabaseScanWindow::viewCellOf(const ScanMatch &match) const
{
    QTreeWidget *view = m_host.tableViewOf(m_result.tableOf(match));
    if (!view)
        return std::nullopt;
    // The view reads the table with the same `select *`, so its rows come in the same order.
    return ViewCell{view, int(match.row - 1), match.column};
}

void DatabaseScanWindow::openResult(QTreeWidgetItem *item, int)
{
    const ScanMatch *match = matchOf(item);
    if (!match)
        return;
    // The view comes up behind this window, which stays for the next hit.
    if (const auto cell = viewCellOf(*match)) {
        m_host.showCell(cell->view, cell->row, cell->column);
        return;
    }
    // The notes take the whole value, not what the row shows of it.
    QTreeWidgetItem whole(QStringList{match->value()});
    m_host.appendCellToNotes(&whole, 0);
}

void DatabaseScanWindow::markAll()
{
    const BusyCursor busy;
    // One mark point per cell, however many indicators it holds.
    std::set<std::tuple<QTreeWidget *, int, int>> marked;
    for (const ScanMatch &match : std::as_const(m_result.matches)) {
        const auto cell = viewCellOf(match);
        if (!cell || !marked.insert({cell->view, cell->row, cell->column}).second)
            continue;
        m_host.addMarkPoint(cell->view, cell->row, cell->column);
    }
    // A second press would only add the same mark points again.
    ui.markAllButton->setEnabled(false);
}

void DatabaseScanWindow::copyResults()
{
    QGuiApplication::clipboard()->setText(scanResultsAsText(m_result));
}
