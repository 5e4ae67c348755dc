#include "sidefile.h"

#include "failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace ostrel {

void requireRegularFile(const QString &path)
{
    // QFileInfo follows links, so a link to a device or a FIFO is refused too; nothing is opened.
    if (!QFileInfo(path).isFile())
        throw Failure(QStringLiteral("%1 is not a regular file").arg(QDir::toNativeSeparators(path)));
}

QByteArray readSideFile(const QString &path, qint64 limitBytes)
{
    requireRegularFile(path);
    const qint64 size = QFileInfo(path).size();
    const QString limitText = QStringLiteral("%1 MB").arg(limitBytes >> 20);
    if (size > limitBytes)
        throw Failure(QStringLiteral("%1 is larger than the %2 limit (%3 bytes)")
                          .arg(QDir::toNativeSeparators(path), limitText, QLocale().toString(size)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    // Read no more than the limit even if the file grew since it was measured.
    QByteArray bytes = file.read(limitBytes + 1);
    if (bytes.size() > limitBytes)
        throw Failure(QStringLiteral("%1 is larger than the %2 limit").arg(QDir::toNativeSeparators(path), limitText));
    if (file.error() != QFile::NoError)
        throw Failure(QStringLiteral("cannot read %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
    return bytes;
}

QByteArray rasterPictureFormat(QByteArrayView bytes)
{
    if (bytes.startsWith("BM"))
        return QByteArrayLiteral("bmp");
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QByteArrayLiteral("png");
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    return {};
}

} // namespace ostrel
