#include "celltext.h"

#include "asciitext.h"

#include <utility>

#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace ostrel {

namespace {

const QString ellipsisPrefix = QStringLiteral("… (");

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The number of characters of valid UTF-8: every byte that does not continue a sequence starts one.
qsizetype countCharacters(QByteArrayView text)
{
    const char *p = text.data();
    const char *end = p + text.size();
    qsizetype continuations = 0;
    constexpr quint64 highBits = 0x8080808080808080ULL;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        // A continuation byte has its top bit set and the bit below it clear.
        continuations += std::popcount(word & ~(word << 1) & highBits);
    }
    for (; p < end; ++p)
        continuations += isContinuation(*p);
    return text.size() - continuations;
}

// The byte length of the first `characters` characters of valid UTF-8.
qsizetype prefixBytes(QByteArrayView text, qsizetype characters)
{
    qsizetype seen = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isContinuation(text[i]) && seen++ == characters)
            return i;
    }
    return text.size();
}

QByteArray lengthSuffix(qsizetype count, QStringView unit)
{
    return (ellipsisPrefix + QString::number(count) + u' ' + unit.toString() + u')').toUtf8();
}

// The length in QChars of the first `characters` characters.
qsizetype prefixLength(QStringView text, qsizetype characters)
{
    qsizetype i = 0;
    for (qsizetype seen = 0; i < text.size() && seen < characters; ++seen)
        i += (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2 : 1;
    return i;
}

// Invalid UTF-8 goes through Qt's own decoder, so that the replacement characters are the ones
// every other display of the text would show. It runs in chunks cut before a byte that starts a
// sequence, so a huge value is never held twice and no sequence is split.
QByteArrayView decodeInvalid(QByteArrayView text, QByteArray &scratch, qsizetype limit)
{
    constexpr qsizetype chunk = 1 << 16;
    QString shown;
    qsizetype characters = 0;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = qMin(at + chunk, text.size());
        while (end < text.size() && isContinuation(text[end]))
            ++end;
        const QString part = QString::fromUtf8(text.sliced(at, end - at));
        if (characters < limit)
            shown += QStringView(part).first(prefixLength(part, limit - characters));
        characters += characterCount(part);
        at = end;
    }
    scratch = shown.toUtf8();
    if (characters > limit)
        scratch += lengthSuffix(characters, u"characters");
    return scratch;
}

} // namespace

QByteArray blobDisplayUtf8(QByteArrayView bytes)
{
    if (bytes.size() <= cellTextLimit)
        return bytes.toByteArray().toHex();
    return bytes.first(cellTextLimit).toByteArray().toHex() + lengthSuffix(bytes.size(), u"bytes");
}

qsizetype characterCount(QStringView text)
{
    qsizetype characters = text.size();
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (text[i].isLowSurrogate() && text[i - 1].isHighSurrogate())
            --characters;
    }
    return characters;
}

QString singleLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const char16_t breaking : {u'\t', u'\n', u'\r', u'\v', u'\f', u'\u2028', u'\u2029', u'\u0085'})
        text.replace(QChar(breaking), u' ');
    return text;
}

QByteArrayView displayUtf8(QByteArrayView text, QByteArray &scratch, qsizetype limit)
{
    // Qt's check rejects overlong forms, surrogates and anything above U+10FFFF.
    if (!text.isValidUtf8())
        return decodeInvalid(text, scratch, limit);
    // Fewer bytes than the limit cannot be more characters than the limit.
    if (text.size() <= limit)
        return text;
    const qsizetype characters = countCharacters(text);
    if (characters <= limit)
        return text;
    scratch = text.first(prefixBytes(text, limit)).toByteArray();
    scratch += lengthSuffix(characters, u"characters");
    return scratch;
}

QString cappedText(const QString &text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;
    const qsizetype characters = characterCount(text);
    if (characters <= limit)
        return text;
    return text.first(prefixLength(text, limit)) + ellipsisPrefix + QString::number(characters)
           + QStringLiteral(" characters)");
}

namespace {

// Unicode's Default_Ignorable_Code_Point property as of Unicode 15.1 (DerivedCoreProperties.txt;
// unchanged since 14.0): characters a renderer draws as nothing when it has no glyph for them,
// reserved code points of those blocks included. QChar has no query for it.
struct CodeRange
{
    char32_t first;
    char32_t last;
};
constexpr CodeRange defaultIgnorable[] = {
    {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},
    {0x200B, 0x200F}, {0x202A, 0x202E}, {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFF8}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};

bool isDefaultIgnorable(char32_t code)
{
    const auto *after = std::upper_bound(std::begin(defaultIgnorable), std::end(defaultIgnorable), code,
                                         [](char32_t c, const CodeRange &range) { return c < range.first; });
    return after != std::begin(defaultIgnorable) && code <= std::prev(after)->last;
}

// A character that draws nothing or changes how the text around it reads: a format character or
// one Unicode says to draw as nothing.
bool isFormatCharacter(char32_t code)
{
    // Every such character lies at U+00AD or beyond; most cells hold none of them.
    return code >= 0xAD && (QChar::category(code) == QChar::Other_Format || isDefaultIgnorable(code));
}

QLatin1StringView formatMarkName(char32_t code)
{
    switch (code) {
    case 0x00AD:
        return QLatin1StringView("SHY");
    case 0x034F:
        return QLatin1StringView("CGJ");
    case 0x061C:
        return QLatin1StringView("ALM");
    case 0x180E:
        return QLatin1StringView("MVS");
    case 0x200B:
        return QLatin1StringView("ZWSP");
    case 0x200C:
        return QLatin1StringView("ZWNJ");
    case 0x200D:
        return QLatin1StringView("ZWJ");
    case 0x200E:
        return QLatin1StringView("LRM");
    case 0x200F:
        return QLatin1StringView("RLM");
    case 0x202A:
        return QLatin1StringView("LRE");
    case 0x202B:
        return QLatin1StringView("RLE");
    case 0x202C:
        return QLatin1StringView("PDF");
    case 0x202D:
        return QLatin1StringView("LRO");
    case 0x202E:
        return QLatin1StringView("RLO");
    case 0x2060:
        return QLatin1StringView("WJ");
    case 0x2066:
        return QLatin1StringView("LRI");
    case 0x2067:
        return QLatin1StringView("RLI");
    case 0x2068:
        return QLatin1StringView("FSI");
    case 0x2069:
        return QLatin1StringView("PDI");
    case 0xFEFF:
        return QLatin1StringView("BOM");
    default:
        return {};
    }
}

// The mark of one such character: its short name, a variation selector's number, or its code point.
QString formatMark(char32_t code)
{
    QString name;
    if (const QLatin1StringView known = formatMarkName(code); !known.isEmpty()) {
        name = known;
    } else if (code >= 0x180B && code <= 0x180F) {
        name = QStringLiteral("FVS%1").arg(code == 0x180F ? 4 : int(code - 0x180B) + 1);
    } else if (code >= 0xFE00 && code <= 0xFE0F) {
        name = QStringLiteral("VS%1").arg(int(code - 0xFE00) + 1);
    } else if (code >= 0xE0100 && code <= 0xE01EF) {
        name = QStringLiteral("VS%1").arg(int(code - 0xE0100) + 17);
    } else {
        name = QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
    }
    return u'\u27E8' + name + u'\u27E9';
}

// The code point at `i` and how many UTF-16 units it takes; a lone surrogate stands for itself.
std::pair<char32_t, int> codePointAt(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text[i + 1]), 2};
    return {c.unicode(), 1};
}

} // namespace

bool holdsFormatMarks(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const auto [code, units] = codePointAt(text, i);
        if (isFormatCharacter(code))
            return true;
        i += units;
    }
    return false;
}

QString visibleFormatMarks(const QString &text)
{
    if (!holdsFormatMarks(text))
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size();) {
        const auto [code, units] = codePointAt(text, i);
        if (!isFormatCharacter(code))
            shown.append(QStringView(text).sliced(i, units));
        else
            shown += formatMark(code);
        i += units;
    }
    return shown;
}

bool utf8HoldsFormatMarks(QByteArrayView utf8)
{
    // Every such character lies beyond ASCII: a cell of ASCII bytes alone is passed over undecoded.
    return !holdsOnlyAscii(utf8) && holdsFormatMarks(QString::fromUtf8(utf8));
}

} // namespace ostrel
