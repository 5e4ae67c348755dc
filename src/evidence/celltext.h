#pragma once

#include "celltextlimit.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace ostrel {

// How a stored value reads wherever a cell text is shown or used, cut at cellTextLimit.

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

// Whether the text holds a character that draws nothing yet changes what is read: a bidirectional
// control (U+202A-202E, U+2066-2069, U+200E, U+200F, U+061C), a zero-width character, a soft
// hyphen, a byte-order mark, any other character of Unicode's format category, or any character
// Unicode marks Default_Ignorable_Code_Point (variation selectors, Hangul fillers, the combining
// grapheme joiner, Mongolian free variation selectors and the like).
bool holdsFormatMarks(QStringView text);

// The same for UTF-8 text, as a row's cells are read.
bool utf8HoldsFormatMarks(QByteArrayView utf8);

// The text as it is drawn on screen: each such character replaced by a mark that names it, such as
// "⟨RLO⟩" for U+202E, "⟨VS16⟩" for U+FE0F or "⟨U+E0041⟩" for one without a short name, so that
// "svchost\u202Egpj.exe" cannot pass for "svchostexe.jpg". The stored text stays what filters,
// copies and lookups use. Returns the text itself when it holds none.
QString visibleFormatMarks(const QString &text);

} // namespace ostrel
