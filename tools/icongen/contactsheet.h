#pragma once

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QString>

namespace icongen {

// Every icon at 16, 24 and 48 pixels on a light and on a dark ground, in file-name order, for judging
// at a glance how each picture reads at the sizes the viewer shows.
QImage contactSheet(const QMap<QString, QByteArray> &files);

} // namespace icongen
