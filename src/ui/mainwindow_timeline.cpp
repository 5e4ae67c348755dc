// The Tools menu's "Timeline": every timestamped record of the case in one list, in time order, in
// a window kept beside the main window until another case is opened.
#include "mainwindow.h"

#include "busycursor.h"
#include "failure.h"
#include "readprogress.h"
#include "sidefile.h"
#include "taskscsv.h"
#include "timeline.h"
#include "timelinewindow.h"

#include <QFileInfo>

#include <memory>

namespace {
const QString tasksFileName = QStringLiteral("Tasks.csv");
} // namespace

std::shared_ptr<const Timeline> MainWindow::buildCaseTimeline()
{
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
    if (!taskListFailure.isEmpty()) {
        TimelineSource source;
        source.taskList = true;
        source.failure = taskListFailure;
        built->sources.append(source);
    }
    return built;
}

void MainWindow::timeline()
{
    const QString what = tr("Timeline");
    guarded(m_reporter, what, [this, &what] {
        cursor();
        // One Timeline a case, kept with its filter, range and selection: asking again brings it up.
        if (m_timelineWindow) {
            m_timelineWindow->show();
            m_timelineWindow->raise();
            m_timelineWindow->activateWindow();
            return;
        }
        const std::shared_ptr<const Timeline> built = buildCaseTimeline();
        auto *window = new TimelineWindow(*this, built);
        m_timelineWindow = window;
        connect(window, &TimelineWindow::rebuildRequested, this, [this, window, what] {
            // A stopped rebuild leaves the Timeline shown before.
            const SlotReporter rebuilding{m_reporter.failed, m_reporter.stopped, tr("the Timeline stays as it was")};
            guarded(rebuilding, what, [this, window] { window->setTimeline(buildCaseTimeline()); });
        });
        window->show();
        window->raise();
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
