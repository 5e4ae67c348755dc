/*
 * Fills a tree from one evidence table: the column names become the header and each row a
 * top-level item, with an icon where its decoration yields one. All rows are read before the tree
 * is touched.
 */
#include "tablefill.h"

#include "evidencedatabase.h"
#include "tableviews.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include <memory>
#include <vector>

void setHeaderFromTable(QTreeWidget &tree, const TableView &view, EvidenceCursor &cursor)
{
    const QStringList names = cursor.columnNames(QString::fromLatin1(view.table));
    if (!names.isEmpty())
        tree.setHeaderLabels(names);
}

void appendTableRows(QTreeWidget &tree, const TableView &view, EvidenceCursor &cursor)
{
    // Owns the items until the query has finished, so an exception midway frees them.
    std::vector<std::unique_ptr<QTreeWidgetItem>> items;
    // A view shows at most a few distinct icons; one shared QIcon each keeps big tables cheap.
    QHash<QString, QIcon> icons;
    cursor.forEachRow(view.rowSql(), {}, [&](Row &&row) {
        const std::optional<CellIcon> icon = decorateRow(view.decoration, row);
        auto item = std::make_unique<QTreeWidgetItem>(row);
        if (icon) {
            auto cached = icons.find(icon->path);
            if (cached == icons.end())
                cached = icons.insert(icon->path, QIcon(icon->path));
            item->setIcon(icon->column, *cached);
        }
        items.push_back(std::move(item));
        return true;
    });

    QList<QTreeWidgetItem *> batch;
    // Reserved up front so that append need not allocate once an item has been released from its
    // owner.
    batch.reserve(qsizetype(items.size()));
    for (auto &item : items)
        batch.append(item.release());
    // From here the tree owns the items.
    tree.addTopLevelItems(batch);
}
