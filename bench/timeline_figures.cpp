#include "timeline_figures.h"

#include "eventlistview.h"
#include "evidencedatabase.h"
#include "mainwindow.h"
#include "rawread.h"
#include "readbatch.h"
#include "sidefile.h"
#include "taskscsv.h"
#include "timeline.h"
#include "timelinemodel.h"
#include "timelinewindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

using namespace ostrel;

namespace {

// The tables the timeline reads rows of: those with a time column.
QStringList tablesWithTimes(EvidenceCursor &cursor)
{
    QStringList tables;
    for (const Row &row :
         cursor.fetchAll(QStringLiteral("select name from sqlite_master where type in ('table', 'view')"
                                        " and name not like 'sqlite\\_%' escape '\\' order by rowid"))) {
        if (!eventTimeColumns(cursor.columnNames(row.value(0))).isEmpty())
            tables << row.value(0);
    }
    return tables;
}

// A word of the summaries that about 1 % of the events hold, judged on a sample of them: what an
// analyst types is a name seen in a row, and one that narrows.
QString wordOfAboutOnePercent(const Timeline &timeline)
{
    const size_t events = timeline.events.size();
    if (events == 0)
        return QStringLiteral("winupd32");
    const size_t sample = std::min<size_t>(events, 20'000);
    QStringList summaries;
    for (size_t i = 0; i < sample; ++i)
        summaries << timeline.summaryOf(timeline.events[i * events / sample]).toLower();
    QHash<QString, int> words;
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    for (size_t i = 0; i < sample; i += 97) {
        for (const QString &word : summaries[qsizetype(i)].split(separators, Qt::SkipEmptyParts)) {
            if (word.size() >= 6)
                words.insert(word, 0);
        }
    }
    QString best = QStringLiteral("winupd32");
    double bestDistance = 1e9;
    for (auto word = words.begin(); word != words.end(); ++word) {
        const qsizetype holding =
            std::count_if(summaries.cbegin(), summaries.cend(), [&](const QString &s) { return s.contains(word.key()); });
        const double share = double(holding) / double(sample);
        const double distance = std::abs(std::log(std::max(share, 1e-6) / 0.01));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = word.key();
        }
    }
    return best;
}

double msecsSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Types a text into the window's filter line as one key would, and waits for the whole answer:
// every match found and what changed painted, as the event loop paints it.
double typed(TimelineWindow &window, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    window.filterEdit->setText(text);
    window.model().finishMatching();
    QApplication::processEvents();
    return msecsSince(timer);
}

// The longest the window is held while a text is typed and matched in slices: the key itself,
// then each slice the event loop runs.
double longestHold(TimelineWindow &window, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    window.filterEdit->setText(text);
    double longest = msecsSince(timer);
    while (window.model().isMatching()) {
        timer.restart();
        QApplication::processEvents();
        longest = std::max(longest, msecsSince(timer));
    }
    return longest;
}

} // namespace

void benchTimeline(const QString &path)
{
    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    const QStringList tables = tablesWithTimes(cursor);
    const RawRead floor = readTablesRaw(path, tables);

    const QString tasksPath = QFileInfo(path).path() + QStringLiteral("/Tasks.csv");
    UnwatchedReadBatch batches;
    double best = -1;
    std::shared_ptr<Timeline> timeline;
    for (int run = 0; run < 2; ++run) {
        timeline.reset();
        QElapsedTimer timer;
        timer.start();
        // The task list is read as the Tools action reads it, as part of the build.
        std::optional<TaskList> tasks;
        if (QFileInfo::exists(tasksPath))
            tasks = taskListFromCsv(decodeTaskListText(readSideFile(tasksPath, qint64(64) << 20)));
        timeline = std::make_shared<Timeline>(buildTimeline(cursor, batches, tasks ? &*tasks : nullptr));
        const double ms = msecsSince(timer);
        best = best < 0 ? ms : std::min(best, ms);
    }
    // The part of the build that puts each event's source beside it, done once more on its own.
    double sourcesPassMs = 0;
    {
        std::vector<quint32> sources(timeline->events.size());
        QElapsedTimer timer;
        timer.start();
        for (size_t i = 0; i < sources.size(); ++i)
            sources[i] = timeline->records[timeline->events[i].record].source;
        sourcesPassMs = msecsSince(timer);
        if (sources != timeline->eventSources)
            std::fprintf(stderr, "the events' sources differ\n");
    }
    const double memoryMb = double(timeline->memoryBytes()) / (1 << 20);
    const double textMb = double(floor.textBytes) / (1 << 20);

    const QString word = wordOfAboutOnePercent(*timeline);
    const QString fresh = word.chopped(1);

    double filterMs = 0;
    double narrowMs = 0;
    int filterShows = 0;
    {
        TimelineModel model(timeline, {});
        QElapsedTimer filterTimer;
        filterTimer.start();
        model.setFilterText(fresh);
        model.finishMatching();
        filterMs = msecsSince(filterTimer);
        filterShows = model.rowCount();
        filterTimer.restart();
        model.setFilterText(word);
        model.finishMatching();
        narrowMs = msecsSince(filterTimer);
    }

    // The real window over the real main window, at its start size; a window of its own for each
    // run, so that no run finds the texts of the one before in the cache of results.
    MainWindow host;
    host.setFailureSink([](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    host.openEvidence(path);
    double freshMs = 1e18;
    double keyMs = 1e18;
    double clearMs = 1e18;
    double paintMs = 1e18;
    double holdMs = 0;
    int freshShows = 0;
    int keyShows = 0;
    for (int run = 0; run < 3; ++run) {
        TimelineWindow window(host, timeline);
        window.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        window.repaint();
        paintMs = std::min(paintMs, msecsSince(timer));
        freshMs = std::min(freshMs, typed(window, fresh));
        freshShows = window.model().rowCount();
        keyMs = std::min(keyMs, typed(window, word));
        keyShows = window.model().rowCount();
        clearMs = std::min(clearMs, typed(window, QString()));
        // A text that matches nearly everything: the most rows appearing while slices run.
        if (run == 0)
            holdMs = std::max(longestHold(window, QStringLiteral("e")), longestHold(window, QString()));
    }

    std::fprintf(stderr,
                 "timeline floor: %.1f ms for %lld rows of %lld tables, %.1f MB of text; %zu events of %zu records; "
                 "\"%s\" shows %d (model alone %d), \"%s\" %d (model alone %.1f ms); a repaint of the window alone %.1f ms; the build's pass "
                 "over the events' sources %.1f ms\n",
                 floor.ms, floor.rows, qint64(tables.size()), textMb, timeline->events.size(), timeline->records.size(),
                 qPrintable(fresh), freshShows, filterShows, qPrintable(word), keyShows, narrowMs, paintMs, sourcesPassMs);
    std::printf("bench timeline %lld build %.1f %.2f\n", floor.rows, best, best / floor.ms);
    std::printf("bench timeline %lld memory %.1f %.2f\n", floor.rows, memoryMb, memoryMb / textMb);
    std::printf("bench timeline %lld filter %.1f %.2f\n", floor.rows, filterMs, filterMs / floor.ms);
    std::printf("bench timeline %lld fresh %.1f %.3f\n", floor.rows, freshMs, freshMs / floor.ms);
    std::printf("bench timeline %lld key %.1f %.3f\n", floor.rows, keyMs, keyMs / floor.ms);
    std::printf("bench timeline %lld clear %.1f %.3f\n", floor.rows, clearMs, clearMs / floor.ms);
    std::printf("bench timeline %lld hold %.1f %.3f\n", floor.rows, holdMs, holdMs / floor.ms);
    std::fflush(stdout);
}
