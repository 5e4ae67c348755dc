#pragma once

#include "lowercase.h"

#include <QByteArrayView>
#include <QStringList>

#include <cstdint>
#include <span>
#include <vector>

// Finds every indicator that occurs in a cell, ignoring letter case, in one pass over the cell's
// text whatever the number of indicators: an Aho-Corasick automaton over lower-cased UTF-8 bytes.
// The rule is the row filter's: the indicator lower-cased is a substring of the cell text
// lower-cased, both by QString::toLower(). Matching bytes is exact because a code-point substring
// of valid UTF-8 is a byte substring and back. Used from one thread.
class IndicatorMatcher
{
public:
    // How many of the shallow states get a complete transition row; by default as many as fit in
    // 1 MiB. Tests and benchmarks set it to drive the sparse states or the rows alone.
    static constexpr qsizetype automaticDenseStates = -1;

    explicit IndicatorMatcher(const QStringList &indicators, qsizetype denseStates = automaticDenseStates);

    // The dense rows are placed by address, so a matcher moves but is not copied.
    IndicatorMatcher(const IndicatorMatcher &) = delete;
    IndicatorMatcher &operator=(const IndicatorMatcher &) = delete;
    IndicatorMatcher(IndicatorMatcher &&) = default;
    IndicatorMatcher &operator=(IndicatorMatcher &&) = default;

    int size() const { return m_indicatorCount; }

    // Calls found(i) once for each indicator i (an index into the constructor's list) that occurs in
    // the cell. The cell is its display text in UTF-8, not lower-cased, decoded as the viewer decodes
    // cells: a byte-order mark at its very start is not text. `found` must not scan with this matcher.
    template <typename Found>
    void forEachMatch(QByteArrayView cellUtf8, Found &&found)
    {
        for (const int indicator : matchesIn(cellUtf8))
            found(indicator);
    }

private:
    // A trie node. States are numbered breadth first, so a node's children have consecutive numbers
    // and every failure link points to a smaller number.
    struct State
    {
        uint32_t firstChild = 0;
        uint16_t childCount = 0;
        uint8_t firstChildClass = 0; // spares the look into m_classOfState for the many one-child states
        uint32_t fail = 0;
        uint32_t reportSlot = noSlot; // set where an indicator ends here or at a suffix of this state
    };
    static constexpr uint32_t noSlot = UINT32_MAX;
    // Marks a dense-table target that has a report slot, so the scan needs no second look.
    static constexpr uint32_t reportFlag = 0x8000'0000u;

    std::span<const int> matchesIn(QByteArrayView cellUtf8);
    // Feeds the bytes to the automaton from `state`; returns where whole-text lower-casing must take over.
    template <bool AlreadyLowerCase>
    const uchar *run(uint32_t &state, const uchar *p, const uchar *end);
    uint32_t childWithClass(const State &state, uint32_t byteClass) const;
    void report(uint32_t state);

    void build(std::vector<std::pair<QByteArray, int>> patterns, qsizetype denseStates);

    int m_indicatorCount = 0;
    std::vector<int> m_matchAlways; // empty indicators: a substring of every cell

    // Byte classes keep the dense rows narrow; ASCII capitals share the class of their small letter.
    static constexpr uint32_t noClass = 256;
    uint8_t m_classOfByte[256] = {};
    uint32_t m_classCount = 1;
    uint32_t m_absentClass = noClass; // the class of the bytes no indicator holds, if there are any
    uint32_t m_rowStride = 16;        // m_classCount rounded up to whole cache lines

    std::vector<State> m_states;
    std::vector<uint8_t> m_classOfState; // the class of the byte leading into each state
    // Complete transitions of the first m_denseCount states (the shallow ones, where a scan spends most
    // of its time), m_rowStride entries each, with reportFlag set on targets that report.
    uint32_t m_denseCount = 0;
    std::vector<uint32_t> m_dense;
    std::size_t m_denseOffset = 0; // where the first row starts in m_dense

    // Per report slot: the indicators ending at that state, the next slot along its suffixes, and the
    // scan that last reported it, so no indicator is reported twice and no set is cleared per cell.
    std::vector<uint32_t> m_slotOutputBegin; // one more entry than there are slots
    std::vector<int> m_slotOutputs;
    std::vector<uint32_t> m_slotNext;
    std::vector<uint32_t> m_slotStamp;
    uint32_t m_scanStamp = 0;

    Utf8LowerCaser m_lowerCaser;
    std::vector<int> m_found;
};
