#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ostrel {

// The side files beside the evidence are read only when they are regular files (a FIFO would block
// the window, a link to a device would never end) and only within a size limit. Both throw Failure
// with the reason.
void requireRegularFile(const QString &path);
QByteArray readSideFile(const QString &path, qint64 limitBytes);

// The raster format a picture's bytes start with: "bmp", "png" or "jpeg"; empty for anything else.
// Formats that are text (SVG, XPM) can name other files and are never among them.
QByteArray rasterPictureFormat(QByteArrayView bytes);

} // namespace ostrel
