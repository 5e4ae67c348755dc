#pragma once

#include <QTreeView>

namespace ostrel {

// A list of millions of rows of one height, as the Timeline shows its events. Qt's tree view keeps
// an item for every row and lays all of them out again whenever rows come or go; here a row's
// place is its number times the row height, so that replacing ten million rows by others, or
// adding rows while a filter still finds them, costs the view nothing but a repaint. Flat rows
// only (no children), selected whole; the header, the delegates, the selection model, the keys
// and the clicks are Qt's own.
class EventListView : public QTreeView
{
    Q_OBJECT

public:
    explicit EventListView(QWidget *parent = nullptr);

    QRect visualRect(const QModelIndex &index) const override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint &point) const override;
    void doItemsLayout() override;
    void selectAll() override;

    int uniformRowHeight() const;
    // The row at the top of the viewport.
    int firstShownRow() const;
    int shownRowCount() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    int verticalOffset() const override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection &selection) const override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    int sizeHintForColumn(int column) const override;

private:
    int rows() const;

    bool m_inGeometries = false;
};

} // namespace ostrel
