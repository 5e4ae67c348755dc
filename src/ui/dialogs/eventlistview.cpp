/*
 * Replaces the geometry of QTreeView by arithmetic on two numbers: the vertical scroll bar's
 * value, which is the first row shown, and the height shared by all rows. Painting, hit testing,
 * scrolling and selecting convert between rows and pixels with them. updateGeometries() sets the
 * scroll bar's range from the model's row count, so painting, scrollTo() and moveCursor() first
 * carry out any pending layout. Several overrides call QAbstractItemView directly, because
 * QTreeView's versions work on an item list that this view does not fill.
 */
#include "eventlistview.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace ostrel {

EventListView::EventListView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(SelectRows);
    // The vertical bar counts rows, as firstShownRow() expects, while the horizontal one counts
    // pixels, as the header's offset does.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
}

int EventListView::rows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

// Asks the style for the size of an item with one character, so the height depends on style and
// font but never on the data. It is used as a divisor throughout, hence the lower bound of 1.
int EventListView::uniformRowHeight() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.text = QStringLiteral("0");
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QSize size = style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this);
    return std::max({size.height(), fontMetrics().height() + 2, 1});
}

int EventListView::firstShownRow() const
{
    return verticalScrollBar()->value();
}

// Counts only rows that fit completely: a viewport of 205 pixels with rows of 20 gives 10,
// although part of an eleventh can be seen. At least one is reported, so that paging always moves.
int EventListView::shownRowCount() const
{
    return std::max(1, viewport()->height() / uniformRowHeight());
}

QRect EventListView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.parent() != rootIndex() || isColumnHidden(index.column()))
        return {};
    const int height = uniformRowHeight();
    // Rows above the first one shown get a negative position, and rows below the viewport one past
    // its end; nothing is clipped. With row 5 on top and a height of 20, row 7 starts at 40.
    const int y = (index.row() - firstShownRow()) * height;
    return QRect(header()->sectionViewportPosition(index.column()), y, header()->sectionSize(index.column()), height);
}

// Moves only the vertical scroll bar; the column of the index is not brought into sight.
void EventListView::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!index.isValid())
        return;
    // The scroll bar's range first follows the rows the model has now.
    executeDelayedItemsLayout();
    const int row = index.row();
    const int first = firstShownRow();
    const int shown = shownRowCount();
    int top = first;
    switch (hint) {
    // Scrolls as little as possible. With rows 10 to 17 in sight, row 20 gives a top of 20 - 8 + 1
    // = 13 and becomes the last whole row.
    case EnsureVisible:
        if (row < first)
            top = row;
        else if (row >= first + shown)
            top = row - shown + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - shown + 1;
        break;
    case PositionAtCenter:
        top = row - shown / 2;
        break;
    }
    // Only the lower end needs a bound here, as the scroll bar limits the value to its maximum
    // itself.
    verticalScrollBar()->setValue(std::max(0, top));
}

QModelIndex EventListView::indexAt(const QPoint &point) const
{
    // Integer division rounds towards zero, so a point just above the viewport would otherwise hit
    // the first row shown.
    if (!model() || point.y() < 0)
        return {};
    const int row = firstShownRow() + point.y() / uniformRowHeight();
    const int column = header()->logicalIndexAt(point.x());
    if (row >= rows() || column < 0)
        return {};
    return model()->index(row, column, rootIndex());
}

void EventListView::doItemsLayout()
{
    // No items to lay out: the geometry of every row follows from its number.
    QAbstractItemView::doItemsLayout();
}

void EventListView::selectAll()
{
    if (!selectionModel() || rows() == 0 || selectionMode() == NoSelection || selectionMode() == SingleSelection)
        return;
    // One range from the first cell to the last covers everything, so the cost does not grow with
    // the number of rows.
    const QModelIndex first = model()->index(0, 0, rootIndex());
    const QModelIndex last = model()->index(rows() - 1, model()->columnCount(rootIndex()) - 1, rootIndex());
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

void EventListView::paintEvent(QPaintEvent *event)
{
    executeDelayedItemsLayout();
    QPainter painter(viewport());
    if (!model())
        return;
    const int height = uniformRowHeight();
    const int first = firstShownRow();
    // Only rows touched by the damaged area are painted. With row 100 on top and a height of 20,
    // an area from 45 to 130 covers rows 102 to 106. Without rows last is -1 and the loop does not
    // run.
    const int last = std::min(rows() - 1, first + event->rect().bottom() / height);
    const int top = std::max(first, first + event->rect().top() / height);
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool active = isActiveWindow();
    const QModelIndex current = currentIndex();
    const QItemSelectionModel *selection = selectionModel();
    const int width = viewport()->width();
    for (int row = top; row <= last; ++row) {
        const int y = (row - first) * height;
        // Asked once per row, because rows are selected whole.
        const bool selected = selection && selection->isRowSelected(row, rootIndex());
        // Goes by visual position, since the user may have moved columns; the model is asked with
        // the logical one.
        for (int visual = 0; visual < header()->count(); ++visual) {
            const int column = header()->logicalIndex(visual);
            if (header()->isSectionHidden(column))
                continue;
            const int x = header()->sectionViewportPosition(column);
            const int size = header()->sectionSize(column);
            if (x + size <= 0 || x >= width)
                continue;
            const QModelIndex index = model()->index(row, column, rootIndex());
            // Each cell starts from a fresh copy, so no state set for one cell carries over to the
            // next.
            QStyleOptionViewItem option = base;
            option.rect = QRect(x, y, size, height);
            option.state |= QStyle::State_Enabled;
            // Follows the window rather than the keyboard focus, so the active look stays while
            // another widget of the window has the focus.
            if (active)
                option.state |= QStyle::State_Active;
            if (selected)
                option.state |= QStyle::State_Selected;
            option.showDecorationSelected = true;
            option.viewItemPosition = visual == 0 ? QStyleOptionViewItem::Beginning
                                      : visual == header()->count() - 1 ? QStyleOptionViewItem::End
                                                                         : QStyleOptionViewItem::Middle;
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
        // Drawn after the cells so that they do not cover it. The frame ends with the last column:
        // a header 900 pixels long and scrolled by 300 leaves 600, even in a wider viewport.
        if (current.isValid() && current.row() == row && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = QRect(0, y, std::min(width, header()->length() - header()->offset()), height);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
            focus.backgroundColor =
                palette().color(selected ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void EventListView::updateGeometries()
{
    // Changing the margins resizes the viewport, which can lead back into this method.
    if (m_inGeometries)
        return;
    m_inGeometries = true;
    int headerHeight = 0;
    if (!header()->isHidden()) {
        headerHeight = std::max(header()->minimumHeight(), header()->sizeHint().height());
        headerHeight = std::min(headerHeight, header()->maximumHeight());
    }
    setViewportMargins(0, headerHeight, 0, 0);
    // Read only after the margins are set, because they move the viewport. The header then fills
    // the strip left free above it.
    const QRect area = viewport()->geometry();
    header()->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
    // This is a protected slot of the header, so it is called by name.
    QMetaObject::invokeMethod(header(), "updateGeometries");

    const int shown = shownRowCount();
    // The largest value puts the last row at the bottom: 1000 rows with 30 in sight give 0 to 970,
    // and the last page shows rows 970 to 999.
    verticalScrollBar()->setRange(0, std::max(0, rows() - shown));
    verticalScrollBar()->setPageStep(shown);
    verticalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setRange(0, std::max(0, header()->length() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth() * 2));
    m_inGeometries = false;
    QAbstractItemView::updateGeometries();
}

// The scroll bars already hold the new values when this runs. The header has to be told its
// offset, while rows take their new places from the bar during the repaint.
void EventListView::scrollContentsBy(int dx, int dy)
{
    if (dx != 0)
        header()->setOffset(horizontalScrollBar()->value());
    if (dx != 0 || dy != 0)
        viewport()->update();
}

int EventListView::verticalOffset() const
{
    // In pixels, unlike the scroll bar's value, and so in the same unit as visualRect().
    return firstShownRow() * uniformRowHeight();
}

QModelIndex EventListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    Q_UNUSED(modifiers);
    const int count = rows();
    if (!model() || count == 0)
        return {};
    executeDelayedItemsLayout();
    const QModelIndex current = currentIndex();
    const int column = current.isValid() ? current.column() : header()->logicalIndex(0);
    // With no current row, -1 lets a step down land on row 0. Targets outside the list are brought
    // back by the clamp at the end, so a page up from row 3 ends at row 0.
    int row = current.isValid() ? current.row() : -1;
    const int page = shownRowCount();
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        row = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = row + 1;
        break;
    case MovePageUp:
        row = row - page;
        break;
    case MovePageDown:
        row = row < 0 ? page : row + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = count - 1;
        break;
    case MoveLeft:
        // Whole rows are selected, so left and right scroll sideways and the current index stays.
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        return current;
    case MoveRight:
        horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        return current;
    }
    return model()->index(std::clamp(row, 0, count - 1), std::max(0, column), rootIndex());
}

void EventListView::setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command)
{
    if (!selectionModel() || rows() == 0)
        return;
    const QRect area = rect.normalized();
    const int height = uniformRowHeight();
    const int first = firstShownRow();
    // Turns the rectangle's height into rows and ignores its columns. With row 100 on top and a
    // height of 20, 30 to 70 selects rows 101 to 103; an end below the list stops at the last row.
    const int top = std::clamp(first + std::max(0, area.top()) / height, 0, rows() - 1);
    const int bottom = std::clamp(first + std::max(0, area.bottom()) / height, 0, rows() - 1);
    const int lastColumn = model()->columnCount(rootIndex()) - 1;
    selectionModel()->select(QItemSelection(model()->index(top, 0, rootIndex()),
                                            model()->index(bottom, lastColumn, rootIndex())),
                             command | QItemSelectionModel::Rows);
}

QRegion EventListView::visualRegionForSelection(const QItemSelection &selection) const
{
    QRegion region;
    const int height = uniformRowHeight();
    const int first = firstShownRow();
    // Goes one row past the whole ones, for the row that may be cut off at the bottom.
    const int last = first + shownRowCount();
    for (const QItemSelectionRange &range : selection) {
        // Each range is cut to the rows in sight, so a selection of millions of rows still gives a
        // small region.
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        region += QRect(0, (top - first) * height, viewport()->width(), (bottom - top + 1) * height);
    }
    return region;
}

void EventListView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Passes by QTreeView, whose version deals with expanding items; these rows have no children.
    QAbstractItemView::mouseDoubleClickEvent(event);
}

void EventListView::keyPressEvent(QKeyEvent *event)
{
    QAbstractItemView::keyPressEvent(event);
}

void EventListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsInserted(parent, start, end);
    // The new row count has to reach the scroll bar at once, also when the new rows are out of
    // sight.
    updateGeometries();
    // Rows that come below the last one in sight change only the scroll bar.
    if (start <= firstShownRow() + shownRowCount())
        viewport()->update();
}

void EventListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QAbstractItemView::rowsAboutToBeRemoved(parent, start, end);
    // The model still holds the rows at this point. update() only schedules the repaint, so the
    // painting happens once they are gone.
    viewport()->update();
}

void EventListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

// The result depends on the scroll position, as wider cells elsewhere are not seen. An empty list
// gives 0, and a view without a model -1.
int EventListView::sizeHintForColumn(int column) const
{
    // The rows in sight: measuring ten million cells would hold the window for seconds.
    if (!model())
        return -1;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    const int first = firstShownRow();
    const int last = std::min(rows(), first + shownRowCount());
    for (int row = first; row < last; ++row) {
        const QModelIndex index = model()->index(row, column, rootIndex());
        widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest;
}

} // namespace ostrel
