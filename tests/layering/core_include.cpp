// The same probe with a Qt Core header: it compiles, so the failing probe fails for its include.
#include "evidencelayout.h"

#include <QObject>

int probe()
{
    return int(ostrel::evidence::tables.size()) + int(sizeof(QObject));
}
