// The Tools menu's "Timeline": every timestamped record of the case in one list, in time order, in
// a window kept beside the main window until another case is opened.
#include "mainwindow.h"

#include "busycursor.h"
#include "readprogress.h"
#include "sidefile.h"
#include "tableviews.h"
#include "taskscsv.h"
#include "timeline.h"
#include "timelinewindow.h"

#include <QFileInfo>
#include <QStatusBar>

#include <memory>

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
    if (built->stopped) {
        statusBar()->showMessage(tr("Timeline: the read was stopped; nothing is shown"));
        return nullptr;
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
        if (!built)
            return;
        auto *window = &m_tools.keep(ToolWindows::Tool::Timeline, std::make_unique<TimelineWindow>(*this, built));
        connect(window, &TimelineWindow::rebuildRequested, this, [this, window, what] {
            guarded(m_reporter, what, [this, window] {
                if (const std::shared_ptr<const Timeline> rebuilt = buildCaseTimeline())
                    window->setTimeline(rebuilt);
            });
        });
        window->show();
        window->raise();
    });
}
