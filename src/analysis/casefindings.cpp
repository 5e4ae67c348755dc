/*
 * Reads an evidence database and an optional task list into a case overview, and later lists the
 * rows behind one of its findings. For the overview, one OverviewReader goes from table to table
 * while the read functions add their results to a shared CaseOverview; the Case table must come
 * before the events, whose days depend on the time zone found there. A Finding carries its table,
 * rule and column, and readFindingRows uses them to scan the table again with the same predicates
 * that counted it. A table that is absent or fails to read is noted in the results, and the
 * remaining tables are still read.
 */
#include "casefindings.h"

#include "addressscope.h"
#include "celltext.h"
#include "evidencedatabase.h"
#include "evidencelayout.h"
#include "failure.h"
#include "readbatch.h"
#include "sidefile.h"
#include "tableentries.h"
#include "taskscsv.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <functional>

namespace ostrel {

namespace {

using G = EventGroup;

// Each event view is named by the entry text of its table.
consteval EventSource eventSource(const char *table, EventGroup group, const char *finding)
{
    return {table, navigation::entryOf(table), group, finding};
}

// The order here is the order of the lines in the overview. A source with a null finding gets no
// line of its own but still feeds the counts per day. QT_TRANSLATE_NOOP just marks the text for
// translation; tr() looks it up when the line is built.
constexpr std::array sources{
    eventSource("Evt_Defender1116", G::DefenderAndClearing,
                QT_TRANSLATE_NOOP("CaseFindings", "Windows Defender detections (1116)")),
    eventSource("Evt_Clean_1102", G::DefenderAndClearing,
                QT_TRANSLATE_NOOP("CaseFindings", "Security log cleared (1102)")),
    eventSource("Evt_Service_7045", G::ServicesAndTasks,
                QT_TRANSLATE_NOOP("CaseFindings", "Services installed (7045)")),
    eventSource("Evt_Service_4697", G::ServicesAndTasks,
                QT_TRANSLATE_NOOP("CaseFindings", "Services installed (4697)")),
    eventSource("Evt_TaskScheduler_4698", G::ServicesAndTasks,
                QT_TRANSLATE_NOOP("CaseFindings", "Scheduled tasks created (4698)")),
    eventSource("Evt_TaskScheduler_4699", G::ServicesAndTasks,
                QT_TRANSLATE_NOOP("CaseFindings", "Scheduled tasks deleted (4699)")),
    eventSource("Evt_AccountManagment_4720", G::Accounts,
                QT_TRANSLATE_NOOP("CaseFindings", "User accounts created (4720)")),
    eventSource("Evt_AccountManagment_4726", G::Accounts,
                QT_TRANSLATE_NOOP("CaseFindings", "User accounts deleted (4726)")),
    eventSource("Evt_AccountManagment_4798", G::Accounts,
                QT_TRANSLATE_NOOP("CaseFindings", "Group membership enumerated (4798)")),
    eventSource("Evt_UsrLogonFailure_4625", G::Logons, QT_TRANSLATE_NOOP("CaseFindings", "Failed logons (4625)")),
    eventSource("Evt_RDP_Connection_1149", G::Rdp,
                QT_TRANSLATE_NOOP("CaseFindings", "RDP user authentications succeeded (1149)")),
    eventSource("Evt_RDP_Connection_1158", G::Rdp,
                QT_TRANSLATE_NOOP("CaseFindings", "RDP connections accepted (1158)")),
    eventSource("Evt_UsrLogon_4624", G::Logons, nullptr),
    eventSource("Evt_NewProcess_4688", G::ProcessesStarted, nullptr),
};

// Tables whose findings line is their number of rows.
struct CountedTable
{
    const char *table;
    const char *view;
    const char *finding;
};

constexpr CountedTable countedTables[] = {
    {"Autorun", navigation::entryOf("Autorun"), QT_TRANSLATE_NOOP("CaseFindings", "Autorun entries")},
    {"RunMRU", navigation::entryOf("RunMRU"), QT_TRANSLATE_NOOP("CaseFindings", "Run dialog commands")},
    {"USBStor", navigation::entryOf("USBStor"), QT_TRANSLATE_NOOP("CaseFindings", "USB storage devices")},
};

// Positions in the table's column list, counted from 0. Code that uses them has to check the
// number of columns first, as a table may be narrower.
constexpr int statusFlagColumn = evidence::column::processStatus;
constexpr int remoteAddressColumn = evidence::column::tcpRemoteAddress;

// The context must stay the same as the one in the QT_TRANSLATE_NOOP marks, or the marked texts
// are no longer found in the translations.
QString tr(const char *text)
{
    return QCoreApplication::translate("CaseFindings", text);
}

// The rules by which rows are counted, shared by the counts and the lists of their rows, so a
// list always holds the rows its count counted.
bool statusIsFalse(QByteArrayView flag)
{
    return flag == "False";
}

// Holds for an empty flag too, and for spellings such as "TRUE".
bool statusIsOther(QByteArrayView flag)
{
    return flag != "True" && flag != "False";
}

// The first cell holding such a character, or -1.
int firstCellWithFormatMarks(RowCells &cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        if (utf8HoldsFormatMarks(cells.utf8(column)))
            return column;
    }
    return -1;
}

// The same test for a row of the task list, whose fields arrive as UTF-16 text and not as UTF-8
// cells.
int firstFieldWithFormatMarks(std::span<const QStringView> fields)
{
    for (size_t column = 0; column < fields.size(); ++column) {
        if (holdsFormatMarks(fields[column]))
            return int(column);
    }
    return -1;
}

// The tables whose cells are searched for such characters, beside the task list.
struct SearchedTable
{
    const char *table;
    const char *view;
};

// The first entry also serves as the table of the hidden-characters finding, and as its view when
// no row was found, so its place matters.
constexpr SearchedTable hiddenCharacterTables[] = {
    {"Process", navigation::entryOf("Process")},
    {"Services", navigation::entryOf("Services")},
    {"Modules", navigation::entryOf("Modules")},
    {"Autorun", navigation::entryOf("Autorun")},
};

// Tells whether a row belongs to a finding. A column the row does not have reads as an empty cell:
// StatusOther then holds, and the two address rules do not, since empty text has the scope Empty.
// This agrees with the counts, which treat a table without the column in the same way.
bool ruleHolds(FindingRule rule, RowCells &cells, int column)
{
    // This rule looks at the whole row, so it is settled before a single cell is picked.
    if (rule == FindingRule::HiddenCharacters)
        return firstCellWithFormatMarks(cells) >= 0;
    const QByteArrayView cell = column >= 0 && column < cells.size() ? cells.utf8(column) : QByteArrayView();
    switch (rule) {
    case FindingRule::EveryRow:
        return true;
    case FindingRule::StatusFalse:
        return statusIsFalse(cell);
    case FindingRule::StatusOther:
        return statusIsOther(cell);
    case FindingRule::PublicRemote:
        return addressScope(QString::fromUtf8(cell)) == AddressScope::Public;
    case FindingRule::MalformedRemote:
        return addressScope(QString::fromUtf8(cell)) == AddressScope::Malformed;
    case FindingRule::HiddenCharacters:
        break;
    }
    return false;
}

// What a listed row shows of a row counted whole: its first cells.
constexpr int cellsOfWholeRow = 3;

// How the read of one table went.
struct TableRead
{
    // Set when the table has no columns, which is how an absent table shows itself.
    bool missing = false;
    QString failure; // empty when read
    bool read() const { return !missing && failure.isEmpty(); }
    QString problem() const { return missing ? notCollectedText() : failure; }
};

// Keeps one ReadBatch open for the reads of a whole overview, and turns the failure of a single
// table into a TableRead, so that the caller can go on to the next table.
class OverviewReader
{
public:
    OverviewReader(EvidenceCursor &cursor, ReadBatchControl &progress)
        : m_cursor(cursor), m_progress(progress), m_batch(progress)
    {}

    // Reads one table: `columns` receives its column names and says which statement to run, if any;
    // the handler gets its rows. Cancel stops the whole overview, and so does evidence that changed
    // since the case was opened, as what was read may then mix two states; any other failure stops
    // only this table.
    TableRead read(const QString &table, const std::function<QString(const QStringList &columns)> &statementFor,
                   const EvidenceCursor::RowHandler &handler)
    {
        const ReadSubject subject(m_progress, table);
        TableRead result;
        try {
            const QStringList columns = m_cursor.columnNames(table);
            // The handler never runs for a missing table, so the caller's counters keep their
            // starting values.
            if (columns.isEmpty()) {
                result.missing = true;
                return result;
            }
            m_cursor.forEachRow(statementFor(columns), {}, handler);
        } catch (const Failure &failure) {
            if (failure.endsEveryRead())
                throw;
            // Rows handed over before the failure are not taken back, so a caller's counter may
            // hold a partial number. finding() drops such a number, while readHiddenCharacters
            // adds it to its sum.
            result.failure = failure.message();
        }
        return result;
    }

    // Once every read is done: a Cancel seen after the last row of the last statement stops the
    // overview too.
    void stopIfCancelled() const { m_batch.stopIfCancelled(); }

    // The number of rows of a table, or why there is none.
    std::pair<TableRead, qint64> count(const QString &table)
    {
        qint64 rows = 0;
        const TableRead result = read(
            table,
            [&table](const QStringList &) {
                return QStringLiteral("select count(*) from %1").arg(quotedIdentifier(table));
            },
            [&rows](RowCells &cells) {
                // A count query has a single row, so the handler returns false to end the read
                // after it.
                rows = cells.text(0).toLongLong();
                return false;
            });
        return {result, rows};
    }

private:
    EvidenceCursor &m_cursor;
    ReadBatchControl &m_progress;
    ReadBatch m_batch;
};

// Builds a line that holds either a count or a problem, not both. An unset count keeps "could not
// be read" apart from a count of 0. The default rule and column describe a finding that counts
// whole rows.
Finding finding(const QString &text, const QString &view, const TableRead &read, qint64 count, const QString &table,
                FindingRule rule = FindingRule::EveryRow, int column = -1)
{
    if (!read.read())
        return Finding{text, view, std::nullopt, read.problem(), table, rule, column, {}};
    return Finding{text, view, count, {}, table, rule, column, {}};
}

void readCase(OverviewReader &reader, CaseOverview &overview)
{
    // Filled while the statement is being chosen, which happens before any row arrives, so the
    // names are there for the row read below.
    QStringList names;
    std::optional<Row> first;
    const TableRead read = reader.read(
        QStringLiteral("Case"),
        [&names](const QStringList &columns) {
            names = columns;
            return QStringLiteral("select * from \"Case\" limit 1");
        },
        [&first](RowCells &cells) {
            first = cells.texts();
            return false;
        });
    if (!read.read()) {
        overview.caseProblem = read.problem();
        return;
    }
    // The read succeeded, but the table is empty; without this check first would be dereferenced
    // unset.
    if (!first) {
        overview.caseProblem = tr("the Case table holds no row");
        return;
    }
    // A cell the row lacks comes out as empty text.
    for (int column = 0; column < names.size(); ++column)
        overview.caseLines.append({names[column], first->value(column)});
}

void readProcesses(OverviewReader &reader, CaseOverview &overview)
{
    qint64 flaggedFalse = 0;
    qint64 flaggedOther = 0;
    // Set when the columns are known and read again by the row handler, which must know whether
    // its rows are flags or a single count.
    bool flagRead = false;
    const TableRead read = reader.read(
        QStringLiteral("Process"),
        [&flagRead](const QStringList &columns) {
            flagRead = columns.size() > statusFlagColumn;
            // A table too narrow for the flag reads as empty flags, as the Process view shows it: gray.
            return flagRead
                       ? QStringLiteral("select %1 from \"Process\"").arg(quotedIdentifier(columns[statusFlagColumn]))
                       : QStringLiteral("select count(*) from \"Process\"");
        },
        [&](RowCells &cells) {
            // Without the flag column the statement gives one row with the number of processes,
            // and they count as other together.
            if (!flagRead) {
                flaggedOther = cells.text(0).toLongLong();
                return false;
            }
            // Flags of True, False, false and an empty one give one False and two other; True adds
            // to neither.
            const QByteArrayView flag = cells.utf8(0);
            if (statusIsFalse(flag))
                ++flaggedFalse;
            else if (statusIsOther(flag))
                ++flaggedOther;
            return true;
        });
    const QString table = QStringLiteral("Process");
    const QString view = QString::fromLatin1(navigation::entryOf("Process"));
    // Both lines are added even when their count is 0 or the read failed, so the overview shows
    // that the flag was looked at.
    overview.findings.append(finding(tr("Processes whose status flag is False"), view, read, flaggedFalse, table,
                                     FindingRule::StatusFalse, statusFlagColumn));
    overview.findings.append(finding(tr("Processes whose status flag is neither True nor False"), view, read,
                                     flaggedOther, table, FindingRule::StatusOther, statusFlagColumn));
}

void readEvents(OverviewReader &reader, CaseOverview &overview)
{
    // Each record on the UTC day of the Timeline's reading of its time, in the case's zone.
    const auto zoneLine = std::find_if(overview.caseLines.cbegin(), overview.caseLines.cend(),
                                       [](const CaseLine &line) { return isCaseZoneColumn(line.name); });
    // When the Case table gave no zone column, or could not be read, caseZone receives an empty
    // text.
    const CaseZone zone = caseZone(zoneLine == overview.caseLines.cend() ? QString() : zoneLine->value);
    const TimeReader times(zone.zone);
    EventDayCounter counter;
    for (const EventSource &source : sources) {
        const QString table = QString::fromLatin1(source.table);
        const QString view = QString::fromLatin1(source.view);
        qint64 records = 0;
        qint64 undated = 0;
        // Besides the number of columns selected, this tells the row handler which of the two
        // statements ran: 0 means the single row of a count.
        int timeColumnCount = 0;
        const TableRead read = reader.read(
            table,
            [&](const QStringList &columns) {
                QStringList selected;
                // Only the time columns are fetched, so in the handler they are numbered from 0
                // again, whatever their place in the table.
                for (const int column : timeColumns(columns))
                    selected << quotedIdentifier(columns[column]);
                timeColumnCount = int(selected.size());
                if (selected.isEmpty())
                    return QStringLiteral("select count(*) from %1").arg(quotedIdentifier(table));
                return QStringLiteral("select %1 from %2").arg(selected.join(u','), quotedIdentifier(table));
            },
            [&](RowCells &cells) {
                if (timeColumnCount == 0) {
                    // With no time column no record can be placed on a day, so the full number
                    // goes into records and undated alike.
                    records = undated = cells.text(0).toLongLong();
                    counter.addWithoutTime(source.group, records);
                    return false;
                }
                ++records;
                // A record whose times give no day is still counted in records and passed to the
                // counter, which takes the empty day as well.
                const std::optional<QDate> day =
                    recordDay(times, timeColumnCount, [&cells](int i) { return cells.utf8(i); });
                if (!day)
                    ++undated;
                counter.add(source.group, day);
                return true;
            });
        // A missing view is listed by name even if it has no findings line, so a gap in the counts
        // per day can be explained.
        if (read.missing)
            overview.eventViewsNotCollected << view;
        if (undated > 0)
            overview.recordsWithoutTime.append({view, undated});
        if (source.finding)
            overview.findings.append(finding(tr(source.finding), view, read, records, table));
    }
    overview.eventDays = counter.result();
    // The zone is set after the assignment above, which replaces eventDays as a whole and would
    // wipe it out.
    overview.eventDays.zone = zone;
}

void readConnections(OverviewReader &reader, CaseOverview &overview)
{
    qint64 publicRemote = 0;
    qint64 malformedRemote = 0;
    const TableRead read = reader.read(
        QStringLiteral("TCPTable"),
        [](const QStringList &columns) {
            // Without the column every remote address reads as empty text, which is no address.
            return columns.size() > remoteAddressColumn ? QStringLiteral("select %1 from \"TCPTable\"")
                                                              .arg(quotedIdentifier(columns[remoteAddressColumn]))
                                                        : QStringLiteral("select 1 from \"TCPTable\" limit 0");
        },
        [&](RowCells &cells) {
            switch (addressScope(cells.text(0))) {
            case AddressScope::Public:
                ++publicRemote;
                break;
            case AddressScope::Malformed:
                ++malformedRemote;
                break;
            default:
                break;
            }
            return true;
        });
    const QString table = QStringLiteral("TCPTable");
    const QString view = QString::fromLatin1(navigation::entryOf("TCPTable"));
    overview.findings.append(finding(tr("TCP connections to public addresses"), view, read, publicRemote, table,
                                     FindingRule::PublicRemote, remoteAddressColumn));
    // Neither public nor private: such text is worth a look of its own, but only where there is some.
    if (malformedRemote > 0)
        overview.findings.append(finding(tr("TCP connections whose remote address is no IP address"), view, read,
                                         malformedRemote, table, FindingRule::MalformedRemote, remoteAddressColumn));
}

// The task list as its view shows it, each row handed on with its number in the view (from 1).
TaskList readTaskListRows(const QString &path, const std::function<void(qint64, std::span<const QStringView>)> &row)
{
    // A file that cannot be read raises a Failure here, which the callers handle; the size limit
    // bounds how much is loaded.
    const QString text = decodeTaskListText(readSideFile(path, taskListLimitBytes));
    qint64 number = 0;
    // The number goes up before the call, so the first row is 1.
    return readTaskList(text, [&](std::span<const QStringView> fields) { row(++number, fields); });
}

// An empty path and a path without a file both mean that there is no task list, which is not a
// failure.
bool readsTaskList(const QString &path)
{
    return !path.isEmpty() && QFileInfo::exists(path);
}

// Sums up one finding over several tables and the task list. Its count is one number, its view
// names the places where rows were found, and its problem is used just when none of them could be
// read.
void readHiddenCharacters(OverviewReader &reader, CaseOverview &overview, const QString &taskListPath)
{
    qint64 rows = 0;
    QStringList views; // that hold such rows
    // Tells a true count of 0 from one that is 0 because nothing was read.
    bool anyRead = false;
    QString failure;
    for (const SearchedTable &searched : hiddenCharacterTables) {
        const QString name = QString::fromLatin1(searched.table);
        qint64 found = 0;
        const TableRead read = reader.read(
            name,
            [&name](const QStringList &) { return QStringLiteral("select * from %1").arg(quotedIdentifier(name)); },
            [&found](RowCells &cells) {
                // A row counts once, however many of its cells hold such a character, because the
                // list shows it once.
                found += firstCellWithFormatMarks(cells) >= 0 ? 1 : 0;
                return true;
            });
        rows += found;
        if (found > 0)
            views << QString::fromLatin1(searched.view);
        anyRead = anyRead || read.read();
        // The first failure is kept and later ones are dropped, since the line has room for a
        // single problem.
        if (!read.missing && !read.failure.isEmpty() && failure.isEmpty())
            failure = read.failure;
    }
    if (readsTaskList(taskListPath)) {
        // The task list is not read through the OverviewReader, so its failures have to be caught
        // here.
        try {
            qint64 found = 0;
            readTaskListRows(taskListPath, [&found](qint64, std::span<const QStringView> fields) {
                found += firstFieldWithFormatMarks(fields) >= 0 ? 1 : 0;
            });
            rows += found;
            if (found > 0)
                views << taskSchedulerView();
            anyRead = true;
        } catch (const Failure &error) {
            if (failure.isEmpty())
                failure = error.message();
        }
    }
    // The column is -1 because the marked cell differs from row to row. The task list's path
    // travels with the finding, so that listing its rows can open the same file again.
    Finding line{tr("Rows with hidden or reversing characters (Process, Services, Modules, Autorun, Task "
                    "Scheduler)"),
                 views.isEmpty() ? QString::fromLatin1(hiddenCharacterTables[0].view)
                                 : views.join(QStringLiteral(", ")),
                 rows,
                 {},
                 QString::fromLatin1(hiddenCharacterTables[0].table),
                 FindingRule::HiddenCharacters,
                 -1,
                 taskListPath};
    // One successful read is enough for the count to stand. If there was none, a failure is
    // reported in preference to "not collected", as it says more.
    if (!anyRead) {
        line.count.reset();
        line.problem = failure.isEmpty() ? notCollectedText() : failure;
    }
    overview.findings.append(line);
}

// "column name: text"; a column without a name goes by its number, from 1.
QString namedCell(const QStringList &names, int column, const QString &text)
{
    // Both texts are filled in by one call, so a "%1" or "%2" inside a column name or cell is left
    // as it is; two chained calls could replace it.
    return QStringLiteral("%1: %2").arg(names.value(column, QString::number(column + 1)), text);
}

// The rows of the hidden-characters finding, table after table and then the task list: each row's
// name, then the first cell that holds such a character.
FindingRows readHiddenCharacterRows(EvidenceCursor &cursor, ReadBatchControl &progress, const Finding &finding,
                                    int limit)
{
    FindingRows result;
    // Whether another row fits in the list, counting the rows found but not yet added to it.
    const auto listed = [&result, limit](qsizetype pending = 0) {
        // Asked just for a row that matches, so more becomes true when there is a row the list has
        // no room for, not when the list is merely full. With a limit of 100, 98 rows and 2
        // pending, the next match sets it. Once set it stays set.
        result.more = result.more || result.rows.size() + pending >= limit;
        return !result.more;
    };
    // A table or task list that fails part-way keeps the rows found before, as the count does, so
    // that the list holds every row counted; a Cancel or changed evidence still ends the listing.
    const auto readingOn = [](const auto &read) {
        try {
            read();
        } catch (const Failure &failure) {
            if (failure.endsEveryRead())
                throw;
        }
    };
    for (const SearchedTable &searched : hiddenCharacterTables) {
        const QString table = QString::fromLatin1(searched.table);
        const ReadSubject subject(progress, table);
        const QStringList names = cursor.columnNames(table);
        if (names.isEmpty())
            continue; // not collected
        // Counts the rows without such characters too, so the number is the row's place in the
        // table's view and not its place among the matches.
        qint64 row = 0;
        readingOn([&] {
            cursor.forEachRow(QStringLiteral("select * from %1").arg(quotedIdentifier(table)), {},
                              [&](RowCells &cells) {
                                  ++row;
                                  const int column = firstCellWithFormatMarks(cells);
                                  if (column < 0)
                                      return true;
                                  if (!listed())
                                      return false;
                                  FindingRow found{row, column, {}, QString::fromLatin1(searched.view),
                                                   CaseSource::ofTable(table)};
                                  // The first cell is added to name the row, unless it is itself
                                  // the marked cell: a mark in column 2 gives two cells, a mark in
                                  // column 0 gives one.
                                  if (column != 0)
                                      found.cells << namedCell(names, 0, cells.text(0));
                                  found.cells << namedCell(names, column, cells.text(column));
                                  result.rows.append(found);
                                  return true;
                              });
        });
        // The list is full and a further match is known, so the remaining tables and the task list
        // need not be read.
        if (result.more)
            return result;
    }
    if (!readsTaskList(finding.taskListPath))
        return result;
    const ReadSubject subject(progress, taskSchedulerView());
    // The header, which names the fields, is known only once the list has been read.
    struct TaskRow
    {
        qint64 row;
        int column;
        QString name;
        QString marked;
    };
    // Rows wait here until the header is known, which is why listed() is told how many are
    // pending.
    QList<TaskRow> found;
    TaskList tasks;
    readingOn([&] {
        tasks = readTaskListRows(finding.taskListPath, [&](qint64 row, std::span<const QStringView> fields) {
            // A result of 0 or more also proves that the row has a first field to take the name
            // from.
            const int column = firstFieldWithFormatMarks(fields);
            // The row callback cannot stop the read, so once the list is full the remaining rows
            // pass through without being added. The fields are views, so their text is copied
            // before it is kept.
            if (column >= 0 && listed(found.size()))
                found.append(
                    {row, column, cappedText(fields[0].toString()), cappedText(fields[size_t(column)].toString())});
        });
    });
    for (const TaskRow &task : std::as_const(found)) {
        // If the read failed, tasks has no header and namedCell falls back to column numbers.
        FindingRow row{task.row, task.column, {}, taskSchedulerView(), CaseSource::taskList()};
        if (task.column != 0)
            row.cells << namedCell(tasks.header, 0, task.name);
        row.cells << namedCell(tasks.header, task.column, task.marked);
        result.rows.append(row);
    }
    return result;
}

} // namespace

QString taskSchedulerView()
{
    return QString::fromLatin1(navigation::taskSchedulerEntry);
}

// The span stays valid for the whole run, as it points at a constant array with static storage.
std::span<const EventSource> eventSources()
{
    return sources;
}

QString notCollectedText()
{
    return tr("not collected");
}

CaseOverview readCaseOverview(EvidenceCursor &cursor, ReadBatchControl &progress, const QString &taskListPath)
{
    // The order of the calls below is also the order of the lines in findings.
    CaseOverview overview;
    OverviewReader reader(cursor, progress);
    readCase(reader, overview);
    readProcesses(reader, overview);
    readEvents(reader, overview);
    readConnections(reader, overview);
    for (const CountedTable &table : countedTables) {
        const auto [read, rows] = reader.count(QString::fromLatin1(table.table));
        overview.findings.append(
            finding(tr(table.finding), QString::fromLatin1(table.view), read, rows, QString::fromLatin1(table.table)));
    }
    // The task list's path is passed on here alone; the other readers work on the database.
    readHiddenCharacters(reader, overview, taskListPath);
    reader.stopIfCancelled();
    return overview;
}

// Lists up to limit rows of a finding by scanning its table again and applying the finding's rule.
// The result's more flag says that at least one further row matches.
FindingRows readFindingRows(EvidenceCursor &cursor, ReadBatchControl &progress, const Finding &finding, int limit)
{
    const ReadBatch batch(progress);
    // This finding spans several tables and a file, so it has a reader of its own, but it shares
    // the batch and the final check for a Cancel.
    if (finding.rule == FindingRule::HiddenCharacters) {
        FindingRows rows = readHiddenCharacterRows(cursor, progress, finding, limit);
        batch.stopIfCancelled();
        return rows;
    }
    const ReadSubject subject(progress, finding.table);
    const QStringList names = cursor.columnNames(finding.table);
    // In the overview a missing table is a result to show; here a list of its rows was asked for,
    // so it is a failure.
    if (names.isEmpty())
        throw Failure(QStringLiteral("no such table: %1").arg(finding.table));
    const auto named = [&names](RowCells &cells, int column) {
        return namedCell(names, column, column < cells.size() ? cells.text(column) : QString());
    };
    FindingRows result;
    // Counts the rows passed over as well, since the filter is applied here and not in the
    // statement.
    qint64 row = 0;
    // The statement of the view itself, so that the row numbers are the view's.
    cursor.forEachRow(QStringLiteral("select * from %1").arg(quotedIdentifier(finding.table)), {},
                      [&](RowCells &cells) {
                          ++row;
                          if (!ruleHolds(finding.rule, cells, finding.column))
                              return true;
                          // Checked after the rule, so with a limit of 2 and exactly two matches
                          // more stays false, and a third match sets it and ends the read.
                          if (result.rows.size() >= limit) {
                              result.more = true;
                              return false;
                          }
                          // A finding without a column holds -1, which becomes 0 so that the
                          // listed row still points at a real cell.
                          FindingRow listed{
                              row, std::max(finding.column, 0), {}, finding.view, CaseSource::ofTable(finding.table)};
                          if (finding.column < 0) {
                              // A table with fewer than three columns shows the ones it has.
                              for (int column = 0; column < std::min<int>(cellsOfWholeRow, int(names.size())); ++column)
                                  listed.cells << named(cells, column);
                          } else {
                              // The first cell names the row (a process, a connection's owner), then the one read.
                              if (finding.column != 0)
                                  listed.cells << named(cells, 0);
                              // If the table is too narrow for this column, the cell shows the
                              // column's number and no text, in line with ruleHolds, which read it
                              // as empty.
                              listed.cells << named(cells, finding.column);
                          }
                          result.rows.append(listed);
                          return true;
                      });
    // A Cancel that came after the last row would otherwise go unnoticed, and the list would be
    // returned as if it had not been cancelled.
    batch.stopIfCancelled();
    return result;
}

} // namespace ostrel
