#pragma once

#include "csvwriter.h"

#include <QString>

class QTreeView;

namespace ostrel {

class CaseHost;
class ReadBatchControl;
class SaveFile;

// The header menu of a list of rows (any tree view, the item-based ones included): "Export shown
// rows as CSV…" writes the header line and every row the list shows (hidden rows left out) to a
// file of the analyst's choice, never inside the evidence folder; "Copy column" puts the shown
// cells of the column under the pointer on the clipboard, one line each. When `table` names the
// evidence table whose rows the list shows in table order, the export reads their stored values
// again, uncut and with their own line feeds. Both run under the progress dialog with Cancel; a
// stopped export leaves no file and a stopped copy leaves the clipboard as it was.
void installHeaderMenu(QTreeView &tree, CaseHost &host, const QString &table = {});

// Writes the shown rows of the list as CSV to the file and commits it, as the menu entry does once
// a file is chosen. Throws Failure with the reason, and the stopped ReadFailure on Cancel; the
// file is then not committed.
void exportShownRows(QTreeView &tree, CaseHost &host, const QString &table, SaveFile &file,
                     CsvWriter::Cells cells = CsvWriter::Cells::formulasAsText);

// The shown cells of one column, one line each. Throws the stopped ReadFailure on Cancel.
QString shownColumnText(const QTreeView &tree, int column, ReadBatchControl &batches);

} // namespace ostrel
