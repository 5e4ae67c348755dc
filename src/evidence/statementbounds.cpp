#include "statementbounds.h"

#include "boundedfunctions.h"
#include "celltext.h"
#include "sqlreferences.h"

#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace ostrel {

namespace {

constexpr int compoundSelects = 100;
constexpr int expressionDepth = 500;

// Characters of a view's name a refusal shows.
constexpr qsizetype nameLimit = 100;

constexpr StatementBounds::Weight beyondTheBounds{StatementBounds::viewSelects + 1, StatementBounds::viewTerms + 1,
                                                  StatementBounds::viewDepth + 1};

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
    depth = std::max(depth, more.depth);
    return *this;
}

bool StatementBounds::Weight::tooHeavy() const
{
    return selects > viewSelects || terms > viewTerms || depth > viewDepth;
}

void StatementBounds::learnViews(const QList<ViewText> &views)
{
    m_views.clear();
    // The texts are needed only while the views are weighed.
    QHash<QByteArray, QByteArray> texts;
    for (const ViewText &view : views) {
        const bool tooLong = !view.sql;
        const QByteArray key = view.name.toLower();
        m_views.insert(key, View{QString::fromUtf8(view.name), tooLong, tooLong ? beyondTheBounds : Weight{},
                                 tooLong ? Weighing::done : Weighing::notYet});
        if (!tooLong)
            texts.insert(key, *view.sql);
    }
    for (auto view = m_views.cbegin(); view != m_views.cend(); ++view)
        weigh(view.key(), texts);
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

void StatementBounds::weigh(const QByteArray &name, const QHash<QByteArray, QByteArray> &texts)
{
    // The views still to weigh, those a view reads above it: on a stack of its own, since a chain
    // of views as long as the schema holds would overflow the call stack. A view is weighed once
    // what it reads is; a view queued twice is weighed where it comes first.
    struct Queued
    {
        QByteArray name;
        std::optional<SqlReferences> references;
    };
    std::vector<Queued> queue;
    if (m_views.value(name).weighing == Weighing::notYet)
        queue.push_back({name, std::nullopt});
    QList<QByteArray> unweighed;
    while (!queue.empty()) {
        Queued &next = queue.back();
        View &view = m_views[next.name];
        if (view.weighing == Weighing::done) {
            queue.pop_back();
            continue;
        }
        if (view.weighing == Weighing::notYet) {
            // While it is weighed a view counts as too heavy, so a view that reads itself is
            // refused (SQLite refuses it too).
            view.weighing = Weighing::underWay;
            view.weight = beyondTheBounds;
            next.references = sqlReferences(texts.value(next.name));
        }
        unweighed.clear();
        Weight weight = weightOfText(*next.references, [this, &unweighed](const QByteArray &table) {
            const auto read = m_views.constFind(table);
            if (read == m_views.cend())
                return Weight{};
            if (read->weighing == Weighing::notYet)
                unweighed.append(table);
            return read->weight;
        });
        if (!unweighed.isEmpty()) {
            for (const QByteArray &read : std::as_const(unweighed))
                queue.push_back({read, std::nullopt});
            continue;
        }
        weight.depth = std::min(weight.depth + 1, viewDepth + 1);
        view.weight = weight;
        view.weighing = Weighing::done;
        queue.pop_back();
    }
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
    enum class Beyond { selects, terms, depth };
    const Beyond beyond = weight.selects > viewSelects ? Beyond::selects
                          : weight.terms > viewTerms   ? Beyond::terms
                                                       : Beyond::depth;
    const auto part = [beyond](const View &of) {
        return beyond == Beyond::selects ? of.weight.selects
               : beyond == Beyond::terms ? of.weight.terms
                                         : qint64(of.weight.depth);
    };
    const View *heaviest = nullptr;
    for (const QByteArray &table : read.read.tables) {
        const auto view = m_views.constFind(table);
        if (view == m_views.cend())
            continue;
        if (!heaviest || part(*view) > part(*heaviest))
            heaviest = &*view;
    }
    if (!heaviest)
        return tooComplex();
    const QString name = visibleFormatMarks(cappedText(heaviest->name, nameLimit));
    if (heaviest->tooLong)
        return tooComplex()
               + QStringLiteral(": the view %1 is defined in more than %2 bytes of SQL").arg(name).arg(sqlBytes);
    switch (beyond) {
    case Beyond::selects:
        return tooComplex() + QStringLiteral(": the view %1 expands into more than %2 selects").arg(name).arg(viewSelects);
    case Beyond::terms:
        return tooComplex()
               + QStringLiteral(": the view %1 expands into more than %2 terms of SQL").arg(name).arg(viewTerms);
    case Beyond::depth:
        break;
    }
    return tooComplex() + QStringLiteral(": the view %1 is built on views nested more than %2 deep").arg(name).arg(viewDepth);
}

QString StatementBounds::tooComplex()
{
    return QStringLiteral("the query is too complex to prepare");
}

} // namespace ostrel
