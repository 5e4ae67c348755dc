#include "viewdefinitions.h"

#include "evidencedatabase.h"

#include <QCoreApplication>

QString RowMenuEntry::shownText() const
{
    return QCoreApplication::translate("RowMenu", text);
}

QString ViewDefinition::rowSql() const
{
    // Quoted, so that a table named like an SQL keyword ("Case") reads like any other.
    return QStringLiteral("select * from ") + quotedIdentifier(tableName());
}
