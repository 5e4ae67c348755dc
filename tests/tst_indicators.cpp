// Indicator lists and the matcher the Database Scan runs over every cell of the case.
#include "databasescan.h"
#include "failure.h"
#include "indicatorlist.h"
#include "indicatormatcher.h"
#include "readbatch.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QtTest>

#include <algorithm>

using namespace ostrel;

using Indices = QList<int>;

namespace {

// Gives the bytes of a list file saved with a byte-order mark. The encoder yields a lazy result
// that becomes a QByteArray in the return, while the local encoder still exists.
QByteArray utf16WithMark(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

QByteArray utf16WithoutMark(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return encoder(text);
}

// A batch that records how far a long step said it was, and presses Cancel at the chosen look.
class StepRecorder : public ReadBatchControl
{
public:
    // Looks are counted from 1, so the default of -1 is never reached and the recorder merely
    // watches.
    explicit StepRecorder(int cancelAtLook = -1) : m_cancelAtLook(cancelAtLook) {}

    void beginBatch() override {}
    void endBatch() override {}
    bool batchCancelled() const override { return m_cancelled; }
    void setSubject(const QString &subject) override { m_subject = subject; }
    QString subject() const override { return m_subject; }
    // Records the look before deciding on it, so after a cancel the number of steps includes the
    // look that threw. The tests use this to show that no further look followed.
    void keepWorking(qint64 done, qint64 total) override
    {
        steps.append({done, total});
        subjects.append(m_subject);
        // Once set, the flag stays set: work that swallowed the exception and went on would be
        // stopped again at its next look.
        m_cancelled = m_cancelled || int(steps.size()) == m_cancelAtLook;
        if (m_cancelled)
            throw ReadFailure::stoppedByCancel();
    }

    // Pairs of done and total, one for each look; subjects holds at the same index the subject in
    // force at that moment.
    QList<std::pair<qint64, qint64>> steps;
    QStringList subjects;

private:
    int m_cancelAtLook;
    bool m_cancelled = false;
    QString m_subject;
};

// Whether the work ended with the stopped ReadFailure of a Cancel, and nothing else.
template <typename Work>
bool stoppedByCancel(Work &&work)
{
    // Work that runs to its end gives false, and so does a ReadFailure of another kind. An
    // exception of a different type is not caught and fails the test by itself.
    try {
        work();
    } catch (const ReadFailure &failure) {
        return failure.stopped();
    }
    return false;
}

// Whether the told progress only grows and stays within its total.
bool stepsGrow(const QList<std::pair<qint64, qint64>> &steps)
{
    for (qsizetype i = 0; i < steps.size(); ++i) {
        // An equal value on two looks is accepted, and an empty list passes, so the callers also
        // check that there were steps.
        if (steps[i].first < 0 || steps[i].first > steps[i].second)
            return false;
        if (i > 0 && steps[i].first < steps[i - 1].first)
            return false;
    }
    return true;
}

// Makes distinct-looking indicators of 64 hexadecimal digits. The fixed seed gives the same hashes
// on each call, so a shorter list is the beginning of a longer one. With 16^64 possible values a
// repeat is not a practical concern, and parseStops relies on that when it expects 40,000
// indicators back.
QStringList manyHashes(int count)
{
    QRandomGenerator random(7);
    QStringList hashes;
    for (int i = 0; i < count; ++i) {
        QString hash;
        for (int k = 0; k < 64; ++k)
            hash += QChar(u"0123456789abcdef"[random.bounded(16)]);
        hashes << hash;
    }
    return hashes;
}

// Sorted because the order of reports within a cell is not under test. Repeats are kept, so an
// indicator reported twice shows up as {0, 0} and fails the comparison with {0}.
Indices matchesOf(IndicatorMatcher &matcher, QByteArrayView cellUtf8)
{
    Indices found;
    matcher.forEachMatch(cellUtf8, [&](int indicator) { found.append(indicator); });
    std::sort(found.begin(), found.end());
    return found;
}

// Decides whether an end of an indicator is guarded at all. joinsWord, which judges the
// neighbouring text, also takes hyphen and underscore. That difference is why "c2-" matches in
// "c2-node" while "evil.exe" does not match in "evil.exe-old".
bool isWordCharacter(char32_t codePoint)
{
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

// Next to a match, a hyphen or underscore joins the cell's text to it as a word character does.
bool joinsWord(char32_t codePoint)
{
    return codePoint == '-' || codePoint == '_' || isWordCharacter(codePoint);
}

// An indicator as the rule below reads it, lower-cased once for all the cells it is tried on.
struct RuleIndicator
{
    bool valid = false; // an indicator that is not valid UTF-16 matches nowhere
    QString lowered;
    // Set when the first code point is a word character: then the text in front of an occurrence
    // is checked. wordEnd does the same for the last code point and the text behind.
    bool wordStart = false;
    bool wordEnd = false;
};

// Keeps one entry for each indicator in list order, including invalid and empty ones, because the
// position in the result is the number by which a match is reported.
QList<RuleIndicator> ruleIndicators(const QStringList &indicators)
{
    QList<RuleIndicator> prepared;
    for (const QString &indicator : indicators) {
        RuleIndicator rule;
        rule.valid = indicator.isValidUtf16();
        rule.lowered = indicator.toLower();
        if (rule.valid && !rule.lowered.isEmpty()) {
            // The ends are judged as whole code points, since half of a surrogate pair is neither
            // letter nor digit. They come from the lower-cased text, which can end differently: a
            // capital İ becomes i and a combining dot, which is a mark.
            const QList<uint> ends = rule.lowered.toUcs4();
            rule.wordStart = isWordCharacter(ends.first());
            rule.wordEnd = isWordCharacter(ends.last());
        }
        prepared.append(rule);
    }
    return prepared;
}

// The rule one indicator and one occurrence at a time, on the cell text as the viewer decodes it:
// the row filter's case folding, and no letter, digit, mark, hyphen or underscore next to an end that
// is a letter, digit or mark.
Indices tokenMatchesOf(const QList<RuleIndicator> &indicators, QByteArrayView cellUtf8)
{
    // Decoding turns malformed bytes into U+FFFD and drops a leading byte-order mark. The search
    // runs on the lower-cased copy, so the positions below belong to that copy and not to the
    // original cell.
    const QString cell = QString::fromUtf8(cellUtf8).toLower();
    // Gives the code point that ends just before a position. The caller makes sure that the
    // position is above 0; a low surrogate is joined with the unit in front of it.
    const auto before = [&cell](qsizetype at) {
        return at >= 2 && cell[at - 1].isLowSurrogate() ? QChar::surrogateToUcs4(cell[at - 2], cell[at - 1])
                                                        : char32_t(cell[at - 1].unicode());
    };
    // Gives the code point that starts at a position, which the caller keeps below the size. A
    // high surrogate has its partner behind it, because decoding UTF-8 yields well-formed pairs.
    const auto after = [&cell](qsizetype at) {
        return cell[at].isHighSurrogate() ? QChar::surrogateToUcs4(cell[at], cell[at + 1]) : char32_t(cell[at].unicode());
    };
    Indices found;
    for (int i = 0; i < indicators.size(); ++i) {
        const RuleIndicator &indicator = indicators[i];
        if (!indicator.valid)
            continue;
        // An empty indicator is in every cell, even an empty one, so it is settled before any
        // search.
        if (indicator.lowered.isEmpty()) {
            found.append(i);
            continue;
        }
        const QString &text = indicator.lowered;
        // Moves on by one unit, not by the length of the indicator, because a refused occurrence
        // may overlap a good one. For "a.a" in "xa.a.a" the occurrence at 1 follows the x and is
        // refused, and the one at 3 counts; a jump of three would start at 4 and miss it.
        for (qsizetype at = cell.indexOf(text); at >= 0; at = cell.indexOf(text, at + 1)) {
            const qsizetype end = at + text.size();
            if (indicator.wordStart && at > 0 && joinsWord(before(at)))
                continue;
            if (indicator.wordEnd && end < cell.size() && joinsWord(after(end)))
                continue;
            found.append(i);
            // One accepted occurrence settles the indicator. As the outer loop runs in list order,
            // the result is ascending and free of repeats, ready to compare with matchesOf.
            break;
        }
    }
    return found;
}

// Cuts text into strings of one code point each: "a😀" gives "a" and "😀", the second two units
// long. A high surrogate at the very end stands alone instead of reading past the text.
QStringList splitCodePoints(const QString &text)
{
    QStringList codePoints;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        codePoints.append(text.mid(i, length));
        // Steps over the second half of a pair; the loop adds the other one.
        i += length - 1;
    }
    return codePoints;
}

// Random text over an alphabet of whole code points (some of them two UTF-16 units long).
class TextSource
{
public:
    TextSource(quint32 seed, QStringList alphabet) : m_random(seed), m_alphabet(std::move(alphabet)) {}

    // Lengths count alphabet entries, and both limits can occur: the upper bound of bounded() is
    // exclusive, hence the + 1. text(0, 12) may therefore be empty.
    QString text(int minLength, int maxLength)
    {
        QString text;
        for (int n = int(m_random.bounded(minLength, maxLength + 1)); n > 0; --n)
            text += m_alphabet[int(m_random.bounded(qsizetype(m_alphabet.size())))];
        return text;
    }
    // Gives 0 up to below - 1, so below has to be positive. The callers see to this by never
    // putting an empty indicator in the list they draw from.
    int number(int below) { return int(m_random.bounded(below)); }
    bool chance(int percent) { return number(100) < percent; }

    // A piece of an indicator in a spelling that only matches after lower-casing, or as it is.
    QString respelled(const QString &text)
    {
        // A respelling need not match any more: "ß" in capitals is "SS", which lower-cases to
        // "ss". That is harmless, because the expected answer is worked out from the finished cell
        // and not from the way it was built.
        switch (number(3)) {
        case 0:
            return text.toUpper();
        case 1:
            return text;
        default: {
            QString mixed;
            for (QChar c : text)
                mixed += chance(50) ? c.toUpper() : c;
            // toUpper() of a lone surrogate is itself, so pairs stay whole.
            return mixed;
        }
        }
    }

private:
    QRandomGenerator m_random;
    QStringList m_alphabet;
};

// Indicators over the alphabet, with some a prefix, suffix or infix of another, some in another
// letter case, and cells made of random text around pieces of indicators, some repeated.
struct RandomCase
{
    QStringList indicators;
    QList<QByteArray> cells;
};

// Byte runs that are not well-formed UTF-8: a surrogate, overlong forms, a cut sequence, a stray
// continuation byte, a code point beyond U+10FFFF, a byte UTF-8 never uses.
const QList<QByteArray> malformedUtf8 = {"\xED\xA0\x80", "\xE0\x80\xAF", "\xC0\xAF",         "\xC3",
                                         "\xE2\x82",     "\x80",         "\xF4\x90\x80\x80", "\xFF"};

// Builds indicators that overlap heavily and cells in which they often, but not surely, match. It
// makes no record of what should match; tokenMatchesOf decides that afterwards from the text
// alone.
RandomCase randomCase(quint32 seed, const QStringList &alphabet, int indicatorCount, int maxIndicatorLength,
                      int cellCount, bool malformed)
{
    TextSource source(seed, alphabet);
    RandomCase result;
    // Cutting at a unit index could split a surrogate pair; cutting the code point list cannot.
    const auto slice = [](const QString &text, qsizetype from, qsizetype length) {
        return splitCodePoints(text).mid(from, length).join(QString());
    };
    while (result.indicators.size() < indicatorCount) {
        // The first indicator has to be fresh, as there is nothing to cut from yet. Later ones are
        // fresh in 60 of 100 cases and otherwise cut from an earlier one, which gives the
        // automaton shared prefixes, suffixes and inner pieces.
        if (result.indicators.isEmpty() || source.chance(60)) {
            result.indicators.append(source.text(1, maxIndicatorLength));
            continue;
        }
        // Refers into the list, so the piece is cut from it before the append, which may move the
        // elements.
        const QString &other = result.indicators[source.number(int(result.indicators.size()))];
        const qsizetype length = splitCodePoints(other).size();
        const qsizetype from = source.number(int(length));
        // The piece is never empty and never runs past the end: with five code points and a start
        // at 3, number(2) adds 0 or 1, giving one or two code points.
        const QString piece = slice(other, from, 1 + source.number(int(length - from)));
        result.indicators.append(source.chance(30) ? source.respelled(piece) : piece);
    }
    // Pieces stand between separators often enough to match as tokens, and next to other text too.
    const QStringList separators{" ", ".", "/", "-", ":", "\u00A0"};
    // Empty in 40 of 100 cases, so pieces also stand directly against other text, where the token
    // rule has to refuse many of them.
    const auto separator = [&] {
        return source.chance(60) ? separators[source.number(int(separators.size()))] : QString();
    };
    for (int i = 0; i < cellCount; ++i) {
        QString cell = source.text(0, 12);
        for (int pieces = source.number(4); pieces > 0; --pieces) {
            const QString &indicator = result.indicators[source.number(int(result.indicators.size()))];
            const qsizetype length = splitCodePoints(indicator).size();
            // Mostly the whole indicator, otherwise all but its last code point: a near miss that
            // takes the matcher deep into a pattern without finishing it. A single code point is
            // kept whole.
            const QString piece = source.chance(70) ? indicator : slice(indicator, 0, qMax<qsizetype>(1, length - 1));
            cell += separator() + source.respelled(piece);
            // Repeats the piece with nothing between, so that an occurrence may be followed at
            // once by another copy of itself.
            if (source.chance(20))
                cell += source.respelled(piece);
            cell += separator() + source.text(0, 6);
        }
        QByteArray bytes = cell.toUtf8();
        if (malformed && source.chance(50)) {
            const QByteArray &bad = malformedUtf8[source.number(int(malformedUtf8.size()))];
            // The position may be any byte from the start to just past the end, so the run can
            // also fall inside a multi-byte character and break that as well.
            bytes.insert(source.number(int(bytes.size()) + 1), bad);
        }
        result.cells.append(bytes);
    }
    return result;
}

} // namespace

// Tests the way from the bytes of a list file to the indicators found in a cell. Parsing, building
// and matching are each tried with fixed examples, and a chain of all three is checked in
// listToMatches. Matching is also compared with a slow, plain statement of the token rule on
// random text. The long steps are watched through a StepRecorder, which sees their progress and
// can stop them.
class IndicatorsTest : public QObject
{
    Q_OBJECT

private slots:
    void indicatorList_data();
    void indicatorList();
    void listToMatches();
    void tokenRule_data();
    void tokenRule();
    void matchesLikeTheTokenRule_data();
    void matchesLikeTheTokenRule();
    void zerosOnBothSidesRefused();
    void parseStops();
    void buildStops();
    void longStepsTellHowFarTheyAre_data();
    void longStepsTellHowFarTheyAre();
    void matcherEdges_data();
    void matcherEdges();
    void everyCodePointLowerCased();
    void excerpt_data();
    void excerpt();
};

void IndicatorsTest::indicatorList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("indicators");
    // The number of entries refused as too short. Blank lines, comments and duplicates are left
    // out without being counted.
    QTest::addColumn<int>("skipped");

    // The literal is split after the mark because a hexadecimal escape takes all the hex digits
    // that follow, and the e of "evil" is one.
    QTest::newRow("UTF-8 byte-order mark dropped") << QByteArray("\xEF\xBB\xBF"
                                                                 "evil.example\nabcd\n")
                                                   << QStringList{"evil.example", "abcd"} << 0;
    QTest::newRow("UTF-8 without mark, non-ASCII kept")
        << QString("straße.example\n日本語の名前\n").toUtf8() << QStringList{"straße.example", "日本語の名前"} << 0;
    QTest::newRow("CRLF line ends") << QByteArray("10.0.0.99\r\nevil.example\r\n")
                                    << QStringList{"10.0.0.99", "evil.example"} << 0;
    QTest::newRow("CR-only line ends") << QByteArray("abcd\refgh\r") << QStringList{"abcd", "efgh"} << 0;
    QTest::newRow("last line without a line end") << QByteArray("abcd\nefgh") << QStringList{"abcd", "efgh"} << 0;
    QTest::newRow("comments left out, also indented")
        << QByteArray("# hashes from the report\n  # domains\nabcd\n") << QStringList{"abcd"} << 0;
    QTest::newRow("hash sign inside an indicator kept") << QByteArray("run#1.exe\n") << QStringList{"run#1.exe"} << 0;
    QTest::newRow("blank and whitespace-only lines left out uncounted")
        << QByteArray("  abcd\t \n\n \t \r\n\tefgh\n") << QStringList{"abcd", "efgh"} << 0;
    QTest::newRow("CSV line counts with its first field")
        << QByteArray("\"evil.example\",domain\n10.0.0.99,ip,seen 2 May\n") << QStringList{"evil.example", "10.0.0.99"}
        << 0;
    QTest::newRow("CSV first field trimmed again")
        << QByteArray("evil.example , domain\n") << QStringList{"evil.example"} << 0;
    // The field before the comma is empty and therefore below the minimum length, so the line is
    // counted, unlike a blank one.
    QTest::newRow("CSV line with an empty first field is too short")
        << QByteArray(",domain\nabcd\n") << QStringList{"abcd"} << 1;
    QTest::newRow("duplicate in other case counted once, first spelling kept")
        << QByteArray("Evil.Example\nabcd\nEVIL.EXAMPLE\nevil.example\n") << QStringList{"Evil.Example", "abcd"} << 0;
    QTest::newRow("duplicate after non-ASCII lower-casing")
        << QString("ÉCOLE.example\nécole.EXAMPLE\n").toUtf8() << QStringList{"ÉCOLE.example"} << 0;
    // Four code points are the minimum: "abc", "ab" and the trimmed "x" are counted, "abcd" stays.
    QTest::newRow("short lines skipped and counted") << QByteArray("abc\nab\nabcd\n x \n") << QStringList{"abcd"} << 3;
    // Three emoji take six UTF-16 units but are three code points, so they are too short, as is
    // the three-character word; four emoji are enough.
    QTest::newRow("length counted in code points, not UTF-16 units")
        << QString("日本語\n😀😀😀\n😀😀😀😀\n").toUtf8() << QStringList{"😀😀😀😀"} << 2;
    QTest::newRow("UTF-16LE with byte-order mark")
        << utf16WithMark("évil.example\r\n# note\r\nabc\r\n10.0.0.99\r\n", QStringConverter::Utf16LE)
        << QStringList{"évil.example", "10.0.0.99"} << 1;
    QTest::newRow("UTF-16BE with byte-order mark")
        << utf16WithMark("évil.example\n日本語の名前\n", QStringConverter::Utf16BE)
        << QStringList{"évil.example", "日本語の名前"} << 0;
    // Characters up to U+00FF have a zero high byte, which lies at odd offsets in little-endian
    // text and at even offsets in the big-endian row that follows. This is what can tell the two
    // orders apart without a mark.
    QTest::newRow("UTF-16LE without byte-order mark")
        << utf16WithoutMark("évil.example\r\n# note\r\n10.0.0.99\r\n", QStringConverter::Utf16LE)
        << QStringList{"évil.example", "10.0.0.99"} << 0;
    QTest::newRow("UTF-16BE without byte-order mark")
        << utf16WithoutMark("évil.example\nabc\n10.0.0.99", QStringConverter::Utf16BE)
        << QStringList{"évil.example", "10.0.0.99"} << 1;
    // Only the line ends hold a zero byte here.
    QTest::newRow("UTF-16LE without byte-order mark beyond Latin-1")
        << utf16WithoutMark("日本語の名前\n名前の日本語\n", QStringConverter::Utf16LE)
        << QStringList{"日本語の名前", "名前の日本語"} << 0;
    QTest::newRow("CSV quoted first field holding a comma")
        << QByteArray("\"a,b.example\",domain\n") << QStringList{"a,b.example"} << 0;
    QTest::newRow("CSV doubled quotes in the first field")
        << QByteArray("\"say \"\"hi\"\"\",x\n") << QStringList{"say \"hi\""} << 0;
    // An open quote may take the rest of its own line, comma included, but must not swallow the
    // line after it.
    QTest::newRow("CSV quote never closed: the field runs to the line's end")
        << QByteArray("\"evil.example,x\nabcd\n") << QStringList{"evil.example,x", "abcd"} << 0;
    QTest::newRow("a line of 100,000 commas keeps its first field")
        << QByteArray("evil.example" + QByteArray(100000, ',') + "\nabcd") << QStringList{"evil.example", "abcd"} << 0;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
}

void IndicatorsTest::zerosOnBothSidesRefused()
{
    // Zero bytes at even and at odd offsets: neither UTF-8 text nor UTF-16 of one byte order.
    const IndicatorList list = parseIndicatorList(QByteArray("evil\0.example\n\0\0abcd\n", 20));
    QVERIFY2(list.refusal.contains(QStringLiteral("UTF-16 without a byte-order mark")), qPrintable(list.refusal));
    QVERIFY(list.indicators.isEmpty());
}

void IndicatorsTest::parseStops()
{
    QByteArray bytes;
    for (const QString &hash : manyHashes(40000))
        bytes += hash.toLatin1() + "\r\n";

    // Being watched must not change the result, so the list is also parsed without a recorder and
    // the two are compared.
    StepRecorder watching;
    const IndicatorList read = parseIndicatorList(bytes, watching);
    QCOMPARE(read.indicators.toStringList(), parseIndicatorList(bytes).indicators.toStringList());
    QCOMPARE(read.indicators.size(), 40000);
    QVERIFY(!watching.steps.isEmpty());
    QVERIFY(stepsGrow(watching.steps));
    QCOMPARE(watching.subjects.first(), QStringLiteral("Reading the indicator list"));

    // Cancels at the very first look. A count of exactly one step shows that the parser let the
    // exception through and did not look again.
    StepRecorder cancelling(1);
    QVERIFY(stoppedByCancel([&] { parseIndicatorList(bytes, cancelling); }));
    QCOMPARE(cancelling.steps.size(), 1);
}

void IndicatorsTest::buildStops()
{
    const IndicatorTexts hashes(manyHashes(60000));
    StepRecorder watching;
    // The matcher takes a plain callback in place of a batch control. The lambda passes each look
    // on to the recorder, whose exception travels back out through build().
    IndicatorMatcher built = IndicatorMatcher::build(
        hashes, [&watching](qint64 done, qint64 total) { watching.keepWorking(done, total); });
    QVERIFY(watching.steps.size() > 4);
    QVERIFY(stepsGrow(watching.steps));
    // What was built finds what it was built for, in any letter case.
    QCOMPARE(matchesOf(built, hashes.utf8(4321).toByteArray().toUpper()), (Indices{4321}));

    // Stops early and further into the work. A build that made fewer looks than the number asked
    // for would finish, and the check for a cancel would fail.
    for (const int cancelAt : {1, 3, 6}) {
        StepRecorder cancelling(cancelAt);
        QVERIFY(stoppedByCancel([&] {
            IndicatorMatcher::build(hashes,
                                    [&cancelling](qint64 done, qint64 total) { cancelling.keepWorking(done, total); });
        }));
        QCOMPARE(cancelling.steps.size(), cancelAt);
    }
}

void IndicatorsTest::longStepsTellHowFarTheyAre_data()
{
    QTest::addColumn<QString>("step"); // "read" a list file, or "build" a matcher for its indicators
    QTest::addColumn<QByteArray>("list");

    // Each hash twice, the second in capitals, so that leaving out duplicates has work to do.
    QString text;
    for (const QString &hash : manyHashes(40000))
        text += hash + QStringLiteral("\r\n") + hash.toUpper() + QStringLiteral("\r\n");
    QTest::newRow("reading UTF-8") << "read" << text.toUtf8();
    QTest::newRow("reading UTF-16 with a byte-order mark") << "read" << utf16WithMark(text, QStringConverter::Utf16LE);
    QTest::newRow("reading UTF-16 without one") << "read" << utf16WithoutMark(text, QStringConverter::Utf16BE);
    QTest::newRow("building the matcher") << "build" << text.toUtf8();
}

void IndicatorsTest::longStepsTellHowFarTheyAre()
{
    QFETCH(QString, step);
    QFETCH(QByteArray, list);

    // The progress dialog can show no sooner than the first word of a step, nor answer Cancel
    // between two: every part of the work tells how far it is, up to its end.
    StepRecorder watching;
    if (step == u"read") {
        parseIndicatorList(list, watching);
    } else {
        // The list is parsed without the recorder, so the recorded steps belong to the build
        // alone.
        const IndicatorTexts indicators = parseIndicatorList(list).indicators;
        IndicatorMatcher::build(indicators,
                                [&watching](qint64 done, qint64 total) { watching.keepWorking(done, total); });
    }
    QVERIFY(!watching.steps.isEmpty());
    QVERIFY(stepsGrow(watching.steps));
    // The first total serves as the measure for the whole step: a later look that names another
    // one fails, since a changing total would make a progress bar jump.
    const qint64 total = watching.steps.first().second;
    qint64 told = 0;
    for (const auto &[done, whole] : std::as_const(watching.steps)) {
        QCOMPARE(whole, total);
        // No stretch between two looks may be longer than an eighth of the total, counted from 0
        // for the first. With a total of 800, a look at 100 is fine and a first look at 101 is
        // not.
        QVERIFY2(done - told <= total / 8, qPrintable(QStringLiteral("%1 to %2 of %3").arg(told).arg(done).arg(total)));
        told = done;
    }
    // The last look has to report the end, so work done after it cannot go unannounced.
    QCOMPARE(told, total);
}

void IndicatorsTest::tokenRule_data()
{
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("matches");

    const QString hash = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const struct
    {
        const char *name;
        QString indicator;
        QString cell;
        bool matches;
    } rows[] = {
        {"address alone", "198.51.100.23", "198.51.100.23", true},
        {"address inside a longer one", "198.51.100.23", "198.51.100.239", false},
        {"address after a digit", "198.51.100.23", "1198.51.100.23", false},
        {"address with a port", "198.51.100.23", "198.51.100.23:443", true},
        {"address in a list", "198.51.100.23", "10.0.0.1,198.51.100.23;", true},
        {"address after an equals sign", "198.51.100.23", "ip=198.51.100.23", true},
        {"hash alone, in capitals", hash, hash.toUpper(), true},
        {"hash inside longer hex, before", hash, "00" + hash, false},
        {"hash inside longer hex, after", hash, hash + "0", false},
        {"hash in quotes at the end of a line", hash, "sha256=\"" + hash + "\"", true},
        {"domain under a subdomain with a path", "evil.example", "https://cdn.evil.example/x", true},
        {"domain inside another name", "evil.example", "notevil.example", false},
        {"domain before a longer top-level part", "evil.example", "evil.examples.org", false},
        {"domain before a dot is a token", "evil.example", "evil.example.org", true},
        {"path in a longer path", "c:\\users\\public", "C:\\Users\\Public\\x.exe", true},
        {"path ending inside a folder name", "c:\\users\\public", "c:\\users\\publicity", false},
        {"path starting with punctuation: no rule before it", "\\temp\\evil.exe", "c:\\windows\\temp\\evil.exe", true},
        {"path starting with punctuation still ends as a token", "\\temp\\evil.exe", "x\\temp\\evil.exe2", false},
        {"punctuation at both ends: a plain substring", "/stage2/", "https://a.example/stage2/b", true},
        {"ending with punctuation: rule before only", "mallory@", "mallory@corp.example", true},
        {"ending with punctuation, after a letter", "mallory@", "bobmallory@corp.example", false},
        {"starting with punctuation, letters before", ".onion", "abcdefgh.onion", true},
        {"starting with punctuation, a letter after", ".onion", "abcdefgh.onionx", false},
        {"domain after a hyphen", "example.net", "https://billing-example.net/", false},
        {"domain after an underscore", "example.net", "corp_example.net", false},
        {"domain under a subdomain", "example.net", "cdn.example.net", true},
        {"name before a hyphen", "evil.exe", "evil.exe-old", false},
        {"name before an underscore", "mallory", "mallory_backup", false},
        {"hyphen at the indicator's own start: no rule before it", "-encodedcommand", "x-encodedcommand", true},
        {"hyphen at the indicator's own end: no rule after it", "c2-", "c2-node", true},
        {"hyphen inside the indicator is its own", "evil-updates.example", "cdn.evil-updates.example", true},
        {"a dash that is not a hyphen ends a token", "evil", "x\u2013evil", true},
        {"a letter beyond ASCII before", "evil", "éevil", false},
        {"a letter beyond ASCII after", "straße", "straßenname", false},
        {"beyond ASCII between separators", "straße", "Haupt STRAẞE/1", true},
        {"beyond ASCII after a hyphen", "straße", "Haupt-STRAẞE", false},
        {"an ideograph before", "evil", "日本evil", false},
        {"an Arabic-Indic digit before", "evil", "\u0663evil", false},
        {"a combining mark before belongs to its letter", "evil", "xa\u0301evil", false},
        {"the dot of a capital I is a mark", "stanbul", "İSTANBUL", false},
        {"guillemets around", "evil", "«evil»", true},
        {"no-break space before", "evil", "\u00A0evil", true},
        {"replacement character before", "evil", "\uFFFDevil", true},
        {"second occurrence is the token", "evil", "devil evil", true},
        {"Kelvin sign lower-cases to a letter", "kelvin", "\u212AELVIN", true},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.indicator << row.cell << row.matches;
}

void IndicatorsTest::tokenRule()
{
    QFETCH(QString, indicator);
    QFETCH(QString, cell);
    QFETCH(bool, matches);

    // The smallest and largest number of dense states must give the same answers: the setting may
    // change the layout of the automaton, never its matches.
    for (const qsizetype denseStates : {qsizetype(1), std::numeric_limits<qsizetype>::max()}) {
        // Other indicators around it give the automaton states to pass through.
        IndicatorMatcher matcher(QStringList{"unrelated.example", indicator, indicator.left(3) + "zzz"}, denseStates);
        // The tested indicator stands second in the list, hence index 1. Its neighbours must stay
        // silent, including the one that shares its first three characters.
        QCOMPARE(matchesOf(matcher, cell.toUtf8()), matches ? Indices{1} : Indices{});
    }
    // findToken gets both texts already in lower case here, and has to agree with the matcher on
    // each row.
    QCOMPARE(findToken(cell.toLower(), indicator.toLower()) >= 0, matches);
}

void IndicatorsTest::indicatorList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, indicators);
    QFETCH(int, skipped);

    const IndicatorList list = parseIndicatorList(bytes);
    QCOMPARE(list.indicators.toStringList(), indicators);
    QCOMPARE(list.skipped, skipped);
    // Skipped lines are no reason for a refusal: it stays empty even in rows where lines were
    // counted as too short.
    QCOMPARE(list.refusal, QString());
}

void IndicatorsTest::listToMatches()
{
    const QByteArray file = "# case 2291\r\n"
                            "5E884898DA28047151D0E56F8DC6292773603D0D6AABBDD62A11EF721D1542D8\r\n"
                            "\"Evil-Updates.example\",domain\r\n"
                            "203.0.113.7\r\n"
                            "mimikatz.exe\r\n"
                            "never-seen-anywhere.example\r\n";
    // The comment line takes no number, so the hash is 0, the domain 1, the address 2, the program
    // 3 and the last name 4.
    IndicatorMatcher matcher(parseIndicatorList(file).indicators);
    QCOMPARE(matcher.size(), 5);

    QCOMPARE(matchesOf(matcher, "C:\\Users\\Public\\MIMIKATZ.EXE"), (Indices{3}));
    QCOMPARE(matchesOf(matcher, "5e884898da28047151d0e56f8dc6292773603d0d6aabbdd62a11ef721d1542d8"), (Indices{0}));
    // Two indicators in one cell: the domain stands after a dot and before a slash, the address
    // after an equals sign and at the end.
    QCOMPARE(matchesOf(matcher, "https://cdn.evil-updates.example/a?ip=203.0.113.7"), (Indices{1, 2}));
    // The address is followed by another digit here, and is incomplete in the next line; neither
    // may count.
    QCOMPARE(matchesOf(matcher, "203.0.113.70"), (Indices{}));
    QCOMPARE(matchesOf(matcher, "203.0.113."), (Indices{}));
}

void IndicatorsTest::matchesLikeTheTokenRule_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QStringList>("alphabet");
    QTest::addColumn<int>("indicatorCount");
    QTest::addColumn<int>("maxIndicatorLength");
    QTest::addColumn<qsizetype>("denseStates");
    QTest::addColumn<bool>("malformed");

    // The three alphabets strain different things: typical hashes, names and paths, then seven
    // characters that force overlap, then letters whose lower case differs in length or kind. İ
    // becomes two characters, and the Kelvin sign U+212A becomes an ASCII k.
    const QStringList hexAndNames = splitCodePoints("0123456789abcdefABCDEF.-_\\:/ xyzXYZ");
    const QStringList mixedCase = splitCodePoints("aAbBcC.");
    const QStringList beyondAscii = splitCodePoints("aAiIkKsS. éÉßẞİ\u0307ΣσςΩω日本😀\u212A\uFEFF\u00A0\uFFFD");
    const struct
    {
        const char *name;
        QStringList alphabet;
        int indicatorCount;
        int maxIndicatorLength;
        bool malformed;
    } texts[] = {
        {"ASCII", hexAndNames, 400, 40, false},
        {"few letters in mixed case, much overlap", mixedCase, 300, 8, false},
        {"beyond ASCII", beyondAscii, 400, 12, false},
        // The viewer shows such bytes as U+FFFD; the cells must match as shown.
        {"bytes that are not UTF-8", beyondAscii, 400, 12, true},
    };
    // Every state dense, only the root dense, and the size picked for real lists.
    const struct
    {
        const char *name;
        qsizetype denseStates;
    } layouts[] = {
        {"complete rows", std::numeric_limits<qsizetype>::max()},
        {"sparse states", 1},
        {"default", IndicatorMatcher::automaticDenseStates},
    };
    // Counts up by one for each row, so each combination gets its own random text. A row inserted
    // in the middle shifts the seeds of the rows after it.
    quint32 seed = 20240501;
    for (const auto &text : texts) {
        for (const auto &layout : layouts) {
            QTest::addRow("%s, %s", text.name, layout.name)
                << seed++ << text.alphabet << text.indicatorCount << text.maxIndicatorLength << layout.denseStates
                << text.malformed;
        }
    }
}

void IndicatorsTest::matchesLikeTheTokenRule()
{
    QFETCH(quint32, seed);
    QFETCH(QStringList, alphabet);
    QFETCH(int, indicatorCount);
    QFETCH(int, maxIndicatorLength);
    QFETCH(qsizetype, denseStates);
    QFETCH(bool, malformed);

    const RandomCase random = randomCase(seed, alphabet, indicatorCount, maxIndicatorLength, 3000, malformed);
    // One matcher for all cells, as in a sweep: nothing may carry over from one cell to the next.
    IndicatorMatcher matcher(random.indicators, denseStates);
    // Prepared once, because the plain rule tries each indicator on each of the 3000 cells.
    const QList<RuleIndicator> rule = ruleIndicators(random.indicators);
    int cellsWithMatches = 0;
    for (const QByteArray &cell : random.cells) {
        const Indices expected = tokenMatchesOf(rule, cell);
        const Indices found = matchesOf(matcher, cell);
        if (found != expected) {
            // Printed before QFAIL, which returns from the test and would leave the cell and both
            // answers untold.
            qWarning() << "cell" << QString::fromUtf8(cell) << "found" << found << "expected" << expected;
            QFAIL("matches differ from the token rule");
        }
        cellsWithMatches += found.isEmpty() ? 0 : 1;
    }
    // A generator that never builds a match would leave the comparison above saying nothing.
    QVERIFY2(cellsWithMatches > int(random.cells.size()) / 4, qPrintable(QString::number(cellsWithMatches)));
}

void IndicatorsTest::matcherEdges_data()
{
    QTest::addColumn<QStringList>("indicators");
    QTest::addColumn<QByteArray>("cell");
    QTest::addColumn<Indices>("expected");

    const QString bom(QChar(0xFEFF));
    QTest::newRow("no indicators") << QStringList{} << QByteArray("evil.example") << Indices{};
    QTest::newRow("indicator is the whole cell")
        << QStringList{"Evil.Example"} << QByteArray("EVIL.example") << Indices{0};
    QTest::newRow("empty cell") << QStringList{"abcd"} << QByteArray() << Indices{};
    QTest::newRow("empty indicator is in every cell, even an empty one")
        << QStringList{"abcd", ""} << QByteArray() << Indices{1};
    QTest::newRow("indicator longer than the cell") << QStringList{"abcdef"} << QByteArray("abcde") << Indices{};
    QTest::newRow("match ends at the last byte") << QStringList{"xyz"} << QByteArray("abc.xyz") << Indices{0};
    QTest::newRow("repeated occurrence reported once")
        << QStringList{"abab"} << QByteArray("abababab x ABAB") << Indices{0};
    // The matcher keeps both spellings under their own numbers. Leaving out duplicates is the work
    // of the list parser, not of the matcher.
    QTest::newRow("same indicator twice in the list, both reported")
        << QStringList{"abcd", "x", "ABCD"} << QByteArray("/aBcD/") << Indices{0, 2};
    // The colon allows "abcde". "bcd" follows an a and "cd" a b, so both are refused although
    // their text is there.
    QTest::newRow("shorter indicators inside a longer token are not tokens")
        << QStringList{"bcd", "abcde", "cd", "abcdx"} << QByteArray(":abcde") << Indices{1};
    // "l.ex" is present too but follows the i, so it is not a token. ".exe" starts with
    // punctuation and may follow a letter.
    QTest::newRow("indicators ending inside one another")
        << QStringList{".exe", "evil.exe", "l.ex", "c:\\evil"} << QByteArray("C:\\EVIL.EXE") << Indices{0, 1, 3};
    QTest::newRow("Kelvin sign lower-cases to k")
        << QStringList{"kelvin"} << QString("\u212AELVIN").toUtf8() << Indices{0};
    // The cell lower-cases to i, a combining dot and "stanbul", so the indicator without the dot
    // is not in it.
    QTest::newRow("dotted capital I lower-cases to i and a combining dot")
        << QStringList{"i\u0307stanbul", "istanbul"} << QString("İSTANBUL").toUtf8() << Indices{0};
    QTest::newRow("capital sharp s lower-cases to ß")
        << QStringList{"straße"} << QString("STRAẞE").toUtf8() << Indices{0};
    QTest::newRow("ASCII cell meets indicators beyond ASCII")
        << QStringList{"é.example", "e.example"} << QByteArray("E.EXAMPLE") << Indices{1};
    QTest::newRow("match across the first byte beyond ASCII")
        << QStringList{"abc-é", "é-abc"} << QString("x.ABC-É.É-ABC").toUtf8() << Indices{0, 1};
    QTest::newRow("byte-order mark at the start of a cell is not text")
        << QStringList{bom + "abc"} << (bom + "abc").toUtf8() << Indices{};
    QTest::newRow("byte-order mark inside a cell is text")
        << QStringList{bom + "abc"} << ("x" + bom + "abc").toUtf8() << Indices{0};
    // The cell offers "abc" after a question mark and after U+FFFD, two usual replacements for a
    // character that cannot be encoded. An indicator converted that way would match by mistake.
    // The literal is split because a, b and c are hex digits.
    QTest::newRow("lone surrogate in an indicator matches nothing") << QStringList{QString(QChar(0xD800)) + "abc"}
                                                                    << QByteArray("?abc \xEF\xBF\xBD"
                                                                                  "abc")
                                                                    << Indices{};
}

void IndicatorsTest::matcherEdges()
{
    QFETCH(QStringList, indicators);
    QFETCH(QByteArray, cell);
    QFETCH(Indices, expected);

    for (const qsizetype denseStates : {qsizetype(1), std::numeric_limits<qsizetype>::max()}) {
        IndicatorMatcher matcher(indicators, denseStates);
        // Empty, repeated and invalid indicators count as well, so that the reported numbers stay
        // positions in the caller's list.
        QCOMPARE(matcher.size(), indicators.size());
        QCOMPARE(matchesOf(matcher, cell), expected);
    }
}

void IndicatorsTest::everyCodePointLowerCased()
{
    // Each code point of the Basic Multilingual Plane between two brackets, as indicator and as cell:
    // a cell matches exactly the indicators whose lower case equals its own.
    QStringList indicators;
    QHash<QString, Indices> indicatorsOfLowerCase;
    // The counter is wider than 16 bits so that it can pass 0xFFFF; a char16_t would wrap to 0 and
    // never end the loop.
    for (char32_t codePoint = 0x80; codePoint <= 0xFFFF; ++codePoint) {
        if (QChar::isSurrogate(codePoint))
            continue;
        // The brackets are not word characters, so the token rule is off at both ends and letter
        // case alone decides. They also keep U+FEFF away from the start of a cell, where it would
        // be dropped.
        const QString bracketed = u'<' + QChar(char16_t(codePoint)) + u'>';
        // The size before the append is the position this indicator is about to get. Positions are
        // added in rising order, as matchesOf returns them.
        indicatorsOfLowerCase[bracketed.toLower()].append(int(indicators.size()));
        indicators.append(bracketed);
    }
    IndicatorMatcher matcher(indicators);
    for (const QString &indicator : std::as_const(indicators)) {
        const Indices found = matchesOf(matcher, indicator.toUpper().toUtf8());
        // Looks up the lower case of the capital, not of the character itself. The micro sign
        // U+00B5 has the capital U+039C, whose lower case is U+03BC, so other indicators than its
        // own are expected. Where no indicator has that lower case, as for ß, which becomes "ss",
        // the lookup gives an empty list.
        const Indices expected = indicatorsOfLowerCase.value(indicator.toUpper().toLower());
        if (found != expected) {
            qWarning() << "cell" << indicator.toUpper() << "found" << found << "expected" << expected;
            QFAIL("a code point lower-cases unlike QString::toLower()");
        }
    }
}

void IndicatorsTest::excerpt_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("excerpt"); // with a context of 5

    // Four characters stand in front, fewer than the context of five, so nothing is cut and no
    // ellipsis appears.
    QTest::newRow("short value whole") << "see evil.example" << "evil.example" << "see evil.example";
    // The blank counts as context: "6789 " and " 0123" are five characters each. The excerpt keeps
    // the value's own capitals, though the indicator is in lower case.
    QTest::newRow("cut both sides") << "0123456789 EVIL.example 0123456789" << "evil.example"
                                    << "…6789 EVIL.example 0123…";
    QTest::newRow("at the start") << "evil.example 0123456789 0123456789" << "evil.example" << "evil.example 0123…";
    QTest::newRow("at the end") << "0123456789 0123456789 evil.example" << "evil.example" << "…6789 evil.example";
    // The first occurrence inside a longer token is not the match.
    QTest::newRow("first occurrence that is a token") << "notevil.example, and then evil.example here and more"
                                                      << "evil.example"
                                                      << "…then evil.example here…";
    QTest::newRow("an occurrence after a hyphen is not the match") << "billing-evil.example, and then evil.example here"
                                                                    << "evil.example"
                                                                    << "…then evil.example here";
    // İ lower-cases to two characters: the match is found where it lies in the value.
    QTest::newRow("lower case longer than the value") << "İİİİİİİİİİİİ evil.example İİİİİİİİİİ"
                                                      << "evil.example"
                                                      << "…İİİİ evil.example İİİİ…";
    // A blank and two emoji of two UTF-16 units each make exactly the five units of context.
    QTest::newRow("a surrogate pair is not split") << "😀😀😀😀😀😀 evil.example 😀😀😀😀😀😀" << "evil.example"
                                                   << "…😀😀 evil.example 😀😀…";
}

void IndicatorsTest::excerpt()
{
    QFETCH(QString, value);
    QFETCH(QString, indicator);
    QFETCH(QString, excerpt);
    QCOMPARE(excerptAroundMatch(value, indicator, 5), excerpt);
}

// Runs without a GUI application, as nothing here needs windows or images.
QTEST_GUILESS_MAIN(IndicatorsTest)
#include "tst_indicators.moc"
