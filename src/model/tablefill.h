#pragma once

#include "decorations.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTreeWidget;

namespace ostrel {

class EvidenceCursor;
class RowCells;
class TableStore;

// Header labels from the table's column names, in declaration order; a missing table sets none.
void setHeaderFromTable(QTreeWidget &tree, const QString &table, EvidenceCursor &cursor);

// Runs the statement and appends its rows, decorated, to the store; `seeRow`, when given, is shown
// each row's cells as read. When the read fails part-way the rows read before stay in the store and
// the ReadFailure says after how many rows it came; the stopped ReadFailure of a Cancel passes as it is.
void readRows(TableStore &store, EvidenceCursor &cursor, const QString &sql, const QStringList &parameters,
              const Decoration &decoration, const std::function<void(RowCells &)> &seeRow = {});

// Runs the statement and adds its rows, decorated, to the tree in one batch. When the read fails
// part-way the rows read before stay and the Failure says after how many rows it came. The rows read
// before a Cancel stay too, and the stopped ReadFailure passes as it is.
void appendRows(QTreeWidget &tree, EvidenceCursor &cursor, const QString &sql, const QStringList &parameters = {},
                const Decoration &decoration = {});

// All rows of a table, as appendRows() with "select * from" the table, except that in a table with
// row ids a row SQLite cannot read (a broken overflow chain, a value beyond the length bound) is
// passed over and the read goes on after it (readTableRows); the Failure then says how many rows
// could not be read and after which rows they lay. Rows read before a failure or a Cancel stay.
void appendTableRows(QTreeWidget &tree, EvidenceCursor &cursor, const QString &table,
                     const Decoration &decoration = {});

// The same for rows that are already texts, such as the task list.
void appendRows(QTreeWidget &tree, const QList<QStringList> &rows);

// The rows of a store already built, one row item each, in one batch.
void appendRows(QTreeWidget &tree, std::shared_ptr<const TableStore> store);

} // namespace ostrel
