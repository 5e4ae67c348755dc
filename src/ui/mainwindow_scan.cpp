// The Tools menu's "Database Scan": a sweep of the whole case for the analyst's indicators, offline.
#include "mainwindow.h"

#include "busycursor.h"
#include "databasescan.h"
#include "databasescanwindow.h"
#include "readprogress.h"
#include "sidefile.h"

#include <QDir>
#include <QFileDialog>

namespace {
constexpr qint64 indicatorListLimitBytes = qint64(64) << 20;
} // namespace

void MainWindow::database_scan()
{
    guarded(m_reporter, tr("Database Scan"), [this] {
        EvidenceCursor &evidence = cursor();
        const QString path = QFileDialog::getOpenFileName(this, tr("Select indicator list"), QString(),
                                                          tr("Indicator lists (*.txt *.csv *.ioc);;All files (*)"),
                                                          nullptr, QFileDialog::DontUseNativeDialog);
        if (path.isEmpty())
            return;
        const IndicatorList list = parseIndicatorList(readSideFile(path, indicatorListLimitBytes));
        if (list.indicators.isEmpty())
            throw Failure(tr("%1 holds no indicator of %2 characters or more")
                              .arg(QDir::toNativeSeparators(path))
                              .arg(shortestIndicator));
        ScanResult result;
        {
            const BusyCursor busy;
            result = sweepDatabase(evidence, readProgress(), list);
        }
        DatabaseScanWindow dialog(*this, std::move(result));
        dialog.exec();
        // Shown once the dialog is gone, so that the view comes up over the main window.
        if (const auto &cell = dialog.chosenCell())
            showCell(cell->view, cell->row, cell->column);
    });
}
