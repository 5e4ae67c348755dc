// Indicator lists and the matcher the Database Scan runs over every cell of the case.
#include "indicatorlist.h"

#include <QStringEncoder>
#include <QtTest>

namespace {

QByteArray utf16WithMark(const QString &text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

} // namespace

class IndicatorsTest : public QObject
{
    Q_OBJECT

private slots:
    void indicatorList_data();
    void indicatorList();
};

void IndicatorsTest::indicatorList_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("indicators");
    QTest::addColumn<int>("skipped");

    QTest::newRow("UTF-8 byte-order mark dropped")
        << QByteArray("\xEF\xBB\xBF" "evil.example\nabcd\n") << QStringList{"evil.example", "abcd"} << 0;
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
        << QByteArray("\"evil.example\",domain\n10.0.0.99,ip,seen 2 May\n")
        << QStringList{"evil.example", "10.0.0.99"} << 0;
    QTest::newRow("CSV first field trimmed again") << QByteArray("evil.example , domain\n")
                                                   << QStringList{"evil.example"} << 0;
    QTest::newRow("CSV line with an empty first field is too short")
        << QByteArray(",domain\nabcd\n") << QStringList{"abcd"} << 1;
    QTest::newRow("duplicate in other case counted once, first spelling kept")
        << QByteArray("Evil.Example\nabcd\nEVIL.EXAMPLE\nevil.example\n") << QStringList{"Evil.Example", "abcd"} << 0;
    QTest::newRow("duplicate after non-ASCII lower-casing") << QString("ÉCOLE.example\nécole.EXAMPLE\n").toUtf8()
                                                            << QStringList{"ÉCOLE.example"} << 0;
    QTest::newRow("short lines skipped and counted")
        << QByteArray("abc\nab\nabcd\n x \n") << QStringList{"abcd"} << 3;
    QTest::newRow("length counted in code points, not UTF-16 units")
        << QString("日本語\n😀😀😀\n😀😀😀😀\n").toUtf8() << QStringList{"😀😀😀😀"} << 2;
    QTest::newRow("UTF-16LE with byte-order mark")
        << utf16WithMark("évil.example\r\n# note\r\nabc\r\n10.0.0.99\r\n", QStringConverter::Utf16LE)
        << QStringList{"évil.example", "10.0.0.99"} << 1;
    QTest::newRow("UTF-16BE with byte-order mark")
        << utf16WithMark("évil.example\n日本語の名前\n", QStringConverter::Utf16BE)
        << QStringList{"évil.example", "日本語の名前"} << 0;
    QTest::newRow("empty file") << QByteArray() << QStringList{} << 0;
}

void IndicatorsTest::indicatorList()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, indicators);
    QFETCH(int, skipped);

    const IndicatorList list = parseIndicatorList(bytes);
    QCOMPARE(list.indicators, indicators);
    QCOMPARE(list.skipped, skipped);
}

QTEST_GUILESS_MAIN(IndicatorsTest)
#include "tst_indicators.moc"
