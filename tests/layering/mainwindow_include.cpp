// Built as if it were a file of the model layer: a window header must not compile there.
#include "rowitem.h"

#include <QMainWindow>

int probe()
{
    return int(sizeof(ostrel::RowItem)) + int(sizeof(QMainWindow));
}
