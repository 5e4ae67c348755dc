/*
 * Writes one image as an icon file through a little-endian stream: directory, bitmap header,
 * colour rows, then mask rows. The sizes worked out first go into the headers before any row is
 * written, so they must match what the loops emit.
 */
#include "icoformat.h"

#include <QDataStream>
#include <QIODevice>
#include <QImage>

namespace icongen {

QByteArray encodeIco(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width();
    const int h = image.height();
    // The directory stores each dimension in a single byte.
    Q_ASSERT(w > 0 && w < 256 && h > 0 && h < 256);

    // Mask rows are padded to whole 32-bit words: a width of 32 takes 4 bytes, a width of 48 takes
    // 8.
    const int maskStride = ((w + 31) / 32) * 4;
    const quint32 colourBytes = quint32(w) * quint32(h) * 4;
    const quint32 maskBytes = quint32(maskStride) * quint32(h);
    const quint32 headerSize = 40;
    // The bitmap's offset in the file, 22. The stream writes as many bytes as the operand's type
    // has, so these types are part of the format.
    const quint32 directorySize = 6 + 16;

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);

    // Icon directory: reserved, type 1 (icon), one entry.
    out << quint16(0) << quint16(1) << quint16(1);
    out << quint8(w) << quint8(h) << quint8(0) << quint8(0) << quint16(1) << quint16(32)
        << quint32(headerSize + colourBytes + maskBytes) << directorySize;

    // BITMAPINFOHEADER; the height counts the colour rows and the mask rows together.
    out << headerSize << qint32(w) << qint32(2 * h) << quint16(1) << quint16(32) << quint32(0)
        << quint32(colourBytes + maskBytes) << qint32(0) << qint32(0) << quint32(0) << quint32(0);

    for (int y = h - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x)
            out << quint8(qBlue(row[x])) << quint8(qGreen(row[x])) << quint8(qRed(row[x])) << quint8(qAlpha(row[x]));
    }
    // The mask marks fully transparent pixels for readers that ignore the alpha channel.
    for (int y = h - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray maskRow(maskStride, '\0');
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        for (int x = 0; x < w; ++x)
            if (qAlpha(row[x]) == 0)
                maskRow[x / 8] = char(maskRow[x / 8] | (0x80 >> (x % 8)));
        // Streaming the byte array with << would put a length in front of each row.
        out.writeRawData(maskRow.constData(), maskRow.size());
    }
    return bytes;
}

} // namespace icongen
