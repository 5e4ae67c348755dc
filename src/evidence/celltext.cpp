#include "celltext.h"

#include <utility>

#include <QStringDecoder>

#include <bit>
#include <cstring>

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

bool isFormatCharacter(char32_t code)
{
    // Every format character lies at U+00AD or beyond; most cells hold none of them.
    return code >= 0xAD && QChar::category(code) == QChar::Other_Format;
}

QLatin1StringView formatMarkName(char32_t code)
{
    switch (code) {
    case 0x00AD:
        return QLatin1StringView("SHY");
    case 0x061C:
        return QLatin1StringView("ALM");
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
        if (!isFormatCharacter(code)) {
            shown.append(QStringView(text).sliced(i, units));
        } else if (const QLatin1StringView name = formatMarkName(code); !name.isEmpty()) {
            shown += u'\u27E8' + name + u'\u27E9';
        } else {
            shown += u'\u27E8' + QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper() + u'\u27E9';
        }
        i += units;
    }
    return shown;
}
