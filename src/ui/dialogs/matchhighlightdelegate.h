#pragma once

#include "celltipdelegate.h"

#include <QList>
#include <QString>

namespace ostrel {

// Draws a cell as CellTipDelegate does, with every place where the filter's text (the model's
// needle role) occurs in it marked, ignoring case. The marks are drawn on the text as shown, with
// its hidden characters made visible; the stored text is still what the cell holds. A tooltip the
// model gives is shown as it is (the model marks hidden characters in it).
class MatchHighlightDelegate : public CellTipDelegate
{
    Q_OBJECT

public:
    MatchHighlightDelegate(int needleRole, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The model's own tooltip where it has one, else the cut cell's whole text.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    struct Shown
    {
        QString text;                     // the text as drawn
        QList<std::pair<int, int>> marks; // start and length of each match in `text`
    };
    // Where the needle (lower-cased) occurs in the stored text, placed in the text as drawn.
    static Shown shownMatches(const QString &stored, const QString &needle);

private:
    int m_needleRole;
};

} // namespace ostrel
