#include "processforest.h"

#include <QHash>

#include <algorithm>
#include <numeric>
#include <optional>
#include <utility>

namespace ostrel {

namespace {

QString withoutUnderscores(const QString &name)
{
    QString folded = name.toLower();
    folded.remove(u'_');
    return folded;
}

// The root of each row's tree as nesting goes on: the loop test is then one look-up, not a walk
// up a chain that can be as long as the table.
class Roots
{
public:
    explicit Roots(size_t rows) : m_link(rows) { std::iota(m_link.begin(), m_link.end(), 0); }

    int rootOf(int row)
    {
        int root = row;
        while (m_link[size_t(root)] != root)
            root = m_link[size_t(root)];
        while (m_link[size_t(row)] != root)
            row = std::exchange(m_link[size_t(row)], root);
        return root;
    }

    // `row` is a root until it is nested, once.
    void nest(int row, int parent) { m_link[size_t(row)] = parent; }

private:
    std::vector<int> m_link;
};

// The row of each process id. Ids are decimal numbers nearly always, and a number is a cheaper key
// than its text: a text that is a number in its one plain spelling is kept by its value, so "07",
// "+7" or " 7" are still other ids than "7", and every other text by itself.
class PidIndex
{
public:
    explicit PidIndex(int rows) { m_byNumber.reserve(rows); }

    void set(const QString &pid, int row)
    {
        if (const std::optional<qint64> number = plainNumber(pid))
            m_byNumber.insert(*number, row);
        else
            m_byText.insert(pid, row);
    }

    // -1 for an id no row has.
    int rowOf(const QString &pid) const
    {
        if (const std::optional<qint64> number = plainNumber(pid))
            return m_byNumber.value(*number, -1);
        return m_byText.value(pid, -1);
    }

private:
    // An optional minus and up to 18 digits, no leading zero: each such text names one number, and
    // each number has one such text. "-0" is not one, as it would name the number of "0".
    static std::optional<qint64> plainNumber(QStringView text)
    {
        const bool negative = text.startsWith(u'-');
        const QStringView digits = negative ? text.mid(1) : text;
        if (digits.isEmpty() || digits.size() > 18 || (digits[0] == u'0' && (digits.size() > 1 || negative)))
            return std::nullopt;
        qint64 value = 0;
        for (const QChar digit : digits) {
            if (digit < u'0' || digit > u'9')
                return std::nullopt;
            value = value * 10 + (digit.unicode() - u'0');
        }
        return negative ? -value : value;
    }

    QHash<qint64, int> m_byNumber;
    QHash<QString, int> m_byText;
};

} // namespace

const QStringList &parentColumnNames()
{
    static const QStringList names{QStringLiteral("ppid"), QStringLiteral("parentpid"),
                                   QStringLiteral("parentprocessid")};
    return names;
}

int parentProcessColumn(const QStringList &columnNames)
{
    for (int column = 0; column < columnNames.size(); ++column) {
        if (parentColumnNames().contains(withoutUnderscores(columnNames[column])))
            return column;
    }
    return -1;
}

std::vector<int> processParents(const QStringList &pids, const QStringList &parentPids)
{
    const int rows = int(pids.size());
    PidIndex firstRowOfPid(rows);
    // A pid keeps the first row it is given: backwards, the last given is the first in the table.
    for (int row = rows - 1; row >= 0; --row)
        firstRowOfPid.set(pids[row], row);

    std::vector<int> parents(size_t(rows), -1);
    Roots roots{size_t(rows)};
    for (int row = 0; row < rows; ++row) {
        const QString parentPid = parentPids.value(row);
        if (parentPid == pids[row])
            continue;
        const int parent = firstRowOfPid.rowOf(parentPid);
        if (parent < 0)
            continue;
        // The row is still the root of its own tree: nesting it under a row of that tree is a loop.
        if (roots.rootOf(parent) == row)
            continue;
        parents[size_t(row)] = parent;
        roots.nest(row, parent);
    }
    return parents;
}

std::vector<bool> withAncestors(const std::vector<int> &parents, const std::vector<bool> &matching)
{
    std::vector<bool> kept = matching;
    for (size_t row = 0; row < parents.size(); ++row) {
        if (!matching[row])
            continue;
        // Stops at the first ancestor already kept: its own ancestors are kept with it.
        for (int up = parents[row]; up >= 0 && !kept[size_t(up)]; up = parents[size_t(up)])
            kept[size_t(up)] = true;
    }
    return kept;
}

BoundedForest boundedForest(const std::vector<int> &parents, int depthLimit)
{
    const size_t rows = parents.size();
    BoundedForest forest;
    forest.shownParents.assign(rows, -1);
    forest.deeperRows.assign(rows, 0);
    // 0 while a row's level is not known yet.
    std::vector<int> level(rows, 0);
    // For rows at the limit's level and below: their ancestor one level above the limit.
    std::vector<int> anchor(rows, -1);
    std::vector<int> chain;
    for (size_t start = 0; start < rows; ++start) {
        // Up to the first row whose level is known, then down again, giving each its level.
        for (int row = int(start); row >= 0 && level[size_t(row)] == 0; row = parents[size_t(row)])
            chain.push_back(row);
        while (!chain.empty()) {
            const int row = chain.back();
            chain.pop_back();
            const int parent = parents[size_t(row)];
            const int parentLevel = parent >= 0 ? level[size_t(parent)] : 0;
            level[size_t(row)] = std::min(parentLevel + 1, depthLimit + 1); // every row below the limit alike
            if (parentLevel + 1 < depthLimit) {
                forest.shownParents[size_t(row)] = parent;
            } else if (parentLevel + 1 == depthLimit) {
                forest.shownParents[size_t(row)] = parent;
                anchor[size_t(row)] = parent;
            } else {
                const int above = anchor[size_t(parent)];
                anchor[size_t(row)] = above;
                forest.shownParents[size_t(row)] = above;
                ++forest.deeperRows[size_t(above)];
                ++forest.deeperTotal;
            }
        }
    }
    return forest;
}

std::vector<bool> withDescendants(const std::vector<int> &parents, const std::vector<bool> &matching)
{
    enum : char { Unknown, Below, Apart };
    std::vector<char> state(parents.size(), Unknown);
    std::vector<size_t> path;
    for (size_t row = 0; row < parents.size(); ++row) {
        // Walks up to the first row whose answer is known, then gives it to every row on the way.
        size_t at = row;
        char answer = Apart;
        for (;;) {
            if (state[at] != Unknown) {
                answer = state[at];
                break;
            }
            if (matching[at]) {
                answer = Below;
                break;
            }
            path.push_back(at);
            if (parents[at] < 0)
                break;
            at = size_t(parents[at]);
        }
        if (matching[at])
            state[at] = Below;
        for (const size_t passed : path)
            state[passed] = answer;
        path.clear();
    }
    std::vector<bool> kept(parents.size());
    for (size_t row = 0; row < parents.size(); ++row)
        kept[row] = state[row] == Below;
    return kept;
}

} // namespace ostrel
