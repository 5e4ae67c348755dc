#pragma once

class QTreeWidget;

// Makes a tree a list of rows like a table view's: no space for expand handles, a tooltip for a
// cut cell, and Ctrl+Shift+C copies the selected rows as text.
void prepareFlatRows(QTreeWidget &tree);
