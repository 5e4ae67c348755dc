#include "tablefill.h"

#include "evidencedatabase.h"
#include "failure.h"
#include "rowitem.h"
#include "tablestore.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

void addStoreRows(QTreeWidget &tree, const std::shared_ptr<const TableStore> &store)
{
    std::vector<std::unique_ptr<QTreeWidgetItem>> items;
    items.reserve(size_t(store->rowCount()));
    for (int row = 0; row < store->rowCount(); ++row)
        items.push_back(std::make_unique<RowItem>(store, row));
    QList<QTreeWidgetItem *> batch;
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

void readRows(TableStore &store, EvidenceCursor &cursor, const QString &sql, const QStringList &parameters,
              const Decoration &decoration, const std::function<void(RowCells &)> &seeRow)
{
    IconCache icons;
    const bool marksLineFeeds = decoration.kind == DecorationKind::LineFeeds;
    const bool setsIcon = decoration.kind != DecorationKind::None && !marksLineFeeds;
    const int rowsBefore = store.rowCount();
    try {
        cursor.forEachRow(sql, parameters, [&](RowCells &cells) {
            if (seeRow)
                seeRow(cells);
            std::optional<CellIcon> icon;
            if (setsIcon) {
                const int column = decoration.column;
                icon = decorationIcon(decoration, column < cells.size() ? cells.text(column) : QString());
            }
            store.beginRow();
            for (int column = 0; column < cells.size(); ++column) {
                if (marksLineFeeds && column == decoration.column)
                    store.appendCell(QStringView(withLineFeedsMarked(cells.text(column))));
                else
                    store.appendCell(cells.utf8(column));
            }
            if (icon)
                store.endRow(icon->column, icons.icon(icon->path));
            else
                store.endRow();
            return true;
        });
    } catch (const ReadFailure &error) {
        throw ReadFailure(QStringLiteral("%1, after %2 rows").arg(error.message()).arg(store.rowCount() - rowsBefore));
    }
}

void appendRows(QTreeWidget &tree, EvidenceCursor &cursor, const QString &sql, const QStringList &parameters,
                const Decoration &decoration)
{
    auto store = std::make_shared<TableStore>();
    std::optional<Failure> failure;
    try {
        readRows(*store, cursor, sql, parameters, decoration);
    } catch (const ReadFailure &error) {
        failure = error;
    }
    addStoreRows(tree, store);
    if (failure)
        throw *failure;
}

void appendRows(QTreeWidget &tree, std::shared_ptr<const TableStore> store)
{
    addStoreRows(tree, store);
}

void appendRows(QTreeWidget &tree, const QList<QStringList> &rows)
{
    auto store = std::make_shared<TableStore>();
    for (const QStringList &row : rows) {
        store->beginRow();
        for (const QString &cell : row)
            store->appendCell(QStringView(cell));
        store->endRow();
    }
    addStoreRows(tree, store);
}
