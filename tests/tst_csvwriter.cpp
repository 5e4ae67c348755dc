// The CSV that exports are written in: which fields are quoted, and records in UTF-8 after a
// byte-order mark, each ended by CR LF.
#include "csvwriter.h"

#include <QBuffer>
#include <QtTest>

namespace {

const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

class CsvWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void quotedField_data();
    void quotedField();
    void recordsWithByteOrderMark();
};

void CsvWriterTest::quotedField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "lsass.exe" << "lsass.exe";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    QTest::newRow("quotes doubled") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
    QTest::newRow("carriage return and line feed") << "a\r\nb" << "\"a\r\nb\"";
    QTest::newRow("space at an end") << " a" << "\" a\"";
    QTest::newRow("space inside") << "C:\\Program Files\\x" << "C:\\Program Files\\x";
    QTest::newRow("semicolon and tab") << "a;b\tc" << "a;b\tc";
    QTest::newRow("beyond ASCII") << "café ✓" << "café ✓";
}

void CsvWriterTest::quotedField()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(CsvWriter::quotedField(field), written);
}

void CsvWriterTest::recordsWithByteOrderMark()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    CsvWriter csv(buffer);
    QVERIFY(csv.writeRecord({"name", "cmd"}));
    QVERIFY(csv.writeRecord({"a,b", "x\ny"}));
    QVERIFY(csv.writeRecord({"é", ""}));
    QCOMPARE(buffer.data(), bom + "name,cmd\r\n\"a,b\",\"x\ny\"\r\n\xC3\xA9,\r\n");
}

QTEST_GUILESS_MAIN(CsvWriterTest)
#include "tst_csvwriter.moc"
