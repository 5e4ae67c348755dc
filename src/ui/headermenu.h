#pragma once

#include <QString>

class CaseHost;
class QTreeView;

// The header menu of a list of rows (any tree view, the item-based ones included): "Export shown rows as CSV…" writes the header line and every
// row the list shows (hidden rows left out) to a file of the analyst's choice, never inside the
// evidence folder; "Copy column" puts the shown cells of the column under the pointer on the
// clipboard, one line each. When `table` names the evidence table whose rows the list shows in
// table order, the export reads their stored values again, uncut and with their own line feeds.
void installHeaderMenu(QTreeView &tree, CaseHost &host, const QString &table = {});

// Writes the shown rows of the list to a CSV file, as the menu entry does once a path is chosen.
// Returns the failure, or an empty text when the file was written.
QString exportShownRows(QTreeView &tree, CaseHost &host, const QString &table, const QString &path);

// The shown cells of one column, one line each.
QString shownColumnText(const QTreeView &tree, int column);
