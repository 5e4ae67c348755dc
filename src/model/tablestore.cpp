/*
 * Keeps the cell texts of table rows back to back in large byte blocks and answers lookups and
 * filter searches straight from those bytes. A row is built in m_current, between beginRow and
 * endRow, and joins m_rows at endRow. A cell that cannot be held as Latin-1 turns its whole row
 * into a list of QStrings, so lookups and searches branch on the row's `wide` flag. Cell borders
 * are not marked in the bytes: they come from m_cellLengths, and the search checks each hit
 * against them.
 */
#include "tablestore.h"

#include "lowercase.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace ostrel {

namespace {

// Blocks grow from small, for the many views of a few rows, to big, for the few of a million.
constexpr qsizetype firstBlockBytes = qsizetype(16) << 10;
// Doubling from 16 KiB reaches this size at the seventh block, unless a long row asks for a bigger
// one sooner.
constexpr qsizetype biggestBlockBytes = qsizetype(1) << 20;

// Decodes valid UTF-8 into Latin-1, or returns false when a character lies beyond it or does not
// lower-case into it.
bool utf8ToLatin1(QByteArrayView utf8, QByteArray &latin1)
{
    const Latin1Lowering &lowering = latin1Lowering();
    // Each character takes at least as many bytes in UTF-8 as in Latin-1, so the input's size is
    // enough room and the end is cut afterwards. When the function returns false, the buffer is
    // left half filled and is not to be read.
    latin1.resize(utf8.size());
    qsizetype out = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(utf8.data());
    const auto *end = p + utf8.size();
    while (p < end) {
        unsigned c = *p;
        if (c < 0x80) {
            ++p;
        } else if ((c == 0xC2 || c == 0xC3) && end - p >= 2) {
            // These two lead bytes cover U+0080 to U+00FF. For C3 A9, (0x03 << 6) | 0x29 gives
            // 0xE9, the letter é.
            c = ((c & 0x1F) << 6) | (p[1] & 0x3F);
            p += 2;
        } else {
            return false;
        }
        if (!lowering.staysLatin1[c])
            return false;
        latin1[out++] = char(c);
    }
    latin1.truncate(out);
    return true;
}

} // namespace

struct TableStore::Block
{
    // The bytes start uninitialised, so nothing beyond `used` may be read.
    explicit Block(qsizetype bytes) : shown(std::make_unique_for_overwrite<char[]>(size_t(bytes))), size(bytes) {}

    std::unique_ptr<char[]> shown;
    qsizetype size;
    qsizetype used = 0;
};

// Finds the needle in Latin-1 text as if the text were lower-cased: Horspool's skips over the text's
// characters mapped to lower case, so no lower-cased copy of the rows is kept or made.
class FoldedSearch
{
public:
    // The needle must be lower-cased already and not empty, because `find` reads its last
    // character without a check.
    explicit FoldedSearch(const QByteArray &loweredNeedle) : m_needle(loweredNeedle), m_lower(latin1Lowering().lower)
    {
        const qsizetype length = m_needle.size();
        m_skip.fill(length);
        // The last character is left out, so no skip is ever 0 and the search always advances. For
        // "abc" the skips are 2 for a, 1 for b and 3 for the rest. A repeated character keeps its
        // rightmost place, the shortest skip.
        for (qsizetype i = 0; i + 1 < length; ++i)
            m_skip[static_cast<unsigned char>(m_needle[i])] = length - 1 - i;
        // Upper-case text characters skip as their lower-case forms do.
        for (int c = 0; c < 256; ++c)
            m_skip[size_t(c)] = m_skip[static_cast<unsigned char>(m_lower[size_t(c)])];
    }

    qsizetype length() const { return m_needle.size(); }

    // The first place at or after `from` where the needle starts, or `end`.
    const char *find(const char *from, const char *end) const
    {
        const qsizetype length = m_needle.size();
        const char *needle = m_needle.constData();
        const unsigned char last = static_cast<unsigned char>(needle[length - 1]);
        while (end - from >= length) {
            // The window's last character is compared first, as it also decides the skip. Looking
            // for "abc" in "xxAbC", the first window ends in A, which skips 2, and the next window
            // matches.
            const unsigned char tail =
                static_cast<unsigned char>(m_lower[static_cast<unsigned char>(from[length - 1])]);
            if (tail == last && matchesAt(from, needle, length - 1))
                return from;
            from += m_skip[static_cast<unsigned char>(from[length - 1])];
        }
        return end;
    }

private:
    // Compares just the first `count` characters, since the caller has already compared the last
    // one.
    bool matchesAt(const char *text, const char *needle, qsizetype count) const
    {
        for (qsizetype i = 0; i < count; ++i) {
            if (m_lower[static_cast<unsigned char>(text[i])] != needle[i])
                return false;
        }
        return true;
    }

    QByteArray m_needle;
    const std::array<char, 256> &m_lower;
    std::array<qsizetype, 256> m_skip{};
};

FilterNeedle::FilterNeedle(const QString &text) : lowered(text.toLower())
{
    // The lowered text is tested, not the typed one: Ÿ (U+0178) lies beyond Latin-1, but its lower
    // case ÿ (U+00FF) does not. An empty text passes too, so the searches must deal with it before
    // they build a FoldedSearch.
    latin1Possible = std::all_of(lowered.cbegin(), lowered.cend(), [](QChar c) { return c.unicode() < 256; });
    if (latin1Possible)
        latin1 = lowered.toLatin1();
}

// Both are defined here, where Block is complete, because destroying the vector of
// unique_ptr<Block> needs its full definition.
TableStore::TableStore() = default;
TableStore::~TableStore() = default;

void TableStore::beginRow()
{
    m_current = RowRecord{};
    m_current.firstCell = std::uint32_t(m_cellLengths.size());
    m_current.iconColumn = -1;
    m_currentLength = 0;
    m_currentWide.clear();
    // The row is expected to start where the last block's text ends. If it does not fit there,
    // reserveInBlock corrects both values.
    if (!m_blocks.empty()) {
        m_current.block = std::uint32_t(m_blocks.size() - 1);
        m_current.offset = std::uint32_t(m_blocks.back()->used);
    }
}

// Returns room for `bytes` directly behind the row's text so far and counts it as used. The caller
// adds to m_currentLength afterwards, as the move below needs the length without the new cell.
char *TableStore::reserveInBlock(qsizetype bytes)
{
    Block *block = m_blocks.empty() ? nullptr : m_blocks.back().get();
    if (!block || block->used + bytes > block->size) {
        // A row never spans two blocks: what it has so far moves with it into the new one.
        const qsizetype grown = block ? std::min(biggestBlockBytes, block->size * 2) : firstBlockBytes;
        // With 100 bytes of a row in a 16384-byte block filled to 16300, a cell of 200 does not
        // fit: a block of 32768 is made, the 100 bytes move and the old block ends at 16200. A row
        // longer than the grown size gets a block of just its own length.
        auto fresh = std::make_unique<Block>(std::max(grown, m_currentLength + bytes));
        if (block && m_currentLength > 0) {
            std::memcpy(fresh->shown.get(), block->shown.get() + m_current.offset, size_t(m_currentLength));
            block->used -= m_currentLength;
        }
        fresh->used = m_currentLength;
        m_blocks.push_back(std::move(fresh));
        block = m_blocks.back().get();
        m_current.block = std::uint32_t(m_blocks.size() - 1);
        m_current.offset = 0;
    }
    char *at = block->shown.get() + block->used;
    block->used += bytes;
    return at;
}

// The size must fit into 16 bits, which both appendCell overloads check. An empty cell still
// records its length of 0, so that later columns keep their numbers.
void TableStore::appendLatin1(const char *latin1, qsizetype size)
{
    Block *block = m_blocks.empty() ? nullptr : m_blocks.back().get();
    char *shown = block && block->used + size <= block->size ? block->shown.get() + block->used : nullptr;
    if (shown)
        block->used += size;
    else
        shown = reserveInBlock(size);
    if (size > 0) // an empty cell may come without any text to copy from
        std::memcpy(shown, latin1, size_t(size));
    m_cellLengths.push_back(std::uint16_t(size));
    m_currentLength += size;
    ++m_current.cells;
}

// Moves the cells appended so far out of the block into QStrings and gives their bytes and lengths
// back, so a wide row leaves no trace in either. The count in `cells` stays, as the list now holds
// just as many.
void TableStore::widenCurrentRow()
{
    m_currentWide.clear();
    if (!m_blocks.empty()) {
        Block &block = *m_blocks.back();
        qsizetype at = m_current.offset;
        for (std::uint32_t i = 0; i < m_current.cells; ++i) {
            const qsizetype length = m_cellLengths[m_current.firstCell + i];
            m_currentWide.append(QString::fromLatin1(block.shown.get() + at, length));
            at += length;
        }
        // Has to come before m_currentLength is reset below.
        block.used -= m_currentLength;
    }
    m_cellLengths.resize(m_current.firstCell);
    m_currentLength = 0;
    m_current.wide = true;
}

void TableStore::appendCell(QByteArrayView utf8)
{
    constexpr qsizetype longestLatin1Cell = std::numeric_limits<std::uint16_t>::max();
    // Cell lengths are stored in 16 bits, so a longer cell makes the row wide even when it is
    // plain ASCII. The UTF-8 size is what counts: 40000 letters é are 80000 bytes and go the wide
    // way.
    if (!m_current.wide && utf8.size() <= longestLatin1Cell) {
        if (holdsOnlyAscii(utf8)) {
            appendLatin1(utf8.data(), utf8.size());
            return;
        }
        // Kept between calls, so that its memory can be used again for the next cell.
        thread_local QByteArray latin1;
        if (utf8ToLatin1(utf8, latin1)) {
            appendLatin1(latin1.constData(), latin1.size());
            return;
        }
    }
    if (!m_current.wide)
        widenCurrentRow();
    m_currentWide.append(QString::fromUtf8(utf8));
    ++m_current.cells;
}

void TableStore::appendCell(QStringView text)
{
    const Latin1Lowering &lowering = latin1Lowering();
    const bool latin1 = text.size() <= std::numeric_limits<std::uint16_t>::max()
                        && std::all_of(text.begin(), text.end(), [&lowering](QChar c) {
                               return c.unicode() < 256 && lowering.staysLatin1[c.unicode()];
                           });
    // Once a row is wide it stays so, and its later Latin-1 cells join the list too.
    if (!m_current.wide && latin1) {
        const QByteArray bytes = text.toLatin1();
        appendLatin1(bytes.constData(), bytes.size());
        return;
    }
    if (!m_current.wide)
        widenCurrentRow();
    m_currentWide.append(text.toString());
    ++m_current.cells;
}

void TableStore::endRow(int iconColumn, const QIcon *icon)
{
    if (icon && iconColumn >= 0) {
        const auto known = std::find_if(m_icons.cbegin(), m_icons.cend(),
                                        [icon](const QIcon &i) { return i.cacheKey() == icon->cacheKey(); });
        // When no icon has the same key, this is the old size of the list, the very index the
        // append below fills. It is taken first because appending may invalidate `known`.
        m_current.icon = std::uint16_t(known - m_icons.cbegin());
        if (known == m_icons.cend())
            m_icons.append(*icon);
        m_current.iconColumn = std::int16_t(iconColumn);
    }
    if (m_current.wide) {
        m_current.block = std::uint32_t(m_wideRows.size());
        m_wideRows.push_back(std::move(m_currentWide));
        m_currentWide = {};
    } else {
        m_current.length = std::uint32_t(m_currentLength);
        // A row without any cell may come first, and the searches still look up its block.
        if (m_blocks.empty())
            m_blocks.push_back(std::make_unique<Block>(firstBlockBytes));
        // rowCount() is this row's own number, as it is pushed last. A row that started in block 0
        // and moved through 1 into 2 leaves block 1 without rows: both 1 and 2 then get this row
        // as their first, and the range of 1 is empty.
        while (m_blockFirstRow.size() <= m_current.block)
            m_blockFirstRow.push_back(rowCount());
    }
    m_rows.push_back(m_current);
}

QString TableStore::text(int row, int column) const
{
    const RowRecord &record = m_rows[size_t(row)];
    if (column < 0 || column >= record.cells)
        return {};
    if (record.wide)
        return m_wideRows[record.block].value(column);
    qsizetype at = record.offset;
    // Offsets are summed on demand: with lengths 3, 0 and 5, column 2 starts 3 bytes into the row.
    for (int i = 0; i < column; ++i)
        at += m_cellLengths[record.firstCell + std::uint32_t(i)];
    return QString::fromLatin1(m_blocks[record.block]->shown.get() + at,
                               m_cellLengths[record.firstCell + std::uint32_t(column)]);
}

const QIcon *TableStore::icon(int row, int column) const
{
    const RowRecord &record = m_rows[size_t(row)];
    // The test of `column` keeps -1 from matching a row without an icon. The pointer leads into
    // m_icons and may dangle once a later endRow adds an icon.
    return record.iconColumn == column && column >= 0 ? &m_icons[record.icon] : nullptr;
}

bool TableStore::hitInOneCell(const RowRecord &row, qsizetype at, qsizetype length, int columns) const
{
    const int cells = std::min<int>(row.cells, columns);
    qsizetype start = 0;
    for (int c = 0; c < cells; ++c) {
        const qsizetype end = start + m_cellLengths[row.firstCell + std::uint32_t(c)];
        // With cells of 3 and 4 bytes, a hit of length 2 at 2 ends at 4, beyond the first cell,
        // and is refused; at 3 it lies within the second. Empty cells are passed over, since `at`
        // is never below their end.
        if (at < end)
            return at + length <= end;
        start = end;
    }
    return false;
}

bool TableStore::wideRowMatches(const RowRecord &row, const FilterNeedle &needle, int columns) const
{
    const QStringList &cells = m_wideRows[row.block];
    const int count = std::min<int>(row.cells, columns);
    for (int c = 0; c < count; ++c) {
        if (cells[c].toLower().contains(needle.lowered))
            return true;
    }
    return false;
}

bool TableStore::rowMatches(int row, const FilterNeedle &needle, int columns) const
{
    if (columns <= 0)
        return false;
    // Every text contains the empty text, also the empty text of a missing cell.
    if (needle.lowered.isEmpty())
        return true;
    const RowRecord &record = m_rows[size_t(row)];
    if (record.wide)
        return wideRowMatches(record, needle, columns);
    if (!needle.latin1Possible)
        return false;

    const char *text = m_blocks[record.block]->shown.get() + record.offset;
    const qsizetype size = record.length;
    const qsizetype length = needle.latin1.size();
    const FoldedSearch search(needle.latin1);
    // After a refused hit the search goes on one byte later, as a good hit may overlap it. In the
    // cells "xa" and "aab", the needle "aa" first hits at 1, across the border, then at 2, within
    // the second cell.
    for (qsizetype from = 0; from + length <= size;) {
        const char *hit = search.find(text + from, text + size);
        if (hit == text + size)
            return false;
        if (hitInOneCell(record, hit - text, length, columns))
            return true;
        from = hit - text + 1;
    }
    return false;
}

void TableStore::matchAllRows(const FilterNeedle &needle, int columns, std::vector<bool> &matched) const
{
    const size_t rows = m_rows.size();
    matched.assign(rows, columns > 0 && needle.lowered.isEmpty());
    if (columns <= 0 || needle.lowered.isEmpty())
        return;

    // Wide rows have no text in the blocks, so the search further down cannot reach them.
    for (size_t r = 0; r < rows; ++r) {
        if (m_rows[r].wide)
            matched[r] = wideRowMatches(m_rows[r], needle, columns);
    }
    if (!needle.latin1Possible)
        return;

    // One search over each block finds the few rows that hold the needle, instead of one per row.
    const qsizetype length = needle.latin1.size();
    const FoldedSearch search(needle.latin1);
    for (size_t b = 0; b < m_blocks.size() && b < m_blockFirstRow.size(); ++b) {
        const char *text = m_blocks[b]->shown.get();
        const char *end = text + m_blocks[b]->used;
        size_t r = size_t(m_blockFirstRow[b]);
        const size_t lastRow = b + 1 < m_blockFirstRow.size() ? size_t(m_blockFirstRow[b + 1]) : rows;
        for (const char *from = text; end - from >= length;) {
            const char *hit = search.find(from, end);
            if (hit == end)
                break;
            const qsizetype at = hit - text;
            // Hits and rows both ascend through a block, so `r` moves forward and never back. Wide
            // and empty rows are stepped over here.
            while (r < lastRow && (m_rows[r].wide || m_rows[r].offset + qsizetype(m_rows[r].length) <= at))
                ++r;
            // The hit lies behind the text of the block's finished rows.
            if (r == lastRow)
                break;
            const RowRecord &record = m_rows[r];
            // This also refuses hits that run from one row into the next: for the rows "ab" and
            // "cd", the needle "bc" hits at 1 and would end at 3, past the cell's end at 2.
            if (hitInOneCell(record, at - record.offset, length, columns)) {
                matched[r] = true;
                // One hit settles the row, so the rest of its text is skipped.
                from = text + record.offset + record.length;
                ++r;
            } else {
                from = hit + 1;
            }
        }
    }
}

} // namespace ostrel
