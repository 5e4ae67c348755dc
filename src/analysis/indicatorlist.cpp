#include "indicatorlist.h"

#include "celltext.h"
#include "readbatch.h"
#include "steppedwork.h"
#include "taskscsv.h"

#include <QCoreApplication>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <optional>

namespace ostrel {

namespace {

// Lines between two looks at the progress dialog: a look costs a clock read, a line about 0.3 µs.
constexpr int linesPerProgressLook = 8192;
// Bytes of UTF-16 decoded between two looks: about a millisecond's work.
constexpr qsizetype utf16BytesPerLook = qsizetype(1) << 20;

// Bytes looked at to tell UTF-16 without a byte-order mark by its zero bytes.
constexpr qsizetype utf16Sample = 64 * 1024;

// Unlike QString::fromUtf8(), keeps a byte-order mark at the start as the text it is there.
QString textOf(QByteArrayView utf8)
{
    return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless
                                                      | QStringConverter::Flag::ConvertInitialBom)(utf8);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("IndicatorList", text);
}

// Text files hold no zero bytes, except as the high half of UTF-16 code units: ASCII text in
// UTF-16LE has them at odd offsets, in UTF-16BE at even ones.
struct Encoding
{
    std::optional<QStringConverter::Encoding> utf16;
    qsizetype markLength = 0;
    QString refusal;
};

Encoding encodingOf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE"))
        return {QStringConverter::Utf16LE, 2, {}};
    if (bytes.startsWith("\xFE\xFF"))
        return {QStringConverter::Utf16BE, 2, {}};
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return {std::nullopt, 3, {}};
    const QByteArrayView sample = bytes.first(std::min(bytes.size(), utf16Sample));
    qsizetype zeros[2] = {0, 0};
    for (qsizetype i = 0; i < sample.size(); ++i) {
        if (sample[i] == '\0')
            ++zeros[i % 2];
    }
    if (zeros[0] == 0 && zeros[1] == 0)
        return {};
    // Text beyond Latin-1 (a CJK list) has few zero bytes, but all of them on one side.
    if (zeros[0] == 0)
        return {QStringConverter::Utf16LE, 0, {}};
    if (zeros[1] == 0)
        return {QStringConverter::Utf16BE, 0, {}};
    return {std::nullopt, 0,
            tr("it looks like UTF-16 without a byte-order mark, but its zero bytes fit neither byte order; "
               "save it as UTF-8 or with a byte-order mark")};
}

// The first field of a line as a CSV record reads it: a quoted field ends at a quote before a comma
// or the line's end (`""` inside is one quote), a plain one at the first comma.
QStringView firstCsvFieldRaw(QStringView line, bool *doubledQuotes)
{
    *doubledQuotes = false;
    if (!line.startsWith(u'"')) {
        const qsizetype comma = line.indexOf(u',');
        return comma < 0 ? line : line.first(comma);
    }
    qsizetype close = line.indexOf(u'"', 1);
    while (close >= 0 && close + 1 < line.size() && line[close + 1] != u',')
        close = line.indexOf(u'"', close + 1);
    const QStringView content = close < 0 ? line.sliced(1) : line.sliced(1, close - 1);
    *doubledQuotes = content.contains(u"\"\"");
    return content;
}

QString firstCsvField(QStringView line)
{
    bool doubledQuotes = false;
    const QStringView raw = firstCsvFieldRaw(line, &doubledQuotes);
    if (!doubledQuotes)
        return raw.trimmed().toString();
    return withoutDoubledQuotes(raw).trimmed();
}

// UTF-16 as UTF-8, a piece at a time.
QByteArray utf8FromUtf16(QByteArrayView bytes, QStringConverter::Encoding encoding, const KeepWorking &keepWorking)
{
    QStringDecoder decoder(encoding);
    QByteArray utf8;
    utf8.reserve(bytes.size() / 2);
    // A surrogate pair split between two pieces waits for its second half.
    QString pending;
    for (qsizetype at = 0; at < bytes.size(); at += utf16BytesPerLook) {
        const QByteArrayView piece = bytes.sliced(at, std::min(utf16BytesPerLook, bytes.size() - at));
        QString text = pending + QString(decoder(piece));
        pending.clear();
        if (at + piece.size() < bytes.size() && !text.isEmpty() && text.back().isHighSurrogate()) {
            pending = text.back();
            text.chop(1);
        }
        utf8 += text.toUtf8();
        keepWorking(at + piece.size(), bytes.size());
    }
    return utf8;
}

IndicatorList parse(QByteArrayView bytes, const KeepWorking &keepWorking)
{
    IndicatorList list;
    const Encoding encoding = encodingOf(bytes);
    if (!encoding.refusal.isEmpty()) {
        list.refusal = encoding.refusal;
        return list;
    }
    // The steps that run, each told in its share of the whole: UTF-16 is decoded first.
    const int decodingStep = encoding.utf16 ? 0 : -1;
    const int splittingStep = decodingStep + 1;
    const int sortingStep = splittingStep + 1;
    const int keepingStep = sortingStep + 1;
    const StepProgress progress(keepWorking, keepingStep + 1);
    bytes = bytes.sliced(encoding.markLength);
    // UTF-16 is turned into UTF-8 once, so that one line loop serves both.
    QByteArray fromUtf16;
    if (encoding.utf16) {
        fromUtf16 = utf8FromUtf16(bytes, *encoding.utf16, progress.step(decodingStep));
        bytes = fromUtf16;
    }

    // Each indicator's lower case, to leave out later spellings of one seen before.
    IndicatorTexts folded;
    IndicatorTexts spellings;
    qsizetype lineStart = 0;
    int linesRead = 0;
    while (lineStart <= bytes.size()) {
        if (++linesRead % linesPerProgressLook == 0)
            progress.at(splittingStep, lineStart, bytes.size());
        qsizetype lineEnd = lineStart;
        while (lineEnd < bytes.size() && bytes[lineEnd] != '\n' && bytes[lineEnd] != '\r')
            ++lineEnd;
        const QByteArrayView lineBytes = bytes.sliced(lineStart, lineEnd - lineStart);
        // A CRLF leaves an empty line between its two characters, which is skipped like any blank line.
        lineStart = lineEnd + 1;
        if (lineBytes.isEmpty())
            continue;

        const QString text = textOf(lineBytes);
        const QStringView line = QStringView(text).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QString indicator = firstCsvField(line);
        if (characterCount(indicator) < shortestIndicator) {
            ++list.skipped;
            continue;
        }
        spellings.append(indicator);
        folded.append(indicator.toLower());
    }
    fromUtf16 = {};

    // Sorted by lower case, then by line: the first of each run of equal texts is the one kept.
    std::vector<uint32_t> order(std::size_t(spellings.size()));
    std::iota(order.begin(), order.end(), 0);
    const auto byLowerCaseThenLine = [&folded](uint32_t a, uint32_t b) {
        const int c = folded.utf8(a).compare(folded.utf8(b));
        return c != 0 ? c < 0 : a < b;
    };
    sortInSteps(order, byLowerCaseThenLine, progress.step(sortingStep));
    std::vector<bool> keep(order.size(), false);
    for (std::size_t i = 0; i < order.size(); ++i)
        keep[order[i]] = i == 0 || folded.utf8(order[i]) != folded.utf8(order[i - 1]);
    order = {};
    folded = {};
    if (std::find(keep.cbegin(), keep.cend(), false) == keep.cend()) {
        list.indicators = std::move(spellings);
    } else {
        for (std::size_t i = 0; i < keep.size(); ++i) {
            if (i % linesPerProgressLook == 0)
                progress.at(keepingStep, qint64(i), qint64(keep.size()));
            if (keep[i])
                list.indicators.appendUtf8(spellings.utf8(qsizetype(i)));
        }
    }
    list.indicators.squeeze();
    progress.finished();
    return list;
}

} // namespace

IndicatorTexts::IndicatorTexts(const QStringList &texts)
{
    m_ends.reserve(std::size_t(texts.size()));
    for (const QString &text : texts)
        append(text);
}

void IndicatorTexts::append(QStringView text)
{
    if (text.isValidUtf16()) {
        appendUtf8(text.toUtf8());
        return;
    }
    // 0xFF never occurs in UTF-8.
    appendUtf8("\xFF" + text.toUtf8());
}

void IndicatorTexts::appendUtf8(QByteArrayView utf8)
{
    m_bytes.append(utf8);
    m_ends.push_back(uint32_t(m_bytes.size()));
}

QString IndicatorTexts::at(qsizetype i) const
{
    return textOf(utf8(i));
}

QStringList IndicatorTexts::toStringList() const
{
    QStringList texts;
    texts.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        texts.append(at(i));
    return texts;
}

IndicatorTexts IndicatorTexts::mid(qsizetype from, qsizetype count) const
{
    IndicatorTexts part;
    for (qsizetype i = from; i < std::min(size(), from + count); ++i)
        part.appendUtf8(utf8(i));
    return part;
}

void IndicatorTexts::squeeze()
{
    m_bytes.squeeze();
    m_ends.shrink_to_fit();
}

IndicatorList parseIndicatorList(QByteArrayView bytes)
{
    return parse(bytes, {});
}

IndicatorList parseIndicatorList(QByteArrayView bytes, ReadBatchControl &progress)
{
    const ReadBatch batch(progress);
    const ReadSubject subject(progress, tr("Reading the indicator list"));
    return parse(bytes, [&batch](qint64 done, qint64 total) { batch.keepWorking(done, total); });
}

} // namespace ostrel
