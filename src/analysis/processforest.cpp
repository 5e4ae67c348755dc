#include "processforest.h"

#include <QHash>

#include <numeric>
#include <utility>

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
    QHash<QString, int> firstRowOfPid;
    firstRowOfPid.reserve(rows);
    // insert() keeps the last row it is given for a pid: backwards, that is the first one.
    for (int row = rows - 1; row >= 0; --row)
        firstRowOfPid.insert(pids[row], row);

    std::vector<int> parents(size_t(rows), -1);
    Roots roots{size_t(rows)};
    for (int row = 0; row < rows; ++row) {
        const QString parentPid = parentPids.value(row);
        if (parentPid == pids[row])
            continue;
        const auto found = firstRowOfPid.constFind(parentPid);
        if (found == firstRowOfPid.cend())
            continue;
        const int parent = *found;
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
