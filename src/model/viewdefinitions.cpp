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

const ViewDefinition *viewDefinitionOf(QStringView table)
{
    for (const ViewDefinition &view : views::definitions) {
        if (QLatin1StringView(view.table.data(), qsizetype(view.table.size())) == table)
            return &view;
    }
    return nullptr;
}
