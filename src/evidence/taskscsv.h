#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The collector's scheduled task list, as `schtasks /query /fo csv /v` writes it: an empty first
// line, every field in double quotes, fields holding commas, and an empty line and the header line
// repeated before each task folder.
struct TaskList
{
    int columnCount = 0;     // the widest record, header lines included
    QList<QStringList> rows; // the data records in file order, header lines left out
    QStringList header;      // the field names of the header line; empty when the list has none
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
QList<QStringList> parseCsvRecords(QStringView text);

// The rows of the task list. Empty lines before the first record are skipped. The first record is
// the header when its first field is "HostName" in any letter case, or when it occurs again later
// (schtasks repeats its header, in the machine's language, before every task folder); then every
// record identical to it is a header too. Header records are not rows; no other record is a header.
TaskList taskListFromCsv(QStringView text);
