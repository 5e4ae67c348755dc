#include "columnfit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <array>
#include <vector>

namespace ostrel {

namespace {

// Text widths from a cache of character advances: a string's own layout costs far more, and a
// thousand rows of twenty columns must cost little next to the fill. Scripts that shape or combine
// characters are measured whole.
class TextWidths
{
public:
    explicit TextWidths(const QFont &font) : m_metrics(font) { m_advance.fill(-1); }

    int width(const QString &text)
    {
        int sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= m_advance.size())
                return m_metrics.horizontalAdvance(text);
            int &advance = m_advance[u];
            if (advance < 0)
                advance = m_metrics.horizontalAdvance(c);
            sum += advance;
        }
        return sum;
    }

private:
    QFontMetrics m_metrics;
    std::array<int, 0x0300> m_advance;
};

// The few widest-looking cells of a column are measured exactly by the view's delegate.
constexpr int exactCandidates = 3;

} // namespace

int fittedColumnLimit(const QTreeWidget &tree)
{
    return std::max(fitWidestColumn, tree.viewport()->width() / 3);
}

void fitColumns(QTreeWidget &tree)
{
    const int columns = tree.columnCount();
    if (columns == 0)
        return;
    const int rows = std::min(tree.topLevelItemCount(), fitSampleRows);
    const int limit = fittedColumnLimit(tree);
    TextWidths widths(tree.font());
    const int iconWidth = tree.iconSize().isValid()
                              ? tree.iconSize().width()
                              : tree.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &tree);

    QHeaderView *header = tree.header();
    for (int column = 0; column + 1 < columns; ++column) {
        std::vector<std::pair<int, int>> estimates; // width, row
        estimates.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row) {
            const QTreeWidgetItem *item = tree.topLevelItem(row);
            const bool icon = !item->icon(column).isNull();
            estimates.emplace_back(widths.width(item->text(column)) + (icon ? iconWidth : 0), row);
        }
        const size_t measured = std::min<size_t>(exactCandidates, estimates.size());
        std::partial_sort(estimates.begin(), estimates.begin() + qsizetype(measured), estimates.end(),
                          [](const auto &a, const auto &b) { return a.first > b.first; });
        int width = header->sectionSizeHint(column);
        for (size_t i = 0; i < measured; ++i)
            width = std::max(width, tree.sizeHintForIndex(tree.model()->index(estimates[i].second, column)).width());
        header->resizeSection(column, std::min(width, limit));
    }
}

} // namespace ostrel
