#pragma once

#include <QString>

class QStyledItemDelegate;
class QTreeWidget;

namespace ostrel {

class CaseHost;

// Makes a tree a list of rows like a table view's: no space for expand handles, rows of one
// height, a tooltip for a cut cell (or what `delegate` shows instead; the tree takes it), the
// header menu (see installHeaderMenu for `table`), and Ctrl+Shift+C copies the selected rows.
void prepareFlatRows(QTreeWidget &tree, CaseHost &host, const QString &table = {},
                     QStyledItemDelegate *delegate = nullptr);

} // namespace ostrel
