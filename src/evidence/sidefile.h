#pragma once

#include <QByteArray>
#include <QString>

// The side files beside the evidence are read only when they are regular files (a FIFO would block
// the window, a link to a device would never end) and only within a size limit. Both throw Failure
// with the reason.
void requireRegularFile(const QString &path);
QByteArray readSideFile(const QString &path, qint64 limitBytes);
