#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

// How a stored value reads wherever a cell text is shown or used. Texts beyond the limit would
// make Qt's text layout crawl or crash, so they show their first characters and their full length.
inline constexpr qsizetype cellTextLimit = 4096; // characters of a text, bytes of a BLOB

// A BLOB as lower-case hex of its first bytes; a longer value ends in "… (N bytes)".
QByteArray blobDisplayUtf8(QByteArrayView bytes);

// The display form of a UTF-8 text value: bytes that are valid UTF-8 (bad sequences replaced by
// U+FFFD) and hold at most `limit` characters, then "… (N characters)" with N the full count.
// Returns `text` itself when it already is its display form; otherwise writes into `scratch`.
// Never converts more than the shown characters, however long the value.
QByteArrayView displayUtf8(QByteArrayView text, QByteArray &scratch, qsizetype limit = cellTextLimit);

// The same rule for text that is already decoded, for example a field of a side file.
QString cappedText(const QString &text, qsizetype limit = cellTextLimit);

// The number of characters (code points) of text; a surrogate pair counts once.
qsizetype characterCount(QStringView text);

// The text on one line: tabs, line and paragraph breaks each become one space, CR LF too.
QString singleLine(QString text);
