#pragma once

#include "evidencedatabase.h"
#include "passedrows.h"

#include <QString>

namespace ostrel {

// Hands every row of the table, as "select * from" it reads them, to the handler, which returns
// false to stop. In a table with row ids a row SQLite cannot read (a broken overflow chain, a
// value beyond the length bound) is passed over and the read goes on after it, for at most a
// bounded number of such rows; a view or a table without row ids ends at its first such row.
// A failure that ends the read is thrown as ReadFailure saying after how many rows it came,
// behind the description of the rows passed over before it; the rows handed on before stay handed.
// EvidenceChanged and the stopped ReadFailure of a Cancel pass as they are.
PassedRows readTableRows(EvidenceCursor &cursor, const QString &table, const EvidenceCursor::RowHandler &handler);

} // namespace ostrel
