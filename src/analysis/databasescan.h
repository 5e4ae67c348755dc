#pragma once

#include "casecell.h"
#include "indicatorlist.h"
#include "passedrows.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace ostrel {

class EvidenceCursor;
class ReadBatchControl;

// One cell that holds one indicator.
struct ScanMatch
{
    int indicator;        // index into ScanResult::indicators
    int table;            // index into ScanResult::tables
    qint64 row;           // 1-based, as its table view counts rows: those SQLite could not read left out
    int column;           // index into the table's columns
    QByteArray valueUtf8; // the cell text as the views show it

    QString value() const { return QString::fromUtf8(valueUtf8); }
};

struct ScannedTable
{
    QString name;         // as the views show it: bytes that are not UTF-8 as replacement characters
    QByteArray nameBytes; // as SQLite keeps it, to name the table to SQLite
    QStringList columns;  // as `select *` returns them
};

struct UnreadableTable
{
    QString name;
    QString reason; // SQLite's, after how many rows it came
};

// A table swept to its end past rows SQLite could not read.
struct TablePassedRows
{
    QString name;
    PassedRows passed;
};

// What a sweep of the whole case found, and what it could not read.
struct ScanResult
{
    IndicatorTexts indicators;
    int skippedIndicators = 0;
    QList<ScannedTable> tables;        // every table and view read or tried, in the schema's order
    QList<ScanMatch> matches;          // by table, then row, then column, then indicator
    QList<UnreadableTable> unreadable; // each table whose read failed, in the schema's order
    QList<TablePassedRows> passedRows; // each table read past rows it could not read, in the schema's order
    qint64 cells = 0;
    qint64 elapsedMs = 0; // of the sweep alone, the matcher's build before it not counted

    const QString &tableOf(const ScanMatch &match) const { return tables[match.table].name; }
    const QString &columnOf(const ScanMatch &match) const { return tables[match.table].columns[match.column]; }
    CaseCell cellOf(const ScanMatch &match) const
    {
        return {CaseSource::ofTable(tableOf(match)), match.row - 1, match.column};
    }
};

// Tests every cell of every table and view of the evidence (SQLite's own bookkeeping tables aside),
// as the text the views show, against every indicator at once: a match is an indicator that,
// lower-cased, occurs in the cell text lower-cased as a whole token (see IndicatorMatcher). Each
// table is read as its view reads it (readTableRows): a row SQLite cannot read is passed over and
// named in `passedRows`, and the rows after it keep the view's row numbers. A table whose read
// fails is left out and named in `unreadable`; the sweep goes on with the next. The matcher's
// build and the whole sweep are one batch of reads, which Cancel ends with the stopped
// ReadFailure. Evidence that changed since the case was opened ends the sweep with EvidenceChanged
// naming the file: hits of two states would mix.
ScanResult sweepDatabase(EvidenceCursor &cursor, ReadBatchControl &progress, const IndicatorList &list);

// "7 matches of 3 indicators in 2 tables; 12 indicators, 1 skipped; 4,210,000 cells in 1.8 s",
// numbers in the locale's digit grouping, followed by the tables skipped as unreadable and, for
// each table read past rows it could not read, what its view says of them.
QString scanSummary(const ScanResult &result);

// The results as tab-separated lines, a header line first; a tab or line break inside a value is
// written as a space. A step of a batch under the progress dialog: Cancel throws the stopped
// ReadFailure.
QString scanResultsAsText(const ScanResult &result, ReadBatchControl &batches);

// The labels of the results' columns, and the row of one result under them.
QStringList scanResultLabels();
QStringList scanResultRow(const ScanResult &result, const ScanMatch &match);

// The part of a value around the first place the indicator matches in it: the match with up to
// `context` characters either side, "…" where the value goes on. The whole value when it is no
// longer than that, or when the indicator is not found in it.
QString excerptAroundMatch(const QString &value, const QString &indicator, qsizetype context);

// How many results each indicator has, by its index.
QList<qsizetype> hitsPerIndicator(const ScanResult &result);

} // namespace ostrel
