#pragma once

#include <QByteArrayView>

#include <cstring>

namespace ostrel {

// Whether bytes are ASCII alone: such text needs no decoding to be searched or lower-cased, and
// holds no character that draws as nothing. Inline, since it runs once per cell where cells are
// filled, filtered and swept; eight bytes a step.
inline bool holdsOnlyAscii(QByteArrayView bytes)
{
    const char *p = bytes.data();
    const char *end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; p < end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

} // namespace ostrel
