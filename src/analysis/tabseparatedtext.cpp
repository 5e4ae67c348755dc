#include "tabseparatedtext.h"

#include "celltext.h"

#include <utility>

namespace ostrel {

namespace {
constexpr qint64 sampleRows = 1024;
} // namespace

TabSeparatedText::TabSeparatedText(const QStringList &labels, qint64 rows) : m_rows(rows)
{
    addLine(labels);
    m_headerSize = m_text.size();
}

void TabSeparatedText::addLine(const QStringList &cells)
{
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i > 0)
            m_text += u'\t';
        m_text += singleLine(cells[i]);
    }
    m_text += u'\n';
}

void TabSeparatedText::addRow(const QStringList &cells)
{
    addLine(cells);
    if (++m_added != sampleRows || m_rows <= m_added)
        return;
    // A tenth more than the sample's lines say, so that longer lines later rarely grow the text again.
    const double perRow = double(m_text.size() - m_headerSize) / double(m_added);
    m_text.reserve(m_text.size() + qsizetype(perRow * double(m_rows - m_added) * 1.1));
}

QString TabSeparatedText::take()
{
    // Not squeezed: the copy that would take is more than the room left over.
    return std::move(m_text);
}

} // namespace ostrel
