#pragma once

#include <QByteArray>
#include <QString>

// How a BLOB value reads in a cell: lower-case hex of its first bytes; a longer value ends in
// an ellipsis and its full size, so no cell holds megabytes of text.
inline constexpr qsizetype blobDisplayLimit = 4096;
QString blobDisplayText(const QByteArray &bytes);
