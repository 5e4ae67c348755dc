#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// What a statement's text reads, found without SQLite: the tables and views named where SQLite
// takes a table (after FROM and JOIN, after a comma between them, after IN, as the argument of a
// pragma or of its table-valued function), in any quoting form
// it accepts ("q", [q], `q` and 'q') and with any schema prefix, and its SELECT keywords. Strings,
// comments and keywords elsewhere are passed over, so a view named "from" or "select" is read
// only where a statement names it as a table.
struct SqlReferences
{
    QList<QByteArray> tables; // ASCII letters lower-cased, as SQLite compares names
    int selects = 0;
};

SqlReferences sqlReferences(QByteArrayView sql);
