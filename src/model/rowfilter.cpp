#include "rowfilter.h"

#include "rowitem.h"
#include "tablestore.h"

#include <QObject>
#include <QPointer>
#include <QTreeWidget>

#include <vector>

namespace ostrel {

namespace {

// What the filter last applied to one view; a child of the view, so it goes with it.
class FilterState : public QObject
{
public:
    static constexpr char name[] = "rowFilterState";

    explicit FilterState(QTreeWidget &tree) : QObject(&tree)
    {
        setObjectName(QString::fromLatin1(name));
        // Rows that come or go make the state stale: a view emptied and filled again may even
        // reuse the memory of its old items.
        const QAbstractItemModel *model = tree.model();
        const auto stale = [this] { current = false; };
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, stale);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, stale);
        connect(model, &QAbstractItemModel::rowsInserted, this, stale);
        connect(model, &QAbstractItemModel::rowsMoved, this, stale);
        connect(model, &QAbstractItemModel::layoutChanged, this, stale);
    }

    // The rows the state was taken for: a view refilled or given other columns starts afresh.
    bool describes(const QTreeWidget &tree) const
    {
        return current && rows == tree.topLevelItemCount() && columns == tree.columnCount();
    }

    bool current = false;
    QString lowered;
    int columns = -1;
    int rows = -1;
    const TableStore *store = nullptr; // when one store holds all the rows, in order
    std::vector<bool> hidden;
    int hiddenCount = 0;
};

FilterState *stateOf(const QTreeWidget &tree)
{
    return tree.findChild<FilterState *>(QString::fromLatin1(FilterState::name), Qt::FindDirectChildrenOnly);
}

// The one store that holds every row of the view in order, when there is one: then the rows can
// be searched together.
const TableStore *sharedStore(const QTreeWidget &tree)
{
    const int rows = tree.topLevelItemCount();
    const RowItem *first = asRowItem(tree.topLevelItem(0));
    if (!first || first->store().rowCount() != rows)
        return nullptr;
    for (int i = 0; i < rows; ++i) {
        const RowItem *item = asRowItem(tree.topLevelItem(i));
        if (!item || &item->store() != &first->store() || item->storeRow() != i)
            return nullptr;
    }
    return &first->store();
}

bool itemMatches(const QTreeWidgetItem &item, const FilterNeedle &needle, int columns)
{
    if (const RowItem *row = asRowItem(&item))
        return row->store().rowMatches(row->storeRow(), needle, columns);
    for (int column = 0; column < columns; ++column) {
        if (item.text(column).toLower().contains(needle.lowered))
            return true;
    }
    return false;
}

void resetState(FilterState &state, const QTreeWidget &tree)
{
    state.current = true;
    state.rows = tree.topLevelItemCount();
    state.columns = tree.columnCount();
    state.store = sharedStore(tree);
    state.lowered.clear();
    state.hidden.assign(size_t(state.rows), false);
    state.hiddenCount = 0;
    for (int i = 0; i < state.rows; ++i) {
        if (tree.isRowHidden(i, QModelIndex())) {
            state.hidden[size_t(i)] = true;
            ++state.hiddenCount;
        }
    }
    // Rows hidden by an earlier text are not known to match the empty text: test them all.
    state.columns = state.hiddenCount == 0 ? state.columns : -1;
}

} // namespace

void applyRowFilter(QTreeWidget &tree, const QString &text)
{
    FilterState *state = stateOf(tree);
    if (!state)
        state = new FilterState(tree);
    const int columns = tree.columnCount();
    if (!state->describes(tree))
        resetState(*state, tree);

    const FilterNeedle needle(text);
    enum class Candidates { All, Shown, Hidden } candidates = Candidates::All;
    if (state->columns == columns) {
        if (needle.lowered.contains(state->lowered))
            candidates = Candidates::Shown; // a row that missed the old text misses this one too
        else if (state->lowered.contains(needle.lowered))
            candidates = Candidates::Hidden; // a row that held the old text holds this one too
    }

    const int rows = tree.topLevelItemCount();
    const int candidateRows = candidates == Candidates::All     ? rows
                              : candidates == Candidates::Shown ? rows - state->hiddenCount
                                                                : state->hiddenCount;
    // Many rows to test: one search over the whole store beats one per row.
    std::vector<bool> matched;
    const TableStore *store = candidateRows > rows / 8 ? state->store : nullptr;
    if (store)
        store->matchAllRows(needle, columns, matched);

    const QModelIndex root;
    for (int i = 0; i < rows; ++i) {
        const bool wasHidden = state->hidden[size_t(i)];
        if ((candidates == Candidates::Shown && wasHidden) || (candidates == Candidates::Hidden && !wasHidden))
            continue;
        const bool matches = store ? bool(matched[size_t(i)]) : itemMatches(*tree.topLevelItem(i), needle, columns);
        if (matches == !wasHidden)
            continue;
        // Each change costs the view a persistent index, so only changes are made.
        tree.setRowHidden(i, root, !matches);
        state->hidden[size_t(i)] = !matches;
        state->hiddenCount += matches ? -1 : 1;
    }
    state->lowered = needle.lowered;
    state->columns = columns;
}

int filteredOutRows(const QTreeWidget &tree)
{
    const FilterState *state = stateOf(tree);
    if (state && state->describes(tree))
        return state->hiddenCount;
    int hidden = 0;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        hidden += tree.isRowHidden(i, QModelIndex()) ? 1 : 0;
    return hidden;
}

} // namespace ostrel
