#include "boundedfunctions.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ostrel {

namespace {

struct ConnectionCloser
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;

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
    const auto *haystack =
        static_cast<const unsigned char *>(bytes ? sqlite3_value_blob(arguments[0]) : sqlite3_value_text(arguments[0]));
    const qsizetype haystackSize = sqlite3_value_bytes(arguments[0]);
    const auto *needle =
        static_cast<const unsigned char *>(bytes ? sqlite3_value_blob(arguments[1]) : sqlite3_value_text(arguments[1]));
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

// SQLite reads a width or precision given by '*' as a 32-bit int, and one written out modulo 2^31.
qint64 starAmount(sqlite3_value *argument)
{
    const auto amount = static_cast<qint32>(sqlite3_value_int64(argument));
    return amount < 0 ? -qint64(amount) : amount;
}

// The characters a printf() format makes SQLite count out: every width and precision, taken from
// the format or from the arguments a '*' names, and the bytes of each text it copies (no more than
// its precision). SQLite's formatter goes on counting long after the length limit stopped the
// result growing, inside one step.
qint64 formatCost(sqlite3_value **arguments, int count)
{
    const auto *format = reinterpret_cast<const unsigned char *>(sqlite3_value_text(arguments[0]));
    if (!format)
        return 0;
    int next = 1;
    const auto argument = [&]() -> sqlite3_value * { return next < count ? arguments[next++] : nullptr; };
    const auto written = [](const unsigned char *&c) {
        quint32 amount = 0;
        for (; *c >= '0' && *c <= '9'; ++c)
            amount = amount * 10 + quint32(*c - '0');
        return qint64(amount & 0x7fffffff);
    };
    qint64 cost = 0;
    for (const unsigned char *c = format; *c; ++c) {
        if (*c != '%')
            continue;
        ++c;
        if (*c == '%')
            continue;
        qint64 width = 0;
        qint64 precision = -1;
        for (;;) {
            if (*c && std::strchr("-+ #!0,l", *c)) {
                ++c;
            } else if (*c >= '1' && *c <= '9') {
                width = written(c);
            } else if (*c == '*') {
                if (sqlite3_value *given = argument())
                    width = starAmount(given);
                ++c;
            } else if (*c == '.') {
                ++c;
                if (*c == '*') {
                    if (sqlite3_value *given = argument())
                        precision = starAmount(given);
                    ++c;
                } else {
                    precision = written(c);
                }
            } else {
                break;
            }
        }
        if (!*c)
            break;
        cost += width;
        if (*c == 'n')
            continue; // takes no value
        sqlite3_value *value = argument();
        if (std::strchr("szqQw", *c)) {
            const qint64 bytes = value ? sqlite3_value_bytes(value) : 0;
            cost += precision >= 0 ? std::min(precision, bytes) : bytes;
        } else {
            cost += std::max<qint64>(precision, 0);
        }
    }
    return cost;
}

// Refuses a call whose two values, multiplied, are more than `bound` comparisons.
bool refusedAsProduct(sqlite3_context *context, const char *name, sqlite3_value *first, sqlite3_value *second,
                      qint64 bound)
{
    const qint64 firstBytes = sqlite3_value_bytes(first);
    const qint64 secondBytes = sqlite3_value_bytes(second);
    if (firstBytes * secondBytes <= bound)
        return false;
    const QByteArray reason = QByteArray(name) + "() refused: values of " + QByteArray::number(firstBytes) + " and "
                              + QByteArray::number(secondBytes) + " bytes would take too long to compare";
    sqlite3_result_error(context, reason.constData(), int(reason.size()));
    return true;
}

// A built-in function called through SQLite's own unless its check refuses the call.
struct Bounded
{
    const char *name;
    int arguments; // -1 for any number
    // Sets the context's error and returns true when the call is refused.
    bool (*refuses)(sqlite3_context *context, const char *name, int count, sqlite3_value **arguments, int valueBytes);
};

bool refusesPattern(sqlite3_context *context, const char *name, int, sqlite3_value **arguments, int)
{
    return refusedAsProduct(context, name, arguments[0], arguments[1], BoundedFunctions::patternComparisons);
}

bool refusesReplace(sqlite3_context *context, const char *name, int, sqlite3_value **arguments, int)
{
    return refusedAsProduct(context, name, arguments[0], arguments[1], BoundedFunctions::replaceComparisons);
}

bool refusesFormat(sqlite3_context *context, const char *, int count, sqlite3_value **arguments, int valueBytes)
{
    if (count < 1 || formatCost(arguments, count) <= valueBytes)
        return false;
    sqlite3_result_error_toobig(context);
    return true;
}

// like(pattern, text[, escape]) and glob(pattern, text) are what LIKE and GLOB call; trim() with
// the characters to take away; the one-argument trims and replace() of an empty pattern are linear.
constexpr std::array bounded{
    Bounded{"replace", 3, &refusesReplace}, Bounded{"like", 2, &refusesPattern},
    Bounded{"like", 3, &refusesPattern},    Bounded{"glob", 2, &refusesPattern},
    Bounded{"trim", 2, &refusesPattern},    Bounded{"ltrim", 2, &refusesPattern},
    Bounded{"rtrim", 2, &refusesPattern},   Bounded{"printf", -1, &refusesFormat},
    Bounded{"format", -1, &refusesFormat},
};

} // namespace

// SQLite's own functions, on an in-memory connection of their own that creates no file anywhere.
struct BoundedFunctions::BuiltIns
{
    std::unique_ptr<sqlite3, ConnectionCloser> db;
    int valueBytes;
    std::map<std::pair<std::string, int>, Statement> statements; // by name and argument count

    struct Registration
    {
        BuiltIns *builtIns;
        const Bounded *function;
    };
    std::array<Registration, bounded.size()> registrations;

    sqlite3_stmt *statementFor(const char *name, int count)
    {
        const std::pair<std::string, int> key{name, count};
        if (const auto found = statements.find(key); found != statements.end())
            return found->second.get();
        QByteArray sql = QByteArray("select ") + name + '(';
        for (int i = 1; i <= count; ++i)
            sql += (i > 1 ? ",?" : "?") + QByteArray::number(i);
        sql += ')';
        sqlite3_stmt *raw = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.constData(), int(sql.size()), &raw, nullptr) != SQLITE_OK)
            return nullptr;
        return statements.emplace(key, Statement(raw)).first->second.get();
    }

    static void call(sqlite3_context *context, int count, sqlite3_value **arguments) noexcept
    {
        const auto *registration = static_cast<const Registration *>(sqlite3_user_data(context));
        BuiltIns &builtIns = *registration->builtIns;
        const char *name = registration->function->name;
        if (registration->function->refuses(context, name, count, arguments, builtIns.valueBytes))
            return;
        sqlite3_stmt *statement = builtIns.statementFor(name, count);
        if (!statement) {
            sqlite3_result_error(context, sqlite3_errmsg(builtIns.db.get()), -1);
            return;
        }
        for (int i = 0; i < count; ++i)
            sqlite3_bind_value(statement, i + 1, arguments[i]);
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            sqlite3_result_value(context, sqlite3_column_value(statement, 0));
        } else {
            sqlite3_result_error(context, sqlite3_errmsg(builtIns.db.get()), -1);
            sqlite3_result_error_code(context, rc);
        }
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
};

BoundedFunctions::BoundedFunctions(sqlite3 *db, int valueBytes) : m_builtIns(std::make_unique<BuiltIns>())
{
    sqlite3_create_function_v2(db, "instr", 2, flags, nullptr, &instrInLinearTime, nullptr, nullptr, nullptr);

    sqlite3 *builtIn = nullptr;
    if (sqlite3_open_v2(":memory:", &builtIn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        sqlite3_close_v2(builtIn);
        return;
    }
    m_builtIns->db.reset(builtIn);
    m_builtIns->valueBytes = valueBytes;
    sqlite3_limit(builtIn, SQLITE_LIMIT_LENGTH, valueBytes);
    for (size_t i = 0; i < bounded.size(); ++i) {
        m_builtIns->registrations[i] = {m_builtIns.get(), &bounded[i]};
        sqlite3_create_function_v2(db, bounded[i].name, bounded[i].arguments, flags, &m_builtIns->registrations[i],
                                   &BuiltIns::call, nullptr, nullptr, nullptr);
    }
}

BoundedFunctions::~BoundedFunctions() = default;

} // namespace ostrel
