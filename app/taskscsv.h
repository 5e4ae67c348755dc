#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

// The collector's scheduled task list, as `schtasks /query /fo csv /v` writes it: every field in
// double quotes, fields holding commas, and the header line repeated before each block of tasks.
struct TaskList
{
    int columnCount = 0;       // the widest record, header lines included
    QList<QStringList> rows;   // the data records in file order, header lines left out
};

// The text of a task list file: UTF-8, UTF-16 with a byte-order mark, or else Windows-1252.
QString decodeTaskListText(QByteArrayView bytes);

// Splits CSV text into records of fields. Quoted fields lose their quotes, a doubled quote inside
// them is one quote, and commas and line breaks inside them stay in the field. A line feed, a
// carriage return with a line feed, or a lone carriage return ends a record; the final line end
// adds no record, while a blank line inside the text is a record of one empty field. A leading
// byte-order mark is dropped.
QList<QStringList> parseCsvRecords(QStringView text);

// A header line is one whose first field contains "hostname" in any letter case.
TaskList taskListFromCsv(QStringView text);
