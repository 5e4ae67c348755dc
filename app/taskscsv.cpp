#include "taskscsv.h"

QList<QStringList> parseCsvRecords(QStringView text)
{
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
        if (c == u'"') {
            quoted = true;
            recordOpen = true;
        } else if (c == u',') {
            endField();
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
    if (recordOpen)
        endRecord();
    return records;
}

TaskList taskListFromCsv(QStringView text)
{
    TaskList list;
    for (QStringList &record : parseCsvRecords(text)) {
        list.columnCount = std::max(list.columnCount, int(record.size()));
        if (!record.value(0).toLower().contains(QLatin1StringView("hostname")))
            list.rows.append(std::move(record));
    }
    return list;
}
