/*
 * Fills a tree widget with the database rows that belong to one process id. Both public listings
 * run the same fill and differ just in a constant ProcessTable, which names the title, icon, table
 * and query. The host passed to the constructor supplies the cursor for the fill and receives the
 * text of double-clicked cells, so it must outlive the dialog.
 */
#include "processrowsdialog.h"

#include "casehost.h"
#include "columnfit.h"
#include "flatrows.h"
#include "tablefill.h"

#include <QIcon>
#include <QTreeWidget>

namespace ostrel {

namespace {

// What distinguishes the two listings: the rest of the fill is shared.
struct ProcessTable
{
    // Its %1 is replaced by the process id.
    const char *titleFormat;
    const char *iconPath;
    const char *table;
    // The single ? is bound to the dialog's pid, so the id is never pasted into the SQL.
    const char *rowSql;
};

constexpr ProcessTable modulesTable{
    "Process (%1): Modules",
    ":/Icons/Icons/icons8-module-50.png",
    "Modules",
    "select * from Modules where pid = ?",
};

constexpr ProcessTable connectionsTable{
    "Process (%1): TCP4 Connections",
    ":/Icons/Icons/icons8-satellite-48.png",
    "TCPTable",
    "select * from TCPTable where pid = ?",
};

void showProcessRows(ProcessRowsDialog &dialog, EvidenceCursor &cursor, const ProcessTable &table)
{
    QTreeWidget &tree = *dialog.ui.treeWidget;
    setHeaderFromTable(tree, QString::fromLatin1(table.table), cursor);
    appendRows(tree, cursor, QString::fromLatin1(table.rowSql), {dialog.pid});
    fitColumns(tree);
    // Named only once filled: a dialog whose read failed is never shown.
    dialog.setWindowTitle(QString::fromLatin1(table.titleFormat).arg(dialog.pid));
    dialog.setWindowIcon(QIcon(QString::fromLatin1(table.iconPath)));
}

} // namespace

// The id is kept as text, as it goes into both the query and the title.
ProcessRowsDialog::ProcessRowsDialog(CaseHost &host, const QString &processId) : pid(processId), m_host(host)
{
    ui.setupUi(this);
    QTreeWidget *tree = ui.treeWidget;
    prepareFlatRows(*tree, m_host);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &ProcessRowsDialog::copy_to_parent_notes);
}

void ProcessRowsDialog::ShowProcessModules()
{
    showProcessRows(*this, m_host.cursor(), modulesTable);
}

void ProcessRowsDialog::ShowProcessConnection()
{
    showProcessRows(*this, m_host.cursor(), connectionsTable);
}

void ProcessRowsDialog::copy_to_parent_notes(QTreeWidgetItem *item, int column)
{
    m_host.appendToNotes(item->text(column));
}

} // namespace ostrel
