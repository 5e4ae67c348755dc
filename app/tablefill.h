#pragma once

class EvidenceCursor;
class QTreeWidget;
struct TableView;

// Header labels from the table's column names, in declaration order; a missing table sets none.
void setHeaderFromTable(QTreeWidget &tree, const TableView &view, EvidenceCursor &cursor);
// Reads the whole table with one query and adds its rows, decorated, in one batch. On a failing
// statement nothing is added.
void appendTableRows(QTreeWidget &tree, const TableView &view, EvidenceCursor &cursor);
