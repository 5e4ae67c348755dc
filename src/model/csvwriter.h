#pragma once

#include <QStringList>

class QIODevice;

// Writes records as CSV that spreadsheet programs read as written: UTF-8 after a byte-order mark,
// records ended by CRLF, and a field in double quotes (its quotes doubled) when it holds a quote,
// a comma, a line break or space at either end; every other field as it is.
class CsvWriter
{
public:
    explicit CsvWriter(QIODevice &device) : m_device(device) {}

    // False once the device refused a write; nothing more is written then.
    bool writeRecord(const QStringList &fields);
    bool ok() const { return m_ok; }

    // One field as it goes into a record.
    static QString quotedField(const QString &field);

private:
    QIODevice &m_device;
    bool m_started = false;
    bool m_ok = true;
};
