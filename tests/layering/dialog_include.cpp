// Built as if it were a file of the model layer: a dialog header must not compile there.
#include "rowitem.h"

#include <QDialog>

int probe()
{
    return int(sizeof(ostrel::RowItem)) + int(sizeof(QDialog));
}
