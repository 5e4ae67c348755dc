// The same probe with the item classes the model layer builds on: it compiles, so the window and
// dialog probes fail for their include alone.
#include "rowitem.h"

#include <QTreeWidget>

int probe()
{
    return int(sizeof(ostrel::RowItem)) + int(sizeof(QTreeWidget));
}
