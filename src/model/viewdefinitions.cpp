#include "viewdefinitions.h"

#include "evidencedatabase.h"
#include "sqlname.h"

#include <QCoreApplication>

namespace ostrel {

QString RowMenuEntry::shownText() const
{
    return QCoreApplication::translate("RowMenu", text);
}

const ViewDefinition *views::listingRowsOf(const CaseSource &source)
{
    for (const ViewDefinition &view : definitions) {
        if (source.isTaskList() ? view.kind == ViewKind::TaskList
                                : view.kind == ViewKind::Table && sameSqlName(view.tableName(), source.table))
            return &view;
    }
    return nullptr;
}

QString ViewDefinition::rowSql() const
{
    // Quoted, so that a table named like an SQL keyword ("Case") reads like any other.
    return QStringLiteral("select * from ") + quotedIdentifier(tableName());
}

} // namespace ostrel
