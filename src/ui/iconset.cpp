#include "iconset.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be expanded outside any namespace: it declares the resource collection's
// function where it stands.
static void registerIconResources()
{
    Q_INIT_RESOURCE(resource);
}

namespace ostrel {

void registerIconSet()
{
    registerIconResources();
}

} // namespace ostrel
