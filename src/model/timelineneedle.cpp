#include "timelineneedle.h"

namespace ostrel {

namespace {

unsigned char foldAscii(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

} // namespace

TimelineNeedle::TimelineNeedle(const QString &text) : m_lowered(text.toLower()), m_utf8(m_lowered.toUtf8())
{
    m_ascii = holdsOnlyAscii(m_utf8);
    m_couldBeTime = !m_utf8.isEmpty();
    m_couldBeNumber = !m_utf8.isEmpty();
    for (const char c : std::as_const(m_utf8)) {
        const bool digit = c >= '0' && c <= '9';
        m_couldBeTime = m_couldBeTime && (digit || c == '-' || c == ':' || c == ' ');
        m_couldBeNumber = m_couldBeNumber && digit;
    }
    // Horspool's skips, upper-case letters of the text skipping as their lower case does.
    const qsizetype length = m_utf8.size();
    m_skip.fill(length);
    for (qsizetype i = 0; i + 1 < length; ++i)
        m_skip[static_cast<unsigned char>(m_utf8[i])] = length - 1 - i;
    for (int c = 'A'; c <= 'Z'; ++c)
        m_skip[size_t(c)] = m_skip[size_t(c - 'A' + 'a')];
}

bool TimelineNeedle::foundAscii(QByteArrayView text) const
{
    const qsizetype length = m_utf8.size();
    const auto *needle = reinterpret_cast<const unsigned char *>(m_utf8.constData());
    const auto *from = reinterpret_cast<const unsigned char *>(text.data());
    const auto *end = from + text.size();
    const unsigned char last = needle[length - 1];
    while (end - from >= length) {
        const unsigned char tail = from[length - 1];
        if (foldAscii(tail) == last) {
            qsizetype i = 0;
            while (i < length - 1 && foldAscii(from[i]) == needle[i])
                ++i;
            if (i == length - 1)
                return true;
        }
        from += m_skip[tail];
    }
    return false;
}

bool TimelineNeedle::isIn(QByteArrayView utf8) const
{
    if (m_utf8.isEmpty())
        return true;
    // ASCII lower-cases into ASCII, letter by letter: such text is searched as it is, and a needle
    // beyond ASCII is never in it. Other text (where the Kelvin sign lowers to "k") is lowered first.
    if (holdsOnlyAscii(utf8))
        return m_ascii && foundAscii(utf8);
    return m_lowerCaser.lower(utf8).indexOf(m_utf8) >= 0;
}

} // namespace ostrel
