#pragma once

#include <QByteArrayView>
#include <QStringList>

// The analyst's indicators of compromise as read from a list file, ready for a sweep of the case.
struct IndicatorList
{
    QStringList indicators; // in file order, each the first spelling seen; duplicates ignoring case left out
    int skipped = 0;        // lines dropped because the indicator is shorter than 4 characters
};

// Indicators shorter than this many code points match far too much to be worth a sweep.
inline constexpr int shortestIndicator = 4;

// One indicator per line. The bytes are UTF-8 with or without a byte-order mark, or UTF-16 (LE or
// BE) with one; lines end in LF, CRLF or CR. Each line is trimmed; blank lines and lines starting
// with '#' are left out; a CSV line counts with its first field only.
IndicatorList parseIndicatorList(QByteArrayView bytes);
