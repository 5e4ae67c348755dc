#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <span>
#include <vector>

namespace ostrel {

// A task list has a few dozen columns and a few thousand rows; a file far wider or taller is not a
// task list an analyst could read, and turning each of its fields into a cell would cost gigabytes.
constexpr int taskListColumnLimit = 256;
constexpr int taskListRowLimit = 100'000;
// Tasks.csv is read only within this size.
constexpr qint64 taskListLimitBytes = qint64(64) << 20;

// What a read passed over: how many fields or records, and the first and last line of the file
// (counted from 1) where they lie.
struct LeftOut
{
    qint64 count = 0;
    qint64 firstLine = 0;
    qint64 lastLine = 0;

    void add(qint64 more, qint64 fromLine, qint64 toLine);
};

// One record as the reader hands it on. The views are valid during the call only.
struct CsvRecord
{
    std::vector<QStringView> fields; // the first fields, as many as the reader keeps
    qint64 fieldCount = 0;           // all of them, those not kept included
    qint64 firstLine = 0;
    qint64 lastLine = 0;
};

// The collector's scheduled task list, as `schtasks /query /fo csv /v` writes it: an empty first
// line, every field in double quotes, fields holding commas, and an empty line and the header line
// repeated before each task folder.
struct TaskList
{
    int columnCount = 0;     // the widest record shown or skipped as a header, within the column limit
    QList<QStringList> rows; // the data records in file order, header lines left out
    LeftOut fieldsLeftOut;   // fields of the rows beyond the column limit
    LeftOut rowsLeftOut;     // records beyond the row limit
    QStringList header;      // the field names of the header line, within the column limit; empty when none
};

// The text of Tasks.csv in whatever encoding Windows wrote it: UTF-8 with or without a byte-order
// mark, UTF-16LE or UTF-16BE with one (PowerShell redirection), and otherwise, when the bytes are
// not valid UTF-8, Windows-1252 (a Western console's code page). Every byte sequence gives text;
// the byte-order mark is not part of it.
QString decodeTaskListText(QByteArrayView bytes);

// Splits CSV text into records of fields, reading quotes the way schtasks writes them: it does not
// escape quotes inside a field. A field that starts with a quote is quoted; inside it `""` is one
// quote, and a quote closes the field only when a comma, a line end or the end of the text follows
// it (`""` there is one quote and the close); any other quote is text. Commas and line breaks inside
// a quoted field stay in it, except that a quoted field no later quote can close ends at the end of
// its line. A quote inside an unquoted field is text. A line feed, a carriage return with a line
// feed, or a lone carriage return ends a record; the final line end adds no record, while a blank
// line inside the text is a record of one empty field. A leading byte-order mark is dropped.
// Each record is handed on in turn with at most `fieldLimit` fields kept; the time is linear in
// the text and the memory bounded by one record's kept fields.
void forEachCsvRecord(QStringView text, int fieldLimit, const std::function<void(const CsvRecord &)> &visit);

// Every record with all its fields, for texts known to be small.
QList<QStringList> parseCsvRecords(QStringView text);

// The rows of the task list, handed on in file order with at most taskListColumnLimit fields each,
// and at most taskListRowLimit of them. Empty lines before the first record are skipped. The first
// record is the header when its first field is "HostName" in any letter case, or when it occurs
// again later (schtasks repeats its header, in the machine's language, before every task folder);
// then every record identical to it is a header too (fields beyond the column limit are not
// compared). Header records are not rows; no other record is a header. What was left out is in
// the result, whose `rows` stays empty.
TaskList readTaskList(QStringView text, const std::function<void(std::span<const QStringView>)> &row);

// The same, keeping the rows in the result.
TaskList taskListFromCsv(QStringView text);

// The text of a quoted CSV field's inside: `""` is one quote; every other quote is kept as it stands.
QString withoutDoubledQuotes(QStringView raw);

} // namespace ostrel
