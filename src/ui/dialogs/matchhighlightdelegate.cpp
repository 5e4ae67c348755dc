#include "matchhighlightdelegate.h"

#include "celltext.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

MatchHighlightDelegate::MatchHighlightDelegate(int needleRole, QObject *parent)
    : CellTipDelegate(parent), m_needleRole(needleRole)
{
}

MatchHighlightDelegate::Shown MatchHighlightDelegate::shownMatches(const QString &stored, const QString &needle)
{
    Shown shown;
    qsizetype done = 0;
    if (!needle.isEmpty()) {
        // Each stretch is marked on its own: a mark for a hidden character stands where it stood.
        for (qsizetype at = stored.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
             at = stored.indexOf(needle, at + needle.size(), Qt::CaseInsensitive)) {
            shown.text += visibleFormatMarks(stored.mid(done, at - done));
            const QString match = visibleFormatMarks(stored.mid(at, needle.size()));
            shown.marks.append({int(shown.text.size()), int(match.size())});
            shown.text += match;
            done = at + needle.size();
        }
    }
    shown.text += visibleFormatMarks(stored.mid(done));
    return shown;
}

void MatchHighlightDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    const QString needle = index.data(m_needleRole).toString();
    if (needle.isEmpty()) {
        CellTipDelegate::paint(painter, option, index);
        return;
    }
    const Shown shown = shownMatches(index.data(Qt::DisplayRole).toString(), needle);
    if (shown.marks.isEmpty()) {
        CellTipDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    cell.text = shown.text;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textArea =
        style->subElementRect(QStyle::SE_ItemViewItemText, &cell, widget).adjusted(margin, 0, -margin, 0);
    // The panel, selection and focus as usual, the text drawn below with its marks.
    cell.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const QFontMetrics metrics(cell.font);
    const QString drawn = metrics.elidedText(shown.text, Qt::ElideRight, textArea.width());
    QTextLayout layout(drawn, cell.font);
    QList<QTextLayout::FormatRange> formats;
    for (const auto &[start, length] : shown.marks) {
        if (start >= drawn.size())
            break;
        QTextLayout::FormatRange range;
        range.start = start;
        range.length = std::min<int>(length, int(drawn.size()) - start);
        range.format.setBackground(QColor(0xff, 0xd5, 0x4f));
        range.format.setForeground(QColor(Qt::black));
        formats.append(range);
    }
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    const bool selected = cell.state & QStyle::State_Selected;
    painter->save();
    painter->setClipRect(textArea);
    painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal y = textArea.top() + (textArea.height() - line.height()) / 2.0;
    const qreal x = cell.displayAlignment & Qt::AlignRight ? textArea.right() - line.naturalTextWidth() : textArea.left();
    layout.draw(painter, QPointF(x, y), formats);
    painter->restore();
}
