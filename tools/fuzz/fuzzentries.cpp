#include "fuzzentries.h"

#include "celltext.h"
#include "evidencedatabase.h"
#include "failure.h"
#include "iconset.h"
#include "indicatorlist.h"
#include "mainwindow.h"
#include "processtreewindow.h"
#include "readwatcher.h"
#include "tableentries.h"
#include "taskscsv.h"
#include "timereading.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace ostrel;

namespace {

// Stops any statement after a short while, where the analyst would press Cancel: an endless
// query in the input must not stall the fuzzer.
class Deadline : public ReadWatcher
{
public:
    void statementStarted() override { m_clock.start(); }
    bool keepReading(qint64) override { return m_clock.elapsed() < 200; }
    void statementFinished() override {}

private:
    QElapsedTimer m_clock;
};

struct FuzzState
{
    std::unique_ptr<QApplication> application;
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QTemporaryDir> tasksFolder; // a small case beside which each task list is read
    std::unique_ptr<MainWindow> window;
    Deadline deadline;
};

// Never destroyed: libFuzzer ends the process with exit(), when Qt's own statics may be gone
// already, and widgets must not be torn down after them.
FuzzState &state()
{
    static auto *fuzz = new FuzzState;
    return *fuzz;
}

void writeFile(const QString &path, const char *data, qsizetype size)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data, size);
}

// Cells of the first rows of a view as they are drawn: the marks for format characters included.
void drawnTexts(const QTreeWidget &tree)
{
    for (int row = 0; row < std::min(tree.topLevelItemCount(), 64); ++row) {
        const QTreeWidgetItem *item = tree.topLevelItem(row);
        for (int column = 0; column < tree.columnCount(); ++column)
            visibleFormatMarks(item->text(column));
    }
}

// The Process Tree of the open case, built, filtered and let go, as its dialog does.
void fillProcessTree(MainWindow &window)
{
    try {
        ProcessTreeWindow dialog(window);
        if (!dialog.fill())
            return;
        dialog.applyFilter(QStringLiteral("a"));
        dialog.applyFilter(QString());
    } catch (const Failure &) {
    }
}

QString tasksCasePath()
{
    FuzzState &fuzz = state();
    if (!fuzz.tasksFolder) {
        fuzz.tasksFolder = std::make_unique<QTemporaryDir>();
        sqlite3 *db = nullptr;
        const QByteArray path = fuzz.tasksFolder->filePath(QStringLiteral("case.db")).toUtf8();
        if (sqlite3_open(path.constData(), &db) == SQLITE_OK)
            sqlite3_exec(db, "create table \"Case\"(a text); insert into \"Case\" values ('c');", nullptr, nullptr,
                         nullptr);
        sqlite3_close(db);
    }
    return fuzz.tasksFolder->filePath(QStringLiteral("case.db"));
}

} // namespace

void prepareFuzzing(int *argc, char ***argv)
{
    FuzzState &fuzz = state();
    if (fuzz.window)
        return;
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        registerIconSet();
        fuzz.application = std::make_unique<QApplication>(*argc, *argv);
    }
    fuzz.folder = std::make_unique<QTemporaryDir>();
    fuzz.window = std::make_unique<MainWindow>();
    fuzz.window->setFailureSink([](const QString &) {});
    // The clear button fades in and out with an animation that only an event loop ever ends;
    // without one each typed text would leave one behind.
    fuzz.window->ui.filterLine->setClearButtonEnabled(false);
}

void finishFuzzing()
{
    state().window.reset();
}

int fuzzOpenAndFill(const std::uint8_t *data, std::size_t size)
{
    FuzzState &fuzz = state();
    const auto *bytes = reinterpret_cast<const char *>(data);
    const QString path = fuzz.folder->filePath(QStringLiteral("evidence.db"));
    for (const char *suffix : {"-wal", "-journal"})
        QFile::remove(path + QLatin1StringView(suffix));

    // The layout of the input: a kind byte and a length, or a database alone.
    qsizetype databaseSize = qsizetype(size);
    int kind = 0;
    qsizetype offset = 0;
    if (size >= 5 && data[0] <= 2) {
        kind = data[0];
        std::uint32_t length = 0;
        std::memcpy(&length, data + 1, 4);
        offset = 5;
        databaseSize = std::min<qsizetype>(qsizetype(length), qsizetype(size) - offset);
    }
    writeFile(path, bytes + offset, databaseSize);
    if (kind != 0) {
        const char *suffix = kind == 1 ? "-wal" : "-journal";
        writeFile(path + QLatin1StringView(suffix), bytes + offset + databaseSize,
                  qsizetype(size) - offset - databaseSize);
    }

    // A file the open would refuse shows a warning box; it is refused here first.
    try {
        EvidenceDatabase probe(path);
    } catch (const Failure &) {
        return 0;
    }
    MainWindow &window = *fuzz.window;
    // A refusal the probe did not foresee shows a warning box, and nobody is there to close it.
    QTimer closeBoxes;
    closeBoxes.setInterval(0);
    QObject::connect(&closeBoxes, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            std::fprintf(stderr, "refused after the probe: %s\n", qPrintable(box->text()));
            box->close();
        }
    });
    closeBoxes.start();
    const bool opened = window.openEvidence(path);
    closeBoxes.stop();
    if (!opened)
        return 0;
    window.cur->setWatcher(&fuzz.deadline);
    // Every entry that opens a view from the database; the screenshot and the task list read side
    // files and would ask about missing ones in a message box.
    for (const navigation::TableEntry &entry : navigation::tableEntries) {
        const QString text = QString::fromLatin1(entry.entry.data(), qsizetype(entry.entry.size()));
        if (QTreeWidgetItem *item = window.navigationEntry(text))
            window.onTableItemClicked(item, 0);
        if (window.currentTreeWidget) {
            window.ui.filterLine->setText(QStringLiteral("a"));
            window.ui.filterLine->setText(QStringLiteral("A1"));
            window.ui.filterLine->clear();
            drawnTexts(*window.currentTreeWidget);
        }
    }
    fillProcessTree(window);
    return 0;
}

int fuzzTaskList(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TaskList tasks = taskListFromCsv(decodeTaskListText(bytes));
    for (const QStringList &row : tasks.rows) {
        if (row.size() > tasks.columnCount)
            __builtin_trap(); // the column count is the widest record
    }
    parseIndicatorList(bytes);

    // The same bytes as the Task Scheduler view reads them beside a case.
    if (!state().window)
        return 0;
    MainWindow &window = *state().window;
    const QString casePath = tasksCasePath();
    if (window.database_file != casePath && !window.openEvidence(casePath))
        return 0;
    writeFile(QFileInfo(casePath).path() + QStringLiteral("/Tasks.csv"), bytes.data(), bytes.size());
    window.ui.schedulerTree->clear();
    window.load_tasks();
    QTreeWidget &tree = *window.ui.schedulerTree;
    if (tree.columnCount() > taskListColumnLimit || tree.topLevelItemCount() > taskListRowLimit)
        __builtin_trap(); // the bounds hold
    window.ui.filterLine->setText(QStringLiteral("a"));
    window.ui.filterLine->clear();
    drawnTexts(tree);
    return 0;
}

namespace {

bool sameReading(const TimeReading &a, const TimeReading &b)
{
    return a.kind == b.kind
           && (a.kind != TimeReading::Instant || (a.format == b.format && a.msecsSinceEpoch == b.msecsSinceEpoch));
}

bool isCount(TimeFormat format)
{
    switch (format) {
    case TimeFormat::FileTime:
    case TimeFormat::WebKit:
    case TimeFormat::UnixSeconds:
    case TimeFormat::UnixMilliseconds:
    case TimeFormat::UnixMicroseconds:
        return true;
    case TimeFormat::DateTime:
    case TimeFormat::Iso8601:
    case TimeFormat::UsForm:
        break;
    }
    return false;
}

// Reads `text` with a reader kept from input to input, whose cache of offsets has seen many
// times before, and with a fresh one: both must agree, and the instant must hold its bounds and
// read back from its UTC text.
void checkReading(const TimeReader &kept, QByteArrayView text)
{
    const TimeReading reading = kept.read(text);
    if (!sameReading(reading, kept.read(text)) || !sameReading(reading, TimeReader(kept.zone()).read(text)))
        __builtin_trap(); // a reading depends on what was read before
    if (reading.kind != TimeReading::Instant)
        return;
    const qint64 msecs = reading.msecsSinceEpoch;
    if (msecs < TimeReader::earliestInstant() || msecs >= TimeReader::latestInstant())
        __builtin_trap();
    if (isCount(reading.format) && (msecs < TimeReader::earliestCount() || msecs >= TimeReader::latestCount()))
        __builtin_trap();
    if (timeFormatName(reading.format).isEmpty())
        __builtin_trap();
    char written[19];
    if (utcText(msecs, written) != int(sizeof written))
        __builtin_trap();
    // The UTC text names the instant's second, or a clock's zero, which reads as no time.
    const TimeReading again = TimeReader().read(QByteArrayView(written, sizeof written));
    const qint64 second = msecs - ((msecs % 1000) + 1000) % 1000;
    if (again.kind == TimeReading::Unreadable
        || (again.kind == TimeReading::Instant && again.msecsSinceEpoch != second))
        __builtin_trap();
    if (utcText(msecs) != QLatin1StringView(written, sizeof written))
        __builtin_trap();
}

} // namespace

int fuzzTimeReading(const std::uint8_t *data, std::size_t size)
{
    static const TimeReader utc;
    static const TimeReader berlin(QTimeZone("Europe/Berlin"));
    static const TimeReader newYork(QTimeZone("America/New_York"));
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype lineEnd = bytes.indexOf('\n');
    const QByteArrayView text = lineEnd < 0 ? bytes : bytes.sliced(lineEnd + 1);
    for (const TimeReader *reader : {&utc, &berlin, &newYork})
        checkReading(*reader, text);
    // The first line as the Case table's time_zone, which may name a zone or not.
    if (lineEnd >= 0)
        checkReading(TimeReader(caseZone(QString::fromUtf8(bytes.first(lineEnd))).zone), text);
    return 0;
}
