#include "statementbounds.h"

#include <sqlite3.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int compoundSelects = 100;
constexpr int expressionDepth = 500;
constexpr int sqlBytes = 1000000;

struct ConnectionCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

void limit(sqlite3 *db)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, StatementBounds::valueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, sqlBytes);
    sqlite3_limit(db, SQLITE_LIMIT_COMPOUND_SELECT, compoundSelects);
    sqlite3_limit(db, SQLITE_LIMIT_EXPR_DEPTH, expressionDepth);
}

// The widths and precisions a printf() format asks for, taken from the format or from the
// arguments a '*' names; true when one of them is larger than a value may be.
bool formatAsksTooMuch(sqlite3_value **arguments, int count)
{
    const auto *format = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
    if (!format)
        return false;
    int next = 1;
    const auto tooMuch = [](long long amount) { return std::llabs(amount) > StatementBounds::valueBytes; };
    for (const char *c = format; *c; ++c) {
        if (*c != '%')
            continue;
        ++c;
        if (*c == '%')
            continue;
        while (*c && std::strchr("-+ #!0,", *c))
            ++c;
        for (int part = 0; part < 2; ++part) {
            if (*c == '*') {
                if (next < count && tooMuch(sqlite3_value_int64(arguments[next])))
                    return true;
                ++next;
                ++c;
            } else {
                long long amount = 0;
                for (; *c >= '0' && *c <= '9'; ++c) {
                    amount = amount * 10 + (*c - '0');
                    if (tooMuch(amount))
                        return true;
                }
            }
            if (part == 0 && *c != '.')
                break;
            if (part == 0)
                ++c;
        }
        while (*c == 'l')
            ++c;
        if (!*c)
            break;
        ++next; // the value the conversion formats
    }
    return false;
}

// The names in SQL text, lower-cased: bare words and quoted identifiers; strings and comments are
// passed over.
template <typename Visit>
void forEachName(QByteArrayView sql, Visit &&visit)
{
    const auto isWordStart = [](unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; };
    const auto isWord = [&](unsigned char c) { return isWordStart(c) || std::isdigit(c) || c == '$'; };
    const qsizetype size = sql.size();
    for (qsizetype i = 0; i < size;) {
        const auto c = static_cast<unsigned char>(sql[i]);
        if (c == '-' && i + 1 < size && sql[i + 1] == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            i = end < 0 ? size : end + 1;
        } else if (c == '/' && i + 1 < size && sql[i + 1] == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const char close = c == '[' ? ']' : char(c);
            QByteArray name;
            for (++i; i < size; ++i) {
                if (sql[i] == close) {
                    if (close != ']' && i + 1 < size && sql[i + 1] == close) {
                        name += close;
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += sql[i];
            }
            if (c != '\'')
                visit(name.toLower(), true);
        } else if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < size && isWord(static_cast<unsigned char>(sql[i])))
                ++i;
            visit(sql.sliced(start, i - start).toByteArray().toLower(), false);
        } else {
            ++i;
        }
    }
}

// The first place of `needle` in `haystack` at which `startsThere` allows a match, or -1, in time
// linear in both (Knuth-Morris-Pratt): SQLite's own instr() compares at every place, so two long
// values cost the product of their lengths.
template <typename StartsThere>
qsizetype firstPlace(const unsigned char *haystack, qsizetype haystackSize, const unsigned char *needle,
                     qsizetype needleSize, StartsThere &&startsThere)
{
    if (needleSize == 0)
        return 0;
    std::vector<qsizetype> border(size_t(needleSize), 0);
    for (qsizetype i = 1, k = 0; i < needleSize; ++i) {
        while (k > 0 && needle[i] != needle[k])
            k = border[size_t(k - 1)];
        if (needle[i] == needle[k])
            ++k;
        border[size_t(i)] = k;
    }
    for (qsizetype i = 0, k = 0; i < haystackSize; ++i) {
        while (k > 0 && haystack[i] != needle[k])
            k = border[size_t(k - 1)];
        if (haystack[i] == needle[k])
            ++k;
        if (k == needleSize) {
            if (const qsizetype place = i - needleSize + 1; startsThere(place))
                return place;
            k = border[size_t(k - 1)];
        }
    }
    return -1;
}

bool isContinuationByte(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// instr() as SQLite defines it: NULL when either value is NULL; for two BLOBs the 1-based byte
// position, otherwise the 1-based character position in the text; 0 when it is not there. In text
// SQLite tries the first byte and then each byte that does not continue a UTF-8 sequence, even in
// text that is not valid UTF-8, and counts the places it tried.
void instrInLinearTime(sqlite3_context *context, int, sqlite3_value **arguments) noexcept
{
    const int haystackType = sqlite3_value_type(arguments[0]);
    const int needleType = sqlite3_value_type(arguments[1]);
    if (haystackType == SQLITE_NULL || needleType == SQLITE_NULL)
        return;
    const bool bytes = haystackType == SQLITE_BLOB && needleType == SQLITE_BLOB;
    const auto *haystack = static_cast<const unsigned char *>(bytes ? sqlite3_value_blob(arguments[0])
                                                                    : sqlite3_value_text(arguments[0]));
    const qsizetype haystackSize = sqlite3_value_bytes(arguments[0]);
    const auto *needle = static_cast<const unsigned char *>(bytes ? sqlite3_value_blob(arguments[1])
                                                                  : sqlite3_value_text(arguments[1]));
    const qsizetype needleSize = sqlite3_value_bytes(arguments[1]);
    if ((!haystack && haystackSize > 0) || (!needle && needleSize > 0)) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const auto tried = [bytes, haystack](qsizetype place) {
        return bytes || place == 0 || !isContinuationByte(haystack[place]);
    };
    const qsizetype place = firstPlace(haystack, haystackSize, needle, needleSize, tried);
    if (place < 0) {
        sqlite3_result_int(context, 0);
        return;
    }
    qsizetype position = 1;
    for (qsizetype i = 0; i < place; ++i)
        position += tried(i) ? 1 : 0;
    sqlite3_result_int64(context, position);
}

} // namespace

// printf() and format() as SQLite has them, but refusing at once a width or precision longer
// than a value may be: SQLite's own formatter would go on counting a repeat of a billion
// characters long after the length limit stopped it growing, inside one step.
struct StatementBounds::Formatter
{
    std::unique_ptr<sqlite3, ConnectionCloser> builtIn;
    std::map<int, Statement> statements; // by argument count

    sqlite3_stmt *statementFor(int count)
    {
        auto found = statements.find(count);
        if (found != statements.end())
            return found->second.get();
        QByteArray sql = "select printf(?1";
        for (int i = 2; i <= count; ++i)
            sql += ",?" + QByteArray::number(i);
        sql += ")";
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(builtIn.get(), sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
            return nullptr;
        return statements.emplace(count, Statement(raw)).first->second.get();
    }

    static void format(sqlite3_context *context, int count, sqlite3_value **arguments) noexcept
    {
        auto *formatter = static_cast<Formatter *>(sqlite3_user_data(context));
        if (count < 1)
            return;
        if (formatAsksTooMuch(arguments, count)) {
            sqlite3_result_error_toobig(context);
            return;
        }
        sqlite3_stmt *statement = formatter->statementFor(count);
        if (!statement) {
            sqlite3_result_error(context, sqlite3_errmsg(formatter->builtIn.get()), -1);
            return;
        }
        for (int i = 0; i < count; ++i)
            sqlite3_bind_value(statement, i + 1, arguments[i]);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            sqlite3_result_value(context, sqlite3_column_value(statement, 0));
        else
            sqlite3_result_error_code(context, rc);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

StatementBounds::StatementBounds(sqlite3 *db) : m_formatter(std::make_unique<Formatter>())
{
    limit(db);
    sqlite3_set_authorizer(db, &StatementBounds::authorize, this);

    // An in-memory database of its own creates no file anywhere.
    sqlite3 *builtIn = nullptr;
    if (sqlite3_open_v2(":memory:", &builtIn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr)
        == SQLITE_OK) {
        m_formatter->builtIn.reset(builtIn);
        limit(builtIn);
        for (const char *name : {"printf", "format"})
            sqlite3_create_function_v2(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, m_formatter.get(),
                                       &Formatter::format, nullptr, nullptr, nullptr);
    } else {
        sqlite3_close_v2(builtIn);
    }
    sqlite3_create_function_v2(db, "instr", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &instrInLinearTime,
                               nullptr, nullptr, nullptr);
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
        return QStringLiteral("the query is too complex to prepare");
    if ((resultCode & 0xff) == SQLITE_TOOBIG)
        return QStringLiteral("a value is longer than %1 MB").arg(valueBytes / (1024 * 1024));
    return {};
}

void StatementBounds::learnViews(const QList<std::pair<QByteArray, QByteArray>> &views)
{
    m_viewSql.clear();
    m_viewWeights.clear();
    for (const auto &[name, sql] : views)
        m_viewSql.insert(name.toLower(), sql);
    for (auto view = m_viewSql.cbegin(); view != m_viewSql.cend(); ++view)
        weightOf(view.key(), m_viewWeights);
}

qint64 StatementBounds::weightOf(const QByteArray &view, QHash<QByteArray, qint64> &weights) const
{
    if (const auto known = weights.constFind(view); known != weights.cend())
        return *known;
    // While it is weighed a view counts as too heavy, so a view that names itself is refused
    // (SQLite refuses it too) and the recursion ends.
    weights.insert(view, viewSelects + 1);
    const qint64 weight = selectsNamedIn(m_viewSql.value(view), weights, true);
    weights.insert(view, weight);
    return weight;
}

qint64 StatementBounds::selectsNamedIn(QByteArrayView sql, QHash<QByteArray, qint64> &weights,
                                       bool isViewDefinition) const
{
    // A view's text is "create view <name> ... as <select>": only what follows "as" is expanded.
    bool inBody = !isViewDefinition;
    qint64 selects = 0;
    forEachName(sql, [&](const QByteArray &name, bool quoted) {
        if (!inBody) {
            inBody = !quoted && name == "as";
            return;
        }
        if (!quoted && name == "select")
            ++selects;
        else if (m_viewSql.contains(name))
            selects += weightOf(name, weights);
        selects = std::min(selects, viewSelects + 1);
    });
    return selects;
}

QString StatementBounds::refusalBeforePrepare(QByteArrayView sql) const
{
    if (m_viewSql.isEmpty())
        return {};
    QHash<QByteArray, qint64> weights = m_viewWeights;
    if (selectsNamedIn(sql, weights, false) > viewSelects)
        return QStringLiteral("the query is too complex to prepare");
    return {};
}
