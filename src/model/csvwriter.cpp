#include "csvwriter.h"

#include <QIODevice>

QString CsvWriter::quotedField(const QString &field)
{
    const bool needsQuotes = field.contains(u'"') || field.contains(u',') || field.contains(u'\n')
                             || field.contains(u'\r') || field.startsWith(u' ') || field.endsWith(u' ');
    if (!needsQuotes)
        return field;
    QString quoted = field;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool CsvWriter::writeRecord(const QStringList &fields)
{
    if (!m_ok)
        return false;
    QByteArray line;
    if (!m_started) {
        line = QByteArrayLiteral("\xEF\xBB\xBF");
        m_started = true;
    }
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += quotedField(fields[i]).toUtf8();
    }
    line += "\r\n";
    m_ok = m_device.write(line) == line.size();
    return m_ok;
}
