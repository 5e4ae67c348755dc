/*
 * Widths and tooltips both work on the text with marks put in, because sizeHint measures what
 * displayText returns and helpEvent applies the same substitution to the raw display value.
 */
#include "celltipdelegate.h"

#include "celltext.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QToolTip>

namespace ostrel {

bool CellTipDelegate::isCut(const QAbstractItemView &view, const QStyledItemDelegate &delegate,
                            const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // With a hint of 120 pixels, a cell 100 wide counts as cut, while one exactly 120 wide does
    // not.
    return delegate.sizeHint(option, index).width() > view.visualRect(index).width();
}

QString CellTipDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    return visibleFormatMarks(QStyledItemDelegate::displayText(value, locale));
}

bool CellTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                const QModelIndex &index)
{
    // The null test on the view must come before isCut, which dereferences it.
    if (event->type() != QEvent::ToolTip || !view || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const QString text = visibleFormatMarks(index.data(Qt::DisplayRole).toString());
    if (!text.isEmpty() && isCut(*view, *this, option, index))
        QToolTip::showText(event->globalPos(), text, view->viewport(), view->visualRect(index));
    else
        QToolTip::hideText();
    return true;
}

} // namespace ostrel
