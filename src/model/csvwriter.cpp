/*
 * Builds each record as one UTF-8 line in memory and hands it to the device in a single write, so
 * that one comparison of byte counts tells whether the record went out.
 */
#include "csvwriter.h"

#include <QIODevice>

namespace ostrel {

namespace {

bool runsAsFormula(const QString &field)
{
    static constexpr QStringView formulaStarts = u"=+-@\t\r";
    return !field.isEmpty() && formulaStarts.contains(field.front());
}

} // namespace

QString CsvWriter::quotedField(const QString &field, Cells cells)
{
    // The apostrophe goes on before the test for quotes, so =1,2 ends up as "'=1,2" with the
    // apostrophe inside. A negative number such as -5 gets one too.
    const QString text = cells == Cells::formulasAsText && runsAsFormula(field) ? u'\'' + field : field;
    const bool needsQuotes = text.contains(u'"') || text.contains(u',') || text.contains(u'\n') || text.contains(u'\r')
                             || text.startsWith(u' ') || text.endsWith(u' ');
    if (!needsQuotes)
        return text;
    QString quoted = text;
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
        line += quotedField(fields[i], m_cells).toUtf8();
    }
    line += "\r\n";
    // A write that takes only part of the line counts as a failure.
    m_ok = m_device.write(line) == line.size();
    return m_ok;
}

} // namespace ostrel
