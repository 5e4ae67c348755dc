/*
 * Turns a comma-separated task list into rows for display. Decoding bytes is a separate step from
 * parsing, which starts from text. taskListFromCsv lets parseCsvRecords split the text in one
 * pass, then drops the header records and notes the widest record.
 */
#include "taskscsv.h"

#include <QStringDecoder>

QString decodeTaskListText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // Windows-1252: Latin-1 but for 0x80-0x9F.
    static constexpr char16_t high[32] = {0x20AC, 0x81, 0x201A, 0x192, 0x201E, 0x2026, 0x2020, 0x2021,
                                          0x2C6, 0x2030, 0x160, 0x2039, 0x152, 0x8D, 0x17D, 0x8F,
                                          0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                          0x2DC, 0x2122, 0x161, 0x203A, 0x153, 0x9D, 0x17E, 0x178};
    // One byte becomes one character, so this also discards the length and content of the failed
    // UTF-8 attempt.
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // Byte 0x93 takes high[19], the left double quote U+201C, while 0xE9 lies outside the
        // range and stays U+00E9.
        text[i] = QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte));
    }
    return text;
}

QList<QStringList> parseCsvRecords(QStringView text)
{
    // Left in place, the mark would become part of the first field.
    if (text.startsWith(QChar(0xFEFF)))
        text = text.sliced(1);

    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool recordOpen = false; // something of the current record has been read

    const auto endField = [&] {
        record.append(field);
        field.clear();
    };
    const auto endRecord = [&] {
        endField();
        records.append(record);
        record.clear();
        recordOpen = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"') {
                // Looks one character ahead: "a""b" yields a"b, and the second quote of the pair
                // is skipped.
                if (i + 1 < text.size() && text[i + 1] == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        // A quote opens a quoted stretch anywhere in a field, so ab"c,d" is the single field
        // abc,d.
        if (c == u'"') {
            quoted = true;
            recordOpen = true;
        } else if (c == u',') {
            endField();
            // Keeps a record open after a trailing comma, so a final "a," still yields two fields.
            recordOpen = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            endRecord();
        } else {
            field.append(c);
            recordOpen = true;
        }
    }
    // Saves a last record without a line end, even one whose closing quote never came.
    if (recordOpen)
        endRecord();
    return records;
}

TaskList taskListFromCsv(QStringView text)
{
    TaskList list;
    for (QStringList &record : parseCsvRecords(text)) {
        // Measured before the move below empties the record, and for header lines too.
        list.columnCount = std::max(list.columnCount, int(record.size()));
        if (!record.value(0).toLower().contains(QLatin1StringView("hostname")))
            list.rows.append(std::move(record));
    }
    return list;
}
