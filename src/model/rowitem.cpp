/*
 * Answers requests for a row's texts and icon from the shared store, which each item keeps alive
 * through its shared pointer.
 */
#include "rowitem.h"

#include "tablestore.h"

namespace ostrel {

RowItem::RowItem(std::shared_ptr<const TableStore> store, int row)
    : QTreeWidgetItem(Type), m_store(std::move(store)), m_row(row)
{}

QVariant RowItem::data(int column, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        QVariant own = QTreeWidgetItem::data(column, role);
        if (own.isValid())
            return own;
        // Columns beyond the row's own cells show empty.
        if (column < m_store->cellCount(m_row))
            return m_store->text(m_row, column);
        return {};
    }
    // Unlike with texts, the store's icon wins; one set on the item shows only where the store has
    // none.
    case Qt::DecorationRole:
        if (const QIcon *icon = m_store->icon(m_row, column))
            return *icon;
        break;
    default:
        break;
    }
    return QTreeWidgetItem::data(column, role);
}

} // namespace ostrel
