#include "taskscsv.h"

#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace ostrel {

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


// A carriage return with a line feed is one line break.
qint64 lineBreaks(QStringView text)
{
    qint64 breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')))
            ++breaks;
    }
    return breaks;
}

// Reads records one at a time, keeping views of at most `fieldLimit` fields of each: the fields
// beyond are passed over without a copy.
class CsvReader
{
public:
    CsvReader(QStringView text, int fieldLimit) : m_limit(fieldLimit)
    {
        if (text.startsWith(QChar(0xFEFF)))
            text = text.sliced(1);
        m_text = text;
        m_lastClose = lastClosingQuote(text);
        m_more = !text.isEmpty();
    }

    bool next(CsvRecord &record)
    {
        if (!m_more)
            return false;
        record.fields.clear();
        record.fieldCount = 0;
        record.firstLine = m_line;
        m_unquoted.clear();
        // Raw characters: a task list may hold tens of millions of fields, read one by one.
        const char16_t *chars = m_text.utf16();
        const qsizetype size = m_text.size();
        for (;;) {
            const bool keep = record.fieldCount < m_limit;
            if (m_at < size && chars[m_at] == u'"')
                readQuotedField(keep, record);
            else
                readPlainField(chars, size, keep, record);
            ++record.fieldCount;
            if (m_at < size && chars[m_at] == u',') {
                ++m_at;
                continue;
            }
            break;
        }
        record.lastLine = m_line;
        if (m_at < size) {
            m_at += chars[m_at] == u'\r' && m_at + 1 < size && chars[m_at + 1] == u'\n' ? 2 : 1;
            ++m_line;
        }
        m_more = m_at < size;
        return true;
    }

private:
    // The quoted field whose opening quote is at m_at. When no later quote can close it, the field
    // ends with its line.
    void readQuotedField(bool keep, CsvRecord &record)
    {
        const qsizetype contentStart = m_at + 1;
        qsizetype contentEnd = contentStart;
        if (m_lastClose > m_at) { // a quote that closes lies ahead, so the search always ends on one
            contentEnd = m_text.indexOf(u'"', contentStart);
            while (!closesField(m_text, contentEnd + 1))
                contentEnd = m_text.indexOf(u'"', contentEnd + 1);
            m_at = contentEnd + 1;
        } else {
            while (contentEnd < m_text.size() && !isLineEnd(m_text[contentEnd]))
                ++contentEnd;
            m_at = contentEnd;
        }
        const QStringView raw = m_text.sliced(contentStart, contentEnd - contentStart);
        m_line += lineBreaks(raw);
        if (!keep)
            return;
        if (raw.contains(u"\"\"")) {
            m_unquoted.append(withoutDoubledQuotes(raw));
            record.fields.push_back(m_unquoted.constLast());
        } else {
            record.fields.push_back(raw);
        }
    }

    void readPlainField(const char16_t *chars, qsizetype size, bool keep, CsvRecord &record)
    {
        const qsizetype start = m_at;
        qsizetype at = m_at;
        while (at < size && chars[at] != u',' && chars[at] != u'\r' && chars[at] != u'\n')
            ++at;
        m_at = at;
        if (keep)
            record.fields.push_back(QStringView(chars + start, at - start));
    }

    QStringView m_text;
    int m_limit;
    qsizetype m_lastClose = -1;
    qsizetype m_at = 0;
    qint64 m_line = 1;
    bool m_more = false;
    // The fields of the current record that lost doubled quotes; the record's views point into them.
    QList<QString> m_unquoted;
};

bool isBlankLine(const CsvRecord &record)
{
    return record.fieldCount == 1 && record.fields.front().isEmpty();
}

QStringList toStringList(std::span<const QStringView> fields)
{
    QStringList list;
    list.reserve(fields.size());
    for (const QStringView field : fields)
        list.append(field.toString());
    return list;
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

void LeftOut::add(qint64 more, qint64 fromLine, qint64 toLine)
{
    if (count == 0)
        firstLine = fromLine;
    lastLine = toLine;
    count += more;
}

void forEachCsvRecord(QStringView text, int fieldLimit, const std::function<void(const CsvRecord &)> &visit)
{
    CsvReader reader(text, fieldLimit);
    CsvRecord record;
    while (reader.next(record))
        visit(record);
}

QList<QStringList> parseCsvRecords(QStringView text)
{
    QList<QStringList> records;
    forEachCsvRecord(text, std::numeric_limits<int>::max(),
                     [&records](const CsvRecord &record) { records.append(toStringList(record.fields)); });
    return records;
}

TaskList readTaskList(QStringView text, const std::function<void(std::span<const QStringView>)> &row)
{
    TaskList list;
    CsvRecord record;

    // schtasks starts its output with an empty line.
    qint64 firstRecord = -1;
    QStringList header;
    qint64 headerFields = 0;
    const auto isHeader = [&] {
        return record.fieldCount == headerFields && qsizetype(record.fields.size()) == header.size()
               && std::equal(header.cbegin(), header.cend(), record.fields.cbegin(),
                             [](const QString &a, QStringView b) { return a == b; });
    };
    // schtasks repeats its header before every task folder, in the language of the machine.
    bool hasHeader = false;
    {
        CsvReader reader(text, taskListColumnLimit);
        for (qint64 index = 0; reader.next(record); ++index) {
            if (firstRecord < 0) {
                if (isBlankLine(record))
                    continue;
                firstRecord = index;
                header = toStringList(record.fields);
                headerFields = record.fieldCount;
                if (header.constFirst().compare(QLatin1StringView("HostName"), Qt::CaseInsensitive) == 0) {
                    hasHeader = true;
                    break;
                }
            } else if (isHeader()) {
                hasHeader = true;
                break;
            }
        }
    }
    if (firstRecord < 0)
        return list;
    if (hasHeader)
        list.header = header;

    CsvReader reader(text, taskListColumnLimit);
    qint64 rowsShown = 0;
    for (qint64 index = 0; reader.next(record); ++index) {
        if (index < firstRecord)
            continue;
        const int kept = int(record.fields.size());
        if (hasHeader && isHeader()) {
            list.columnCount = std::max(list.columnCount, kept);
            continue;
        }
        if (rowsShown == taskListRowLimit) {
            list.rowsLeftOut.add(1, record.firstLine, record.lastLine);
            continue;
        }
        ++rowsShown;
        list.columnCount = std::max(list.columnCount, kept);
        if (record.fieldCount > kept)
            list.fieldsLeftOut.add(record.fieldCount - kept, record.firstLine, record.lastLine);
        row(record.fields);
    }
    return list;
}

TaskList taskListFromCsv(QStringView text)
{
    QList<QStringList> rows;
    TaskList list =
        readTaskList(text, [&rows](std::span<const QStringView> fields) { rows.append(toStringList(fields)); });
    list.rows = std::move(rows);
    return list;
}

QString withoutDoubledQuotes(QStringView raw)
{
    QString field;
    field.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        field.append(raw[i]);
        if (raw[i] == u'"' && i + 1 < raw.size() && raw[i + 1] == u'"')
            ++i;
    }
    return field;
}

} // namespace ostrel
