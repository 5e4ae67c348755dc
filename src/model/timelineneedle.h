#pragma once

#include "lowercase.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

namespace ostrel {

// The filter's text as the Timeline searches its cells: contained in a cell when the cell
// lower-cased (Unicode's mapping, as QString::toLower()) contains it lower-cased. Text of ASCII
// alone is searched in place, its letters folded on the fly; other text is lower-cased first.
class TimelineNeedle
{
public:
    explicit TimelineNeedle(const QString &text = {});

    bool isEmpty() const { return m_lowered.isEmpty(); }
    const QString &lowered() const { return m_lowered; }
    // Whether the needle could be part of a time as the Time column writes it, or of a row number.
    bool couldBeTime() const { return m_couldBeTime; }
    bool couldBeNumber() const { return m_couldBeNumber; }

    // Whether valid UTF-8 text contains the needle, ignoring case.
    bool isIn(QByteArrayView utf8) const;
    bool isIn(const QString &text) const { return text.toLower().contains(m_lowered); }

private:
    bool foundAscii(QByteArrayView text) const;

    QString m_lowered;
    QByteArray m_utf8; // m_lowered as UTF-8
    bool m_ascii = true;
    bool m_couldBeTime = false;
    bool m_couldBeNumber = false;
    std::array<qsizetype, 256> m_skip{};
    mutable Utf8LowerCaser m_lowerCaser;
};

} // namespace ostrel
