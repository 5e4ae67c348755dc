#pragma once

#include "casecell.h"
#include "indicatorlist.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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
    QString name;         // as the views show it: bytes that are not UTF-8 as replacement characters
    QByteArray nameBytes; // as SQLite keeps it, to name the table to SQLite
    QStringList columns;  // as `select *` returns them
};

struct UnreadableTable
{
    QString name;
    QString reason; // SQLite's, or where the read stopped
};

// What a sweep of the whole case found, and what it could not read.
struct ScanResult
{
    IndicatorTexts indicators;
    int skippedIndicators = 0;
    QList<ScannedTable> tables;        // every table and view read or tried, in the schema's order
    QList<ScanMatch> matches;          // by table, then row, then column, then indicator
    QList<UnreadableTable> unreadable; // each table whose read failed, in the schema's order
    qint64 cells = 0;
    qint64 elapsedMs = 0; // of the sweep alone, the matcher's build before it not counted
    bool stopped = false; // Cancel was pressed: the tables from `stoppedIn` on were not read to the end
    QString stoppedIn;
    int tablesInCase = 0; // tables and views in the schema

    const QString &tableOf(const ScanMatch &match) const { return tables[match.table].name; }
    const QString &columnOf(const ScanMatch &match) const { return tables[match.table].columns[match.column]; }
    CaseCell cellOf(const ScanMatch &match) const
    {
        return {CaseSource::ofTable(tableOf(match)), match.row - 1, match.column};
    }
};

// Tests every cell of every table and view of the evidence (SQLite's own bookkeeping tables aside),
// as the text the views show, against every indicator at once: a match is an indicator that,
// lower-cased, occurs in the cell text lower-cased as a whole token (see IndicatorMatcher). The
// matcher's build and the whole sweep are one batch of reads: Cancel during the build gives none,
// Cancel in the sweep stops it and keeps what was found. A table whose read fails is left out and
// named in `unreadable`; the sweep goes on with the next. Evidence that changed since the case was
// opened ends the sweep with EvidenceChanged naming the file: hits of two states would mix.
std::optional<ScanResult> sweepDatabase(EvidenceCursor &cursor, ReadBatchControl &progress, const IndicatorList &list);

// "7 matches of 3 indicators in 2 tables; 12 indicators, 1 skipped; 4,210,000 cells in 1.8 s",
// numbers in the locale's digit grouping, followed by what was skipped or stopped.
QString scanSummary(const ScanResult &result);

// The results as tab-separated lines, a header line first; a tab or line break inside a value is
// written as a space.
QString scanResultsAsText(const ScanResult &result);

// The labels of the results' columns, and the row of one result under them.
QStringList scanResultLabels();
QStringList scanResultRow(const ScanResult &result, const ScanMatch &match);

// The part of a value around the first place the indicator matches in it: the match with up to
// `context` characters either side, "…" where the value goes on. The whole value when it is no
// longer than that, or when the indicator is not found in it.
QString excerptAroundMatch(const QString &value, const QString &indicator, qsizetype context);

// How many results each indicator has, by its index.
QList<qsizetype> hitsPerIndicator(const ScanResult &result);
