/*
 * Fills a process dialog with the rows of one evidence table that carry the dialog's pid. The two
 * public Show methods differ just in the constant ProcessTable they pass to one shared fill
 * routine, which reads through the main window's evidence cursor and then puts header and rows
 * into the tree. The dialog refers back to the main window for that cursor and for its notes box,
 * so the main window has to outlive it. Double-clicking a cell appends that cell's text to the
 * notes.
 */
#include "processpropertieswindow.h"

#include "mainwindow.h"

#include <QIcon>
#include <QTreeWidget>

#include <memory>
#include <vector>

namespace {

// What distinguishes the two listings: the rest of the fill is shared.
struct ProcessTable
{
    const char *titleFormat;
    const char *iconPath;
    const char *columnSql;
    const char *rowSql;
};

constexpr ProcessTable modulesTable{
    "Process (%1): Modules",
    ":/Icons/Icons/icons8-module-50.png",
    "PRAGMA table_info(\"Modules\");",
    "select * from Modules where pid = ?",
};

constexpr ProcessTable connectionsTable{
    "Process (%1): TCP4 Connections",
    ":/Icons/Icons/icons8-satellite-48.png",
    "PRAGMA table_info(\"TCPTable\");",
    "select * from TCPTable where pid = ?",
};

// table_info gives one row per column; its second field is the column's name.
constexpr int columnNameField = 1;

void showProcessRows(ProcessPropertiesWindow &dialog, const ProcessTable &table)
{
    EvidenceCursor &cursor = dialog.parent.cursor();

    // Both queries run before the dialog changes, so a failure leaves nothing half filled.
    QStringList header;
    for (const Row &column : cursor.fetchAll(QString::fromLatin1(table.columnSql)))
        header.append(column.value(columnNameField));
    const QList<Row> rows = cursor.fetchAll(QString::fromLatin1(table.rowSql), {dialog.pid});

    // The items have no parent yet, so unique_ptr owns them until the tree takes them over; an
    // exception before that point frees them.
    std::vector<std::unique_ptr<QTreeWidgetItem>> items;
    items.reserve(size_t(rows.size()));
    for (const Row &row : rows)
        items.push_back(std::make_unique<QTreeWidgetItem>(row));

    dialog.setWindowTitle(QString::fromLatin1(table.titleFormat).arg(dialog.pid));
    dialog.setWindowIcon(QIcon(QString::fromLatin1(table.iconPath)));
    dialog.ui.treeWidget->setHeaderLabels(header);
    QList<QTreeWidgetItem *> batch;
    // Space is reserved first so that no append has to allocate while released items have no
    // owner.
    batch.reserve(rows.size());
    for (auto &item : items)
        batch.append(item.release());
    dialog.ui.treeWidget->addTopLevelItems(batch);
}

} // namespace

// The tree passes the clicked column along with the item, so a double-click copies one cell and
// not the whole row.
ProcessPropertiesWindow::ProcessPropertiesWindow(MainWindow &parent, const QString &pid)
    : pid(pid), parent(parent)
{
    ui.setupUi(this);
    connect(ui.treeWidget, &QTreeWidget::itemDoubleClicked, this, &ProcessPropertiesWindow::copy_to_parent_notes);
}

void ProcessPropertiesWindow::ShowProcessModules()
{
    showProcessRows(*this, modulesTable);
}

void ProcessPropertiesWindow::ShowProcessConnection()
{
    showProcessRows(*this, connectionsTable);
}

void ProcessPropertiesWindow::copy_to_parent_notes(QTreeWidgetItem *item, int column)
{
    parent.ui.notesTextEdit->appendPlainText(item->text(column));
}
