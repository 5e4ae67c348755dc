// The Tools menu's "Timeline": every timestamped record of the case in one list, in time order, in
// a window kept beside the main window until another case is opened.
#include "mainwindow.h"

#include "busycursor.h"
#include "failure.h"
#include "readprogress.h"
#include "sidefile.h"
#include "tableviews.h"
#include "taskscsv.h"
#include "timeline.h"
#include "timelinewindow.h"

#include <QFileInfo>

#include <memory>

using namespace ostrel;

std::shared_ptr<const Timeline> MainWindow::buildCaseTimeline()
{
    EvidenceCursor &evidence = cursor();
    std::optional<TaskList> tasks;
    QString taskListFailure;
    const QString tasksPath = sideFilePath(views::taskListView.sideFileName());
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
        source.kind = CaseSource::Kind::TaskList;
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
        if (m_tools.raise(ToolWindows::Tool::Timeline))
            return;
        const std::shared_ptr<const Timeline> built = buildCaseTimeline();
        auto *window = &m_tools.keep(ToolWindows::Tool::Timeline, std::make_unique<TimelineWindow>(*this, built));
        connect(window, &TimelineWindow::rebuildRequested, this, [this, window, what] {
            // A stopped rebuild leaves the Timeline shown before.
            const SlotReporter rebuilding{m_reporter.failed, m_reporter.stopped, tr("the Timeline stays as it was")};
            guarded(rebuilding, what, [this, window] { window->setTimeline(buildCaseTimeline()); });
        });
        window->show();
        window->raise();
    });
}
