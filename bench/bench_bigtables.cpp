// How big tables cost next to what SQLite itself costs: fill and first paint, the row filter,
// memory, and opening the case with and without a WAL file, for the Process and Modules tables.
// Prints one line per figure: bench <table> <rows> <figure> <milliseconds or MB> <ratio>.
// See bench/README.md for the command.
#include "awareness_figures.h"
#include "timeline_figures.h"
#include "columnfit.h"
#include "demoevidence.h"
#include "iconset.h"
#include "rawread.h"
#include "mainwindow.h"
#include "processtreewindow.h"
#include "scan_figures.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

using namespace ostrel;

namespace {

// What one plain read of a table costs and how much it delivers; the other figures are divided by
// these values.
struct Floor
{
    double ms = 0;
    qint64 textBytes = 0;
    qint64 rows = 0;
    QList<QStringList> sample; // rows spread over the table, for choosing a needle
};

// Sets the sampling stride: 1,000,000 rows give a stride of 50 and 20,000 samples. The division
// rounds down, so 30,000 rows give a stride of 1 and all of them are kept.
constexpr int sampleRows = 20000;

// Reading the table with the C API, every value's text touched, nothing kept: the floor.
Floor readOnce(const QString &path, const QString &table, bool withSample)
{
    Floor floor;
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    const QByteArray sql = "select * from \"" + table.toUtf8() + "\"";
    sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
    const int columns = sqlite3_column_count(statement);
    unsigned checksum = 0;
    QElapsedTimer timer;
    // Started after the statement is prepared, so only stepping and reading the values count.
    timer.start();
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            const unsigned char *text = sqlite3_column_text(statement, c);
            // Asked after sqlite3_column_text, so that it is the length of the UTF-8 text, also
            // for values stored as numbers.
            const int bytes = sqlite3_column_bytes(statement, c);
            floor.textBytes += bytes;
            // A null value has no text and zero bytes; an empty one has no last byte to read.
            if (text && bytes > 0)
                checksum += text[bytes - 1];
        }
        ++floor.rows;
    }
    floor.ms = double(timer.nsecsElapsed()) / 1e6;
    if (withSample) {
        // The sample is taken in a second pass, so that building strings does not weigh on the
        // time measured above.
        sqlite3_reset(statement);
        const qint64 stride = std::max<qint64>(1, floor.rows / sampleRows);
        for (qint64 row = 0; sqlite3_step(statement) == SQLITE_ROW; ++row) {
            if (row % stride != 0)
                continue;
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)));
            floor.sample << cells;
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    if (checksum == 0xFFFFFFFFu)
        std::puts(""); // keeps the reads from being optimised away
    return floor;
}

// The best of three warm reads.
Floor measureFloor(const QString &path, const QString &table)
{
    // Only the time is replaced by a faster run; the rows, the text size and the sample stay those
    // of this first read.
    Floor best = readOnce(path, table, true);
    for (int run = 0; run < 2; ++run)
        best.ms = std::min(best.ms, readOnce(path, table, false).ms);
    return best;
}

// A needle that matches about 1 % of the rows: a value of one column, minus its last character,
// so that typing that character is the "one more" step.
QString chooseNeedle(const Floor &floor, int column)
{
    QHash<QString, int> counts;
    for (const QStringList &row : floor.sample)
        counts[row.value(column)]++;
    QString best;
    double bestDistance = 1e9;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // Four characters leave at least three once the last is cut off. The frequency limit saves
        // time, as every candidate costs a pass over the sample: with 20,000 samples a value must
        // occur 50 times, so at most 400 candidates remain.
        if (it.key().size() < 4 || it.value() < floor.sample.size() / 400)
            continue;
        const QString needle = it.key().toLower();
        int matching = 0;
        // Counts a row when any of its cells contains the needle in any letter case, the same test
        // that MainWindow::Filter applies.
        for (const QStringList &row : floor.sample)
            matching +=
                std::any_of(row.cbegin(), row.cend(), [&](const QString &c) { return c.toLower().contains(needle); });
        // 300 matching rows of 20,000 are 0.015, a distance of 0.005 from the target.
        const double distance = std::abs(double(matching) / floor.sample.size() - 0.01);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = it.key();
        }
    }
    // Empty when no value passed the limits above.
    return best;
}

// Writing 5 to this Linux file resets the process's peak resident size (VmHWM) to its current
// size, so that a later peak belongs to the work in between. Where the file cannot be opened,
// nothing happens.
void resetPeakResident()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Pending events such as delayed layouts run first, then the viewport is drawn at once, so a timed
// call ends with the rows on screen.
void paint(QTreeWidget &tree)
{
    QApplication::processEvents();
    tree.viewport()->repaint();
}

// Shows the window and lets its events run before and after opening the case, so that none of this
// falls into a later measurement.
std::unique_ptr<MainWindow> openedWindow(const QString &path)
{
    auto window = std::make_unique<MainWindow>();
    // Failures go to standard error, which leaves standard output to the figures.
    window->setFailureSink([](const QString &message) { std::fprintf(stderr, "%s\n", qPrintable(message)); });
    window->resize(1050, 724);
    window->show();
    QApplication::processEvents();
    window->openEvidence(path);
    QApplication::processEvents();
    return window;
}

// A fill of 300 ms over a floor of 100 ms ends in "fill 300.0 3.00".
void print(const QString &table, qint64 rows, const char *figure, double value, double ratio)
{
    std::printf("bench %s %lld %s %.1f %.2f\n", qPrintable(table), rows, figure, value, ratio);
    // Flushed per line because child processes write to the same output; buffered lines could
    // otherwise appear out of order.
    std::fflush(stdout);
}

void pressKey(QTreeWidget &tree, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    // sendEvent delivers the key directly and returns after it was handled, so the caller's timer
    // covers the tree's whole reaction.
    QApplication::sendEvent(&tree, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&tree, &release);
    paint(tree);
}

// Ctrl+End, Page Up and Ctrl+Home in a row, each with its repaint.
double navigate(QTreeWidget &tree)
{
    tree.setFocus();
    // Starts from the first row with the focus set, and paints outside the timers, so each run
    // makes the same moves.
    tree.setCurrentItem(tree.topLevelItem(0));
    paint(tree);
    const double a = timed([&] { pressKey(tree, Qt::Key_End, Qt::ControlModifier); });
    const double b = timed([&] { pressKey(tree, Qt::Key_PageUp); });
    const double c = timed([&] { pressKey(tree, Qt::Key_Home, Qt::ControlModifier); });
    std::fprintf(stderr, "Ctrl+End %.1f ms, Page Up %.1f ms, Ctrl+Home %.1f ms\n", a, b, c);
    return a + b + c;
}

// Ties a table to the MainWindow method that loads it, the tree it fills and the column the filter
// word is taken from.
struct TableUnderTest
{
    QString table;
    void (MainWindow::*loader)();
    QTreeWidget *Ui_MainWindow::*tree;
    int needleColumn;
};

// The names double as the argument of --table, which main compares with them exactly.
const TableUnderTest tablesUnderTest[] = {
    {QStringLiteral("Process"), &MainWindow::load_process_page, &Ui_MainWindow::processTree, 0},
    {QStringLiteral("Modules"), &MainWindow::load_modules, &Ui_MainWindow::modulesTree, 2},
};

// The order of steps matters: the fill needs a view not yet loaded, the fit and filter steps need
// its rows, and the last navigation runs after the filter is cleared, with every row visible
// again.
void benchTable(const QString &path, const TableUnderTest &subject)
{
    const Floor floor = measureFloor(path, subject.table);
    const qint64 rows = floor.rows;
    print(subject.table, rows, "floor", floor.ms, 1.0);

    auto window = openedWindow(path);
    QTreeWidget &tree = *(window->ui.*subject.tree);
    // Taken once the window is open and the floor's sample is in memory, so neither is charged to
    // the table.
    const qint64 before = statusKb("VmRSS:");
    resetPeakResident();
    const double fill = timed([&] {
        ((*window).*subject.loader)();
        paint(tree);
    });
    // The peak, not the final size, is compared, so temporary copies made during the fill count
    // too. The values are in kilobytes, hence the division by 1024.
    const double addedMb = double(statusKb("VmHWM:") - before) / 1024.0;
    print(subject.table, rows, "fill", fill, fill / floor.ms);
    // The ratio is bytes of memory added per byte of cell text.
    print(subject.table, rows, "memory", addedMb, addedMb * 1024 * 1024 / double(floor.textBytes));
    const double fit = timed([&] { fitColumns(tree); });
    // Measured against the fill, not the floor as most other times are.
    print(subject.table, rows, "fit", fit, fit / fill);
    const double keys = navigate(tree);
    print(subject.table, rows, "navigate", keys, keys / floor.ms);

    const QString word = chooseNeedle(floor, subject.needleColumn);
    // The filter first gets the word without its last character and then the whole word, as in
    // typing: "svchost.ex", then "svchost.exe".
    const QString fresh = word.left(word.size() - 1);
    const double filterFresh = timed([&] {
        window->ui.filterLine->setText(fresh);
        paint(tree);
    });
    int shown = 0;
    // Counts the rows left visible, to show on standard error how selective the needle really was.
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        shown += tree.isRowHidden(i, QModelIndex()) ? 0 : 1;
    std::fprintf(stderr, "needle \"%s\" shows %d of %lld rows\n", qPrintable(fresh), shown, rows);
    print(subject.table, rows, "filter_fresh", filterFresh, filterFresh / floor.ms);
    const double filterMore = timed([&] {
        window->ui.filterLine->setText(word);
        paint(tree);
    });
    print(subject.table, rows, "filter_more", filterMore, filterMore / floor.ms);
    const double filterClear = timed([&] {
        window->ui.filterLine->clear();
        paint(tree);
    });
    print(subject.table, rows, "filter_clear", filterClear, filterClear / floor.ms);
    const double keysAfterFilter = navigate(tree);
    print(subject.table, rows, "navigate_after_filter", keysAfterFilter, keysAfterFilter / floor.ms);
}

// The same case with a WAL file beside it that still holds rows.
QString withWal(const QString &path, const QString &folder)
{
    QDir().mkpath(folder);
    const QString copy = folder + QStringLiteral("/evidence.db");
    // Leftovers of an earlier run must go: QFile::copy does not overwrite, and an old WAL file
    // does not belong to the new copy.
    QFile::remove(copy);
    QFile::remove(copy + QStringLiteral("-wal"));
    QFile::copy(path, copy);
    sqlite3 *db = nullptr;
    sqlite3_open(copy.toUtf8().constData(), &db);
    sqlite3_exec(db, "pragma journal_mode=wal;", nullptr, nullptr, nullptr);
    // Closing the last connection normally moves the WAL's content into the database and deletes
    // the file; this setting keeps it there.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Automatic checkpoints are off before the insert, so the added rows, at most 1000, stay in
    // the WAL file.
    sqlite3_exec(db, "pragma wal_autocheckpoint=0; insert into Process select * from Process limit 1000;", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    return copy;
}

// Both files are opened the same way; the clean case is the base of the WAL ratio, so its own
// ratio is 1.
void benchOpen(const QString &path, const QString &scratch)
{
    const qint64 rows = readOnce(path, QStringLiteral("Process"), false).rows;
    const QString walCopy = withWal(path, scratch + QStringLiteral("/wal"));
    const auto openTime = [](const QString &file) {
        std::vector<double> times;
        for (int i = 0; i < 5; ++i) {
            // A new window each time, so no run has to replace a case that is already open.
            MainWindow window;
            window.setFailureSink([](const QString &) {});
            times.push_back(timed([&] { window.openEvidence(file); }));
        }
        std::sort(times.begin(), times.end());
        // The middle of five sorted times, index 2, so one slow first opening does not distort the
        // figure.
        return times[times.size() / 2];
    };
    const double clean = openTime(path);
    const double wal = openTime(walCopy);
    print(QStringLiteral("case"), rows, "open_clean", clean, 1.0);
    print(QStringLiteral("case"), rows, "open_wal", wal, wal / clean);
}

// The Process Tree of the whole Process table: read, nested, expanded and first painted.
void benchProcessTree(const QString &path)
{
    const Floor floor = measureFloor(path, QStringLiteral("Process"));
    auto window = openedWindow(path);
    // Declared after the window it refers to, so it is destroyed first. Its construction is not
    // timed.
    ProcessTreeWindow dialog(*window);
    const double build = timed([&] {
        dialog.fill();
        dialog.show();
        paint(*dialog.ui.treeWidget);
    });
    print(QStringLiteral("Process"), floor.rows, "process_tree", build, build / floor.ms);
}

} // namespace

// A leading option selects a single benchmark and ends the process after it; --timeline instead
// narrows the run over the cases. Without an option, demo cases are written and every benchmark
// runs on each.
int main(int argc, char *argv[])
{
    // Must precede QApplication, which picks its platform plugin when constructed. Offscreen needs
    // no display, a value already set wins, and child processes inherit it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    registerIconSet();
    QApplication app(argc, argv);
    // A fixed style keeps painting costs from depending on the desktop's own style.
    QApplication::setStyle(QStringLiteral("Fusion"));

    QStringList arguments = QApplication::arguments().mid(1);
    // One table of one case, in a process of its own (started by the run below).
    if (arguments.value(0) == u"--table") {
        for (const TableUnderTest &table : tablesUnderTest) {
            if (table.table == arguments.value(1))
                benchTable(arguments.value(2), table);
        }
        return 0;
    }

    if (arguments.value(0) == u"--process-tree") {
        benchProcessTree(arguments.value(1));
        return 0;
    }

    if (arguments.value(0) == u"--scan-list") {
        benchScanList();
        return 0;
    }

    if (arguments.value(0) == u"--scan-results") {
        benchScanResults(arguments.value(1));
        return 0;
    }

    // Only the Database Scan's figures of one case: --scan <evidence.db>.
    if (arguments.value(0) == u"--scan") {
        benchScan(arguments.value(1));
        return 0;
    }

    // Only the timeline's figures: --timeline <rows ...>.
    const bool onlyTimeline = arguments.value(0) == u"--timeline";
    // Removed so that what follows, row counts or --folder, is read the same way as without it.
    if (onlyTimeline)
        arguments.removeFirst();

    // Row counts to write demo evidence for, or --folder <folder with evidence.db>.
    QList<QString> cases;
    // Holds the demo evidence and the WAL copy, and is deleted with its content when main returns.
    QTemporaryDir scratch;
    if (arguments.value(0) == u"--folder") {
        const QString path = arguments.value(1) + QStringLiteral("/evidence.db");
        if (!QFileInfo(path).isFile()) {
            std::fprintf(stderr, "no evidence.db in %s\n", qPrintable(arguments.value(1)));
            return 1;
        }
        cases.append(path);
    } else {
        // With no counts given, one case of 100,000 rows and one of 1,000,000 are written.
        if (arguments.isEmpty())
            arguments = {QStringLiteral("100000"), QStringLiteral("1000000")};
        for (const QString &count : std::as_const(arguments)) {
            const QString folder = scratch.filePath(count);
            QString error;
            std::fprintf(stderr, "writing demo evidence of %s rows\n", qPrintable(count));
            if (!writeDemoEvidence(folder, count.toInt(), &error)) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                return 1;
            }
            cases.append(folder + QStringLiteral("/evidence.db"));
        }
    }

    for (const QString &path : std::as_const(cases)) {
        if (onlyTimeline) {
            benchTimeline(path);
            continue;
        }
        for (const TableUnderTest &table : tablesUnderTest) {
            // Each table in a process of its own, so that the memory it adds is its own.
            QProcess child;
            // The child's figures go straight to this process's own output.
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--table"), table.table, path});
            // Waits without a time limit, since big tables can outlast the default of 30 seconds,
            // and keeps the runs from competing with each other.
            child.waitForFinished(-1);
        }
        benchOpen(path, scratch.path());
        benchProcessTree(path);
        benchAwareness(path);
        benchScan(path);
        benchTimeline(path);
    }
    return 0;
}
