#include "attributemask.h"

namespace ostrel {

std::optional<qint64> parseAttributeMask(const QString &text)
{
    const QString number = text.trimmed();
    const qsizetype firstDigit = number.startsWith(u'+') || number.startsWith(u'-') ? 1 : 0;
    if (number.size() == firstDigit)
        return std::nullopt;
    // The text is checked here so that what counts as a mask never depends on how lenient
    // QString's conversion is; the conversion only checks the range.
    for (qsizetype i = firstDigit; i < number.size(); ++i) {
        if (number[i] < u'0' || number[i] > u'9')
            return std::nullopt;
    }
    bool fits = false;
    const qint64 mask = number.toLongLong(&fits, 10);
    if (!fits)
        return std::nullopt;
    return mask;
}

} // namespace ostrel
