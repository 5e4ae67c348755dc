#pragma once

#include <QStyledItemDelegate>

namespace ostrel {

// Draws cells as usual, except that characters that draw nothing yet hide or reverse text show as
// marks naming them (the stored text is unchanged). Hovering a cell whose text is cut shows the
// whole text in a tooltip, while a cell that fits shows none. The tooltip is not a cell text: the
// filter never sees it.
class CellTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Whether the cell's text does not fit the width the view gives it.
    static bool isCut(const QAbstractItemView &view, const QStyledItemDelegate &delegate,
                      const QStyleOptionViewItem &option, const QModelIndex &index);
};

} // namespace ostrel
