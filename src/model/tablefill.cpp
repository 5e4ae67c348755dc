/*
 * Fills tree widgets with rows kept in a TableStore. Rows read from the database pass from the
 * cursor through RowCollector, which decorates them and appends their cells to a store; rows given
 * as texts go into a store undecorated. addStoreRows() then makes one RowItem per stored row, and
 * the items share ownership of the store. Rows reach the tree only after the read has ended, so no
 * item is built from a store that is still being filled.
 */
#include "tablefill.h"

#include "evidencedatabase.h"
#include "failure.h"
#include "rowitem.h"
#include "tablerows.h"
#include "tablestore.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ostrel {

namespace {

void addStoreRows(QTreeWidget &tree, const std::shared_ptr<const TableStore> &store)
{
    // The unique pointers own the items while more are made, so an exception half-way frees them.
    std::vector<std::unique_ptr<QTreeWidgetItem>> items;
    items.reserve(size_t(store->rowCount()));
    for (int row = 0; row < store->rowCount(); ++row)
        items.push_back(std::make_unique<RowItem>(store, row));
    QList<QTreeWidgetItem *> batch;
    // Room is reserved before any item is released, so append() need not allocate, which could
    // throw and leak the item.
    batch.reserve(qsizetype(items.size()));
    for (auto &item : items)
        batch.append(item.release());
    tree.addTopLevelItems(batch);
}

// A view shows at most a few distinct icons: one QIcon each.
class IconCache
{
public:
    const QIcon *icon(const QString &path)
    {
        auto cached = m_icons.find(path);
        if (cached == m_icons.end())
            cached = m_icons.insert(path, QIcon(path));
        return &*cached;
    }

private:
    QHash<QString, QIcon> m_icons;
};

} // namespace

void setHeaderFromTable(QTreeWidget &tree, const QString &table, EvidenceCursor &cursor)
{
    const QStringList names = cursor.columnNames(table);
    if (!names.isEmpty())
        tree.setHeaderLabels(names);
}

namespace {

// Adds each row it is handed to the store, decorated; `seeRow`, when given, is shown its cells first.
class RowCollector
{
public:
    RowCollector(TableStore &store, const Decoration &decoration, std::function<void(RowCells &)> seeRow = {})
        : m_store(store), m_decoration(decoration), m_seeRow(std::move(seeRow))
    {}

    bool add(RowCells &cells)
    {
        if (m_seeRow)
            m_seeRow(cells);
        const bool marksLineFeeds = m_decoration.kind == DecorationKind::LineFeeds;
        const bool setsIcon = m_decoration.kind != DecorationKind::None && !marksLineFeeds;
        std::optional<CellIcon> icon;
        if (setsIcon) {
            const int column = m_decoration.column;
            // A row too short for the column passes an empty text, which StatusIcon turns into the
            // gray icon and OfficeIcon into none.
            icon = decorationIcon(m_decoration, column < cells.size() ? cells.text(column) : QString());
        }
        m_store.beginRow();
        for (int column = 0; column < cells.size(); ++column) {
            // Only the marked column is converted to a QString and changed; the other cells go in
            // as UTF-8.
            if (marksLineFeeds && column == m_decoration.column)
                m_store.appendCell(QStringView(withLineFeedsMarked(cells.text(column))));
            else
                m_store.appendCell(cells.utf8(column));
        }
        if (icon)
            m_store.endRow(icon->column, m_icons.icon(icon->path));
        else
            m_store.endRow();
        return true;
    }
    EvidenceCursor::RowHandler handler()
    {
        // The handler captures this collector, so it must not be called once the collector is
        // gone.
        return [this](RowCells &cells) { return add(cells); };
    }

private:
    TableStore &m_store;
    // Held by reference: the decoration must outlive the collector.
    const Decoration &m_decoration;
    std::function<void(RowCells &)> m_seeRow;
    IconCache m_icons;
};

} // namespace

void readRows(TableStore &store, EvidenceCursor &cursor, const QString &sql, const QStringList &parameters,
              const Decoration &decoration, const std::function<void(RowCells &)> &seeRow)
{
    RowCollector rows(store, decoration, seeRow);
    // The store may already hold rows, and the message counts only those of this read: 100 before
    // and 130 at the failure give "after 30 rows".
    const int rowsBefore = store.rowCount();
    try {
        cursor.forEachRow(sql, parameters, rows.handler());
    } catch (const ReadFailure &error) {
        if (error.stopped())
            throw;
        throw ReadFailure(QStringLiteral("%1, after %2 rows").arg(error.message()).arg(store.rowCount() - rowsBefore));
    }
}

namespace {

// Reads rows into a store and adds them to the tree, also those read before the read failed or was
// stopped; the failure, or the stop, is then thrown on as it came.
template <typename Read>
void appendReadRows(QTreeWidget &tree, Read &&read)
{
    auto store = std::make_shared<TableStore>();
    std::exception_ptr ended;
    try {
        // Only a ReadFailure is held back until the rows are added; another exception leaves at
        // once and adds nothing to the tree.
        read(*store);
    } catch (const ReadFailure &) {
        ended = std::current_exception();
    }
    addStoreRows(tree, store);
    if (ended)
        std::rethrow_exception(ended);
}

} // namespace

void appendRows(QTreeWidget &tree, EvidenceCursor &cursor, const QString &sql, const QStringList &parameters,
                const Decoration &decoration)
{
    appendReadRows(tree, [&](TableStore &store) { readRows(store, cursor, sql, parameters, decoration); });
}

void appendTableRows(QTreeWidget &tree, EvidenceCursor &cursor, const QString &table, const Decoration &decoration)
{
    // Declared outside the lambda because it is checked after appendReadRows() has added the rows.
    // A read that throws never gets to that check.
    PassedRows passed;
    appendReadRows(tree, [&](TableStore &store) {
        RowCollector rows(store, decoration);
        passed = readTableRows(cursor, table, rows.handler());
    });
    if (passed.count > 0)
        throw Failure(passed.description());
}

void appendRows(QTreeWidget &tree, std::shared_ptr<const TableStore> store)
{
    addStoreRows(tree, store);
}

void appendRows(QTreeWidget &tree, const QList<QStringList> &rows)
{
    // Each row appends as many cells as its own list holds, so rows may differ in length.
    auto store = std::make_shared<TableStore>();
    for (const QStringList &row : rows) {
        store->beginRow();
        for (const QString &cell : row)
            store->appendCell(QStringView(cell));
        store->endRow();
    }
    addStoreRows(tree, store);
}

} // namespace ostrel
