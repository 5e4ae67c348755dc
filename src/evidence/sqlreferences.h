#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace ostrel {

// What a statement's text reads, found without SQLite: the tables and views named where SQLite
// takes a table (after FROM and JOIN, after a comma between them, after IN, as the argument of a
// pragma or of its table-valued function), in any quoting form
// it accepts ("q", [q], `q` and 'q') and with any schema prefix, and its SELECT keywords. Strings,
// comments and keywords elsewhere are passed over, so a view named "from" or "select" is read
// only where a statement names it as a table. The common tables of WITH clauses are found with what
// each of them reads.
struct SqlReferences
{
    struct Read
    {
        QList<QByteArray> tables; // at every place they are read, ASCII letters lower-cased as SQLite compares names
        qint64 selects = 0;
        qint64 terms = 0; // tokens of the text: names, literals, operators
    };
    // A common table of a WITH clause, which SQLite copies at every place it is read, as a view,
    // and what its select reads.
    struct CommonTable
    {
        QByteArray name;
        Read read;
    };

    Read read; // the whole text, common tables included
    QList<CommonTable> commonTables;
    bool tooDeep = false; // common tables nested too deep in too long a text to be weighed
};

SqlReferences sqlReferences(QByteArrayView sql);

} // namespace ostrel
