#pragma once

#include <QList>
#include <QString>

namespace ostrel {

// The rows a read of a whole table passed over because SQLite could not read them.
struct PassedRows
{
    int count = 0;
    // After how many rows handed on each of them lay, in the order of the read (a read passes
    // over a bounded number of rows, so every one is kept).
    QList<qint64> positions;
    QString reason; // SQLite's failure, or the length bound's, for the last of them

    // Broken rows named by position at most: a table of broken rows would make the text endless.
    static constexpr int namedPositions = 10;

    // "2 rows could not be read (after rows 1, 3): <reason>"; empty when no row was passed over.
    QString description() const;
    // Where the row handed on at `handedRow` (0-based) lies in the table's plain `select *`, which
    // counts the rows passed over too, as LIMIT and OFFSET do.
    qint64 storedPosition(qint64 handedRow) const;
};

} // namespace ostrel
