#pragma once

#include "indicatorlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class EvidenceCursor;
class ReadBatchControl;

// One cell that holds one indicator.
struct ScanMatch
{
    int indicator;        // index into ScanResult::indicators
    int table;            // index into ScanResult::tables
    qint64 row;           // 1-based, in the table's `select *` order
    int column;           // index into the table's columns
    QByteArray valueUtf8; // the cell text as the views show it

    QString value() const { return QString::fromUtf8(valueUtf8); }
};

struct ScannedTable
{
    QString name;
    QStringList columns; // as `select *` returns them
};

struct UnreadableTable
{
    QString name;
    QString reason; // SQLite's, or where the read stopped
};

// What a sweep of the whole case found, and what it could not read.
struct ScanResult
{
    QStringList indicators;
    int skippedIndicators = 0;
    QList<ScannedTable> tables;        // every table and view read or tried, in the schema's order
    QList<ScanMatch> matches;          // by table, then row, then column, then indicator
    QList<UnreadableTable> unreadable; // each table whose read failed, in the schema's order
    qint64 cells = 0;
    qint64 elapsedMs = 0;
    bool stopped = false; // Cancel was pressed: the tables from `stoppedIn` on were not read to the end
    QString stoppedIn;
    int tablesInCase = 0; // tables and views in the schema

    const QString &tableOf(const ScanMatch &match) const { return tables[match.table].name; }
    const QString &columnOf(const ScanMatch &match) const { return tables[match.table].columns[match.column]; }
};

// Tests every cell of every table and view of the evidence (SQLite's own bookkeeping tables aside),
// as the text the views show, against every indicator at once: a match is an indicator that,
// lower-cased, is a substring of the cell text lower-cased, the row filter's rule. The whole sweep
// is one batch of reads: Cancel stops it and keeps what was found. A table whose read fails is left
// out and named in `unreadable`; the sweep goes on with the next.
ScanResult sweepDatabase(EvidenceCursor &cursor, ReadBatchControl &progress, const IndicatorList &list);

// "7 matches of 3 indicators in 2 tables; 12 indicators, 1 skipped; 4,210,000 cells in 1.8 s",
// numbers in the locale's digit grouping, followed by what was skipped or stopped.
QString scanSummary(const ScanResult &result);

// The results as tab-separated lines, a header line first; a tab or line break inside a value is
// written as a space.
QString scanResultsAsText(const ScanResult &result);

// The labels of the results' columns, and the row of one result under them.
QStringList scanResultLabels();
QStringList scanResultRow(const ScanResult &result, const ScanMatch &match);
