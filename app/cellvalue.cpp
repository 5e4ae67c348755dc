/*
 * Turns a BLOB into cell text, cutting it before the hex conversion: 4097 bytes give 8192 digits
 * plus the size.
 */
#include "cellvalue.h"

QString blobDisplayText(const QByteArray &bytes)
{
    if (bytes.size() <= blobDisplayLimit)
        return QString::fromLatin1(bytes.toHex());
    return QString::fromLatin1(bytes.first(blobDisplayLimit).toHex())
        + QStringLiteral("… (%1 bytes)").arg(bytes.size());
}
