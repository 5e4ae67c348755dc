#pragma once

#include "asciitext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cstdint>
#include <vector>

namespace ostrel {

// Latin-1 lower-cased with QString::toLower()'s own mapping, taken once per character, so that a
// filter over Latin-1 text gives exactly what lower-casing its QStrings would.
struct Latin1Lowering
{
    std::array<char, 256> lower{};       // the lower case, where it stays Latin-1; else the character
    std::array<bool, 256> staysLatin1{}; // whether the lower case is one Latin-1 character

    Latin1Lowering();
};
// Inline: the row filter asks for it once a cell.
inline const Latin1Lowering &latin1Lowering()
{
    static const Latin1Lowering table;
    return table;
}

// Lower-cases UTF-8 text exactly as QString::toLower() does, for a sweep over millions of cells.
// QString::toLower() maps each code point on its own, with no regard to its neighbours, so text
// can be lower-cased a code point at a time: the lower case of every code point of the Basic
// Multilingual Plane is asked of QString::toLower() once and remembered. Byte-order marks stay text.
class Utf8LowerCaser
{
public:
    // The lower case of one code point, at most three bytes of UTF-8.
    struct LowerCodePoint
    {
        int sequenceLength = 0; // bytes of input read; 0 where whole-text lowering must take over
        int length = 0;
        uchar bytes[3] = {};
    };

    // Lower-cases the two- or three-byte sequence at `text`. Anything else (a four-byte sequence,
    // bytes that are not well-formed UTF-8) reads as sequenceLength 0, and the rest of the text from
    // there is for lower().
    LowerCodePoint lowerSequence(const uchar *text, const uchar *end);

    // Lower-cases whole text; the view stays valid until the next call.
    QByteArrayView lower(QByteArrayView utf8);

private:
    uint32_t lookUp(char16_t codePoint);

    QStringDecoder m_decoder{QStringConverter::Utf8,
                             QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom};
    QStringEncoder m_encoder{QStringConverter::Utf8, QStringConverter::Flag::Stateless};
    QString m_text;
    QByteArray m_bytes;
    // Per code point: its lower case's length in the top byte, its bytes below; 0 for not looked up yet.
    std::vector<uint32_t> m_lowerOfCodePoint;
};

} // namespace ostrel
