// How the Database Scan's sweep costs next to SQLite's own reading of every table: the floor (a raw
// `select *` of each table and view, every value's text touched), the automaton's build for 10,000
// indicators, the sweep with them, and the sweep with a handful, to show that the indicators' number
// costs nothing beyond the build.
#include "scan_figures.h"

#include "databasescan.h"
#include "databasescanwindow.h"
#include "indicatormatcher.h"
#include "mainwindow.h"
#include "rawread.h"
#include "readprogress.h"
#include "sidefile.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

using namespace ostrel;

namespace {

// Size of the full list, counting both the values taken from the case and the random filler.
constexpr int indicatorCount = 10000;
constexpr int fewIndicators = 10;
constexpr int runs = 3;

// Owns a read-only handle. Copying is deleted because two copies would close the same handle
// twice. Declare it before the statements that use it, so that they are finalized first:
// sqlite3_close refuses a connection that still has open statements.
struct Connection
{
    explicit Connection(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    sqlite3 *db = nullptr;
};

// Owns one prepared statement. If preparing fails, the pointer stays null and step() returns false
// at once, so a query on a table the case lacks behaves like one with no rows. The address of the
// SQL need not outlive the constructor.
struct Statement
{
    Statement(sqlite3 *db, const QByteArray &sql) { sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr); }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    bool step() { return statement && sqlite3_step(statement) == SQLITE_ROW; }
    // Valid after step() has returned true. A NULL value comes back as a null QString.
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
    }
    sqlite3_stmt *statement = nullptr;
};

QStringList tablesOf(sqlite3 *db)
{
    QStringList tables;
    // In LIKE a bare underscore matches any one character, so it is escaped: "sqlite_sequence" is
    // left out, while a table named "sqlitedata" stays in.
    Statement list(db, "select name from sqlite_master where type in ('table', 'view')"
                       " and name not like 'sqlite\\_%' escape '\\' order by rowid");
    while (list.step())
        tables << list.text(0);
    return tables;
}

QByteArray selectAll(const QString &table)
{
    // Quotes inside the name are doubled so that it remains one identifier: a"b becomes "a""b".
    return "select * from \"" + table.toUtf8().replace('"', "\"\"") + '"';
}

// Every table and view read once with the C API, every value's text touched, nothing kept.
double rawScanMs(const QString &path)
{
    const Connection connection(path);
    unsigned checksum = 0;
    // Started after the connection is open, so the figure covers listing the tables, preparing the
    // statements and stepping through the rows, but not opening the file.
    QElapsedTimer timer;
    timer.start();
    for (const QString &table : tablesOf(connection.db)) {
        Statement rows(connection.db, selectAll(table));
        const int columns = sqlite3_column_count(rows.statement);
        while (rows.step()) {
            for (int c = 0; c < columns; ++c) {
                const unsigned char *text = sqlite3_column_text(rows.statement, c);
                // The text call comes first because it may convert the value; the byte count then
                // belongs to the converted text.
                const int bytes = sqlite3_column_bytes(rows.statement, c);
                if (text && bytes > 0)
                    checksum += text[bytes - 1];
            }
        }
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (checksum == 0xFFFFFFFFu)
        std::puts(""); // keeps the reads from being optimised away
    return ms;
}

// Values of one column that occur in at most `maxRows` of its rows, the rarest first, as an analyst's
// indicators are rare in a case; at most `wanted`, none already in `indicators` ignoring case.
void addRareValues(QStringList &indicators, QSet<QString> &seen, sqlite3 *db, const char *table, const char *column,
                   int wanted, int maxRows, const std::function<QString(const QString &)> &shape = {})
{
    // Grouping yields each distinct value with its row count. Ties in the count are ordered by the
    // value itself, so the same database gives the same choice.
    Statement rows(db, QByteArray("select v from (select ") + column + " as v, count(*) as n from " + table
                           + " where v <> '' group by v) where n <= " + QByteArray::number(maxRows) + " order by n, v");
    // The counter moves only when a value is accepted. A value that is too short or already seen
    // is passed over and the next rarest takes its place, until the wanted number is reached or
    // the rows run out.
    for (int added = 0; added < wanted && rows.step();) {
        const QString value = shape ? shape(rows.text(0)) : rows.text(0);
        if (value.size() < shortestIndicator || seen.contains(value.toLower()))
            continue;
        seen.insert(value.toLower());
        indicators << value;
        ++added;
    }
}

// Hashes, file names, addresses and domains of the case, so that some match, and the rest random
// hashes and domains that match nothing, shuffled.
IndicatorList demoIndicators(const QString &path)
{
    const Connection connection(path);
    QStringList indicators;
    QSet<QString> seen;
    // Many URLs share a host, so after this shaping most repeats are dropped by the seen set, and
    // the rows have to be read on until five different hosts are found.
    const auto host = [](const QString &url) { return QUrl(url).host(); };
    addRareValues(indicators, seen, connection.db, "Process", "sha256", 50, 100);
    addRareValues(indicators, seen, connection.db, "Modules", "sha256", 50, 100);
    addRareValues(indicators, seen, connection.db, "Prefetch", "file_name", 100, 100);
    addRareValues(indicators, seen, connection.db, "Office", "file_name", 50, 100);
    addRareValues(indicators, seen, connection.db, "TCPTable", "remote_address", 100, 100);
    // The demo's browsers visit few sites, each thousands of times: a handful of domains.
    addRareValues(indicators, seen, connection.db, "Chrome", "url", 5, std::numeric_limits<int>::max(), host);
    // A fixed seed makes the filler and the shuffle repeat from run to run, so timings of the same
    // case compare like with like.
    QRandomGenerator random(20261230);
    const auto hex = [&random](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += QChar(u"0123456789abcdef"[random.bounded(16)]);
        return text;
    };
    // The case supplies at most 50 + 50 + 100 + 50 + 100 + 5 = 355 indicators, so at least 9,645
    // are filler. Tables that are missing or have few values just leave more to fill.
    while (indicators.size() < indicatorCount) {
        switch (random.bounded(3)) {
        case 0:
            indicators << hex(64);
            break;
        case 1:
            indicators << hex(40);
            break;
        default:
            indicators << QStringLiteral("c2-%1.example").arg(hex(10));
            break;
        }
    }
    // benchScan() takes its short list from the front. Unshuffled, that would be ten values from
    // the first table with enough of them; shuffled, it is a sample of the whole list, mostly
    // filler.
    std::shuffle(indicators.begin(), indicators.end(), random);
    return {indicators, 0, {}};
}

// Takes the minimum, because other load on the machine can lengthen a run but hardly shorten it.
double bestOf(const std::function<double()> &run)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < runs; ++i)
        best = std::min(best, run());
    return best;
}

// One line per figure, for example "bench scan 100000 sweep 812.3 1.45". Flushing at once keeps
// these lines ahead of the output of the child processes, which share the same stdout.
void print(qint64 rows, const char *figure, double value, double ratio)
{
    std::printf("bench scan %lld %s %.1f %.2f\n", rows, figure, value, ratio);
    std::fflush(stdout);
}

qint64 processRows(const QString &path)
{
    const Connection connection(path);
    Statement count(connection.db, "select count(*) from Process");
    return count.step() ? sqlite3_column_int64(count.statement, 0) : 0;
}

} // namespace

// Measures in this process first, then starts two children for the figures that need a process of
// their own. The floor is the divisor for the other ratios, so it is measured in the same loop as
// the sweeps.
void benchScan(const QString &path)
{
    const qint64 rows = processRows(path);
    const IndicatorList many = demoIndicators(path);
    // Copied whole and then cut down, so the two lists differ in their indicators alone.
    IndicatorList few = many;
    few.indicators = many.indicators.mid(0, fewIndicators);

    MainWindow window;
    // Failures go to stderr, which keeps stdout to the figures.
    window.setFailureSink([](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    window.openEvidence(path);
    QApplication::processEvents();

    ScanResult result;
    // Returns a closure that times one sweep. It refers to the list rather than copying it, so the
    // list must outlive the call, as few and many do. Each sweep overwrites the shared result.
    const auto sweep = [&](const IndicatorList &list) {
        return [&window, &result, &list] {
            QElapsedTimer timer;
            timer.start();
            result = sweepDatabase(window.cursor(), window.readProgress(), list);
            return double(timer.nsecsElapsed()) / 1e6;
        };
    };
    const double build = bestOf([&] {
        QElapsedTimer timer;
        timer.start();
        const IndicatorMatcher matcher(many.indicators);
        // The value is computed before the matcher is destroyed, so tearing it down is not part of
        // the build time.
        return double(timer.nsecsElapsed()) / 1e6;
    });
    // Warm first; then the runs take turns, so that a load on the machine meets all figures alike.
    rawScanMs(path);
    double floor = std::numeric_limits<double>::max();
    double sweepFew = floor;
    double sweepMany = floor;
    for (int run = 0; run < runs; ++run) {
        floor = std::min(floor, rawScanMs(path));
        sweepFew = std::min(sweepFew, sweep(few)());
        // Kept last in the turn: the matches counted after the loop are then those of the full
        // list, not of the short one.
        sweepMany = std::min(sweepMany, sweep(many)());
    }
    // A set of indicator indexes, so repeats count once: three matches of indicator 7 and one of
    // indicator 9 make four matches of two indicators.
    QSet<int> found;
    for (const ScanMatch &match : std::as_const(result.matches))
        found.insert(match.indicator);
    std::fprintf(stderr, "scan: %lld matches of %lld of the %lld indicators in %lld cells\n",
                 qlonglong(result.matches.size()), qlonglong(found.size()), qlonglong(result.indicators.size()),
                 result.cells);

    print(rows, "floor", floor, 1.0);
    print(rows, "build", build, build / floor);
    print(rows, "sweep_few", sweepFew, sweepFew / floor);
    print(rows, "sweep", sweepMany, sweepMany / floor);

    // The same executable is run again with a switch. Peak memory is a figure of the whole
    // process, so a fresh one keeps the sweeps above out of it. Waiting without a time limit runs
    // the children one after the other, so they do not compete.
    for (const QStringList &arguments : {QStringList{QStringLiteral("--scan-list")},
                                         QStringList{QStringLiteral("--scan-results"), path}}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        child.waitForFinished(-1);
    }
}

namespace {

constexpr int feedHashes = 1000000;
constexpr int feedCells = 100000;

// Counts the looks at Cancel, which never comes, and the longest time without one: the progress
// dialog can show no sooner than that.
class CountingBatch : public UnwatchedReadBatch
{
public:
    // Starts the clock at once, so the time before the first look counts as a quiet stretch too.
    CountingBatch() { m_sinceLook.start(); }

    // Measures the time since the previous look and, when it is the longest so far, notes where it
    // ended. Looks at 5, 35 and 40 ms after construction leave 30 ms as the longest, labelled with
    // the position reported at 35 ms.
    void keepWorking(qint64 done, qint64 total) override
    {
        ++looks;
        const double quiet = double(m_sinceLook.nsecsElapsed()) / 1e6;
        if (quiet > longestQuietMs) {
            longestQuietMs = quiet;
            quietEndedIn = QStringLiteral("%1 at %2 of %3").arg(subject()).arg(done).arg(total);
        }
        m_sinceLook.restart();
    }
    qint64 looks = 0;
    double longestQuietMs = 0;
    QString quietEndedIn;

private:
    QElapsedTimer m_sinceLook;
};

} // namespace

void benchScanList()
{
    QRandomGenerator random(20270101);
    // Writes exactly length characters in place and adds no terminator, so the newlines already in
    // the feed survive.
    const auto hexDigits = [&random](char *out, int length) {
        for (int i = 0; i < length; ++i)
            out[i] = "0123456789abcdef"[random.bounded(16)];
    };
    // Each entry takes 65 bytes, 64 digits and a newline. The buffer starts out as all newlines,
    // so filling the digits at offsets 0, 65, 130 and so on leaves the separators at 64, 129 and
    // 194. The whole comes to 65,000,000 bytes, about 62 MB.
    QByteArray feed(qsizetype(feedHashes) * 65, '\n');
    for (int i = 0; i < feedHashes; ++i)
        hexDigits(feed.data() + qsizetype(i) * 65, 64);
    // Cells of hex text: a tenth of them hashes of the feed, the rest other hashes.
    QList<QByteArray> cells;
    for (int i = 0; i < feedCells; ++i) {
        QByteArray cell(64, '0');
        // Picks a random entry by its offset, without the newline. Upper case makes the match
        // depend on ignoring case, since the feed is in lower case. One cell in ten gives 10,000
        // of the 100,000.
        if (i % 10 == 0)
            cell = feed.mid(qsizetype(random.bounded(feedHashes)) * 65, 64).toUpper();
        else
            hexDigits(cell.data(), 64);
        cells << cell;
    }

    // Read after the feed and the cells are built, so their memory belongs to the baseline and not
    // to what the list adds.
    const qint64 before = statusKb("VmRSS:");
    // On Linux, writing 5 here resets the peak resident size to the current one. Without it, VmHWM
    // could still show a higher peak from the setup.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    // As the Tools menu runs it: the file read, then the list and its matcher under one batch.
    QTemporaryDir folder;
    const QString listPath = folder.filePath(QStringLiteral("feed.txt"));
    {
        // The block closes the file, and so flushes its buffered bytes, before it is read back.
        QFile file(listPath);
        if (!file.open(QIODevice::WriteOnly) || file.write(feed) != feed.size())
            std::fprintf(stderr, "cannot write %s\n", qPrintable(listPath));
    }
    // One batch serves both the parsing and the build, so a quiet stretch that spans the step
    // between them is measured whole.
    CountingBatch batch;
    QElapsedTimer timer;
    timer.start();
    const IndicatorList list = parseIndicatorList(readSideFile(listPath, feed.size()), batch);
    const double readMs = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // Called on the spot so that the subject lasts for the build alone; the progress callback
    // passes its counts to the same batch.
    IndicatorMatcher matcher = [&] {
        const ReadSubject subject(batch, QStringLiteral("the matcher's build"));
        return IndicatorMatcher::build(list.indicators,
                                       [&batch](qint64 done, qint64 total) { batch.keepWorking(done, total); });
    }();
    const double buildMs = double(timer.nsecsElapsed()) / 1e6;
    // Taken before the cells are matched, so it covers reading, parsing and building, including
    // temporary buffers that are already gone. The kept figure further down counts what the list
    // and the matcher themselves report holding.
    const double addedMb = double(statusKb("VmHWM:") - before) / 1024.0;
    const double listMb = double(feed.size()) / 1024.0 / 1024.0;
    const double keptMb = double(list.indicators.memoryBytes() + matcher.memoryBytes()) / 1024.0 / 1024.0;

    timer.restart();
    qint64 found = 0;
    for (const QByteArray &cell : std::as_const(cells))
        matcher.forEachMatch(cell, [&found](int) { ++found; });
    const double cellsMs = double(timer.nsecsElapsed()) / 1e6;

    std::fprintf(stderr,
                 "scan list: %lld indicators, %lld states, %lld looks at Cancel, the longest time without one ending "
                 "in %s; %lld of %d cells matched\n",
                 qlonglong(list.indicators.size()), qlonglong(matcher.stateCount()), batch.looks,
                 qPrintable(batch.quietEndedIn), found, feedCells);
    // The last column has a different base from line to line: reading is its own base, the quiet
    // stretch is set against read plus build, the build against the read, both memory figures
    // against the feed's size, and the cells against the build. With a 62 MB feed, 310 MB added
    // prints as 5.00.
    std::printf("bench scan list read %.1f %.2f\n", readMs, 1.0);
    std::printf("bench scan list quiet %.1f %.2f\n", batch.longestQuietMs, batch.longestQuietMs / (readMs + buildMs));
    std::printf("bench scan list build %.1f %.2f\n", buildMs, buildMs / readMs);
    std::printf("bench scan list memory %.1f %.2f\n", addedMb, addedMb / listMb);
    std::printf("bench scan list kept %.1f %.2f\n", keptMb, keptMb / listMb);
    std::printf("bench scan list cells %.1f %.2f\n", cellsMs, cellsMs / buildMs);
    std::fflush(stdout);
}

namespace {

// Files and a domain that fill the demo case, as a list that names what every machine runs: 2.6
// hits a row of Process.
const QStringList commonIndicators = {"ntdll.dll", "kernel32.dll", "example.net", "chrome.exe", "explorer.exe"};

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// Lets a later VmHWM reading cover just the work done since this call. Read VmRSS beforehand as
// the baseline to subtract. Where the file cannot be opened, the old peak stays.
void resetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

// The order matters: the case is opened before the memory baseline is read, the sweep's peak is
// read before the results window exists, and the window's figures follow. The peak is not reset in
// between, so the second reading covers both the sweep and the window.
void benchScanResults(const QString &path)
{
    const qint64 rows = processRows(path);
    MainWindow window;
    window.setFailureSink([](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    // A fixed size keeps the painted area comparable between runs.
    window.resize(1050, 724);
    window.show();
    window.openEvidence(path);
    QApplication::processEvents();

    const qint64 before = statusKb("VmRSS:");
    resetPeakMemory();
    QElapsedTimer timer;
    timer.start();
    ScanResult result = sweepDatabase(window.cursor(), window.readProgress(), {commonIndicators, 0, {}});
    const double sweepMs = elapsedMs(timer);
    const qint64 sweepPeakKb = statusKb("VmHWM:") - before;
    const qint64 hits = result.matches.size();
    // Counted here, like the hits above, because the result is moved into the results window below
    // and must not be read after that.
    QList<qsizetype> perIndicator = hitsPerIndicator(result);
    // Index of the indicator with the most hits, the first one on a tie. It also serves as the row
    // to open in the indicators' model.
    const int busiest = int(std::max_element(perIndicator.cbegin(), perIndicator.cend()) - perIndicator.cbegin());

    // From the sweep's end to the results' first paint.
    timer.restart();
    auto *results = new DatabaseScanWindow(window, std::move(result));
    results->show();
    QApplication::processEvents();
    // repaint() draws before it returns, whereas update() would only queue the work, so the clock
    // stops after the painting is done.
    results->ui.resultsTree->viewport()->repaint();
    const double resultsMs = elapsedMs(timer);
    const qint64 peakKb = statusKb("VmHWM:") - before;

    // Runs a step, lets the events it posted be handled and then paints synchronously, so the
    // figure is the wait until the new rows are on screen.
    const auto timed = [](const std::function<void()> &step, QWidget *painted) {
        QElapsedTimer clock;
        clock.start();
        step();
        QApplication::processEvents();
        painted->repaint();
        return double(clock.nsecsElapsed()) / 1e6;
    };
    QAbstractItemModel *indicators = results->ui.indicatorsTree->model();
    const double narrowMs = timed([&] { results->openIndicator(indicators->index(busiest, 0)); },
                                  results->ui.resultsTree->viewport());
    // Runs after the narrowing, so it times the way back from one indicator's hits to the full
    // list.
    const double allMs = timed([&] { results->showAllHits(); }, results->ui.resultsTree->viewport());
    for (int i = 0; i < commonIndicators.size(); ++i)
        std::fprintf(stderr, "scan results: %s %lld\n", qPrintable(commonIndicators[i]), qlonglong(perIndicator[i]));
    std::fprintf(stderr, "scan results: %lld hits of %lld indicators (%lld of the busiest) in %.0f ms; sweep peak %lld MB, "
                         "with the results window %lld MB\n",
                 hits, qlonglong(commonIndicators.size()), qlonglong(perIndicator.value(busiest)), sweepMs,
                 sweepPeakKb / 1024, peakKb / 1024);
    print(rows, "results", resultsMs, resultsMs / sweepMs);
    print(rows, "results_narrow", narrowMs, narrowMs / resultsMs);
    print(rows, "results_all", allMs, allMs / resultsMs);
    // The last column is bytes per hit instead of a time ratio: 204,800 kB over 400,000 hits
    // prints 200.0 and 524.29. With no hits it is 0, which avoids a division by zero.
    print(rows, "results_memory", double(peakKb) / 1024.0, hits > 0 ? double(peakKb) * 1024.0 / double(hits) : 0.0);
    // Deleted while the main window it was given still exists, since that one is destroyed on
    // return.
    delete results;
}
