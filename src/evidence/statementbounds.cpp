#include "statementbounds.h"

#include "boundedfunctions.h"
#include "celltext.h"
#include "sqlreferences.h"

#include <sqlite3.h>

#include <algorithm>

namespace ostrel {

namespace {

constexpr int compoundSelects = 100;
constexpr int expressionDepth = 500;

// Characters of a view's name a refusal shows.
constexpr qsizetype nameLimit = 100;

constexpr StatementBounds::Weight beyondTheBounds{StatementBounds::viewSelects + 1, StatementBounds::viewTerms + 1};

// Instructions of one prepared program, each some microseconds to write: SQLite writes out a
// generated column's expression wherever it is read, and the columns it reads again inside it, so
// a chain of them multiplies at prepare. A read of a table of two thousand columns needs some
// thousands.
constexpr int programSteps = 250'000;

void limit(sqlite3 *db)
{
    sqlite3_limit(db, SQLITE_LIMIT_VDBE_OP, programSteps);
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, StatementBounds::valueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, StatementBounds::sqlBytes);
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
        return tooComplex() + QStringLiteral(": its program would take more than %1 instructions").arg(programSteps);
    return refusal(resultCode);
}

StatementBounds::Weight &StatementBounds::Weight::operator+=(const Weight &more)
{
    selects = std::min(selects + more.selects, viewSelects + 1);
    terms = std::min(terms + more.terms, viewTerms + 1);
    return *this;
}

bool StatementBounds::Weight::tooHeavy() const
{
    return selects > viewSelects || terms > viewTerms;
}

void StatementBounds::learnViews(const QList<ViewText> &views)
{
    m_views.clear();
    for (const ViewText &view : views) {
        const bool tooLong = !view.sql;
        m_views.insert(view.name.toLower(), View{QString::fromUtf8(view.name), view.sql.value_or(QByteArray()), tooLong,
                                                 tooLong ? beyondTheBounds : Weight{}, tooLong});
    }
    for (auto view = m_views.begin(); view != m_views.end(); ++view)
        weightOf(view.key());
}

namespace {

// What SQL text expands into: its own selects and terms, and at every place it reads a view or a
// common table, what that one expands into. `viewWeight` gives a view's, and nothing for a table.
template <typename ViewWeight>
StatementBounds::Weight weightOfText(const SqlReferences &text, ViewWeight &&viewWeight)
{
    using Weight = StatementBounds::Weight;
    if (text.tooDeep)
        return beyondTheBounds;
    QHash<QByteArray, Weight> common;
    const auto weightOf = [&](const QByteArray &name) {
        const auto found = common.constFind(name);
        return found != common.cend() ? *found : viewWeight(name);
    };
    const auto expanded = [&](const SqlReferences::Read &read) {
        Weight weight{read.selects, read.terms};
        for (const QByteArray &table : read.tables)
            weight += weightOf(table);
        return weight;
    };
    for (const SqlReferences::CommonTable &table : text.commonTables) {
        common.insert(table.name, Weight{}); // a recursive one reads itself, which is no copy
        common.insert(table.name, expanded(table.read));
    }
    return expanded(text.read);
}

} // namespace

StatementBounds::Weight StatementBounds::weightOf(const QByteArray &name)
{
    View &view = m_views[name];
    if (view.weighed)
        return view.weight;
    // While it is weighed a view counts as too heavy, so a view that reads itself is refused
    // (SQLite refuses it too) and the recursion ends.
    view.weight = beyondTheBounds;
    view.weighed = true;
    const Weight weight = weightOfText(sqlReferences(view.sql), [this](const QByteArray &table) {
        return m_views.contains(table) ? weightOf(table) : Weight{};
    });
    m_views[name].weight = weight;
    return weight;
}

QString StatementBounds::refusalBeforePrepare(QByteArrayView sql) const
{
    if (m_views.isEmpty())
        return {};
    const SqlReferences read = sqlReferences(sql);
    const auto viewWeight = [this](const QByteArray &table) {
        const auto view = m_views.constFind(table);
        return view != m_views.cend() ? view->weight : Weight{};
    };
    const Weight weight = weightOfText(read, viewWeight);
    if (!weight.tooHeavy())
        return {};
    // The view read that weighs most in what went beyond the bound.
    const bool bySelects = weight.selects > viewSelects;
    const View *heaviest = nullptr;
    for (const QByteArray &table : read.read.tables) {
        const auto view = m_views.constFind(table);
        if (view == m_views.cend())
            continue;
        const auto part = [bySelects](const View &of) { return bySelects ? of.weight.selects : of.weight.terms; };
        if (!heaviest || part(*view) > part(*heaviest))
            heaviest = &*view;
    }
    if (!heaviest)
        return tooComplex();
    const QString name = visibleFormatMarks(cappedText(heaviest->name, nameLimit));
    if (heaviest->tooLong)
        return tooComplex()
               + QStringLiteral(": the view %1 is defined in more than %2 bytes of SQL").arg(name).arg(sqlBytes);
    return tooComplex()
           + (bySelects
                  ? QStringLiteral(": the view %1 expands into more than %2 selects").arg(name).arg(viewSelects)
                  : QStringLiteral(": the view %1 expands into more than %2 terms of SQL").arg(name).arg(viewTerms));
}

QString StatementBounds::tooComplex()
{
    return QStringLiteral("the query is too complex to prepare");
}

} // namespace ostrel
