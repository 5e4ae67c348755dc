// What the analyst does with the rows: navigation, the row filter, notes and mark points.
#include "mainwindow.h"

#include "tableviews.h"

#include <QHash>
#include <functional>
#include <QTreeWidget>

void MainWindow::onTableItemClicked(QTreeWidgetItem *item, int column)
{
    // Qt's tree view reports double-clicks on disabled entries too; those entries have no view
    // and must not replace the entry recorded last.
    if (!(item->flags() & Qt::ItemIsEnabled))
        return;
    currentMenuIcon = item->icon(0);
    currentMenuText = item->text(column);

    using Loader = std::function<void(MainWindow &)>;
    static const QHash<QString, Loader> loaders = [] {
        QHash<QString, Loader> byEntry{
            {QStringLiteral("Screenshot"), &MainWindow::load_screen_page},
            {QStringLiteral("Task Scheduler"), &MainWindow::load_tasks},
            {QStringLiteral("IP"), &MainWindow::load_ipconfig},
            {QStringLiteral("DNS Cache"), &MainWindow::load_dns},
        };
        for (const TableView &view : tableViews())
            byEntry.insert(QString::fromLatin1(view.entry), [tree = view.tree](MainWindow &w) { w.showTableView(tree); });
        return byEntry;
    }();
    if (const auto loader = loaders.constFind(*currentMenuText); loader != loaders.cend())
        (*loader)(*this);
}

void MainWindow::Filter(const QString &text)
{
    if (!currentTreeWidget)
        return;
    const int columns = currentTreeWidget->columnCount();
    const int rows = currentTreeWidget->topLevelItemCount();
    const QString needle = text.toLower();
    const QModelIndex top;
    for (int i = 0; i < rows; ++i) {
        const QTreeWidgetItem *item = currentTreeWidget->topLevelItem(i);
        bool matches = false;
        for (int column = 0; column < columns && !matches; ++column)
            matches = item->text(column).toLower().contains(needle);
        // Only rows whose state changes are touched: each change costs the view a layout entry.
        if (currentTreeWidget->isRowHidden(i, top) == matches)
            currentTreeWidget->setRowHidden(i, top, !matches);
    }
}

void MainWindow::copy_to_notes(QTreeWidgetItem *item, int column)
{
    ui.notesTextEdit->appendPlainText(item->text(column));
}

void MainWindow::setMarkPoint()
{
    if (!currentTreeWidget)
        return;
    QTreeWidgetItem *item = currentTreeWidget->currentItem();
    const QModelIndex index = currentTreeWidget->currentIndex();
    if (index.row() == -1)
        return;

    // Before any navigation entry was double-clicked only the Case view can be current.
    const QString name = currentMenuText.value_or(QStringLiteral("Case"));
    const QIcon icon = currentMenuIcon.value_or(QIcon(QStringLiteral(":/Icons/Icons/icons8-case-32.png")));
    auto *mark = new QTreeWidgetItem(ui.markTree, {QStringLiteral("%1(%2,%3)").arg(name).arg(index.row()).arg(index.column())});
    mark->setIcon(0, icon);
    mark_point_list.append({currentTreeWidget, ui.stackedWidget->currentWidget(), index.row(), index.column(), item});
}

void MainWindow::selectMarkPoint()
{
    const int row = ui.markTree->currentIndex().row();
    if (row < 0 || row >= mark_point_list.size())
        return;
    const MarkPoint &mark = mark_point_list[row];
    mark.view->setCurrentIndex(mark.view->model()->index(mark.row, mark.column));
    ui.stackedWidget->setCurrentWidget(mark.page);
}
