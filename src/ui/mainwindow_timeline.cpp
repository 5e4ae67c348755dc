// The Tools menu's "Timeline": every timestamped record of the case in one list, in time order.
#include "mainwindow.h"

#include "busycursor.h"
#include "failure.h"
#include "readprogress.h"
#include "sidefile.h"
#include "taskscsv.h"
#include "timeline.h"
#include "timelinewindow.h"

#include <QFileInfo>
#include <QStatusBar>

#include <memory>

namespace {
const QString tasksFileName = QStringLiteral("Tasks.csv");
} // namespace

void MainWindow::timeline()
{
    const QString what = tr("Timeline");
    guarded(m_reporter, what, [this, &what] {
        EvidenceCursor &evidence = cursor();
        std::optional<TaskList> tasks;
        QString taskListFailure;
        const QString tasksPath = sideFilePath(tasksFileName);
        if (QFileInfo::exists(tasksPath)) {
            try {
                tasks = taskListFromCsv(decodeTaskListText(readSideFile(tasksPath, taskListLimitBytes)));
            } catch (const Failure &failure) {
                taskListFailure = failure.message();
            }
        }
        auto built = std::make_shared<Timeline>();
        {
            const BusyCursor busy;
            *built = buildTimeline(evidence, readProgress(), tasks ? &*tasks : nullptr);
        }
        if (built->stopped) {
            statusBar()->showMessage(tr("%1: the read was stopped; nothing is shown").arg(what));
            return;
        }
        if (!taskListFailure.isEmpty()) {
            TimelineSource source;
            source.taskList = true;
            source.failure = taskListFailure;
            built->sources.append(source);
        }
        TimelineWindow dialog(*this, std::move(built));
        dialog.exec();
        // Shown once the window is gone, so that the view comes up over the main window.
        if (const auto &cell = dialog.chosenCell())
            showCell(cell->view, cell->row, cell->column);
    });
}

QTreeWidget *MainWindow::taskListView()
{
    if (ui.schedulerTree->topLevelItemCount() == 0 && database_file) {
        // Reading the list shows it; what was on screen stays there.
        QWidget *page = ui.stackedWidget->currentWidget();
        QTreeWidget *tableView = currentTreeWidget;
        QTreeWidgetItem *entry = ui.treeWidget_tables->currentItem();
        load_tasks();
        showOnScreen(page, tableView, entry);
    }
    return ui.schedulerTree;
}
