#pragma once

#include <QtGlobal>

namespace ostrel {

// How much of a stored value a cell shows. Texts beyond the limit would make Qt's text layout
// crawl or crash, so they show their first characters and their full length (celltext.h).
inline constexpr qsizetype cellTextLimit = 4096; // characters of a text, bytes of a BLOB

} // namespace ostrel
