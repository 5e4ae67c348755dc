// Opening and closing the evidence database.
#include "mainwindow.h"

#include "databaseerror.h"
#include "slotguard.h"
#include "tableviews.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

void MainWindow::open_database()
{
    guarded([this] {
        const QString path = QFileDialog::getOpenFileName(this, tr("Select Ostrel database"),
                                                          QStringLiteral("."), tr("OTReport (*.db)"));
        if (path.isEmpty())
            return;

        // Open the new file completely before anything of the window changes, so that a refused
        // file leaves the earlier database and its views as they were.
        std::unique_ptr<EvidenceDatabase> database;
        try {
            database = std::make_unique<EvidenceDatabase>(path);
        } catch (const DatabaseError &error) {
            QMessageBox::warning(this, tr("Add database"),
                                 tr("%1 cannot be opened as an evidence database:\n%2").arg(path, error.message()));
            return;
        }

        const bool replacing = conn != nullptr;
        cur.reset();
        conn = std::move(database);
        cur = std::make_unique<EvidenceCursor>(*conn);
        database_file = path;
        if (replacing)
            forgetViewedEvidence();
        activateWidgets();
    });
}

void MainWindow::activateWidgets()
{
    ui.spinBox->show();
    ui.filterLine->show();
    ui.dockWidget_tables->show();
    ui.dockWidget_notes->show();
    ui.dockWidget_markpoint->show();
    load_case_page();
}

// Empties every view and the mark points, so that no view mixes two cases' evidence; every view is
// read from the new database on its next visit. Notes and the filter text are the analyst's and stay.
void MainWindow::forgetViewedEvidence()
{
    QList<QTreeWidget *> trees{ui.schedulerTree};
    for (const TableView &view : tableViews())
        trees.append(ui.*view.tree);
    for (QTreeWidget *tree : trees) {
        tree->clear();
        tree->setColumnCount(0);
    }
    ui.ipconfigTextEdit->clear();
    ui.dnsTextEdit->clear();
    ui.imageLabel->clear();
    ui.markTree->clear();
    mark_point_list.clear();
}

EvidenceCursor &MainWindow::cursor()
{
    if (!cur)
        throw DatabaseError(QStringLiteral("no database is open"));
    return *cur;
}

void MainWindow::close_app()
{
    if (cur)
        cur->close();
    if (conn)
        conn->close();
    cur.reset();
    conn.reset();
    QCoreApplication::exit(0);
}
