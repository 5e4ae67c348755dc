#include "statementbounds.h"

#include "boundedfunctions.h"
#include "celltext.h"
#include "sqlreferences.h"

#include <sqlite3.h>

#include <algorithm>

namespace {

constexpr int compoundSelects = 100;
constexpr int expressionDepth = 500;
constexpr int sqlBytes = 1000000;

// Characters of a view's name a refusal shows.
constexpr qsizetype nameLimit = 100;

// Instructions of one prepared program: SQLite writes out a generated column's expression wherever
// it is read, and the columns it reads again inside it, so a chain of them multiplies at prepare.
constexpr int programSteps = 1'000'000;

void limit(sqlite3 *db)
{
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, programSteps);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, StatementBounds::valueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, sqlBytes);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, compoundSelects);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, expressionDepth);
}

} // namespace

StatementBounds::StatementBounds(sqlite3 *db) : m_functions(std::make_unique<BoundedFunctions>(db, valueBytes))
{
    limit(db);
    sqlite3_set_authorizer(db, &StatementBounds::authorize, this);
}

StatementBounds::~StatementBounds() = default;

int StatementBounds::authorize(void *context, int, const char *, const char *, const char *, const char *) noexcept
{
    auto *bounds = static_cast<StatementBounds *>(context);
    if (++bounds->m_checks <= prepareChecks)
        return SQLITE_OK;
    bounds->m_refused = true;
    return SQLITE_DENY;
}

QString StatementBounds::refusal(int resultCode) const
{
    if (m_refused)
        return tooComplex();
    if ((resultCode & 0xff) == SQLITE_TOOBIG)
        return QStringLiteral("a value is longer than %1 MB").arg(valueBytes / (1024 * 1024));
    return {};
}

QString StatementBounds::prepareRefusal(int resultCode) const
{
    // SQLite tells a program grown past its limit as memory run out.
    if ((resultCode & 0xff) == SQLITE_NOMEM)
        return tooComplex();
    return refusal(resultCode);
}

void StatementBounds::learnViews(const QList<std::pair<QByteArray, QByteArray>> &views)
{
    m_views.clear();
    for (const auto &[name, sql] : views)
        m_views.insert(name.toLower(), View{QString::fromUtf8(name), sql, -1});
    for (auto view = m_views.begin(); view != m_views.end(); ++view)
        weightOf(view.key());
}

qint64 StatementBounds::weightOf(const QByteArray &name)
{
    View &view = m_views[name];
    if (view.weight >= 0)
        return view.weight;
    // While it is weighed a view counts as too heavy, so a view that reads itself is refused
    // (SQLite refuses it too) and the recursion ends.
    view.weight = viewSelects + 1;
    const SqlReferences read = sqlReferences(view.sql);
    qint64 weight = read.selects;
    for (const QByteArray &table : read.tables) {
        if (m_views.contains(table))
            weight = std::min(weight + weightOf(table), viewSelects + 1);
    }
    m_views[name].weight = weight;
    return weight;
}

QString StatementBounds::refusalBeforePrepare(QByteArrayView sql) const
{
    if (m_views.isEmpty())
        return {};
    const SqlReferences read = sqlReferences(sql);
    qint64 selects = read.selects;
    const View *heaviest = nullptr;
    for (const QByteArray &table : read.tables) {
        const auto view = m_views.constFind(table);
        if (view == m_views.cend())
            continue;
        selects = std::min(selects + view->weight, viewSelects + 1);
        if (!heaviest || view->weight > heaviest->weight)
            heaviest = &*view;
    }
    if (selects <= viewSelects)
        return {};
    if (!heaviest)
        return tooComplex();
    return tooComplex() + QStringLiteral(": the view %1 expands into more than %2 selects")
                              .arg(visibleFormatMarks(cappedText(heaviest->name, nameLimit)))
                              .arg(viewSelects);
}

QString StatementBounds::tooComplex()
{
    return QStringLiteral("the query is too complex to prepare");
}
