#pragma once

#include <QByteArrayView>
#include <QIcon>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace ostrel {

// What the row filter looks for: the typed text lower-cased, once as UTF-16 and, when it can
// occur in a row of Latin-1 text at all, as Latin-1 bytes.
struct FilterNeedle
{
    explicit FilterNeedle(const QString &text);

    QString lowered;
    QByteArray latin1; // empty when `lowered` holds a character beyond Latin-1
    bool latin1Possible = false;
};

// The rows of one filled view in one compact store shared by its row items: each row's cell texts
// lie side by side in big blocks, Latin-1 where the row allows it, and the row filter searches them
// there ignoring case. A row holding other characters keeps its cells as QStrings.
class TableStore
{
public:
    TableStore();
    ~TableStore();
    TableStore(const TableStore &) = delete;
    TableStore &operator=(const TableStore &) = delete;

    // Rows are built one at a time: beginRow, every cell in column order, endRow.
    void beginRow();
    void appendCell(QByteArrayView utf8); // valid UTF-8
    void appendCell(QStringView text);
    // An icon on one column of the row, or none (column -1).
    void endRow(int iconColumn = -1, const QIcon *icon = nullptr);

    int rowCount() const { return int(m_rows.size()); }
    int cellCount(int row) const { return m_rows[size_t(row)].cells; }
    QString text(int row, int column) const;
    // The icon of the cell, or nullptr.
    const QIcon *icon(int row, int column) const;

    // Whether the row matches the filter: some cell of the first `columns` ones contains the needle.
    bool rowMatches(int row, const FilterNeedle &needle, int columns) const;
    // The same for every row at once, faster than one call per row; matched[i] tells row i.
    void matchAllRows(const FilterNeedle &needle, int columns, std::vector<bool> &matched) const;

private:
    struct Block;
    struct RowRecord
    {
        std::uint32_t block;     // wide rows: index into m_wideRows
        std::uint32_t offset;    // of the row's text in its block
        std::uint32_t firstCell; // index into m_cellLengths
        std::uint32_t length;    // bytes of all the row's cells
        std::uint16_t cells;
        std::int16_t iconColumn;
        std::uint16_t icon;
        bool wide;
    };

    char *reserveInBlock(qsizetype bytes);
    void appendLatin1(const char *latin1, qsizetype size);
    void widenCurrentRow();
    bool wideRowMatches(const RowRecord &row, const FilterNeedle &needle, int columns) const;
    // Whether the hit at `at` bytes into the row lies within one of its first `columns` cells.
    bool hitInOneCell(const RowRecord &row, qsizetype at, qsizetype length, int columns) const;

    std::vector<std::unique_ptr<Block>> m_blocks;
    std::vector<RowRecord> m_rows;
    std::vector<std::uint16_t> m_cellLengths;
    std::vector<QStringList> m_wideRows;
    QList<QIcon> m_icons;
    std::vector<int> m_blockFirstRow;

    // The row being built.
    RowRecord m_current{};
    qsizetype m_currentLength = 0;
    QStringList m_currentWide;
};

} // namespace ostrel
