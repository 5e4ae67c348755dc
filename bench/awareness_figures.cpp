/*
 * Times how long the Situational Awareness dialog takes to open and sets that against a raw read
 * of the same tables. The raw read comes first; then one main window opens the case and the dialog
 * is opened three times, the fastest counting. The result line goes to standard output,
 * explanations and failures to standard error.
 */
#include "awareness_figures.h"

#include "awarenesswindow.h"
#include "casefindings.h"
#include "mainwindow.h"
#include "rawread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace ostrel;

namespace {

// Every table the dialog reads, whatever it reads of them.
QStringList tablesRead()
{
    // The ratio is only fair while this list matches what the dialog reads: a table left out
    // shrinks the floor and raises the ratio.
    QStringList tables{QStringLiteral("Case"), QStringLiteral("Process")};
    for (const EventSource &source : eventSources())
        tables << QString::fromLatin1(source.table);
    tables << QStringLiteral("TCPTable") << QStringLiteral("Autorun") << QStringLiteral("RunMRU")
           << QStringLiteral("USBStor") << QStringLiteral("Services") << QStringLiteral("Modules");
    return tables;
}

// From the action to the window's first paint; the window is closed at once.
double openOnce(MainWindow &window)
{
    QElapsedTimer timer;
    timer.start();
    window.situational_awareness();
    auto *shown = window.findChild<AwarenessWindow *>();
    if (!shown)
        return -1;
    // repaint draws synchronously, so the elapsed time includes the painting itself and not just a
    // queued request.
    shown->repaint();
    const double shownAfter = double(timer.nsecsElapsed()) / 1e6;
    // Deleted before the next run, or findChild could return this window again.
    delete shown;
    return shownAfter;
}

} // namespace

void benchAwareness(const QString &path)
{
    const QStringList tables = tablesRead();
    const RawRead floor = readTablesRaw(path, tables);

    MainWindow window;
    window.setFailureSink([](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    window.resize(1050, 724);
    window.show();
    // Lets the main window finish showing before the case is opened, outside the timed part.
    QApplication::processEvents();
    window.openEvidence(path);
    QApplication::processEvents();
    double best = openOnce(window);
    for (int run = 0; run < 2; ++run)
        best = std::min(best, openOnce(window));
    // A failed run returns -1, which std::min always keeps, so a single failure among the three
    // ends the benchmark without a figure.
    if (best < 0) {
        std::fprintf(stderr, "the Situational Awareness dialog did not open\n");
        return;
    }
    std::fprintf(stderr, "awareness floor: %.1f ms for %lld rows of %lld tables\n", floor.ms, floor.rows,
                 qint64(tables.size()));
    std::printf("bench awareness %lld open %.1f %.2f\n", floor.rows, best, best / floor.ms);
    std::fflush(stdout);
}
