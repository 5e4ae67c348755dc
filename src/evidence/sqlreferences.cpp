#include "sqlreferences.h"

#include <utility>
#include <vector>

namespace ostrel {

namespace {

struct Token
{
    enum Kind { Word, Quoted, Punctuation, Other };
    Kind kind;
    QByteArray text; // a word or a quoted name lower-cased; the character of punctuation
};

bool isWordStart(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}

bool isWordPart(unsigned char c)
{
    return isWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// The tokens of SQL text as SQLite's tokenizer cuts it, so far as names are concerned.
std::vector<Token> tokens(QByteArrayView sql)
{
    std::vector<Token> found;
    const qsizetype size = sql.size();
    const auto at = [&sql, size](qsizetype i) { return i < size ? static_cast<unsigned char>(sql[i]) : 0; };
    for (qsizetype i = 0; i < size;) {
        const unsigned char c = at(i);
        if (c == '-' && at(i + 1) == '-') {
            const qsizetype end = sql.indexOf('\n', i);
            i = end < 0 ? size : end + 1;
        } else if (c == '/' && at(i + 1) == '*') {
            const qsizetype end = sql.indexOf("*/", i + 2);
            i = end < 0 ? size : end + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            // A doubled closing quote stands for itself; brackets have no such escape.
            const char close = c == '[' ? ']' : char(c);
            QByteArray name;
            for (++i; i < size; ++i) {
                if (sql[i] != close) {
                    name += sql[i];
                } else if (close != ']' && at(i + 1) == static_cast<unsigned char>(close)) {
                    name += close;
                    ++i;
                } else {
                    ++i;
                    break;
                }
            }
            found.push_back({Token::Quoted, name.toLower()});
        } else if ((c == 'x' || c == 'X') && at(i + 1) == '\'') {
            // A BLOB literal.
            const qsizetype end = sql.indexOf('\'', i + 2);
            i = end < 0 ? size : end + 1;
            found.push_back({Token::Other, {}});
        } else if (isWordStart(c)) {
            const qsizetype start = i;
            while (i < size && isWordPart(at(i)))
                ++i;
            found.push_back({Token::Word, sql.sliced(start, i - start).toByteArray().toLower()});
        } else if ((c >= '0' && c <= '9') || c == '?' || c == ':' || c == '@' || c == '$' || c == '#'
                   || (c == '.' && at(i + 1) >= '0' && at(i + 1) <= '9')) {
            // A number or a parameter: its letters and digits name no table.
            for (++i; i < size && (isWordPart(at(i)) || at(i) == '.'); ++i) {
            }
            found.push_back({Token::Other, {}});
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
        } else {
            found.push_back({Token::Punctuation, QByteArray(1, char(c))});
            ++i;
        }
    }
    return found;
}

bool isName(const Token &token)
{
    return token.kind == Token::Word || token.kind == Token::Quoted;
}

bool isWord(const Token *token, const char *word)
{
    return token && token->kind == Token::Word && token->text == word;
}

bool isPunctuation(const Token *token, char c)
{
    return token && token->kind == Token::Punctuation && token->text.front() == c;
}

// Keywords after which a select's list of tables has ended.
bool endsTableList(const QByteArray &word)
{
    for (const char *keyword : {"where", "group", "having", "window", "order", "limit", "union", "except", "intersect",
                                "returning", "values", "select"}) {
        if (word == keyword)
            return true;
    }
    return false;
}

// The tables read and the selects written in tokens [begin, end).
SqlReferences::Read scanTokens(const std::vector<Token> &all, size_t begin, size_t end)
{
    const auto token = [&all, end](size_t i) { return i < end ? &all[i] : nullptr; };
    SqlReferences::Read references;
    references.terms = qint64(end - begin);
    // For each open parenthesis, and the text outside them: whether it is in a list of tables.
    std::vector<bool> inTableList{false};
    // What the next token may be: a table of a list (or a parenthesis of them), or the table of an IN.
    enum class Expected { Nothing, TableOfList, TableOfIn } expected = Expected::Nothing;
    for (size_t i = begin; i < end; ++i) {
        const Token &current = all[i];
        const Expected was = std::exchange(expected, Expected::Nothing);
        if (was != Expected::Nothing && isName(current)) {
            // "schema.table" names the table last.
            if (isPunctuation(token(i + 1), '.') && token(i + 2) && isName(*token(i + 2)))
                i += 2;
            references.tables.append(all[i].text);
            // A pragma's table-valued function reads the table its first argument names.
            if (all[i].text.startsWith("pragma_") && isPunctuation(token(i + 1), '(')) {
                ++i;
                inTableList.push_back(false);
                expected = Expected::TableOfIn;
            }
            continue;
        }
        // "PRAGMA table_info(t)" and its kind read the table they are given.
        if (isWord(&current, "pragma")) {
            for (++i; i < end && !isPunctuation(&all[i], '(') && !isPunctuation(&all[i], '=')
                      && !isPunctuation(&all[i], ';');
                 ++i) {
            }
            if (i < end && isPunctuation(&all[i], '('))
                inTableList.push_back(false);
            if (i < end && !isPunctuation(&all[i], ';'))
                expected = Expected::TableOfIn;
            continue;
        }
        if (isPunctuation(&current, '(')) {
            // "FROM (a JOIN b)" holds tables of its own; "FROM (SELECT …)" and "IN (…)" hold expressions.
            const Token *next = token(i + 1);
            const bool tables = was == Expected::TableOfList && !isWord(next, "select") && !isWord(next, "values")
                                && !isWord(next, "with");
            inTableList.push_back(tables);
            if (tables)
                expected = Expected::TableOfList;
        } else if (isPunctuation(&current, ')')) {
            if (inTableList.size() > 1)
                inTableList.pop_back();
        } else if (isPunctuation(&current, ';')) {
            inTableList.assign(1, false);
        } else if (isPunctuation(&current, ',')) {
            if (inTableList.back())
                expected = Expected::TableOfList;
        } else if (current.kind == Token::Word) {
            if (current.text == "select")
                ++references.selects;
            if (current.text == "from") {
                inTableList.back() = true;
                expected = Expected::TableOfList;
            } else if (current.text == "join") {
                expected = Expected::TableOfList;
            } else if (current.text == "in") {
                expected = Expected::TableOfIn;
            } else if (endsTableList(current.text)) {
                inTableList.back() = false;
            }
        }
    }
    return references;
}

// The index just past the parenthesis that closes the one at `open`, or `end`.
size_t pastClosing(const std::vector<Token> &all, size_t open, size_t end)
{
    int depth = 0;
    for (size_t i = open; i < end; ++i) {
        if (isPunctuation(&all[i], '('))
            ++depth;
        else if (isPunctuation(&all[i], ')') && --depth == 0)
            return i + 1;
    }
    return end;
}

// The common tables of every WITH clause: "WITH [RECURSIVE] name [(columns)] AS [[NOT] MATERIALIZED]
// (select), …".
// Each common table's select is read once more for each one it lies in, so common tables nested
// deep in a long text would take the square of its length: beyond a few readings of the whole text
// they are not read, and the text counts as too deep to weigh.
void findCommonTables(const std::vector<Token> &all, SqlReferences &references)
{
    const size_t end = all.size();
    const auto token = [&all, end](size_t i) { return i < end ? &all[i] : nullptr; };
    const size_t readable = 8 * end + 100'000;
    size_t read = 0;
    QList<SqlReferences::CommonTable> &found = references.commonTables;
    for (size_t i = 0; i < end; ++i) {
        if (!isWord(&all[i], "with"))
            continue;
        size_t at = i + 1;
        if (isWord(token(at), "recursive"))
            ++at;
        while (token(at) && isName(*token(at))) {
            const QByteArray name = all[at++].text;
            if (isPunctuation(token(at), '('))
                at = pastClosing(all, at, end);
            if (!isWord(token(at), "as"))
                break;
            ++at;
            if (isWord(token(at), "not"))
                ++at;
            if (isWord(token(at), "materialized"))
                ++at;
            if (!isPunctuation(token(at), '('))
                break;
            const size_t close = pastClosing(all, at, end);
            read += close - at;
            if (read > readable) {
                references.tooDeep = true;
                return;
            }
            found.append({name, scanTokens(all, at + 1, close - 1)});
            at = close;
            if (!isPunctuation(token(at), ','))
                break;
            ++at;
        }
    }
}

} // namespace

SqlReferences sqlReferences(QByteArrayView sql)
{
    const std::vector<Token> all = tokens(sql);
    SqlReferences references{scanTokens(all, 0, all.size()), {}, false};
    findCommonTables(all, references);
    return references;
}

} // namespace ostrel
