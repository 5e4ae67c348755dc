// The CSV that exports are written in: which fields are quoted, which get an apostrophe so that a
// spreadsheet shows them rather than runs them, and records in UTF-8 after a byte-order mark, each
// ended by CR LF.
#include "csvwriter.h"

#include <QBuffer>
#include <QtTest>

using namespace ostrel;

namespace {

// Checks the escaping of single fields and then the bytes of whole records. The field tests run
// each input through quotedField in both Cells modes, where asStored is the baseline and
// formulasAsText may differ by one leading apostrophe. The record test writes three records to a
// memory buffer and compares every byte with this mark followed by the expected text, so a missing
// or repeated mark fails it.
const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

} // namespace

class CsvWriterTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs slots by name: the one ending in _data fills the table, and its partner then
    // runs once for each row.
    void quotedField_data();
    void quotedField();
    void formulasWrittenAsText_data();
    void formulasWrittenAsText();
    void recordsWithByteOrderMark_data();
    void recordsWithByteOrderMark();
};

void CsvWriterTest::quotedField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "lsass.exe" << "lsass.exe";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("comma") << "a,b" << "\"a,b\"";
    // The 8 characters become 12: each of the two inner quotes is doubled, then a pair encloses
    // the field.
    QTest::newRow("quotes doubled") << "say \"hi\"" << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb" << "\"a\nb\"";
    QTest::newRow("carriage return and line feed") << "a\r\nb" << "\"a\r\nb\"";
    QTest::newRow("space at an end") << " a" << "\" a\"";
    QTest::newRow("space inside") << "C:\\Program Files\\x" << "C:\\Program Files\\x";
    // The comma is the separator here, so a semicolon or tab inside a field needs no quotes.
    QTest::newRow("semicolon and tab") << "a;b\tc" << "a;b\tc";
    QTest::newRow("beyond ASCII") << "café ✓" << "café ✓";
}

void CsvWriterTest::quotedField()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    // A field no spreadsheet runs is written alike in both forms.
    QCOMPARE(CsvWriter::quotedField(field, CsvWriter::Cells::formulasAsText), written);
    QCOMPARE(CsvWriter::quotedField(field, CsvWriter::Cells::asStored), written);
}

void CsvWriterTest::formulasWrittenAsText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("asText");
    QTest::addColumn<QString>("asStored");

    QTest::newRow("a command by DDE") << "=cmd|' /C calc'!A0" << "'=cmd|' /C calc'!A0"
                                      << "=cmd|' /C calc'!A0";
    QTest::newRow("plus") << "+1+cmd|' /C calc'!A0" << "'+1+cmd|' /C calc'!A0"
                          << "+1+cmd|' /C calc'!A0";
    QTest::newRow("minus") << "-2+3+cmd|' /C calc'!A0" << "'-2+3+cmd|' /C calc'!A0"
                           << "-2+3+cmd|' /C calc'!A0";
    QTest::newRow("at") << "@SUM(1+1)*cmd|' /C calc'!A0" << "'@SUM(1+1)*cmd|' /C calc'!A0"
                        << "@SUM(1+1)*cmd|' /C calc'!A0";
    QTest::newRow("tab") << "\t=1+1" << "'\t=1+1"
                         << "\t=1+1";
    // A leading carriage return meets both rules: it earns the apostrophe, and as a line-break
    // character it forces quotes in either mode.
    QTest::newRow("carriage return, quoted as well") << "\r=1+1" << "\"'\r=1+1\""
                                                      << "\"\r=1+1\"";
    // The apostrophe must be the first character of the field's content. Put before the opening
    // quote, it would leave the field unquoted to a CSV reader, and the comma would split it.
    QTest::newRow("apostrophe inside the quotes") << "=HYPERLINK(\"http://x\",\"y\")"
                                                  << "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""
                                                  << "\"=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"";
    QTest::newRow("a sign further in") << "a=b+c" << "a=b+c"
                                       << "a=b+c";
    // Only the first character decides on the apostrophe. Here that is a space, so both modes give
    // the same text, quoted for the space.
    QTest::newRow("a space first") << " =1" << "\" =1\""
                                    << "\" =1\"";
}

void CsvWriterTest::formulasWrittenAsText()
{
    QFETCH(QString, field);
    QFETCH(QString, asText);
    QFETCH(QString, asStored);
    QCOMPARE(CsvWriter::quotedField(field, CsvWriter::Cells::formulasAsText), asText);
    QCOMPARE(CsvWriter::quotedField(field, CsvWriter::Cells::asStored), asStored);
}

void CsvWriterTest::recordsWithByteOrderMark_data()
{
    QTest::addColumn<CsvWriter::Cells>("cells");
    QTest::addColumn<QByteArray>("written");
    // The header line is a record like any other: a column's name can be a formula too.
    QTest::newRow("formulas as text") << CsvWriter::Cells::formulasAsText
                                      << bom + "'=name,cmd\r\n\"a,b\",\"x\ny\"\r\n\xC3\xA9,'-1\r\n";
    // The bytes C3 A9 are é in UTF-8.
    QTest::newRow("cells as stored") << CsvWriter::Cells::asStored
                                     << bom + "=name,cmd\r\n\"a,b\",\"x\ny\"\r\n\xC3\xA9,-1\r\n";
}

void CsvWriterTest::recordsWithByteOrderMark()
{
    QFETCH(CsvWriter::Cells, cells);
    QFETCH(QByteArray, written);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    CsvWriter csv(buffer, cells);
    QVERIFY(csv.writeRecord({"=name", "cmd"}));
    QVERIFY(csv.writeRecord({"a,b", "x\ny"}));
    // The negative number gets an apostrophe as text too, since its first character is a minus
    // sign.
    QVERIFY(csv.writeRecord({"é", "-1"}));
    // The writer is still alive here, so each record must have reached the buffer by the time
    // writeRecord returns.
    QCOMPARE(buffer.data(), written);
}

QTEST_GUILESS_MAIN(CsvWriterTest)
#include "tst_csvwriter.moc"
