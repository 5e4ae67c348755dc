/*
 * Shows one overview of a case as a tree of case lines, a tree of findings, a chart of days and a
 * line of notes, and lets the user go from a finding to its rows and on to a cell in the main
 * window. fill reads the overview, stores it and then paints it, so it has to run before a finding
 * can be listed. A line of the findings tree is tied to its finding by position alone. A listed
 * row instead carries an index into the cells kept beside the tree, so that list and the tree are
 * cleared and filled together.
 */
#include "awarenesswindow.h"

#include "busycursor.h"
#include "casefindings.h"
#include "casehost.h"
#include "celltipdelegate.h"
#include "eventdaychart.h"
#include "headermenu.h"
#include "readprogress.h"
#include "screenshare.h"
#include "slotguard.h"
#include "zonetext.h"

#include <QHeaderView>
#include <QLocale>

namespace ostrel {

namespace {

// The values are positions in the string lists the items are built from, so a column moved here
// must move there and in the form too.
enum FindingColumn { TextColumn, CountColumn, ViewColumn };
enum RowsColumn { ViewNameColumn, RowColumn, CellsColumn };

// Where a listed row's cell is among the cells listed, kept on its row cell.
constexpr int cellRole = Qt::UserRole;

// The chart wants width, the findings height.
constexpr ScreenShare awarenessShare{80, 90, {900, 600}, {1500, 1000}};

// Italic in the disabled text colour keeps a reason from being taken for a value. The font starts
// from the item's own, so only the slant changes.
void markAbsent(QTreeWidgetItem &item, int column, const QString &text, const QString &why)
{
    QFont font = item.font(column);
    font.setItalic(true);
    item.setFont(column, font);
    item.setText(column, text);
    item.setToolTip(column, why);
    item.setForeground(column, QPalette().brush(QPalette::Disabled, QPalette::Text));
}

} // namespace

AwarenessWindow::AwarenessWindow(CaseHost &host) : QDialog(host.hostWindow()), m_host(host), m_chart(new EventDayChart)
{
    ui.setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(comfortableSize(*host.hostWindow(), awarenessShare));
    ui.chartArea->setWidget(m_chart);
    for (QTreeWidget *tree : {ui.caseTree, ui.findingsTree, ui.rowsTree}) {
        // A view does not take ownership of its delegate, so the tree is made its parent to have
        // it deleted.
        tree->setItemDelegate(new CellTipDelegate(tree));
        installHeaderMenu(*tree, host);
    }
    ui.rowsTree->headerItem()->setTextAlignment(RowColumn, Qt::AlignRight | Qt::AlignVCenter);
    ui.rowsLabel->setText(tr("Double-click a finding to list its rows."));
    ui.findingsTree->headerItem()->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
    ui.topSplitter->setStretchFactor(0, 2);
    ui.topSplitter->setStretchFactor(1, 3);
    ui.verticalSplitter->setStretchFactor(0, 1);
    ui.verticalSplitter->setStretchFactor(1, 1);

    // The line's position serves as the index into the findings, so the lines must stay in the
    // order showOverview added them. An item that is not top-level gives -1, which listRows turns
    // away.
    connect(ui.findingsTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { listRows(ui.findingsTree->indexOfTopLevelItem(item)); });
    connect(ui.rowsTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) { showRow(*item); });
}

// Defined here, where CaseOverview is a complete type, because the header only declares it and the
// unique_ptr needs the full type to delete it.
AwarenessWindow::~AwarenessWindow() = default;

void AwarenessWindow::listRows(int findingLine)
{
    if (!m_overview || findingLine < 0 || findingLine >= m_overview->findings.size())
        return;
    const Finding &finding = m_overview->findings[findingLine];
    // Set before the read, so it stays set even when the read fails. The cells are emptied just
    // below, and showRow then finds no index in range.
    m_listedFinding = findingLine;
    ui.rowsTree->clear();
    m_listedCells.clear();
    // A finding without a count has no rows to read, so its problem stands in their place. A count
    // of zero is still a count and goes on to the read.
    if (!finding.count) {
        ui.rowsLabel->setText(tr("%1: %2").arg(finding.text, finding.problem));
        return;
    }
    FindingRows listed;
    const bool read = guarded(
        [this, &finding](const QString &message) { ui.rowsLabel->setText(tr("%1: %2").arg(finding.text, message)); },
        QString(),
        [&] {
            const BusyCursor busy;
            listed = readFindingRows(m_host.cursor(), m_host.readBatches(), finding, listedRowsLimit);
        });
    // After a failed read the label already holds the message and the list stays empty; going on
    // would overwrite that message with a row count.
    if (!read)
        return;
    const QLocale locale;
    QList<QTreeWidgetItem *> items;
    for (const FindingRow &row : std::as_const(listed.rows)) {
        auto *item = new QTreeWidgetItem({row.view, locale.toString(row.row), row.cells.join(QStringLiteral("; "))});
        // The index is taken before the append, so it is the position the cell is about to get: 0
        // for the first row, 1 for the second.
        item->setData(RowColumn, cellRole, qsizetype(m_listedCells.size()));
        m_listedCells.append(row.cell());
        item->setTextAlignment(RowColumn, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    // Added in one call, since up to listedRowsLimit items inserted singly would each make the
    // tree update.
    ui.rowsTree->addTopLevelItems(items);
    for (const int column : {ViewNameColumn, RowColumn})
        ui.rowsTree->resizeColumnToContents(column);
    // "the first" tells the analyst that the list stops short of all the rows: 10000 rows with
    // more to come read as "the first 10,000" in an English locale.
    const QString shown =
        listed.more ? tr("the first %1").arg(locale.toString(listed.rows.size())) : locale.toString(listed.rows.size());
    ui.rowsLabel->setText(tr("%1: %2 rows (double-click one to show it in its view)").arg(finding.text, shown));
}

void AwarenessWindow::showRow(const QTreeWidgetItem &item)
{
    // The index comes from the item and not from its line number, so it would hold even if the
    // lines were reordered.
    const qsizetype listed = item.data(RowColumn, cellRole).value<qsizetype>();
    if (m_listedFinding < 0 || listed < 0 || listed >= m_listedCells.size())
        return;
    const CaseCell &cell = m_listedCells[listed];
    // The main window shows the row behind this window, which stays for the next row.
    if (m_host.hasView(cell.source))
        m_host.showCell(cell);
}

void AwarenessWindow::fill(const QString &taskListPath)
{
    // The new overview replaces the old one only once the read has succeeded; if it throws, the
    // previous overview and what is on screen stay as they were. It is stored before it is shown,
    // so the lines and the findings that listRows looks up come from the same read.
    m_overview = std::make_unique<CaseOverview>(readCaseOverview(m_host.cursor(), m_host.readBatches(), taskListPath));
    showOverview(*m_overview);
}

void AwarenessWindow::showOverview(const CaseOverview &overview)
{
    const QLocale locale;

    ui.caseTree->clear();
    for (const CaseLine &line : overview.caseLines)
        new QTreeWidgetItem(ui.caseTree, {line.name, line.value});
    // The problem gets a line of its own after whatever case lines were read, so both can appear
    // together.
    if (!overview.caseProblem.isEmpty()) {
        auto *item = new QTreeWidgetItem(ui.caseTree, {QStringLiteral("Case")});
        markAbsent(*item, 1, overview.caseProblem, overview.caseProblem);
    }
    ui.caseTree->resizeColumnToContents(0);

    ui.findingsTree->clear();
    for (const Finding &finding : overview.findings) {
        auto *item = new QTreeWidgetItem(ui.findingsTree, {finding.text, QString(), finding.view});
        item->setTextAlignment(CountColumn, Qt::AlignRight | Qt::AlignVCenter);
        // Three outcomes are kept apart: a number, zero included; a view the evidence has no table
        // for; and a read that failed. The second is recognised by comparing texts, so the problem
        // must be exactly what notCollectedText returns.
        if (finding.count)
            item->setText(CountColumn, locale.toString(*finding.count));
        else if (finding.problem == notCollectedText())
            markAbsent(*item, CountColumn, finding.problem, tr("The evidence holds no table for this view."));
        else
            markAbsent(*item, CountColumn, tr("not read"), finding.problem);
    }
    // Done after the lines are added, because the widths are taken from their contents.
    for (const int column : {TextColumn, CountColumn})
        ui.findingsTree->resizeColumnToContents(column);

    m_chart->setDays(overview.eventDays);
    QStringList notes;
    // The total comes from the chart's days and the split by view from the overview's own list, so
    // whoever fills the overview must keep the two in agreement.
    if (const qint64 undated = overview.eventDays.recordsWithoutTime(); undated > 0) {
        QStringList byView;
        for (const auto &[view, records] : overview.recordsWithoutTime)
            byView << tr("%1: %2").arg(view, locale.toString(records));
        notes << tr("%1 event records without a time (%2).")
                     .arg(locale.toString(undated), byView.join(QStringLiteral(", ")));
    } else {
        notes << tr("Every event record has a time.");
    }
    if (!overview.eventViewsNotCollected.isEmpty())
        notes << tr("Not collected: %1.").arg(overview.eventViewsNotCollected.join(QStringLiteral(", ")));
    // Where the chart's days come from, in the words the Timeline uses for its zone.
    notes << zoneText(overview.eventDays.zone.name, overview.eventDays.zone.known, false);
    ui.undatedLabel->setText(notes.join(u' '));
}

} // namespace ostrel
