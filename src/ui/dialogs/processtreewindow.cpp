#include "processtreewindow.h"

#include "casehost.h"
#include "celltipdelegate.h"
#include "headermenu.h"
#include "columnfit.h"
#include "evidencedatabase.h"
#include "evidencelayout.h"
#include "failure.h"
#include "processforest.h"
#include "rowitem.h"
#include "screenshare.h"
#include "tablefill.h"
#include "tablestore.h"
#include "tableviews.h"

#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace ostrel {

namespace {

constexpr int processIdColumn = evidence::column::processPid;
const QString filterIconPath = QStringLiteral(":/Icons/Icons/icons8-filter-50.png");

const ViewDefinition &processView()
{
    return views::definitions[views::indexOf("Process")];
}

// Most of the screen, within reason: a tree is read in depth and in width.
constexpr ScreenShare processTreeShare{80, 80, {800, 500}, {1600, 1000}};

// The fit measures top-level rows alone, and most processes are nested: each column is widened to
// the widest of the first rows in tree order, indentation included, within the fit's own limit.
void fitNestedRows(QTreeWidget &tree)
{
    const int columns = tree.columnCount();
    const QFontMetrics metrics(tree.font());
    std::vector<std::pair<int, QTreeWidgetItem *>> widest(size_t(columns), {0, nullptr});
    std::vector<int> indentOfWidest(size_t(columns), 0);
    int measured = 0;
    for (QTreeWidgetItemIterator it(&tree); *it && measured < fitSampleRows; ++it, ++measured) {
        int depth = tree.rootIsDecorated() ? 1 : 0;
        for (const QTreeWidgetItem *up = (*it)->parent(); up; up = up->parent())
            ++depth;
        for (int column = 0; column + 1 < columns; ++column) {
            const int indent = column == 0 ? depth * tree.indentation() : 0;
            const int estimate = indent + metrics.horizontalAdvance((*it)->text(column));
            if (estimate > widest[size_t(column)].first) {
                widest[size_t(column)] = {estimate, *it};
                indentOfWidest[size_t(column)] = indent;
            }
        }
    }
    QHeaderView &header = *tree.header();
    const int limit = fittedColumnLimit(tree);
    for (int column = 0; column + 1 < columns; ++column) {
        QTreeWidgetItem *item = widest[size_t(column)].second;
        if (!item)
            continue;
        const int needed =
            indentOfWidest[size_t(column)] + tree.sizeHintForIndex(tree.indexFromItem(item, column)).width();
        if (needed > header.sectionSize(column))
            header.resizeSection(column, std::min(needed, limit));
    }
}

// Expands every row that has children, and only those: expandAll() keeps a persistent index of
// every row, a million for a million processes, each one more for the model to look after. Rows
// are reached by their index under their parent: an item finds its own row by a search among its
// siblings, which for thousands of top-level rows would be quadratic.
void expandParents(QTreeWidget &tree)
{
    const QAbstractItemModel &model = *tree.model();
    std::vector<std::pair<QTreeWidgetItem *, QModelIndex>> parents;
    for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        if (QTreeWidgetItem *item = tree.topLevelItem(row); item->childCount() > 0)
            parents.emplace_back(item, model.index(row, 0));
    }
    while (!parents.empty()) {
        const auto [item, index] = parents.back();
        parents.pop_back();
        tree.expand(index);
        for (int row = 0; row < item->childCount(); ++row) {
            if (QTreeWidgetItem *child = item->child(row); child->childCount() > 0)
                parents.emplace_back(child, model.index(row, 0, index));
        }
    }
}

// The first child of a row one level above the depth limit, before the rows shown flat under it.
std::unique_ptr<QTreeWidgetItem> deeperRowsMarker(int count)
{
    auto marker = std::make_unique<QTreeWidgetItem>();
    marker->setText(0, QCoreApplication::translate("ProcessTreeWindow", "\u2026 %1 deeper processes, shown flat")
                           .arg(QLocale().toString(count)));
    QFont font = marker->font(0);
    font.setItalic(true);
    marker->setFont(0, font);
    marker->setFlags(Qt::ItemIsEnabled);
    return marker;
}

} // namespace

ProcessTreeWindow::ProcessTreeWindow(CaseHost &host) : m_host(host)
{
    ui.setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(comfortableSize(*host.hostWindow(), processTreeShare));
    ui.filterLine->addAction(QIcon(filterIconPath), QLineEdit::LeadingPosition);
    m_depthNote = new QLabel(this);
    m_depthNote->setObjectName(QStringLiteral("depthNote"));
    m_depthNote->setWordWrap(true);
    m_depthNote->hide();
    ui.verticalLayout->insertWidget(ui.verticalLayout->indexOf(ui.treeWidget), m_depthNote);

    QTreeWidget *tree = ui.treeWidget;
    tree->setItemDelegate(new CellTipDelegate(tree));
    // Rows are one line each: a jump to the end must not measure every row on its way.
    tree->setUniformRowHeights(true);
    installHeaderMenu(*tree, host);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tree, &QWidget::customContextMenuRequested, this, &ProcessTreeWindow::showRowMenu);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int column) {
        if (asRowItem(item))
            m_host.appendToNotes(item->text(column));
    });
    connect(ui.filterLine, &QLineEdit::textChanged, this, &ProcessTreeWindow::applyFilter);
}

ProcessTreeWindow::~ProcessTreeWindow() = default;

bool ProcessTreeWindow::fill()
{
    EvidenceCursor &cursor = m_host.cursor();
    const ViewDefinition &view = processView();
    const QStringList columns = cursor.columnNames(view.tableName());
    if (columns.isEmpty())
        throw Failure(QStringLiteral("no such table: Process"));
    const int parentColumn = parentProcessColumn(columns);
    if (parentColumn < 0)
        return false;

    auto store = std::make_shared<TableStore>();
    QStringList pids;
    QStringList parentPids;
    readRows(*store, cursor, view.rowSql(), {}, view.decoration, [&](RowCells &cells) {
        const auto cellText = [&cells](int column) { return column < cells.size() ? cells.text(column) : QString(); };
        pids.append(cellText(processIdColumn));
        parentPids.append(cellText(parentColumn));
    });

    QTreeWidget &tree = *ui.treeWidget;
    tree.setHeaderLabels(columns);
    m_store = store;
    m_parents = processParents(pids, parentPids);
    const size_t rows = m_parents.size();

    // Children are given to their parents before anything enters the tree: no model updates then.
    std::vector<std::unique_ptr<QTreeWidgetItem>> owned;
    owned.reserve(rows);
    m_items.clear();
    m_items.reserve(rows);
    for (size_t row = 0; row < rows; ++row) {
        owned.push_back(std::make_unique<RowItem>(store, int(row)));
        m_items.push_back(owned.back().get());
    }
    // Nesting a chain thousands deep would overflow the stack of the view's layout.
    const BoundedForest forest = boundedForest(m_parents);
    for (size_t row = 0; row < rows; ++row) {
        if (forest.deeperRows[row] > 0)
            m_items[row]->addChild(deeperRowsMarker(forest.deeperRows[row]).release());
    }
    QList<QTreeWidgetItem *> topLevel;
    for (size_t row = 0; row < rows; ++row) {
        if (const int parent = forest.shownParents[row]; parent >= 0)
            m_items[size_t(parent)]->addChild(owned[row].release());
    }
    for (size_t row = 0; row < rows; ++row) {
        if (forest.shownParents[row] < 0)
            topLevel.append(owned[row].release());
    }
    showDepthNote(forest.deeperTotal);
    tree.addTopLevelItems(topLevel);
    expandParents(tree);
    fitColumns(tree);
    fitNestedRows(tree);
    m_hidden.assign(rows, false);
    m_dimmed.assign(rows, false);
    return true;
}

void ProcessTreeWindow::showDepthNote(int deeperRows)
{
    m_depthNote->setText(tr("%1 processes are nested more than %2 levels deep: they are shown flat at level %2, "
                            "under their ancestor one level above.")
                             .arg(QLocale().toString(deeperRows))
                             .arg(processTreeDepthLimit));
    m_depthNote->setVisible(deeperRows > 0);
}

void ProcessTreeWindow::applyFilter(const QString &text)
{
    if (!m_store)
        return;
    std::vector<bool> matching;
    m_store->matchAllRows(FilterNeedle(text), ui.treeWidget->columnCount(), matching);
    // What a match spawned is what the analyst looks for: its whole subtree stays, drawn as usual.
    const std::vector<bool> subtrees = withDescendants(m_parents, matching);
    const std::vector<bool> kept = withAncestors(m_parents, subtrees);
    // Only rows whose state changes are touched: each change costs the view some work.
    for (size_t row = 0; row < m_items.size(); ++row) {
        const bool dimmed = kept[row] && !subtrees[row];
        if (m_dimmed[row] != dimmed) {
            setDimmed(*m_items[row], dimmed);
            m_dimmed[row] = dimmed;
        }
        if (m_hidden[row] == kept[row]) {
            m_items[row]->setHidden(!kept[row]);
            m_hidden[row] = !kept[row];
        }
    }
}

void ProcessTreeWindow::setDimmed(QTreeWidgetItem &item, bool dimmed)
{
    const QVariant brush = dimmed ? QVariant(palette().brush(QPalette::Disabled, QPalette::Text)) : QVariant();
    for (int column = 0; column < ui.treeWidget->columnCount(); ++column)
        item.setData(column, Qt::ForegroundRole, brush);
}

void ProcessTreeWindow::showRowMenu(const QPoint &point)
{
    // The marker of rows shown flat is no process.
    if (!asRowItem(ui.treeWidget->itemAt(point)))
        return;
    // The Process view's own entries, reading the same columns of the row under the pointer.
    execRowMenu(*ui.treeWidget, point, processView().menu, m_host);
}

} // namespace ostrel
