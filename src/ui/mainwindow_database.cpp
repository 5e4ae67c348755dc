// Opening the evidence database: the checks before it, the panes it brings up and the views it empties.
#include "mainwindow.h"

#include "busycursor.h"
#include "failure.h"
#include "readprogress.h"
#include "tableviews.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QStatusBar>

using namespace ostrel;

bool MainWindow::openEvidence(const QString &path)
{
    statusBar()->clearMessage();
    // Open the new file completely before anything of the window changes, so that a refused
    // file leaves the earlier database and its views as they were.
    std::unique_ptr<EvidenceDatabase> database;
    try {
        const BusyCursor busy;
        database = std::make_unique<EvidenceDatabase>(path);
    } catch (const Failure &error) {
        QMessageBox::warning(this, tr("Add database"),
                             tr("%1 cannot be opened as an evidence database:\n%2").arg(path, error.message()));
        return false;
    }

    // Asked only once the new file was found readable, so a refused file asks nothing.
    const bool replacing = conn != nullptr;
    if (replacing) {
        m_incomingDatabase = path;
        const bool allowed = unsavedWorkAllows(Leaving::openingAnotherCase);
        m_incomingDatabase.clear();
        if (!allowed)
            return false;
    }
    cur.reset();
    conn = std::move(database);
    cur = std::make_unique<EvidenceCursor>(*conn);
    cur->setWatcher(m_readProgress.get());
    database_file = path;
    m_evidenceField->setText(QFileInfo(path).fileName());
    m_evidenceField->setToolTip(QFileInfo(path).absoluteFilePath());
    if (replacing)
        forgetViewedEvidence();
    activateWidgets();
    return true;
}

void MainWindow::open_database()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Select Ostrel database"), QStringLiteral("."), tr("OTReport (*.db)"));
    if (!path.isEmpty())
        openEvidence(path);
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
    // Their rows, hits and events are those of the case closed now; each Tool reads the new one.
    m_tools.closeAll();
    for (const NavigationView &view : navigationViews()) {
        if (view.tree) {
            (ui.*view.tree)->clear();
            (ui.*view.tree)->setColumnCount(0);
        }
        if (view.textPane)
            (ui.*view.textPane)->clear();
        if (view.picture)
            (ui.*view.picture)->clear();
    }
    for (QLabel *label : std::as_const(m_failureLabels)) {
        label->clear();
        label->hide();
    }
    ui.markTree->clear();
    mark_point_list.clear();
    currentTreeWidget = nullptr;
}
