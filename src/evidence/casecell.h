#pragma once
// A cell of the case as the analysis and the Tools name it, apart from any widget: the window maps
// it to the view that shows it.

#include <QString>
#include <QtGlobal>

#include <utility>

namespace ostrel {

// Where rows of the case come from: a table of the evidence database, or the task list beside it.
struct CaseSource
{
    enum class Kind : quint8 { Table, TaskList };

    Kind kind = Kind::Table;
    QString table; // the table's name as the schema gives it; empty for the task list

    static CaseSource ofTable(QString name) { return {Kind::Table, std::move(name)}; }
    static CaseSource taskList() { return {Kind::TaskList, {}}; }
    bool isTaskList() const { return kind == Kind::TaskList; }

    // The same name to the letter: SQLite's own comparison (sqlname.h) is for finding a table.
    friend bool operator==(const CaseSource &, const CaseSource &) = default;
};

// One cell of the case. Row i of a table is row i of its `select *`, of the task list row i of the
// file; both count from 0.
struct CaseCell
{
    CaseSource source;
    qint64 row = 0;
    int column = 0;

    friend bool operator==(const CaseCell &, const CaseCell &) = default;
};

} // namespace ostrel
