#pragma once

#include "indicatorlist.h"
#include "lowercase.h"
#include "steppedwork.h"

#include <QByteArrayView>
#include <QStringView>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ostrel {

// Letters, digits and combining marks (a mark belongs to the letter it follows) of any script: an
// indicator that begins or ends with one matches only where the cell holds no character next to it
// that continues the token, so that 198.51.100.23 is not found in 198.51.100.239 nor a hash inside
// a longer one.
bool isTokenCharacter(char32_t codePoint);
// A token character, or a hyphen or underscore, which join words into one name: example.net is not
// the host billing-example.net, nor evil.exe the file x_evil.exe. A dot, a slash or a space ends a
// token, so cdn.example.net holds example.net.
bool continuesToken(char32_t codePoint);

// Where `indicator` first occurs in `text` as a whole token, both already lower-cased; -1 for nowhere.
qsizetype findToken(QStringView text, QStringView indicator);

// Finds every indicator that occurs in a cell as a whole token, ignoring letter case, in one pass
// over the cell's text whatever the number of indicators: an Aho-Corasick automaton over lower-cased
// UTF-8 bytes. Case is folded as the row filter folds it (QString::toLower() of both); matching bytes
// is exact because a code-point substring of valid UTF-8 is a byte substring and back. An indicator
// whose first (last) code point is a token character matches only where the code point before (after)
// it in the cell does not continue the token. The automaton holds each indicator only as far as it differs from the
// others; the rest is compared when that much was found. Used from one thread.
class IndicatorMatcher
{
public:
    // How many of the shallow states get a complete transition row; by default as many as fit in
    // 1 MiB. Tests and benchmarks set it to drive the sparse states or the rows alone.
    static constexpr qsizetype automaticDenseStates = -1;
    explicit IndicatorMatcher(const IndicatorTexts &indicators, qsizetype denseStates = automaticDenseStates);
    // A build that tells how far it is, and that `keepWorking` can end by throwing.
    static IndicatorMatcher build(const IndicatorTexts &indicators, const KeepWorking &keepWorking,
                                  qsizetype denseStates = automaticDenseStates);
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

    // The automaton's size, for benchmarks and for telling the analyst what a list costs. The
    // lower-caser's table (256 KiB, from the first cell beyond ASCII on) comes on top.
    qsizetype stateCount() const { return qsizetype(m_states.size()); }
    qsizetype memoryBytes() const;

private:
    IndicatorMatcher() = default;

    // A trie node. States are numbered breadth first, so a node's children have consecutive numbers
    // and every failure link points to a smaller number.
    struct State
    {
        uint32_t firstChild = 0;
        uint16_t childCount = 0;
        uint8_t firstChildClass = 0; // spares the look into m_classOfState for the many one-child states
        uint32_t fail = 0;
        uint32_t reportSlot = noSlot; // set where an indicator's head ends here or at a suffix of this state
    };
    static constexpr uint32_t noSlot = UINT32_MAX;
    // Marks a dense-table target that has a report slot, so the scan needs no second look.
    static constexpr uint32_t reportFlag = 0x8000'0000u;

    // An indicator whose head the automaton holds: what is left to compare, and its token ends.
    struct Output
    {
        int indicator;
        uint32_t tailBegin; // in m_tails
        uint32_t tailLength;
        uint32_t headLength;
        bool tokenStart; // the code point before it must not continue the token
        bool tokenEnd;
        bool certain() const { return tailLength == 0 && !tokenStart && !tokenEnd; }
    };
    // A head found in the cell, ending at `end` of the lower-cased text, to be checked after the pass.
    struct Candidate
    {
        uint32_t output;
        qsizetype end;
    };

    std::span<const int> matchesIn(QByteArrayView cellUtf8);
    // Feeds the bytes to the automaton from `state`; returns where whole-text lower-casing must take
    // over. `position` is where `p` lies in the lower-cased text, on entry and on return.
    template <bool AlreadyLowerCase>
    const uchar *run(uint32_t &state, const uchar *p, const uchar *end, qsizetype &position);
    uint32_t childWithClass(const State &state, uint32_t byteClass) const;
    void report(uint32_t state, qsizetype end);
    void checkCandidates(QByteArrayView cellUtf8);

    void build(const IndicatorTexts &indicators, qsizetype denseStates, const KeepWorking &keepWorking);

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

    // Per report slot: the outputs ending at that state, the next slot along its suffixes, whether
    // every output from it along that chain is certain, and the scan that last reported it.
    std::vector<uint32_t> m_slotOutputBegin; // one more entry than there are slots
    std::vector<Output> m_slotOutputs;
    std::vector<uint32_t> m_slotNext;
    std::vector<bool> m_slotCertainChain;
    std::vector<uint32_t> m_slotStamp;
    std::vector<uint32_t> m_outputStamp; // the scan that found the output's indicator
    QByteArray m_tails;
    uint32_t m_scanStamp = 0;

    Utf8LowerCaser m_lowerCaser;
    QByteArray m_loweredAscii;
    std::vector<Candidate> m_candidates;
    std::vector<int> m_found;
};

} // namespace ostrel
