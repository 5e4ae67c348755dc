/*
 * Paints item cells with the occurrences of a search text highlighted, and serves their tooltips.
 * For each paint, shownMatches() turns the stored text into the text to draw and the stretches to
 * mark, so that marks and text share one set of positions. paint() then elides that text to the
 * cell and takes one of two ways: a plain drawText() when there is nothing to mark, or a text
 * layout with coloured ranges.
 */
#include "matchhighlightdelegate.h"

#include "celltext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace ostrel {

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
            // The start is the length of the output so far, not the position in the stored text,
            // so it must be taken before the match is appended. Where no character needs a visible
            // mark, "cmd.exe /c CMD" with needle "cmd" gives {0, 3} and {11, 3}.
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
    // One line of text on the item panel, drawn here rather than by the style: the style lays out
    // every cell's text in full to elide it, which made a page of a list cost tens of milliseconds.
    const Shown shown = shownMatches(index.data(Qt::DisplayRole).toString(), index.data(m_needleRole).toString());
    QStyleOptionViewItem cell = option;
    cell.index = index;
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment aligned =
        alignment.isValid() ? Qt::Alignment(alignment.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textArea = cell.rect.adjusted(margin, 0, -margin, 0);
    if (textArea.width() <= 0 || shown.text.isEmpty())
        return;
    const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (cell.state & QStyle::State_Active) ? QPalette::Normal
                                                                              : QPalette::Inactive;
    const bool selected = cell.state & QStyle::State_Selected;
    const QFontMetrics metrics(cell.font);
    // What cannot fit the cell is not handed to the text engine: no character is narrower than 2 pixels.
    const QString drawn =
        metrics.elidedText(shown.text.left(std::max(16, textArea.width() / 2)), Qt::ElideRight, textArea.width());
    // Clip, font and pen are changed below; the painter is shared with other cells, so both ways
    // out restore it.
    painter->save();
    painter->setClipRect(textArea);
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    if (shown.marks.isEmpty()) {
        painter->drawText(textArea, int(aligned) | Qt::TextSingleLine, drawn);
        painter->restore();
        return;
    }
    QTextLayout layout(drawn, cell.font);
    QList<QTextLayout::FormatRange> formats;
    for (const auto &[start, length] : shown.marks) {
        // Marks run in ascending order: once one starts past the elided text, the rest do too.
        if (start >= drawn.size())
            break;
        QTextLayout::FormatRange range;
        range.start = start;
        // A mark running over the elided end is cut: start 8, length 5 in a text of 10 gives 2.
        range.length = std::min<int>(length, int(drawn.size()) - start);
        range.format.setBackground(QColor(0xff, 0xd5, 0x4f));
        range.format.setForeground(QColor(Qt::black));
        formats.append(range);
    }
    layout.setFormats(formats);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // The text is already elided to the cell; a huge width keeps the layout from wrapping it.
    line.setLineWidth(1e6);
    layout.endLayout();
    const qreal y = textArea.top() + (textArea.height() - line.height()) / 2.0;
    // The layout is placed by hand: right alignment is followed, other horizontal ones start at
    // the left.
    const qreal x = aligned & Qt::AlignRight ? textArea.right() - line.naturalTextWidth() : textArea.left();
    layout.draw(painter, QPointF(x, y));
    painter->restore();
}

bool MatchHighlightDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                       const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && view && index.isValid()) {
        const QString own = index.data(Qt::ToolTipRole).toString();
        // The model's tooltip wins even if the cell's text is not cut; without one the base class
        // decides.
        if (!own.isEmpty()) {
            QToolTip::showText(event->globalPos(), own, view->viewport(), view->visualRect(index));
            return true;
        }
    }
    return CellTipDelegate::helpEvent(event, view, option, index);
}

} // namespace ostrel
