/*
 * Sets up a tree as a flat list; the header menu keeps a reference to `host`, which must outlive
 * its use.
 */
#include "flatrows.h"

#include "celltipdelegate.h"
#include "headermenu.h"
#include "rowcopy.h"

#include <QShortcut>
#include <QTreeWidget>

namespace ostrel {

void prepareFlatRows(QTreeWidget &tree, CaseHost &host, const QString &table, QStyledItemDelegate *delegate)
{
    tree.setRootIsDecorated(false);
    tree.setUniformRowHeights(true);
    installHeaderMenu(tree, host, table);
    // setItemDelegate() takes no ownership, so the default delegate is parented to the tree.
    tree.setItemDelegate(delegate ? delegate : new CellTipDelegate(&tree));
    // Fires only with focus in this tree, so several lists can share the keys.
    auto *copyRows = new QShortcut(copyRowsShortcut(), &tree, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(copyRows, &QShortcut::activated, &tree, [&tree] { copyRowsToClipboard(tree); });
}

} // namespace ostrel
