#include "indicatormatcher.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace {

// 1 MiB of dense rows: more made scans slower, not faster, with 10,000 and with 100,000 indicators,
// since each step then reaches further into memory.
constexpr std::size_t denseEntryBudget = std::size_t(1) << 18;
constexpr uint32_t noChild = UINT32_MAX;

constexpr uchar asciiLower(uchar byte)
{
    return byte >= 'A' && byte <= 'Z' ? uchar(byte - 'A' + 'a') : byte;
}

} // namespace

inline uint32_t IndicatorMatcher::childWithClass(const State &state, uint32_t byteClass) const
{
    if (state.childCount == 1)
        return state.firstChildClass == byteClass ? state.firstChild : noChild;
    // A call to memchr() costs more than this loop over the few children most states have.
    const uint8_t *classes = m_classOfState.data() + state.firstChild;
    for (uint32_t i = 0; i < state.childCount; ++i) {
        if (classes[i] == byteClass)
            return state.firstChild + i;
    }
    return noChild;
}

IndicatorMatcher::IndicatorMatcher(const QStringList &indicators, qsizetype denseStates)
    : m_indicatorCount(int(indicators.size()))
{
    std::vector<std::pair<QByteArray, int>> patterns;
    patterns.reserve(indicators.size());
    for (int i = 0; i < m_indicatorCount; ++i) {
        const QString &indicator = indicators[i];
        // Cell text decoded from UTF-8 never holds a lone surrogate, so such an indicator matches nothing.
        if (!indicator.isValidUtf16())
            continue;
        QByteArray bytes = indicator.toLower().toUtf8();
        if (bytes.isEmpty())
            m_matchAlways.push_back(i);
        else
            patterns.emplace_back(std::move(bytes), i);
    }
    build(std::move(patterns), denseStates);
}

void IndicatorMatcher::build(std::vector<std::pair<QByteArray, int>> patterns, qsizetype denseStates)
{
    // Sorted patterns meet a node's children in byte order, so the trie grows by appending children.
    std::sort(patterns.begin(), patterns.end());

    // Classes go by how often their byte occurs in the indicators, so that a state's busiest entries
    // (the sixteen hex digits, with many hashes) share one cache line. The last class stands for every
    // byte no indicator holds, unless every byte occurs.
    std::size_t occurrences[256] = {};
    for (const auto &pattern : patterns) {
        for (const char byte : pattern.first)
            ++occurrences[uchar(byte)];
    }
    std::array<uchar, 256> byFrequency;
    std::iota(byFrequency.begin(), byFrequency.end(), 0);
    std::stable_sort(byFrequency.begin(), byFrequency.end(),
                     [&](uchar a, uchar b) { return occurrences[a] > occurrences[b]; });
    const auto presentCount =
        uint32_t(std::count_if(std::begin(occurrences), std::end(occurrences), [](std::size_t n) { return n != 0; }));
    uint8_t classOfPresent[256];
    std::fill(std::begin(classOfPresent), std::end(classOfPresent), uint8_t(presentCount % 256));
    for (uint32_t rank = 0; rank < presentCount; ++rank)
        classOfPresent[byFrequency[rank]] = uint8_t(rank);
    m_absentClass = presentCount < 256 ? presentCount : noClass;
    m_classCount = presentCount < 256 ? presentCount + 1 : 256;
    m_rowStride = (m_classCount + 15) / 16 * 16;
    for (int byte = 0; byte < 256; ++byte)
        m_classOfByte[byte] = classOfPresent[asciiLower(uchar(byte))];

    struct TrieNode
    {
        uint32_t firstChild = noChild;
        uint32_t lastChild = noChild;
        uint32_t nextSibling = noChild;
        uint8_t byteClass = 0;
    };
    std::vector<TrieNode> trie(1);
    std::vector<std::pair<uint32_t, int>> terminals; // (node, indicator)
    terminals.reserve(patterns.size());
    for (const auto &[bytes, indicator] : patterns) {
        uint32_t node = 0;
        for (const char byte : bytes) {
            const uint8_t byteClass = classOfPresent[uchar(byte)];
            const uint32_t last = trie[node].lastChild;
            if (last != noChild && trie[last].byteClass == byteClass) {
                node = last;
                continue;
            }
            const auto child = uint32_t(trie.size());
            trie.push_back({.byteClass = byteClass});
            if (last == noChild)
                trie[node].firstChild = child;
            else
                trie[last].nextSibling = child;
            trie[node].lastChild = child;
            node = child;
        }
        terminals.emplace_back(node, indicator);
    }
    patterns = {};

    // Breadth-first numbering: children become consecutive numbers, failure links point backwards.
    const std::size_t stateCount = trie.size();
    Q_ASSERT(stateCount < reportFlag);
    m_states.assign(stateCount, State{});
    m_classOfState.assign(stateCount, 0);
    std::vector<uint32_t> order;
    order.reserve(stateCount);
    order.push_back(0);
    std::vector<uint32_t> stateOfNode(stateCount);
    for (std::size_t state = 0; state < order.size(); ++state) {
        const uint32_t node = order[state];
        stateOfNode[node] = uint32_t(state);
        State &s = m_states[state];
        s.firstChild = uint32_t(order.size());
        for (uint32_t child = trie[node].firstChild; child != noChild; child = trie[child].nextSibling) {
            m_classOfState[order.size()] = trie[child].byteClass;
            order.push_back(child);
            ++s.childCount;
        }
        if (s.childCount != 0)
            s.firstChildClass = m_classOfState[s.firstChild];
    }
    trie = {};
    order = {};

    for (auto &terminal : terminals)
        terminal.first = stateOfNode[terminal.first];
    stateOfNode = {};
    std::sort(terminals.begin(), terminals.end());
    std::vector<bool> isTerminal(stateCount, false);
    for (const auto &terminal : terminals)
        isTerminal[terminal.first] = true;

    const std::size_t wantedDense = denseStates < 0 ? denseEntryBudget / m_rowStride : std::size_t(denseStates);
    m_denseCount = uint32_t(std::clamp<std::size_t>(wantedDense, 1, stateCount));
    // Rows start on a cache line: one more line of room lets them be moved to its start.
    constexpr std::size_t entriesPerLine = 64 / sizeof(uint32_t);
    m_dense.assign(std::size_t(m_denseCount) * m_rowStride + entriesPerLine - 1, 0);
    const auto address = reinterpret_cast<std::uintptr_t>(m_dense.data());
    const std::size_t entriesIntoLine = address / sizeof(uint32_t) % entriesPerLine;
    m_denseOffset = (entriesPerLine - entriesIntoLine) % entriesPerLine;
    uint32_t *const denseRows = m_dense.data() + m_denseOffset;

    // The longest proper suffix of each state that is the end of an indicator; 0 (the root) for none.
    std::vector<uint32_t> dictionaryLink(stateCount, 0);
    const auto reports = [&](uint32_t state) { return isTerminal[state] || dictionaryLink[state] != 0; };
    const auto transition = [&](uint32_t state, uint32_t byteClass) {
        for (;;) {
            if (state < m_denseCount)
                return denseRows[std::size_t(state) * m_rowStride + byteClass] & ~reportFlag;
            if (const uint32_t child = childWithClass(m_states[state], byteClass); child != noChild)
                return child;
            state = m_states[state].fail;
        }
    };
    for (uint32_t state = 0; state < stateCount; ++state) {
        const State s = m_states[state];
        for (uint32_t child = s.firstChild; child < s.firstChild + s.childCount; ++child) {
            const uint32_t fail = state == 0 ? 0 : transition(s.fail, m_classOfState[child]);
            m_states[child].fail = fail;
            dictionaryLink[child] = isTerminal[fail] ? fail : dictionaryLink[fail];
        }
        if (state < m_denseCount) {
            uint32_t *row = denseRows + std::size_t(state) * m_rowStride;
            if (state != 0)
                std::copy_n(denseRows + std::size_t(s.fail) * m_rowStride, m_classCount, row);
            for (uint32_t child = s.firstChild; child < s.firstChild + s.childCount; ++child)
                row[m_classOfState[child]] = child | (reports(child) ? reportFlag : 0);
        }
    }

    uint32_t slotCount = 0;
    for (uint32_t state = 0; state < stateCount; ++state) {
        if (reports(state))
            m_states[state].reportSlot = slotCount++;
    }
    m_slotNext.assign(slotCount, noSlot);
    m_slotStamp.assign(slotCount, 0);
    m_slotOutputBegin.assign(slotCount + 1, 0);
    m_slotOutputs.reserve(terminals.size());
    auto terminal = terminals.cbegin();
    for (uint32_t state = 0; state < stateCount; ++state) {
        const uint32_t slot = m_states[state].reportSlot;
        if (slot == noSlot)
            continue;
        if (dictionaryLink[state] != 0)
            m_slotNext[slot] = m_states[dictionaryLink[state]].reportSlot;
        for (; terminal != terminals.cend() && terminal->first == state; ++terminal)
            m_slotOutputs.push_back(terminal->second);
        m_slotOutputBegin[slot + 1] = uint32_t(m_slotOutputs.size());
    }
}

std::span<const int> IndicatorMatcher::matchesIn(QByteArrayView cellUtf8)
{
    m_found.assign(m_matchAlways.cbegin(), m_matchAlways.cend());
    if (m_slotStamp.empty())
        return m_found;
    if (++m_scanStamp == 0) {
        std::fill(m_slotStamp.begin(), m_slotStamp.end(), 0);
        m_scanStamp = 1;
    }
    // QString::fromUtf8(), which reads every cell, drops a byte-order mark at the start.
    if (cellUtf8.size() >= 3 && cellUtf8[0] == '\xEF' && cellUtf8[1] == '\xBB' && cellUtf8[2] == '\xBF')
        cellUtf8 = cellUtf8.sliced(3);

    // The cell is lower-cased as it is scanned: ASCII through the class table, other code points of
    // the Basic Multilingual Plane from the lower-caser's memory. From the first code point beyond
    // (or the first bytes that are not well-formed) the rest goes through QString::toLower() whole.
    const auto *begin = reinterpret_cast<const uchar *>(cellUtf8.data());
    const auto *end = begin + cellUtf8.size();
    uint32_t state = 0;
    const uchar *stop = run<false>(state, begin, end);
    if (stop != end) {
        const QByteArrayView rest = m_lowerCaser.lower(QByteArrayView(stop, end - stop));
        const auto *restBegin = reinterpret_cast<const uchar *>(rest.data());
        run<true>(state, restBegin, restBegin + rest.size());
    }
    return m_found;
}

template <bool AlreadyLowerCase>
const uchar *IndicatorMatcher::run(uint32_t &state, const uchar *p, const uchar *end)
{
    const uint32_t rowStride = m_rowStride;
    const uint32_t absentClass = m_absentClass;
    const uint32_t denseCount = m_denseCount;
    const uint32_t *dense = m_dense.data() + m_denseOffset;
    const State *states = m_states.data();
    uint32_t s = state;
    const auto step = [&](uchar byte) {
        const uint32_t byteClass = m_classOfByte[byte];
        // No indicator holds the byte, so no state but the root survives it.
        if (byteClass == absentClass) {
            s = 0;
            return;
        }
        uint32_t next;
        bool reports;
        for (;;) {
            if (s < denseCount) {
                const uint32_t entry = dense[s * rowStride + byteClass];
                next = entry & ~reportFlag;
                reports = (entry & reportFlag) != 0;
                break;
            }
            if (const uint32_t child = childWithClass(states[s], byteClass); child != noChild) {
                next = child;
                reports = states[child].reportSlot != noSlot;
                break;
            }
            s = states[s].fail;
        }
        s = next;
        if (reports) [[unlikely]]
            report(s);
    };
    while (p != end) {
        if (AlreadyLowerCase || *p < 0x80) {
            step(*p++);
            continue;
        }
        const Utf8LowerCaser::LowerCodePoint lower = m_lowerCaser.lowerSequence(p, end);
        if (lower.sequenceLength == 0)
            break;
        for (int i = 0; i < lower.length; ++i)
            step(lower.bytes[i]);
        p += lower.sequenceLength;
    }
    state = s;
    return p;
}

void IndicatorMatcher::report(uint32_t state)
{
    // A stamped slot had its whole suffix chain reported already in this scan.
    for (uint32_t slot = m_states[state].reportSlot; slot != noSlot && m_slotStamp[slot] != m_scanStamp;
         slot = m_slotNext[slot]) {
        m_slotStamp[slot] = m_scanStamp;
        m_found.insert(m_found.end(), m_slotOutputs.cbegin() + m_slotOutputBegin[slot],
                       m_slotOutputs.cbegin() + m_slotOutputBegin[slot + 1]);
    }
}
