#include "indicatorlist.h"

#include "celltext.h"
#include "taskscsv.h"

#include <QSet>
#include <QStringDecoder>

namespace {

QString decodeIndicatorFile(QByteArrayView bytes)
{
    auto encoding = QStringConverter::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        encoding = QStringConverter::Utf16LE;
    else if (bytes.startsWith("\xFE\xFF"))
        encoding = QStringConverter::Utf16BE;
    // The decoder drops the byte-order mark itself.
    QStringDecoder decoder(encoding);
    return decoder(bytes);
}

QString firstCsvField(const QString &line)
{
    const QList<QStringList> records = parseCsvRecords(line);
    if (records.isEmpty() || records.constFirst().isEmpty())
        return {};
    return records.constFirst().constFirst().trimmed();
}

} // namespace

IndicatorList parseIndicatorList(QByteArrayView bytes)
{
    const QString text = decodeIndicatorFile(bytes);
    IndicatorList list;
    QSet<QString> seen;
    qsizetype lineStart = 0;
    while (lineStart <= text.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < text.size() && text[lineEnd] != u'\n' && text[lineEnd] != u'\r')
            ++lineEnd;
        const QString line = text.sliced(lineStart, lineEnd - lineStart).trimmed();
        // A CRLF leaves an empty line between its two characters, which is skipped like any blank line.
        lineStart = lineEnd + 1;

        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString indicator = firstCsvField(line);
        if (characterCount(indicator) < shortestIndicator) {
            ++list.skipped;
            continue;
        }
        const QString folded = indicator.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        list.indicators.append(indicator);
    }
    return list;
}
