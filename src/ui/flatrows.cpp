#include "flatrows.h"

#include "celltipdelegate.h"
#include "rowcopy.h"

#include <QShortcut>
#include <QTreeWidget>

void prepareFlatRows(QTreeWidget &tree)
{
    tree.setRootIsDecorated(false);
    tree.setItemDelegate(new CellTipDelegate(&tree));
    auto *copyRows = new QShortcut(copyRowsShortcut(), &tree, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    QObject::connect(copyRows, &QShortcut::activated, &tree, [&tree] { copyRowsToClipboard(tree); });
}
