#include "tablerows.h"

#include "failure.h"

#include <algorithm>
#include <optional>

namespace ostrel {

namespace {

// The row id of the row that follows `passed` rows after row id `after`, or from the start: the
// smallest row id may be the smallest integer, which no "greater than" takes in.
// %1 the table, %2 a name of its row id that no column of the table takes.
constexpr char nextRowIdSql[] = "select %2 from %1 where %2 > cast(?1 as integer) order by %2 limit 1"
                                " offset cast(?2 as integer)";
constexpr char firstRowIdSql[] = "select %2 from %1 order by %2 limit 1 offset cast(?1 as integer)";
constexpr char rowsAfterSql[] = "select * from %1 where %2 > cast(?1 as integer) order by %2";
constexpr char queryPlanSql[] = "explain query plan select * from %1";
// Broken rows passed over in one read at most: each costs a statement of its own.
constexpr int resumesAtMost = 1000;

// The name of the table's row id that no column of its own takes, where the table's plain read
// goes in row-id order: only then do the rows after a broken one follow on from those read before
// it. Empty otherwise (a view, a read through a covering index, every name taken), and the read
// then ends at the broken row.
QString rowIdToResumeBy(EvidenceCursor &cursor, const QString &table, const QString &name)
{
    try {
        const QList<Row> plan = cursor.fetchAll(QString::fromLatin1(queryPlanSql).arg(name));
        if (plan.size() != 1 || plan.first().value(3) != QStringLiteral("SCAN ") + table)
            return {};
        const QStringList columns = cursor.columnNames(table);
        for (const char *alias : {"rowid", "_rowid_", "oid"}) {
            if (!columns.contains(QLatin1StringView(alias), Qt::CaseInsensitive))
                return QString::fromLatin1(alias);
        }
    } catch (const Failure &failure) {
        if (failure.endsEveryRead())
            throw;
    }
    return {};
}

// The row id of the broken row that follows `passed` readable rows after row id `after` (none:
// from the start); none where the table cannot say.
std::optional<qint64> brokenRowId(EvidenceCursor &cursor, const QString &name, const QString &rowId,
                                  std::optional<qint64> after, qint64 passed)
{
    if (rowId.isEmpty())
        return std::nullopt;
    try {
        const std::optional<Row> broken =
            after ? cursor.fetchOne(QString::fromLatin1(nextRowIdSql).arg(name, rowId),
                                    {QString::number(*after), QString::number(passed)})
                  : cursor.fetchOne(QString::fromLatin1(firstRowIdSql).arg(name, rowId), {QString::number(passed)});
        if (broken)
            return broken->value(0).toLongLong();
    } catch (const Failure &failure) { // the row ids themselves unreadable, a view, a table without row ids
        if (failure.endsEveryRead())
            throw;
    }
    return std::nullopt;
}

} // namespace

QString PassedRows::description() const
{
    if (count == 0)
        return {};
    QStringList named;
    for (const qint64 position : positions.first(std::min<qsizetype>(positions.size(), namedPositions)))
        named << QString::number(position);
    if (count > named.size())
        named << QStringLiteral("…");
    return QStringLiteral("%1 %2 could not be read (after %3 %4): %5")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
        .arg(named.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"), named.join(QStringLiteral(", ")),
             reason);
}

qint64 PassedRows::storedPosition(qint64 handedRow) const
{
    // A row passed over after `handedRow` rows lies before the row handed on then.
    const auto before = std::upper_bound(positions.cbegin(), positions.cend(), handedRow);
    return handedRow + (before - positions.cbegin());
}

PassedRows readTableRows(EvidenceCursor &cursor, const QString &table, const EvidenceCursor::RowHandler &handler)
{
    const QString name = quotedIdentifier(table);
    PassedRows passed;
    qint64 handed = 0;
    const EvidenceCursor::RowHandler counting = [&handed, &handler](RowCells &cells) {
        ++handed;
        return handler(cells);
    };
    QString sql = QStringLiteral("select * from ") + name;
    QStringList parameters;
    std::optional<qint64> after;  // the row id of the last row passed over
    std::optional<QString> rowId; // asked for at the first broken row
    for (;;) {
        const qint64 before = handed;
        try {
            cursor.forEachRow(sql, parameters, counting);
            return passed;
        } catch (const ReadFailure &error) {
            if (error.stopped())
                throw;
            const QString ended = QStringLiteral("%1, after %2 rows").arg(error.message()).arg(handed);
            const auto fail = [&passed, &ended]() -> ReadFailure {
                if (passed.count == 0)
                    return ReadFailure(ended);
                return ReadFailure(passed.description() + QStringLiteral("; ") + ended);
            };
            if (!error.unreadableRow())
                throw fail();
            // The row ids lie in the b-tree's cells, which a broken overflow chain leaves readable.
            if (!rowId)
                rowId = rowIdToResumeBy(cursor, table, name);
            const std::optional<qint64> broken = brokenRowId(cursor, name, *rowId, after, handed - before);
            // A broken tree can name row ids out of order; a read that does not move on ends here.
            if (!broken || (after && *broken <= *after) || passed.count >= resumesAtMost)
                throw fail();
            ++passed.count;
            passed.reason = error.message();
            passed.positions.append(handed);
            after = *broken;
            sql = QString::fromLatin1(rowsAfterSql).arg(name, *rowId);
            parameters = {QString::number(*after)};
        }
    }
}

} // namespace ostrel
