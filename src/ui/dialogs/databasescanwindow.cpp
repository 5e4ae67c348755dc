#include "databasescanwindow.h"

#include "busycursor.h"
#include "casehost.h"
#include "columnfit.h"
#include "flatrows.h"
#include "rowitem.h"
#include "tablefill.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QIcon>
#include <QPushButton>
#include <QTreeWidget>

#include <set>
#include <tuple>

namespace {
constexpr int valueColumn = 4;
} // namespace

DatabaseScanWindow::DatabaseScanWindow(CaseHost &host, ScanResult result) : m_host(host), m_result(std::move(result))
{
    ui.setupUi(this);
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
    prepareFlatRows(*tree);
    tree->setHeaderLabels(scanResultLabels());

    QList<QStringList> rows;
    rows.reserve(m_result.matches.size());
    bool anyInView = false;
    for (const ScanMatch &match : std::as_const(m_result.matches)) {
        rows << scanResultRow(m_result, match);
        anyInView = anyInView || m_host.tableViewOf(m_result.tableOf(match));
    }
    appendRows(*tree, rows);
    fitColumns(*tree);

    ui.markAllButton->setEnabled(anyInView);
    ui.copyButton->setEnabled(!m_result.matches.isEmpty());
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &DatabaseScanWindow::openResult);
    connect(ui.markAllButton, &QPushButton::clicked, this, &DatabaseScanWindow::markAll);
    connect(ui.copyButton, &QPushButton::clicked, this, &DatabaseScanWindow::copyResults);
    connect(ui.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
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
    if (const auto cell = viewCellOf(*match)) {
        m_chosen = cell;
        accept();
        return;
    }
    m_host.appendCellToNotes(item, valueColumn);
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
