// The Tools menu's "Situational Awareness".
#include "mainwindow.h"

#include "awarenesswindow.h"
#include "busycursor.h"

void MainWindow::situational_awareness()
{
    guarded(m_reporter, tr("Situational Awareness"), [this] {
        cursor();
        AwarenessWindow dialog(*this);
        {
            const BusyCursor busy;
            dialog.fill(database_file ? sideFilePath(QStringLiteral("Tasks.csv")) : QString());
        }
        if (dialog.exec() != QDialog::Accepted)
            return;
        // Opened as a double-click in the navigation tree opens it, once the dialog is out of the way.
        if (QTreeWidgetItem *entry = navigationEntry(dialog.chosenView()))
            onTableItemClicked(entry, 0);
        // A finding that names a cell opens on it.
        if (const auto [row, column] = dialog.chosenCell(); row >= 0 && currentTreeWidget)
            showCell(currentTreeWidget, row, column);
    });
}
