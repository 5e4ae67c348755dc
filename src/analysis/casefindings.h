#pragma once

#include "casecell.h"
#include "eventdays.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace ostrel {

class EvidenceCursor;
class ReadBatchControl;

// What a first look at a case needs, read from the tables whose layout gives their rows a meaning.

struct CaseLine
{
    QString name;
    QString value;
};

// Which rows of its table a finding counts.
enum class FindingRule {
    EveryRow,
    StatusFalse,      // the status flag reads "False"
    StatusOther,      // the status flag reads neither "True" nor "False"
    PublicRemote,     // the remote address is a public one
    MalformedRemote,  // the remote address is no IP address
    HiddenCharacters, // some cell holds a character that hides or reverses text
};

// One line of the findings: what is counted, the count, and the view whose rows they are.
struct Finding
{
    QString text;
    QString view;                // text of the navigation entry that opens the view
    std::optional<qint64> count; // none when the table was not collected or could not be read
    QString problem;             // then why: "not collected", or the read's failure
    QString table;               // the table of the evidence the rows are in
    FindingRule rule = FindingRule::EveryRow;
    int column = -1;      // the column the rule reads; -1 for every row
    QString taskListPath; // the task list the finding reads beside its tables, if any
};

// One row behind a finding: its number in its view (counted from 1, in table order), the column
// to show it at, the cells that made it a finding as "column name: text", and where it is.
struct FindingRow
{
    qint64 row;
    int column;
    QStringList cells;
    QString view;      // text of the navigation entry that opens its view
    CaseSource source; // its table of the evidence, or the task list

    // The cell to show it at.
    CaseCell cell() const { return {source, row - 1, column}; }
};

struct FindingRows
{
    QList<FindingRow> rows; // at most the limit asked for, in table order
    bool more = false;      // the table holds more such rows than were listed
};

// Lists the rows a finding counted, reading its tables (and the task list) as their views do, in
// one batch of reads under the progress dialog. Throws Failure when a read fails, the stopped
// ReadFailure after Cancel; the rows that hide characters, counted over several tables, keep the
// rows of a table read before it failed and go on with the next, as their count does.
FindingRows readFindingRows(EvidenceCursor &cursor, ReadBatchControl &progress, const Finding &finding, int limit);

// The table of the evidence that an event view shows, and where its records go.
struct EventSource
{
    const char *table;
    const char *view;
    EventGroup group;
    const char *finding; // the findings line of its records; nullptr for none
};

// The fourteen event views, in the order their findings are listed.
std::span<const EventSource> eventSources();

struct CaseOverview
{
    QList<CaseLine> caseLines; // the Case table's column names with its first row's values
    QString caseProblem;       // why there are none: not collected, no row, or the read's failure
    QList<Finding> findings;
    EventDays eventDays;
    QStringList eventViewsNotCollected;
    QList<std::pair<QString, qint64>> recordsWithoutTime; // by event view, for views that have some
};

// Reads the overview in one batch of reads, so a long read shows one progress dialog whose Cancel
// stops it all. A missing table gives its lines "not collected"; another failing read gives them
// its reason; both leave the rest as read. Throws the stopped ReadFailure after Cancel, and
// EvidenceChanged, with nothing of what was read, when the evidence changed since the case was opened.
// The task list at `taskListPath`, when there is one, is read for the rows that hide characters.
CaseOverview readCaseOverview(EvidenceCursor &cursor, ReadBatchControl &progress, const QString &taskListPath = {});

// The navigation entry of the Task Scheduler view, whose rows come from the task list.
QString taskSchedulerView();

// The text shown for a table that is not in the evidence.
QString notCollectedText();

} // namespace ostrel
