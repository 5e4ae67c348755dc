#include "lowercase.h"


namespace ostrel {

namespace {

constexpr bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The code point of a well-formed two- or three-byte sequence, or 0 with length 0.
struct Sequence
{
    char16_t codePoint = 0;
    int length = 0;
};

Sequence decodeSequence(const uchar *text, const uchar *end)
{
    const uchar lead = text[0];
    if (lead >= 0xC2 && lead <= 0xDF && end - text >= 2 && isContinuation(text[1]))
        return {char16_t((lead & 0x1F) << 6 | (text[1] & 0x3F)), 2};
    if (lead >= 0xE0 && lead <= 0xEF && end - text >= 3 && isContinuation(text[1]) && isContinuation(text[2])) {
        const char16_t codePoint = char16_t((lead & 0x0F) << 12 | (text[1] & 0x3F) << 6 | (text[2] & 0x3F));
        // Overlong forms and surrogates are not well-formed; the decoder replaces them its own way.
        if (codePoint >= 0x800 && (codePoint < 0xD800 || codePoint > 0xDFFF))
            return {codePoint, 3};
    }
    return {};
}

} // namespace

Latin1Lowering::Latin1Lowering()
{
    for (int c = 0; c < 256; ++c) {
        const QString lowered = QString(QChar(char16_t(c))).toLower();
        staysLatin1[size_t(c)] = lowered.size() == 1 && lowered[0].unicode() < 256;
        lower[size_t(c)] = char(staysLatin1[size_t(c)] ? lowered[0].unicode() : c);
    }
}

Utf8LowerCaser::LowerCodePoint Utf8LowerCaser::lowerSequence(const uchar *text, const uchar *end)
{
    const Sequence sequence = decodeSequence(text, end);
    if (sequence.length == 0)
        return {};
    const uint32_t lower = lookUp(sequence.codePoint);
    LowerCodePoint result;
    result.length = int(lower >> 24);
    if (result.length == 0 || result.length > 3)
        return {};
    result.sequenceLength = sequence.length;
    for (int i = 0; i < result.length; ++i)
        result.bytes[i] = uchar(lower >> (8 * i));
    return result;
}

uint32_t Utf8LowerCaser::lookUp(char16_t codePoint)
{
    if (m_lowerOfCodePoint.empty())
        m_lowerOfCodePoint.assign(0x10000, 0);
    uint32_t &lower = m_lowerOfCodePoint[codePoint];
    if (lower == 0) {
        const QByteArray bytes = QString(QChar(codePoint)).toLower().toUtf8();
        // A lower case longer than three bytes is marked by its length alone and left to lower().
        lower = uint32_t(bytes.size()) << 24;
        if (bytes.size() <= 3) {
            for (qsizetype i = 0; i < bytes.size(); ++i)
                lower |= uint32_t(uchar(bytes[i])) << (8 * i);
        }
    }
    return lower;
}

QByteArrayView Utf8LowerCaser::lower(QByteArrayView utf8)
{
    // UTF-8 never takes fewer bytes than UTF-16 takes code units, so the text fits in utf8.size() units.
    m_text.resize(utf8.size());
    QChar *textEnd = m_decoder.appendToBuffer(m_text.data(), utf8);
    m_text.truncate(textEnd - m_text.constData());
    m_text = std::move(m_text).toLower();

    m_bytes.resize(m_encoder.requiredSpace(m_text.size()));
    char *bytesEnd = m_encoder.appendToBuffer(m_bytes.data(), m_text);
    m_bytes.truncate(bytesEnd - m_bytes.constData());
    return m_bytes;
}

} // namespace ostrel
