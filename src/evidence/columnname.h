#pragma once

#include <QString>

namespace ostrel {

// The name a column goes by where its source names none (a column the schema leaves unnamed, a
// field of the task list, which may lack its header line): its 0-based position, "column3".
inline QString positionalColumnName(int column)
{
    return QStringLiteral("column%1").arg(column);
}

} // namespace ostrel
