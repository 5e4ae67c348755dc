#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

namespace icongen {

// Draws the whole icon set: every file name of resources/Icons with the exact bytes the file holds.
// The result depends on nothing but this code, so running it again yields the same bytes.
QMap<QString, QByteArray> renderIconSet();

} // namespace icongen
