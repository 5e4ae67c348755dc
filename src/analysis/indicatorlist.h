#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace ostrel {

class ReadBatchControl;

// Texts kept in one buffer of UTF-8 with where each ends: a public hash feed holds a million
// indicators, and a QString apiece would cost several times the list's bytes.
class IndicatorTexts
{
public:
    IndicatorTexts() = default;
    // Text that is not valid UTF-16 (a lone surrogate) is kept as bytes that are not UTF-8, which no
    // cell holds, so that it matches nothing.
    IndicatorTexts(const QStringList &texts); // NOLINT(google-explicit-constructor): lists read as texts

    void append(QStringView text);
    void appendUtf8(QByteArrayView utf8);

    qsizetype size() const { return qsizetype(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }
    QByteArrayView utf8(qsizetype i) const
    {
        const uint32_t begin = i == 0 ? 0 : m_ends[std::size_t(i - 1)];
        return QByteArrayView(m_bytes.constData() + begin, qsizetype(m_ends[std::size_t(i)] - begin));
    }
    QString at(qsizetype i) const;
    QString operator[](qsizetype i) const { return at(i); }
    QStringList toStringList() const;
    IndicatorTexts mid(qsizetype from, qsizetype count) const;
    qsizetype memoryBytes() const
    {
        return m_bytes.capacity() + qsizetype(m_ends.capacity() * sizeof(uint32_t));
    }
    void squeeze();

private:
    QByteArray m_bytes;
    std::vector<uint32_t> m_ends;
};

// The analyst's indicators of compromise as read from a list file, ready for a sweep of the case.
struct IndicatorList
{
    IndicatorTexts indicators; // in file order, each the first spelling seen; duplicates ignoring case left out
    int skipped = 0;           // lines dropped because the indicator is shorter than 4 characters
    QString refusal;           // why the bytes were not read as a list at all; empty when they were
};

// Indicators shorter than this many code points match far too much to be worth a sweep.
inline constexpr int shortestIndicator = 4;

// One indicator per line. The bytes are UTF-8 with or without a byte-order mark, or UTF-16 (LE or
// BE) with one, or UTF-16 without one where every other byte of its ASCII text is zero; lines end in
// LF, CRLF or CR. Each line is trimmed; blank lines and lines starting with '#' are left out; a CSV
// line counts with its first field only.
IndicatorList parseIndicatorList(QByteArrayView bytes);
// The same under the progress dialog of a batch of reads; Cancel throws the stopped ReadFailure.
IndicatorList parseIndicatorList(QByteArrayView bytes, ReadBatchControl &progress);

} // namespace ostrel
