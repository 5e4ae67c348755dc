#include "tablefill.h"

#include "evidencedatabase.h"
#include "failure.h"
#include "rowitem.h"
#include "tablestore.h"

#include <QHash>
#include <QIcon>
#include <QTreeWidget>

#include <functional>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace {

void addStoreRows(QTreeWidget &tree, const std::shared_ptr<const TableStore> &store)
{
    std::vector<std::unique_ptr<QTreeWidgetItem>> items;
    items.reserve(size_t(store->rowCount()));
    for (int row = 0; row < store->rowCount(); ++row)
        items.push_back(std::make_unique<RowItem>(store, row));
    QList<QTreeWidgetItem *> batch;
    batch.reserve(qsizetype(items.size()));
    for (auto &item : items)
        batch.append(item.release());
    tree.addTopLevelItems(batch);
}

// A view shows at most a few distinct icons: one QIcon each.
class IconCache
{
public:
    const QIcon *icon(const QString &path)
    {
        auto cached = m_icons.find(path);
        if (cached == m_icons.end())
            cached = m_icons.insert(path, QIcon(path));
        return &*cached;
    }

private:
    QHash<QString, QIcon> m_icons;
};

} // namespace

void setHeaderFromTable(QTreeWidget &tree, const QString &table, EvidenceCursor &cursor)
{
    const QStringList names = cursor.columnNames(table);
    if (!names.isEmpty())
        tree.setHeaderLabels(names);
}

namespace {

// Adds each row it is handed to the store, decorated; `seeRow`, when given, is shown its cells first.
class RowCollector
{
public:
    RowCollector(TableStore &store, const Decoration &decoration, std::function<void(RowCells &)> seeRow = {})
        : m_store(store), m_decoration(decoration), m_seeRow(std::move(seeRow))
    {}

    bool add(RowCells &cells)
    {
        if (m_seeRow)
            m_seeRow(cells);
        const bool marksLineFeeds = m_decoration.kind == DecorationKind::LineFeeds;
        const bool setsIcon = m_decoration.kind != DecorationKind::None && !marksLineFeeds;
        std::optional<CellIcon> icon;
        if (setsIcon) {
            const int column = m_decoration.column;
            icon = decorationIcon(m_decoration, column < cells.size() ? cells.text(column) : QString());
        }
        m_store.beginRow();
        for (int column = 0; column < cells.size(); ++column) {
            if (marksLineFeeds && column == m_decoration.column)
                m_store.appendCell(QStringView(withLineFeedsMarked(cells.text(column))));
            else
                m_store.appendCell(cells.utf8(column));
        }
        if (icon)
            m_store.endRow(icon->column, m_icons.icon(icon->path));
        else
            m_store.endRow();
        return true;
    }
    EvidenceCursor::RowHandler handler()
    {
        return [this](RowCells &cells) { return add(cells); };
    }

private:
    TableStore &m_store;
    const Decoration &m_decoration;
    std::function<void(RowCells &)> m_seeRow;
    IconCache m_icons;
};

Failure afterRows(const ReadFailure &error, int rows)
{
    return Failure(QStringLiteral("%1, after %2 rows").arg(error.message()).arg(rows));
}

// The row id of the row that follows `passed` rows after row id `after` (none: from the start).
// %1 the table, %2 a name of its row id that no column of the table takes.
constexpr char nextRowIdSql[] = "select %2 from %1 where %2 > cast(?1 as integer) order by %2 limit 1"
                                " offset cast(?2 as integer)";
constexpr char rowsAfterSql[] = "select * from %1 where %2 > cast(?1 as integer) order by %2";
constexpr char queryPlanSql[] = "explain query plan select * from %1";
constexpr qint64 beforeFirstRowId = std::numeric_limits<qint64>::min();
// Positions named in the failure; a table of broken rows would make it endless.
constexpr int namedPositions = 10;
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
    } catch (const EvidenceChanged &) {
        throw;
    } catch (const Failure &) {
    }
    return {};
}

} // namespace

void readRows(TableStore &store, EvidenceCursor &cursor, const QString &sql, const QStringList &parameters,
              const Decoration &decoration, const std::function<void(RowCells &)> &seeRow)
{
    RowCollector rows(store, decoration, seeRow);
    const int rowsBefore = store.rowCount();
    try {
        cursor.forEachRow(sql, parameters, rows.handler());
    } catch (const ReadFailure &error) {
        throw ReadFailure(QStringLiteral("%1, after %2 rows").arg(error.message()).arg(store.rowCount() - rowsBefore));
    }
}

void appendRows(QTreeWidget &tree, EvidenceCursor &cursor, const QString &sql, const QStringList &parameters,
                const Decoration &decoration)
{
    auto store = std::make_shared<TableStore>();
    std::optional<Failure> failure;
    try {
        readRows(*store, cursor, sql, parameters, decoration);
    } catch (const ReadFailure &error) {
        failure = error;
    }
    addStoreRows(tree, store);
    if (failure)
        throw *failure;
}

void appendTableRows(QTreeWidget &tree, EvidenceCursor &cursor, const QString &table, const Decoration &decoration)
{
    const QString name = quotedIdentifier(table);
    auto store = std::make_shared<TableStore>();
    RowCollector rows(*store, decoration);
    std::optional<Failure> failure;
    QStringList positions;
    int unreadable = 0;
    QString reason;
    QString sql = QStringLiteral("select * from ") + name;
    QStringList parameters;
    qint64 after = beforeFirstRowId;
    std::optional<QString> rowId; // asked for at the first broken row
    for (;;) {
        const int before = store->rowCount();
        try {
            cursor.forEachRow(sql, parameters, rows.handler());
            break;
        } catch (const ReadFailure &error) {
            if (!error.unreadableRow()) {
                failure = afterRows(error, store->rowCount());
                break;
            }
            // The row ids lie in the b-tree's cells, which a broken overflow chain leaves readable.
            if (!rowId)
                rowId = rowIdToResumeBy(cursor, table, name);
            std::optional<Row> broken;
            try {
                if (!rowId->isEmpty())
                    broken = cursor.fetchOne(QString::fromLatin1(nextRowIdSql).arg(name, *rowId),
                                             {QString::number(after), QString::number(store->rowCount() - before)});
            } catch (const ReadFailure &) {
            } catch (const EvidenceChanged &) {
                throw;
            } catch (const Failure &) { // a view or a table without row ids
            }
            // A broken tree can name row ids out of order; a read that does not move on ends here.
            const qint64 next = broken ? broken->value(0).toLongLong() : after;
            if (!broken || next <= after || unreadable >= resumesAtMost) {
                failure = afterRows(error, store->rowCount());
                break;
            }
            ++unreadable;
            reason = error.message();
            if (positions.size() < namedPositions)
                positions.append(QString::number(store->rowCount()));
            else if (positions.size() == namedPositions)
                positions.append(QStringLiteral("…"));
            after = next;
            sql = QString::fromLatin1(rowsAfterSql).arg(name, *rowId);
            parameters = {QString::number(after)};
        }
    }
    addStoreRows(tree, store);
    QStringList said;
    if (unreadable > 0)
        said.append(QStringLiteral("%1 %2 could not be read (after %3 %4): %5")
                        .arg(unreadable)
                        .arg(unreadable == 1 ? QStringLiteral("row") : QStringLiteral("rows"))
                        .arg(positions.size() == 1 ? QStringLiteral("row") : QStringLiteral("rows"),
                             positions.join(QStringLiteral(", ")), reason));
    if (failure)
        said.append(failure->message());
    if (!said.isEmpty())
        throw Failure(said.join(QStringLiteral("; ")));
}

void appendRows(QTreeWidget &tree, std::shared_ptr<const TableStore> store)
{
    addStoreRows(tree, store);
}

void appendRows(QTreeWidget &tree, const QList<QStringList> &rows)
{
    auto store = std::make_shared<TableStore>();
    for (const QStringList &row : rows) {
        store->beginRow();
        for (const QString &cell : row)
            store->appendCell(QStringView(cell));
        store->endRow();
    }
    addStoreRows(tree, store);
}
