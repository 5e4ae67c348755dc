#pragma once

#include <QByteArray>

class QImage;

namespace icongen {

// A Windows icon file holding the one image as a 32-bit device-independent bitmap
// (colour rows then the 1-bit transparency mask, both bottom-up), the form every icon reader knows.
QByteArray encodeIco(const QImage &image);

} // namespace icongen
