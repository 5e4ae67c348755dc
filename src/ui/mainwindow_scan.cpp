// The Tools menu's "Database Scan": a sweep of the whole case for the analyst's indicators, offline.
#include "mainwindow.h"

#include "busycursor.h"
#include "databasescan.h"
#include "databasescanwindow.h"
#include "failure.h"
#include "readprogress.h"
#include "sidefile.h"

#include <QDir>
#include <QFileDialog>

using namespace ostrel;

namespace ostrel {
namespace {
constexpr qint64 indicatorListLimitBytes = qint64(64) << 20;
} // namespace
} // namespace ostrel

void MainWindow::database_scan()
{
    guarded(m_reporter, tr("Database Scan"), [this] {
        EvidenceCursor &evidence = cursor();
        const QString path = QFileDialog::getOpenFileName(this, tr("Select indicator list"), QString(),
                                                          tr("Indicator lists (*.txt *.csv *.ioc);;All files (*)"),
                                                          nullptr, QFileDialog::DontUseNativeDialog);
        if (path.isEmpty())
            return;
        ScanResult result = [&] {
            const BusyCursor busy;
            // Reading the list, building the matcher and the sweep share one progress and one Cancel,
            // and the file's read counts in the time before the progress dialog shows.
            const ReadBatch batch(readProgress());
            const IndicatorList list = parseIndicatorList(readSideFile(path, indicatorListLimitBytes), readProgress());
            if (!list.refusal.isEmpty())
                throw Failure(tr("%1 cannot be read as an indicator list: %2")
                                  .arg(QDir::toNativeSeparators(path), list.refusal));
            if (list.indicators.isEmpty())
                throw Failure(tr("%1 holds no indicator of %2 characters or more")
                                  .arg(QDir::toNativeSeparators(path))
                                  .arg(shortestIndicator));
            return sweepDatabase(evidence, readProgress(), list);
        }();
        // The new results replace the earlier ones, whose window would otherwise stay beside them.
        m_tools.keep(ToolWindows::Tool::DatabaseScan, std::make_unique<DatabaseScanWindow>(*this, std::move(result)))
            .show();
    });
}
