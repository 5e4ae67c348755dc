#pragma once

#include <QString>
#include <QStringList>

namespace ostrel {

// Rows as tab-separated lines under a line of header labels, a tab or line break inside a cell
// written as a space, grown in one text: a list of millions of lines joined at the end would hold
// every line twice. Once a sample of rows says how long a line is, the room for the rows still to
// come is taken at once.
class TabSeparatedText
{
public:
    // `rows`: how many rows will be added.
    TabSeparatedText(const QStringList &labels, qint64 rows);

    void addRow(const QStringList &cells);
    // The text, every line ending in a line feed.
    QString take();

private:
    void addLine(const QStringList &cells);

    QString m_text;
    qint64 m_rows;
    qint64 m_added = 0;
    qsizetype m_headerSize = 0;
};

} // namespace ostrel
