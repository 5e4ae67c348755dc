#include "rowcopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QTreeWidget>

namespace {

QString oneLine(QString cell)
{
    cell.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (const char16_t breaking : {u'\t', u'\n', u'\r', u'\v', u'\f', u'\u2028', u'\u2029', u'\u0085'})
        cell.replace(QChar(breaking), u' ');
    return cell;
}

QString line(const QTreeWidgetItem &item, int columns)
{
    QStringList cells;
    cells.reserve(columns);
    for (int column = 0; column < columns; ++column)
        cells << oneLine(item.text(column));
    return cells.join(u'\t');
}

} // namespace

QString rowsAsText(const QTreeWidget &tree)
{
    const int columns = tree.columnCount();
    // By row number: asking an item for its own row searches the whole view.
    const QModelIndex root;
    const QItemSelectionModel *selection = tree.selectionModel();
    QList<const QTreeWidgetItem *> rows;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        if (selection->isRowSelected(i, root) && !tree.isRowHidden(i, root))
            rows << tree.topLevelItem(i);
    }
    const QModelIndex current = tree.currentIndex();
    if (rows.isEmpty() && current.isValid() && !current.parent().isValid() && !tree.isRowHidden(current.row(), root))
        rows << tree.topLevelItem(current.row());
    if (rows.isEmpty())
        return {};

    QStringList lines{line(*tree.headerItem(), columns)};
    for (const QTreeWidgetItem *item : std::as_const(rows))
        lines << line(*item, columns);
    return lines.join(u'\n') + u'\n';
}

void copyRowsToClipboard(const QTreeWidget &tree)
{
    const QString text = rowsAsText(tree);
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}
