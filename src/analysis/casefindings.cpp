#include "casefindings.h"

#include "addressscope.h"
#include "celltext.h"
#include "evidencedatabase.h"
#include "evidencelayout.h"
#include "failure.h"
#include "readbatch.h"
#include "sidefile.h"
#include "taskscsv.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <functional>

namespace {

using G = EventGroup;

constexpr std::array sources{
    EventSource{"Evt_Defender1116", "Windows Defender", G::DefenderAndClearing, "Windows Defender detections (1116)"},
    EventSource{"Evt_Clean_1102", "1102", G::DefenderAndClearing, "Security log cleared (1102)"},
    EventSource{"Evt_Service_7045", "7045", G::ServicesAndTasks, "Services installed (7045)"},
    EventSource{"Evt_Service_4697", "4697", G::ServicesAndTasks, "Services installed (4697)"},
    EventSource{"Evt_TaskScheduler_4698", "4698", G::ServicesAndTasks, "Scheduled tasks created (4698)"},
    EventSource{"Evt_TaskScheduler_4699", "4699", G::ServicesAndTasks, "Scheduled tasks deleted (4699)"},
    EventSource{"Evt_AccountManagment_4720", "4720", G::Accounts, "User accounts created (4720)"},
    EventSource{"Evt_AccountManagment_4726", "4726", G::Accounts, "User accounts deleted (4726)"},
    EventSource{"Evt_AccountManagment_4798", "4798", G::Accounts, "Group membership enumerated (4798)"},
    EventSource{"Evt_UsrLogonFailure_4625", "4625", G::Logons, "Failed logons (4625)"},
    EventSource{"Evt_RDP_Connection_1149", "1149", G::Rdp, "RDP user authentications succeeded (1149)"},
    EventSource{"Evt_RDP_Connection_1158", "1158", G::Rdp, "RDP connections accepted (1158)"},
    EventSource{"Evt_UsrLogon_4624", "4624", G::Logons, nullptr},
    EventSource{"Evt_NewProcess_4688", "4688", G::ProcessesStarted, nullptr},
};

// Tables whose findings line is their number of rows.
struct CountedTable
{
    const char *table;
    const char *view;
    const char *finding;
};

constexpr CountedTable countedTables[] = {
    {"Autorun", "Autorun", "Autorun entries"},
    {"RunMRU", "Run", "Run dialog commands"},
    {"USBStor", "USB Storage", "USB storage devices"},
};

constexpr int statusFlagColumn = evidence::column::processStatus;
constexpr int remoteAddressColumn = evidence::column::tcpRemoteAddress;

QString tr(const char *text)
{
    return QCoreApplication::translate("CaseFindings", text);
}

// How the read of one table went.
struct TableRead
{
    bool missing = false;
    QString failure; // empty when read
    bool read() const { return !missing && failure.isEmpty(); }
    QString problem() const { return missing ? notCollectedText() : failure; }
};

class OverviewReader
{
public:
    OverviewReader(EvidenceCursor &cursor, ReadBatchControl &progress)
        : m_cursor(cursor), m_progress(progress), m_batch(progress)
    {}

    // Reads one table: `columns` receives its column names and says which statement to run, if any;
    // the handler gets its rows. Cancel stops the whole overview; any other failure only this table.
    TableRead read(const QString &table, const std::function<QString(const QStringList &columns)> &statementFor,
                   const EvidenceCursor::RowHandler &handler)
    {
        const ReadSubject subject(m_progress, table);
        TableRead result;
        try {
            const QStringList columns = m_cursor.columnNames(table);
            if (columns.isEmpty()) {
                result.missing = true;
                return result;
            }
            m_cursor.forEachRow(statementFor(columns), {}, handler);
        } catch (const Failure &failure) {
            if (m_batch.cancelled())
                throw;
            result.failure = failure.message();
        }
        return result;
    }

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

Finding finding(const QString &text, const QString &view, const TableRead &read, qint64 count)
{
    if (!read.read())
        return Finding{text, view, std::nullopt, read.problem()};
    return Finding{text, view, count, {}};
}

void readCase(OverviewReader &reader, CaseOverview &overview)
{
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
    if (!first) {
        overview.caseProblem = tr("the Case table holds no row");
        return;
    }
    for (int column = 0; column < names.size(); ++column)
        overview.caseLines.append({names[column], first->value(column)});
}

void readProcesses(OverviewReader &reader, CaseOverview &overview)
{
    qint64 flaggedFalse = 0;
    qint64 flaggedOther = 0;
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
            if (!flagRead) {
                flaggedOther = cells.text(0).toLongLong();
                return false;
            }
            const QByteArrayView flag = cells.utf8(0);
            if (flag == "False")
                ++flaggedFalse;
            else if (flag != "True")
                ++flaggedOther;
            return true;
        });
    const QString view = QStringLiteral("Process");
    overview.findings.append(finding(tr("Processes whose status flag is False"), view, read, flaggedFalse));
    overview.findings.append(
        finding(tr("Processes whose status flag is neither True nor False"), view, read, flaggedOther));
}

void readEvents(OverviewReader &reader, CaseOverview &overview)
{
    EventDayCounter counter;
    for (const EventSource &source : sources) {
        const QString table = QString::fromLatin1(source.table);
        const QString view = QString::fromLatin1(source.view);
        qint64 records = 0;
        qint64 undated = 0;
        int timeColumnCount = 0;
        const TableRead read = reader.read(
            table,
            [&](const QStringList &columns) {
                QStringList selected;
                for (const int column : timeColumns(columns))
                    selected << quotedIdentifier(columns[column]);
                timeColumnCount = int(selected.size());
                if (selected.isEmpty())
                    return QStringLiteral("select count(*) from %1").arg(quotedIdentifier(table));
                return QStringLiteral("select %1 from %2").arg(selected.join(u','), quotedIdentifier(table));
            },
            [&](RowCells &cells) {
                if (timeColumnCount == 0) {
                    records = undated = cells.text(0).toLongLong();
                    counter.addWithoutTime(source.group, records);
                    return false;
                }
                ++records;
                const std::optional<QDate> day = recordDay(timeColumnCount, [&cells](int i) { return cells.utf8(i); });
                if (!day)
                    ++undated;
                counter.add(source.group, day);
                return true;
            });
        if (read.missing)
            overview.eventViewsNotCollected << view;
        if (undated > 0)
            overview.recordsWithoutTime.append({view, undated});
        if (source.finding)
            overview.findings.append(finding(tr(source.finding), view, read, records));
    }
    overview.eventDays = counter.result();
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
    const QString view = QStringLiteral("TCP");
    overview.findings.append(finding(tr("TCP connections to public addresses"), view, read, publicRemote));
    // Neither public nor private: such text is worth a look of its own, but only where there is some.
    if (malformedRemote > 0)
        overview.findings.append(
            finding(tr("TCP connections whose remote address is no IP address"), view, read, malformedRemote));
}

// Where cells hold characters that draw nothing yet hide or reverse text.
struct HiddenCharacterCells
{
    qint64 cells = 0;
    QString view; // of the first of them
    int row = -1;
    int column = -1;

    void add(const QString &inView, int atRow, int atColumn)
    {
        if (cells++ == 0) {
            view = inView;
            row = atRow;
            column = atColumn;
        }
    }
};

// Every such character lies beyond ASCII: a cell of ASCII bytes alone is passed over undecoded.
bool utf8HoldsFormatMarks(QByteArrayView utf8)
{
    const bool ascii = std::all_of(utf8.cbegin(), utf8.cend(), [](char byte) { return uchar(byte) < 0x80; });
    return !ascii && holdsFormatMarks(QString::fromUtf8(utf8));
}

void readHiddenCharacters(OverviewReader &reader, CaseOverview &overview, const QString &taskListPath)
{
    HiddenCharacterCells found;
    bool anyRead = false;
    QString failure;
    for (const char *table : {"Process", "Services", "Modules", "Autorun"}) {
        const QString name = QString::fromLatin1(table);
        int row = 0;
        const TableRead read = reader.read(
            name,
            [&name](const QStringList &) { return QStringLiteral("select * from %1").arg(quotedIdentifier(name)); },
            [&](RowCells &cells) {
                for (int column = 0; column < cells.size(); ++column) {
                    if (utf8HoldsFormatMarks(cells.utf8(column)))
                        found.add(name, row, column);
                }
                ++row;
                return true;
            });
        anyRead = anyRead || read.read();
        if (!read.missing && !read.failure.isEmpty() && failure.isEmpty())
            failure = read.failure;
    }
    if (!taskListPath.isEmpty() && QFileInfo::exists(taskListPath)) {
        try {
            const QString text = decodeTaskListText(readSideFile(taskListPath, taskListLimitBytes));
            int row = 0;
            readTaskList(text, [&](const QList<QStringView> &fields) {
                for (int column = 0; column < fields.size(); ++column) {
                    if (holdsFormatMarks(fields[column]))
                        found.add(taskSchedulerView(), row, column);
                }
                ++row;
            });
            anyRead = true;
        } catch (const Failure &error) {
            if (failure.isEmpty())
                failure = error.message();
        }
    }
    Finding line{tr("Cells with hidden or reversing characters (Process, Services, Modules, Autorun, Task "
                    "Scheduler)"),
                 found.cells > 0 ? found.view : QStringLiteral("Process"),
                 found.cells,
                 {}};
    if (!anyRead) {
        line.count.reset();
        line.problem = failure.isEmpty() ? notCollectedText() : failure;
    }
    line.row = found.row;
    line.column = found.column;
    overview.findings.append(line);
}

} // namespace

QString taskSchedulerView()
{
    return QStringLiteral("Task Scheduler");
}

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
    CaseOverview overview;
    OverviewReader reader(cursor, progress);
    readCase(reader, overview);
    readProcesses(reader, overview);
    readEvents(reader, overview);
    readConnections(reader, overview);
    for (const CountedTable &table : countedTables) {
        const auto [read, rows] = reader.count(QString::fromLatin1(table.table));
        overview.findings.append(finding(tr(table.finding), QString::fromLatin1(table.view), read, rows));
    }
    readHiddenCharacters(reader, overview, taskListPath);
    return overview;
}
