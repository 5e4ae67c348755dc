#include "databasescan.h"

#include "columnname.h"
#include "evidencedatabase.h"
#include "failure.h"
#include "indicatormatcher.h"
#include "readbatch.h"
#include "tablerows.h"
#include "tabseparatedtext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <vector>

namespace ostrel {

namespace {

// SQLite reserves names beginning with "sqlite_" (in any letter case) for its own bookkeeping,
// which holds no evidence.
// Names come as hex, so that a name that is not UTF-8 keeps its bytes.
constexpr char sweptTablesSql[] = "select rowid, hex(name) from sqlite_master where type in ('table', 'view')"
                                  " and name not like 'sqlite\\_%' escape '\\' order by rowid";
// table_xinfo, unlike table_info, lists generated columns, which `select *` returns too; hidden
// columns of virtual tables (hidden = 1) it does not return. The table is named by its schema row,
// since a bound name would have to be UTF-8.
constexpr char sweptColumnsSql[] = "select name from pragma_table_xinfo((select name from sqlite_master where rowid = ?))"
                                   " where hidden <> 1";

// A name as an SQL identifier from its exact bytes.
QByteArray quotedIdentifierBytes(QByteArray name)
{
    return '"' + name.replace('"', "\"\"") + '"';
}

QString tr(const char *text)
{
    return QCoreApplication::translate("DatabaseScan", text);
}

QString counted(qint64 count, const char *one, const char *many)
{
    return count == 1 ? tr(one) : tr(many).arg(QLocale().toString(count));
}

QString durationText(qint64 ms)
{
    if (ms < 1000)
        return tr("%1 ms").arg(QLocale().toString(ms));
    return tr("%1 s").arg(QLocale().toString(double(ms) / 1000.0, 'f', 1));
}

// Matched cells often hold the same text (one image path in thousands of rows, one hash in every
// module of a file): the results share one copy of each text.
class ValuePool
{
public:
    QByteArray value(QByteArrayView utf8)
    {
        // A key over the cell's own bytes finds a text already kept without copying it first.
        const auto kept = m_values.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
        if (kept != m_values.cend())
            return *kept;
        return *m_values.insert(utf8.toByteArray());
    }

private:
    QSet<QByteArray> m_values;
};

// Sweeps one table, reading on past a row SQLite cannot read as the table's view does, so that
// a hit's row is the view's row; returns the rows passed over. A failure part-way keeps the
// matches of the rows read before it.
PassedRows sweepTable(EvidenceCursor &cursor, IndicatorMatcher &matcher, ValuePool &values, ScanResult &result,
                      int tableIndex, const QString &schemaRow)
{
    ScannedTable &table = result.tables[tableIndex];
    for (const Row &column : cursor.fetchAll(QString::fromLatin1(sweptColumnsSql), {schemaRow}))
        table.columns << column.value(0);

    std::vector<int> found;
    qint64 row = 0;
    const EvidenceCursor::RowHandler sweepRow = [&](RowCells &cells) {
        ++row;
        const int columns = cells.size();
        // A column the schema did not name still shows, under its position.
        while (table.columns.size() < columns)
            table.columns << positionalColumnName(int(table.columns.size()));
        for (int column = 0; column < columns; ++column) {
            const QByteArrayView text = cells.utf8(column);
            matcher.forEachMatch(text, [&found](int indicator) { found.push_back(indicator); });
            if (found.empty())
                continue;
            std::sort(found.begin(), found.end());
            const QByteArray value = values.value(text);
            for (const int indicator : found)
                result.matches.append({indicator, tableIndex, row, column, value});
            found.clear();
        }
        result.cells += columns;
        return true;
    };
    // A name that is not UTF-8 can only be given to SQLite as its bytes; no view shows such a table.
    if (table.name.toUtf8() != table.nameBytes) {
        cursor.forEachRowOfSqlBytes("select * from " + quotedIdentifierBytes(table.nameBytes), {}, sweepRow);
        return {};
    }
    return readTableRows(cursor, table.name, sweepRow);
}

} // namespace

ScanResult sweepDatabase(EvidenceCursor &cursor, ReadBatchControl &progress, const IndicatorList &list)
{
    const ReadBatch batch(progress);
    IndicatorMatcher matcher = [&] {
        const ReadSubject subject(progress, tr("Preparing %1 for the sweep")
                                                .arg(counted(list.indicators.size(), "1 indicator", "%1 indicators")));
        return IndicatorMatcher::build(list.indicators,
                                       [&batch](qint64 done, qint64 total) { batch.keepWorking(done, total); });
    }();

    QElapsedTimer clock;
    clock.start();
    ScanResult result;
    result.indicators = list.indicators;
    result.skippedIndicators = list.skipped;
    ValuePool values;

    // (schema row, name bytes)
    QList<std::pair<QString, QByteArray>> names;
    {
        const ReadSubject subject(progress, tr("the list of tables"));
        for (const Row &row : cursor.fetchAll(QString::fromLatin1(sweptTablesSql)))
            names.append({row.value(0), QByteArray::fromHex(row.value(1).toLatin1())});
    }
    for (const auto &[schemaRow, nameBytes] : std::as_const(names)) {
        const QString name = QString::fromUtf8(nameBytes);
        result.tables.append({name, nameBytes, {}});
        const ReadSubject subject(progress, name);
        try {
            const PassedRows passed =
                sweepTable(cursor, matcher, values, result, int(result.tables.size() - 1), schemaRow);
            if (passed.count > 0)
                result.passedRows.append({name, passed});
        } catch (const Failure &failure) {
            // Changed evidence would mix two states in the hits, and Cancel ends the whole sweep:
            // either way the sweep shows nothing.
            if (failure.endsEveryRead())
                throw;
            result.unreadable.append({name, failure.message()});
        }
    }
    // Cancel during the last rows of the last table stops no statement after them.
    batch.stopIfCancelled();
    result.elapsedMs = clock.elapsed();
    return result;
}

QString scanSummary(const ScanResult &result)
{
    // Counted by index rather than in sets: a sweep may find millions of hits.
    std::vector<bool> indicatorFound(std::size_t(result.indicators.size()), false);
    std::vector<bool> tableMatched(std::size_t(result.tables.size()), false);
    for (const ScanMatch &match : result.matches) {
        indicatorFound[std::size_t(match.indicator)] = true;
        tableMatched[std::size_t(match.table)] = true;
    }
    const auto indicatorsFound = std::count(indicatorFound.cbegin(), indicatorFound.cend(), true);
    const auto tablesWithMatches = std::count(tableMatched.cbegin(), tableMatched.cend(), true);
    QStringList parts;
    if (result.matches.isEmpty()) {
        parts << tr("No match");
    } else {
        parts << tr("%1 of %2 in %3")
                     .arg(counted(result.matches.size(), QT_TRANSLATE_NOOP("DatabaseScan", "1 match"),
                                  QT_TRANSLATE_NOOP("DatabaseScan", "%1 matches")),
                          counted(indicatorsFound, QT_TRANSLATE_NOOP("DatabaseScan", "1 indicator"),
                                  QT_TRANSLATE_NOOP("DatabaseScan", "%1 indicators")),
                          counted(tablesWithMatches, QT_TRANSLATE_NOOP("DatabaseScan", "1 table"),
                                  QT_TRANSLATE_NOOP("DatabaseScan", "%1 tables")));
    }
    parts << tr("%1, %2 skipped")
                 .arg(counted(result.indicators.size(), QT_TRANSLATE_NOOP("DatabaseScan", "1 indicator"),
                              QT_TRANSLATE_NOOP("DatabaseScan", "%1 indicators")),
                      QLocale().toString(result.skippedIndicators));
    parts << tr("%1 in %2")
                 .arg(counted(result.cells, QT_TRANSLATE_NOOP("DatabaseScan", "1 cell"),
                              QT_TRANSLATE_NOOP("DatabaseScan", "%1 cells")),
                      durationText(result.elapsedMs));
    if (!result.unreadable.isEmpty()) {
        QStringList tables;
        for (const UnreadableTable &table : result.unreadable)
            tables << table.name;
        parts << tr("%1 skipped as unreadable: %2")
                     .arg(counted(result.unreadable.size(), QT_TRANSLATE_NOOP("DatabaseScan", "1 table"),
                                  QT_TRANSLATE_NOOP("DatabaseScan", "%1 tables")),
                          tables.join(QStringLiteral(", ")));
    }
    // As the table's view says it, the rows after them swept.
    for (const TablePassedRows &table : result.passedRows)
        parts << table.name + QStringLiteral(": ") + table.passed.description();
    return parts.join(QStringLiteral("; "));
}

QStringList scanResultLabels()
{
    return {tr("Indicator"), tr("Table"), tr("Row"), tr("Column"), tr("Value")};
}

QStringList scanResultRow(const ScanResult &result, const ScanMatch &match)
{
    return {result.indicators[match.indicator], result.tableOf(match), QString::number(match.row),
            result.columnOf(match), match.value()};
}

QList<qsizetype> hitsPerIndicator(const ScanResult &result)
{
    QList<qsizetype> hits(result.indicators.size(), 0);
    for (const ScanMatch &match : result.matches)
        ++hits[match.indicator];
    return hits;
}

QString excerptAroundMatch(const QString &value, const QString &indicator, qsizetype context)
{
    if (value.size() <= indicator.size() + 2 * context)
        return value;
    const QString lowerIndicator = indicator.toLower();
    // Where each unit of the lower-cased text comes from in the value: lower-casing lengthens a few
    // code points (İ becomes i and a combining dot), so the match's place is mapped back.
    QString lowered = value.toLower();
    QList<qsizetype> origin;
    if (lowered.size() != value.size()) {
        lowered.clear();
        for (qsizetype i = 0; i < value.size();) {
            const qsizetype length = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
            const QString lower = value.mid(i, length).toLower();
            lowered += lower;
            origin.append(QList<qsizetype>(lower.size(), i));
            i += length;
        }
    }
    const auto originOf = [&](qsizetype at) {
        if (at >= lowered.size())
            return value.size();
        return origin.isEmpty() ? at : origin[at];
    };
    qsizetype start = 0;
    qsizetype end = 0;
    if (const qsizetype at = findToken(lowered, lowerIndicator); at >= 0) {
        start = originOf(at);
        // The match ends after the whole code point its last unit came from.
        qsizetype after = at + lowerIndicator.size();
        while (after < lowered.size() && lowerIndicator.size() > 0 && originOf(after) == originOf(after - 1))
            ++after;
        end = originOf(after);
    }
    qsizetype from = std::max<qsizetype>(0, start - context);
    qsizetype to = std::min(value.size(), end + context);
    if (from > 0 && value[from].isLowSurrogate())
        --from;
    if (to < value.size() && value[to].isLowSurrogate())
        ++to;
    const QString ellipsis(QChar(0x2026));
    return (from > 0 ? ellipsis : QString()) + value.mid(from, to - from) + (to < value.size() ? ellipsis : QString());
}

QString scanResultsAsText(const ScanResult &result, ReadBatchControl &batches)
{
    const ReadBatch batch(batches);
    const ReadSubject subject(batches, tr("Copying the results"));
    const qint64 hits = result.matches.size();
    TabSeparatedText text(scanResultLabels(), hits);
    for (qint64 i = 0; i < hits; ++i) {
        batch.keepWorking(i, hits);
        text.addRow(scanResultRow(result, result.matches[i]));
    }
    return text.take();
}

} // namespace ostrel
