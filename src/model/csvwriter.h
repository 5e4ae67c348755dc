#pragma once

#include <QStringList>

class QIODevice;

namespace ostrel {

// Writes records as CSV (RFC 4180) that spreadsheet programs read as written: UTF-8 after a
// byte-order mark, records ended by CRLF, and a field in double quotes (its quotes doubled) when it
// holds a quote, a comma, a line break or space at either end; every other field as it is.
class CsvWriter
{
public:
    // What becomes of a field that a spreadsheet would run as a formula: one that starts with "=",
    // "+", "-", "@", a tab or a carriage return. Evidence comes from a compromised machine, so by
    // default such a field starts with an apostrophe, which makes the spreadsheet show it as text.
    enum class Cells { formulasAsText, asStored };

    explicit CsvWriter(QIODevice &device, Cells cells = Cells::formulasAsText) : m_device(device), m_cells(cells) {}

    // False once the device refused a write; nothing more is written then. The header line is a
    // record like any other.
    bool writeRecord(const QStringList &fields);
    bool ok() const { return m_ok; }

    // One field as it goes into a record.
    static QString quotedField(const QString &field, Cells cells = Cells::formulasAsText);

private:
    QIODevice &m_device;
    Cells m_cells;
    bool m_started = false;
    bool m_ok = true;
};

} // namespace ostrel
