#pragma once

#include <QStringView>

namespace ostrel {

// Whether two names denote the same table or column to SQLite, which ignores the case of ASCII
// letters in names and of nothing else: `process` is the table Process, `ſ` is not `s`.
inline bool sameSqlName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x - u'A' + u'a');
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y - u'A' + u'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace ostrel
