// Row decorations as pure rules: which icon a row gets and how its texts change.
#include "decorations.h"

#include <QtTest>

using namespace ostrel;

namespace {
// The expected values are whole resource paths compared character by character, and their spelling
// is uneven: the red name has a hyphen before 24, the green and gray names do not.
const QString green = QStringLiteral(":/Icons/Icons/icons8-circle-green24.png");
const QString red = QStringLiteral(":/Icons/Icons/icons8-circle-red-24.png");
const QString gray = QStringLiteral(":/Icons/Icons/icons8-circle-gray24.png");
const QString word = QStringLiteral(":/Icons/Icons/icons8-word-file-48.png");
const QString excel = QStringLiteral(":/Icons/Icons/icons8-microsoft-excel-48.png");
const QString powerPoint = QStringLiteral(":/Icons/Icons/icons8-microsoft-powerpoint-48.png");
} // namespace

// Qt Test pairs slots by name: it runs a `_data` slot first to fill the table, then the slot
// without the suffix once for each row. QFETCH finds a value by column name and type, so both must
// match the addColumn call.
class DecorationsTest : public QObject
{
    Q_OBJECT

private slots:
    void statusIcon_data();
    void statusIcon();
    void officeIcon_data();
    void officeIcon();
    void lineFeeds_data();
    void lineFeeds();
    void decorationIcon_data();
    void decorationIcon();
};

void DecorationsTest::statusIcon_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QString>("icon");

    // Only the exact texts "True" and "False" get a coloured icon. Case counts and nothing is
    // trimmed, so "true", " True" and the empty text give gray.
    QTest::newRow("True") << "True" << green;
    QTest::newRow("False") << "False" << red;
    QTest::newRow("lower-case true") << "true" << gray;
    QTest::newRow("upper-case FALSE") << "FALSE" << gray;
    QTest::newRow("empty") << "" << gray;
    QTest::newRow("padded") << " True" << gray;
    QTest::newRow("other") << "Running" << gray;
}

void DecorationsTest::statusIcon()
{
    QFETCH(QString, flag);
    QFETCH(QString, icon);
    QCOMPARE(statusIconPath(flag), icon);
}

void DecorationsTest::officeIcon_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("icon");

    // The extension is matched without regard to case, as "Report.DOCX" and "deck.PPT" show.
    QTest::newRow("DOCX") << "Report.DOCX" << word;
    QTest::newRow("doc") << "old.doc" << word;
    QTest::newRow("rtf") << "notes.rtf" << word;
    QTest::newRow("xlsx") << "budget.xlsx" << excel;
    QTest::newRow("xls") << "budget.xls" << excel;
    QTest::newRow("csv") << "data.csv" << excel;
    QTest::newRow("pptx") << "deck.pptx" << powerPoint;
    QTest::newRow("pptm") << "deck.pptm" << powerPoint;
    QTest::newRow("ppt") << "deck.PPT" << powerPoint;
    // Only the text after the last dot decides: here that is "gz", and "exe" in the row below, so
    // an earlier "docx" has no effect.
    QTest::newRow("two dots judged by last piece") << "backup.tar.gz"
                                                   << "";
    QTest::newRow("docx inside name") << "report.docx.exe"
                                      << "";
    // Without a dot the whole name is the last piece, so "doc" gets the Word icon while "README"
    // gets none.
    QTest::newRow("no dot, exactly doc") << "doc" << word;
    QTest::newRow("no dot") << "README"
                            << "";
    QTest::newRow("trailing dot") << "draft."
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
    // Folders are not split off: the piece after the last dot is "docs\plan", which is no known
    // extension.
    QTest::newRow("dotted folder") << "C:\\my.docs\\plan"
                                   << "";
}

void DecorationsTest::officeIcon()
{
    QFETCH(QString, fileName);
    QFETCH(QString, icon);
    QCOMPARE(officeIconPath(fileName), icon);
}

void DecorationsTest::lineFeeds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("one line feed") << "a\nb"
                                   << "a<newline>b";
    // Only the line feed is replaced; the carriage return before it stays in the text.
    QTest::newRow("carriage return stays") << "<Task>\r\n</Task>"
                                           << "<Task>\r<newline></Task>";
    QTest::newRow("lone carriage return") << "a\rb"
                                          << "a\rb";
    QTest::newRow("trailing") << "x\n\n"
                              << "x<newline><newline>";
    QTest::newRow("none") << "plain"
                          << "plain";
}

void DecorationsTest::lineFeeds()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(withLineFeedsMarked(text), shown);
}

void DecorationsTest::decorationIcon_data()
{
    // The enum travels through the table as an int and is cast back in the test, which spares it a
    // meta-type declaration.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("cell"); // the text of the decoration's column; empty where the row lacks it
    // A value of -1 means that no icon is expected; the icon text is then not compared.
    QTest::addColumn<int>("iconColumn");
    QTest::addColumn<QString>("icon");

    QTest::newRow("status flag read from its column, icon on column 0")
        << int(DecorationKind::StatusIcon) << 9 << "True" << 0 << green;
    // A missing flag still yields the gray icon, whereas a missing office name below yields no
    // icon at all.
    QTest::newRow("status flag missing") << int(DecorationKind::StatusIcon) << 9 << "" << 0 << gray;
    QTest::newRow("office by its column, icon on column 0")
        << int(DecorationKind::OfficeIcon) << 1 << "a.docx" << 0 << word;
    QTest::newRow("office column missing") << int(DecorationKind::OfficeIcon) << 1 << "" << -1 << "";
    QTest::newRow("fixed icon on its own column")
        << int(DecorationKind::RowIcon) << 3 << "" << 3 << QStringLiteral(":/Icons/Icons/icons8-user-48.png");
    QTest::newRow("line feeds set no icon") << int(DecorationKind::LineFeeds) << 5 << "a\nb" << -1 << "";
    QTest::newRow("none") << int(DecorationKind::None) << 0 << "True" << -1 << "";
}

void DecorationsTest::decorationIcon()
{
    QFETCH(int, kind);
    QFETCH(int, column);
    QFETCH(QString, cell);
    QFETCH(int, iconColumn);
    QFETCH(QString, icon);

    const Decoration decoration{DecorationKind(kind), column, "icons8-user-48.png"};
    // The leading `::` is needed: inside the class, the plain name would find the test slot
    // instead of the function under test.
    const std::optional<CellIcon> result = ::decorationIcon(decoration, cell);
    QCOMPARE(result.has_value(), iconColumn >= 0);
    if (result) {
        QCOMPARE(result->column, iconColumn);
        QCOMPARE(result->path, icon);
    }
}

// These rules need no application object, so this main creates none.
QTEST_APPLESS_MAIN(DecorationsTest)
#include "tst_decorations.moc"
