// Built as if it were a file of a layer below the window: it must not compile there.
#include "evidencelayout.h"

#include <QWidget>

int probe()
{
    return int(ostrel::evidence::tables.size()) + int(sizeof(QWidget));
}
