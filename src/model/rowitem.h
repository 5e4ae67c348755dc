#pragma once

#include <QTreeWidgetItem>

#include <memory>

namespace ostrel {

class TableStore;

// One row of a filled view: its texts and icon live in the view's shared TableStore, so a big table
// costs little more than its text. Texts set on the item later (setText) take precedence.
class RowItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    RowItem(std::shared_ptr<const TableStore> store, int row);

    QVariant data(int column, int role) const override;

    const TableStore &store() const { return *m_store; }
    int storeRow() const { return m_row; }

private:
    std::shared_ptr<const TableStore> m_store;
    int m_row;
};

// The row item behind a tree item, or nullptr for an ordinary item.
inline const RowItem *asRowItem(const QTreeWidgetItem *item)
{
    return item && item->type() == RowItem::Type ? static_cast<const RowItem *>(item) : nullptr;
}

} // namespace ostrel
