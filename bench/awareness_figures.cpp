#include "awareness_figures.h"

#include "awarenesswindow.h"
#include "casefindings.h"
#include "mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

struct DatabaseCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};

// Every table the dialog reads, whatever it reads of them.
QStringList tablesRead()
{
    QStringList tables{QStringLiteral("Case"), QStringLiteral("Process")};
    for (const EventSource &source : eventSources())
        tables << QString::fromLatin1(source.table);
    tables << QStringLiteral("TCPTable") << QStringLiteral("Autorun") << QStringLiteral("RunMRU")
           << QStringLiteral("USBStor") << QStringLiteral("Services") << QStringLiteral("Modules");
    return tables;
}

struct Floor
{
    double ms = 0;
    qint64 rows = 0;
};

// A raw "select *" of each table with the C API, every value's text touched, nothing kept.
Floor readTablesOnce(const QString &path, const QStringList &tables)
{
    Floor floor;
    sqlite3 *opened = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
    unsigned checksum = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QString &table : tables) {
        const QByteArray sql = "select * from \"" + table.toUtf8() + "\"";
        sqlite3_stmt *prepared = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.constData(), -1, &prepared, nullptr) != SQLITE_OK)
            continue; // a table the case lacks costs nothing
        const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
        const int columns = sqlite3_column_count(prepared);
        while (sqlite3_step(prepared) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char *text = sqlite3_column_text(prepared, c);
                const int bytes = sqlite3_column_bytes(prepared, c);
                if (text && bytes > 0)
                    checksum += text[bytes - 1];
            }
            ++floor.rows;
        }
    }
    floor.ms = double(timer.nsecsElapsed()) / 1e6;
    if (checksum == 0xFFFFFFFFu)
        std::puts(""); // keeps the reads from being optimised away
    return floor;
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
    shown->repaint();
    const double shownAfter = double(timer.nsecsElapsed()) / 1e6;
    delete shown;
    return shownAfter;
}

} // namespace

void benchAwareness(const QString &path)
{
    const QStringList tables = tablesRead();
    Floor floor = readTablesOnce(path, tables);
    for (int run = 0; run < 2; ++run)
        floor.ms = std::min(floor.ms, readTablesOnce(path, tables).ms);

    MainWindow window;
    window.setFailureSink([](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    window.resize(1050, 724);
    window.show();
    QApplication::processEvents();
    window.openEvidence(path);
    QApplication::processEvents();
    double best = openOnce(window);
    for (int run = 0; run < 2; ++run)
        best = std::min(best, openOnce(window));
    if (best < 0) {
        std::fprintf(stderr, "the Situational Awareness dialog did not open\n");
        return;
    }
    std::fprintf(stderr, "awareness floor: %.1f ms for %lld rows of %lld tables\n", floor.ms, floor.rows,
                 qint64(tables.size()));
    std::printf("bench awareness %lld open %.1f %.2f\n", floor.rows, best, best / floor.ms);
    std::fflush(stdout);
}
