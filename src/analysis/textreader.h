#pragma once

#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

namespace ostrel {

// Reads ASCII text such as a time stamp from left to right, a piece at a time; after a read that
// fails, the text is taken as not of the form looked for.
class TextReader
{
public:
    explicit TextReader(QByteArrayView text) : m_text(text) {}

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    bool atEnd() const { return m_at == m_text.size(); }
    bool next(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }
    QByteArrayView rest() const { return m_text.sliced(m_at); }

    bool skip(char c)
    {
        if (!next(c))
            return false;
        ++m_at;
        return true;
    }
    bool skipOneOf(const char *choices)
    {
        for (const char *c = choices; *c; ++c) {
            if (skip(*c))
                return true;
        }
        return false;
    }

    // The most digits a number may have: any nine fit an int, so no text can overflow one.
    static constexpr int maxDigits = 9;

    // Exactly `digits` decimal digits.
    std::optional<int> number(int digits);
    // Between `fewest` and `most` digits.
    std::optional<int> numberOf(int fewest, int most);
    // A fraction's digits after the point, as milliseconds (further digits are dropped).
    std::optional<int> fractionMsecs();
    // The offset from UTC in minutes: "Z", ±hh, ±hhmm or ±hh:mm up to the end; none when malformed.
    std::optional<int> utcOffsetMinutes();

private:
    QByteArrayView m_text;
    qsizetype m_at = 0;
};

} // namespace ostrel
