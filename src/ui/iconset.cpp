#include "iconset.h"

#include <QtGlobal>

void registerIconSet()
{
    Q_INIT_RESOURCE(resource);
}
