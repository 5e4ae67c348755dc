#include "taskscsv.h"

#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F; its five undefined bytes keep their code point.
constexpr char16_t windows1252From0x80[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        const auto code = uchar(byte);
        *out++ = QChar(code >= 0x80 && code < 0xA0 ? windows1252From0x80[code - 0x80] : char16_t(code));
    }
    return text;
}

// ConvertInitialBom: the byte-order mark that named the encoding is already off; a second one is text.
constexpr auto literalDecoding = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;

std::optional<QString> fromValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, literalDecoding);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A bad sequence or an odd last byte becomes U+FFFD: the rest of the file still shows.
QString fromUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    return QStringDecoder(encoding, literalDecoding)(bytes);
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// schtasks writes inner quotes unescaped, so only a quote before a separator can close a field.
bool closesField(QStringView text, qsizetype next)
{
    return next == text.size() || text[next] == u',' || isLineEnd(text[next]);
}

// One pass from the end, so that telling an unbalanced quote costs no look-ahead per field.
qsizetype lastClosingQuote(QStringView text)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i] == u'"' && closesField(text, i + 1))
            return i;
    }
    return -1;
}

// Inside a quoted field `""` is one quote; every other quote is kept as it stands.
QString withoutDoubledQuotes(QStringView raw)
{
    if (!raw.contains(u"\"\""))
        return raw.toString();
    QString field;
    field.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        field.append(raw[i]);
        if (raw[i] == u'"' && i + 1 < raw.size() && raw[i + 1] == u'"')
            ++i;
    }
    return field;
}

// Reads the quoted field whose opening quote is at `i`; leaves `i` on what follows the field.
// `closes` says whether a later quote can close it; if none can, the field ends with its line.
QString readQuotedField(QStringView text, qsizetype &i, bool closes)
{
    const qsizetype contentStart = i + 1;
    qsizetype contentEnd = contentStart;
    if (closes) { // a quote that closes lies ahead, so the search always ends on one
        contentEnd = text.indexOf(u'"', contentStart);
        while (!closesField(text, contentEnd + 1))
            contentEnd = text.indexOf(u'"', contentEnd + 1);
        i = contentEnd + 1;
    } else {
        while (contentEnd < text.size() && !isLineEnd(text[contentEnd]))
            ++contentEnd;
        i = contentEnd;
    }
    return withoutDoubledQuotes(text.sliced(contentStart, contentEnd - contentStart));
}

QString readPlainField(QStringView text, qsizetype &i)
{
    const qsizetype start = i;
    while (i < text.size() && text[i] != u',' && !isLineEnd(text[i]))
        ++i;
    return text.sliced(start, i - start).toString();
}

} // namespace

QString decodeTaskListText(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return fromUtf16(QStringConverter::Utf16LE, bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return fromUtf16(QStringConverter::Utf16BE, bytes.sliced(2));
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    if (std::optional<QString> text = fromValidUtf8(bytes))
        return *std::move(text);
    return fromWindows1252(bytes);
}

QList<QStringList> parseCsvRecords(QStringView text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);

    const qsizetype lastClose = lastClosingQuote(text);
    QList<QStringList> records;
    records.reserve(text.count(u'\n') + 1);
    QStringList record;
    qsizetype i = 0;
    bool fieldFollows = !text.isEmpty();
    while (fieldFollows) {
        if (i < text.size() && text[i] == u'"')
            record.append(readQuotedField(text, i, lastClose > i));
        else
            record.append(readPlainField(text, i));

        if (i < text.size() && text[i] == u',') {
            ++i;
            continue;
        }
        const qsizetype width = record.size();
        records.append(std::exchange(record, {}));
        record.reserve(width);
        if (i < text.size())
            i += text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n' ? 2 : 1;
        fieldFollows = i < text.size();
    }
    return records;
}

TaskList taskListFromCsv(QStringView text)
{
    TaskList list;
    list.rows = parseCsvRecords(text);
    QList<QStringList> &records = list.rows;

    // schtasks starts its output with an empty line.
    const QStringList emptyLine{QString()};
    const auto firstRecord =
        std::find_if(records.cbegin(), records.cend(), [&](const QStringList &record) { return record != emptyLine; });
    records.erase(records.cbegin(), firstRecord);
    if (records.isEmpty())
        return list;

    for (const QStringList &record : std::as_const(records))
        list.columnCount = std::max(list.columnCount, int(record.size()));

    // schtasks repeats its header before every task folder, in the language of the machine.
    const QStringList header = records.first();
    const bool hasHeader = header.first().compare(QLatin1StringView("HostName"), Qt::CaseInsensitive) == 0
                           || records.indexOf(header, 1) != -1;
    if (hasHeader) {
        list.header = header;
        records.removeAll(header);
    }
    return list;
}
