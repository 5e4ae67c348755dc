/*
 * Reads fixed and variable runs of digits from the position m_at on and turns them into ints,
 * moving m_at past what was taken. The reads build on one another: utcOffsetMinutes() is made of
 * skips and two-digit number() calls, so a caller parses a stamp by calling them in the order its
 * parts stand.
 */
#include "textreader.h"

namespace ostrel {

std::optional<int> TextReader::number(int digits)
{
    Q_ASSERT(digits <= maxDigits);
    if (m_at + digits > m_text.size())
        return std::nullopt;
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        const char c = m_text[m_at + i];
        if (!isDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Moved only once every digit is read, so a failed read leaves the position where it was.
    m_at += digits;
    return value;
}

std::optional<int> TextReader::numberOf(int fewest, int most)
{
    Q_ASSERT(most <= maxDigits);
    int value = 0;
    int read = 0;
    while (read < most && m_at < m_text.size() && isDigit(m_text[m_at])) {
        value = value * 10 + (m_text[m_at] - '0');
        ++m_at;
        ++read;
    }
    // Too few digits fail with the position already past those that were read.
    if (read < fewest)
        return std::nullopt;
    return value;
}

std::optional<int> TextReader::fractionMsecs()
{
    int msecs = 0;
    int read = 0; // counts to three at most, however many digits follow
    while (m_at < m_text.size() && isDigit(m_text[m_at])) {
        if (read < 3) {
            msecs = msecs * 10 + (m_text[m_at] - '0');
            ++read;
        }
        ++m_at;
    }
    if (read == 0)
        return std::nullopt;
    // Pads a short fraction: "5" becomes 500 and "25" becomes 250, while "1239" stopped at 123.
    for (int i = read; i < 3; ++i)
        msecs *= 10;
    return msecs;
}

std::optional<int> TextReader::utcOffsetMinutes()
{
    if (skipOneOf("Zz"))
        return 0;
    // Noted before the sign is skipped; "-03:30" gives -(3 * 60 + 30) = -210.
    const bool behind = next('-');
    if (!skipOneOf("+-"))
        return std::nullopt;
    const std::optional<int> hours = number(2);
    if (!hours || *hours > 23)
        return std::nullopt;
    int minutes = 0;
    if (!atEnd()) {
        skip(':');
        const std::optional<int> read = number(2);
        if (!read || *read > 59)
            return std::nullopt;
        minutes = *read;
    }
    const int offset = *hours * 60 + minutes;
    return behind ? -offset : offset;
}

} // namespace ostrel
