#include "indicatormatcher.h"

#include "steppedwork.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <numeric>

namespace ostrel {

namespace {

// 1 MiB of dense rows: more made scans slower, not faster, with 10,000 and with 100,000 indicators,
// since each step then reaches further into memory.
constexpr std::size_t denseEntryBudget = std::size_t(1) << 18;
constexpr uint32_t noChild = UINT32_MAX;

constexpr uchar asciiLower(uchar byte)
{
    return byte >= 'A' && byte <= 'Z' ? uchar(byte - 'A' + 'a') : byte;
}

template <typename T>
std::size_t bytesOf(const std::vector<T> &v)
{
    return v.capacity() * sizeof(T);
}

// Indicators or states between two looks at whether the build is to stop.
constexpr int progressEvery = 1 << 14;
// Bytes the automaton holds of an indicator beyond those that tell it from every other: each byte
// more makes a hash's head 16 times less often met in hex text in vain (its tail then compared for
// nothing), for about one more state an indicator of a large feed.
constexpr uint32_t headSlack = 2;

// An indicator lower-cased, where its bytes lie in the build's buffer.
struct Pattern
{
    uint32_t begin;
    uint32_t length;
    int indicator;
    bool tokenStart;
    bool tokenEnd;
};

QString textOf(QByteArrayView utf8)
{
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                      | QStringConverter::Flag::ConvertInitialBom)(utf8);
}

// The code point whose UTF-8 starts at `i` of valid UTF-8 text.
char32_t codePointAt(QByteArrayView utf8, qsizetype i)
{
    const auto lead = uchar(utf8[i]);
    if (lead < 0x80)
        return lead;
    const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    char32_t codePoint = lead & (0x7F >> length);
    for (int k = 1; k < length && i + k < utf8.size(); ++k)
        codePoint = codePoint << 6 | (uchar(utf8[i + k]) & 0x3F);
    return codePoint;
}

// The code point whose UTF-8 ends just before `i`.
char32_t codePointBefore(QByteArrayView utf8, qsizetype i)
{
    qsizetype start = i - 1;
    while (start > 0 && (uchar(utf8[start]) & 0xC0) == 0x80)
        --start;
    return codePointAt(utf8, start);
}

char32_t firstCodePoint(QByteArrayView utf8)
{
    return codePointAt(utf8, 0);
}

char32_t lastCodePoint(QByteArrayView utf8)
{
    return codePointBefore(utf8, utf8.size());
}

char32_t codePointOf(QStringView text, qsizetype i)
{
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[i], text[i + 1]);
    return text[i].unicode();
}

char32_t codePointBefore(QStringView text, qsizetype i)
{
    if (i >= 2 && text[i - 1].isLowSurrogate() && text[i - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[i - 2], text[i - 1]);
    return text[i - 1].unicode();
}

} // namespace

bool isTokenCharacter(char32_t codePoint)
{
    if (codePoint < 0x80)
        return (codePoint >= '0' && codePoint <= '9') || (codePoint >= 'a' && codePoint <= 'z')
               || (codePoint >= 'A' && codePoint <= 'Z');
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

bool continuesToken(char32_t codePoint)
{
    return codePoint == '-' || codePoint == '_' || isTokenCharacter(codePoint);
}

qsizetype findToken(QStringView text, QStringView indicator)
{
    if (indicator.isEmpty())
        return 0;
    const bool tokenStart = isTokenCharacter(codePointOf(indicator, 0));
    const bool tokenEnd = isTokenCharacter(codePointBefore(indicator, indicator.size()));
    for (qsizetype at = text.indexOf(indicator); at >= 0; at = text.indexOf(indicator, at + 1)) {
        const qsizetype end = at + indicator.size();
        if (tokenStart && at > 0 && continuesToken(codePointBefore(text, at)))
            continue;
        if (tokenEnd && end < text.size() && continuesToken(codePointOf(text, end)))
            continue;
        return at;
    }
    return -1;
}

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

IndicatorMatcher::IndicatorMatcher(const IndicatorTexts &indicators, qsizetype denseStates)
{
    build(indicators, denseStates, {});
}

IndicatorMatcher IndicatorMatcher::build(const IndicatorTexts &indicators, const KeepWorking &keepWorking,
                                         qsizetype denseStates)
{
    IndicatorMatcher matcher;
    matcher.build(indicators, denseStates, keepWorking);
    return matcher;
}

void IndicatorMatcher::build(const IndicatorTexts &indicators, qsizetype denseStates, const KeepWorking &keepWorking)
{
    m_indicatorCount = int(indicators.size());
    // Steps of about equal cost, each told in its share of the whole.
    enum Step { lowerCasing, sorting, trieBuilding, numbering, linking, steps };
    const StepProgress progress(keepWorking, steps);

    // Every indicator lower-cased into one buffer: a QByteArray apiece would cost several times the list.
    QByteArray folded;
    std::vector<Pattern> patterns;
    patterns.reserve(std::size_t(indicators.size()));
    for (int i = 0; i < m_indicatorCount; ++i) {
        if (i % progressEvery == 0)
            progress.at(lowerCasing, i, m_indicatorCount);
        const QByteArrayView utf8 = indicators.utf8(i);
        // Cell text is valid UTF-8, so an indicator that is not matches nothing.
        if (!utf8.isValidUtf8())
            continue;
        const auto begin = qsizetype(folded.size());
        if (holdsOnlyAscii(utf8)) {
            folded.append(utf8);
            for (qsizetype j = begin; j < folded.size(); ++j)
                folded[j] = char(asciiLower(uchar(folded[j])));
        } else {
            // Unlike QString::fromUtf8(), keeps a byte-order mark at the start as the text it is here.
            folded.append(textOf(utf8).toLower().toUtf8());
        }
        const QByteArrayView lower = QByteArrayView(folded).sliced(begin);
        if (lower.isEmpty()) {
            m_matchAlways.push_back(i);
            continue;
        }
        patterns.push_back({uint32_t(begin), uint32_t(lower.size()), i,
                            isTokenCharacter(firstCodePoint(lower)), isTokenCharacter(lastCodePoint(lower))});
    }
    const auto bytesOfPattern = [&folded](const Pattern &pattern) {
        return QByteArrayView(folded.constData() + pattern.begin, pattern.length);
    };

    // Sorted patterns meet a node's children in byte order, so the trie grows by appending children.
    const auto byBytesThenIndicator = [&](const Pattern &a, const Pattern &b) {
        const int c = bytesOfPattern(a).compare(bytesOfPattern(b));
        return c != 0 ? c < 0 : a.indicator < b.indicator;
    };
    sortInSteps(patterns, byBytesThenIndicator, progress.step(sorting));
    // The automaton holds a pattern as far as it differs from its neighbours in sorted order (and so
    // from every other), a few bytes more so that few heads are found in vain; the tail is compared.
    std::vector<uint32_t> headLength(patterns.size());
    {
        uint32_t sharedWithPrevious = 0;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            uint32_t sharedWithNext = 0;
            if (i + 1 < patterns.size()) {
                const QByteArrayView a = bytesOfPattern(patterns[i]);
                const QByteArrayView b = bytesOfPattern(patterns[i + 1]);
                const qsizetype n = std::min(a.size(), b.size());
                while (sharedWithNext < n && a[sharedWithNext] == b[sharedWithNext])
                    ++sharedWithNext;
            }
            headLength[i] = std::min(patterns[i].length, std::max(sharedWithPrevious, sharedWithNext) + 1 + headSlack);
            sharedWithPrevious = sharedWithNext;
        }
    }

    // Classes go by how often their byte occurs in the heads, so that a state's busiest entries
    // (the sixteen hex digits, with many hashes) share one cache line. The last class stands for every
    // byte no head holds, unless every byte occurs.
    std::size_t occurrences[256] = {};
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        for (const char byte : bytesOfPattern(patterns[i]).first(headLength[i]))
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
    std::vector<std::pair<uint32_t, uint32_t>> terminals; // (node, pattern)
    terminals.reserve(patterns.size());
    for (uint32_t pattern = 0; pattern < patterns.size(); ++pattern) {
        if (pattern % progressEvery == 0)
            progress.at(trieBuilding, pattern, qint64(patterns.size()));
        uint32_t node = 0;
        for (const char byte : bytesOfPattern(patterns[pattern]).first(headLength[pattern])) {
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
        terminals.emplace_back(node, pattern);
    }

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
        if (state % progressEvery == 0)
            progress.at(numbering, qint64(state), qint64(stateCount));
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
        // The links take most of this step, the report slots below the rest.
        if (state % progressEvery == 0)
            progress.at(linking, state, 2 * qint64(stateCount));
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
    m_slotCertainChain.assign(slotCount, true);
    m_slotOutputBegin.assign(slotCount + 1, 0);
    m_slotOutputs.reserve(terminals.size());
    m_outputStamp.assign(terminals.size(), 0);
    std::size_t tailBytes = 0;
    for (const auto &terminal : terminals)
        tailBytes += patterns[terminal.second].length - headLength[terminal.second];
    m_tails.reserve(qsizetype(tailBytes));
    auto terminal = terminals.cbegin();
    // A slot's dictionary link leads to a shallower state, which has the smaller slot: its chain is known.
    for (uint32_t state = 0; state < stateCount; ++state) {
        if (state % progressEvery == 0)
            progress.at(linking, stateCount + qint64(state), 2 * qint64(stateCount));
        const uint32_t slot = m_states[state].reportSlot;
        if (slot == noSlot)
            continue;
        bool certain = true;
        if (dictionaryLink[state] != 0) {
            m_slotNext[slot] = m_states[dictionaryLink[state]].reportSlot;
            certain = m_slotCertainChain[m_slotNext[slot]];
        }
        for (; terminal != terminals.cend() && terminal->first == state; ++terminal) {
            const Pattern &pattern = patterns[terminal->second];
            const uint32_t head = headLength[terminal->second];
            const Output output{pattern.indicator,
                                uint32_t(m_tails.size()),
                                pattern.length - head,
                                head,
                                pattern.tokenStart,
                                pattern.tokenEnd};
            m_tails.append(QByteArrayView(folded.constData() + pattern.begin + head, output.tailLength));
            certain = certain && output.certain();
            m_slotOutputs.push_back(output);
        }
        m_slotCertainChain[slot] = certain;
        m_slotOutputBegin[slot + 1] = uint32_t(m_slotOutputs.size());
    }
    progress.finished();
}

std::span<const int> IndicatorMatcher::matchesIn(QByteArrayView cellUtf8)
{
    m_found.assign(m_matchAlways.cbegin(), m_matchAlways.cend());
    if (m_slotStamp.empty())
        return m_found;
    if (++m_scanStamp == 0) {
        std::fill(m_slotStamp.begin(), m_slotStamp.end(), 0);
        std::fill(m_outputStamp.begin(), m_outputStamp.end(), 0);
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
    qsizetype position = 0;
    m_candidates.clear();
    const uchar *stop = run<false>(state, begin, end, position);
    if (stop != end) {
        const QByteArrayView rest = m_lowerCaser.lower(QByteArrayView(stop, end - stop));
        const auto *restBegin = reinterpret_cast<const uchar *>(rest.data());
        run<true>(state, restBegin, restBegin + rest.size(), position);
    }
    if (!m_candidates.empty())
        checkCandidates(cellUtf8);
    return m_found;
}

void IndicatorMatcher::checkCandidates(QByteArrayView cellUtf8)
{
    // The whole cell lower-cased is the text the automaton went through, byte for byte: each code
    // point lower-cases on its own, and the scan switched to whole-text lowering only between two.
    QByteArrayView lowered;
    if (holdsOnlyAscii(cellUtf8)) {
        m_loweredAscii.resize(cellUtf8.size());
        for (qsizetype i = 0; i < cellUtf8.size(); ++i)
            m_loweredAscii[i] = char(asciiLower(uchar(cellUtf8[i])));
        lowered = m_loweredAscii;
    } else {
        lowered = m_lowerCaser.lower(cellUtf8);
    }
    for (const Candidate &candidate : m_candidates) {
        const Output &output = m_slotOutputs[candidate.output];
        uint32_t &stamp = m_outputStamp[candidate.output];
        if (stamp == m_scanStamp)
            continue;
        const qsizetype end = candidate.end + output.tailLength;
        if (end > lowered.size()
            || lowered.sliced(candidate.end, output.tailLength)
                   != QByteArrayView(m_tails.constData() + output.tailBegin, output.tailLength))
            continue;
        const qsizetype start = candidate.end - output.headLength;
        if (output.tokenStart && start > 0 && continuesToken(codePointBefore(lowered, start)))
            continue;
        if (output.tokenEnd && end < lowered.size() && continuesToken(codePointAt(lowered, end)))
            continue;
        stamp = m_scanStamp;
        m_found.push_back(output.indicator);
    }
}

template <bool AlreadyLowerCase>
const uchar *IndicatorMatcher::run(uint32_t &state, const uchar *p, const uchar *end, qsizetype &position)
{
    const uint32_t rowStride = m_rowStride;
    const uint32_t absentClass = m_absentClass;
    const uint32_t denseCount = m_denseCount;
    const uint32_t *dense = m_dense.data() + m_denseOffset;
    const State *states = m_states.data();
    // Where a byte of the input lies in the lower-cased text: its offset from `origin` plus `shift`.
    const uchar *const origin = p;
    qsizetype shift = position;
    uint32_t s = state;
    // Returns whether the state reached reports.
    const auto step = [&](uchar byte) {
        const uint32_t byteClass = m_classOfByte[byte];
        // No head holds the byte, so no state but the root survives it.
        if (byteClass == absentClass) {
            s = 0;
            return false;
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
        return reports;
    };
    while (p != end) {
        if (AlreadyLowerCase || *p < 0x80) {
            if (step(*p++)) [[unlikely]]
                report(s, shift + (p - origin));
            continue;
        }
        const Utf8LowerCaser::LowerCodePoint lower = m_lowerCaser.lowerSequence(p, end);
        if (lower.sequenceLength == 0)
            break;
        for (int i = 0; i < lower.length; ++i) {
            if (step(lower.bytes[i])) [[unlikely]]
                report(s, shift + (p - origin) + i + 1);
        }
        shift += lower.length - lower.sequenceLength;
        p += lower.sequenceLength;
    }
    state = s;
    position = shift + (p - origin);
    return p;
}

void IndicatorMatcher::report(uint32_t state, qsizetype end)
{
    for (uint32_t slot = m_states[state].reportSlot; slot != noSlot; slot = m_slotNext[slot]) {
        const bool reported = m_slotStamp[slot] == m_scanStamp;
        // A stamped slot whose chain is certain had all of it reported already in this scan.
        if (reported && m_slotCertainChain[slot])
            return;
        m_slotStamp[slot] = m_scanStamp;
        for (uint32_t output = m_slotOutputBegin[slot]; output < m_slotOutputBegin[slot + 1]; ++output) {
            if (!m_slotOutputs[output].certain())
                m_candidates.push_back({output, end});
            else if (!reported)
                m_found.push_back(m_slotOutputs[output].indicator);
        }
    }
}

qsizetype IndicatorMatcher::memoryBytes() const
{
    return qsizetype(sizeof(*this) + bytesOf(m_matchAlways) + bytesOf(m_states) + bytesOf(m_classOfState)
                     + bytesOf(m_dense) + bytesOf(m_slotOutputBegin) + bytesOf(m_slotOutputs) + bytesOf(m_slotNext)
                     + m_slotCertainChain.capacity() / 8 + bytesOf(m_slotStamp) + bytesOf(m_outputStamp)
                     + m_tails.capacity());
}

} // namespace ostrel
