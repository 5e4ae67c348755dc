// Characters that draw nothing yet hide or reverse text: shown as marks that name them, while the
// stored text is what the filter, copies and notes use.
#include "celltext.h"
#include "celltipdelegate.h"
#include "iconset.h"
#include "mainwindow.h"
#include "rowcopy.h"
#include "testsupport.h"

#include <QtTest>

using namespace ostrel;
using namespace testsupport;

// Follows a text that holds invisible characters from the conversion to the window. The conversion
// and the two tests for such characters, one on UTF-16 and one on UTF-8, must agree on every row.
// The window test then loads a row from a database and shows that the marks come in only when the
// delegate makes the display text. The item, the filter, the row copy and the notes all keep the
// character itself.
class FormatMarksTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }
    void marks_data();
    void marks();
    void viewShowsMarksAndKeepsStoredText();
};

// Where both columns are equal the text must pass unchanged, and marks() then expects both tests
// to answer no.
void FormatMarksTest::marks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain text stays") << "explorer.exe"
                                      << "explorer.exe";
    QTest::newRow("letters beyond Latin-1 stay") << "Привет 東京 café"
                                                 << "Привет 東京 café";
    QTest::newRow("byte-order mark inside") << QString::fromUtf16(u"a\uFEFFb") << "a⟨BOM⟩b";
    // Drawn as it is, the override would reverse the rest, and the name would look like
    // svchostexe.jpg.
    QTest::newRow("right-to-left override") << "svchost\u202Egpj.exe"
                                            << "svchost⟨RLO⟩gpj.exe";
    QTest::newRow("zero-width space") << "ex\u200Bplorer.exe"
                                      << "ex⟨ZWSP⟩plorer.exe";
    QTest::newRow("every bidirectional control")
        << QString::fromUtf16(u"\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069\u200E\u200F\u061C")
        << "⟨LRE⟩⟨RLE⟩⟨PDF⟩⟨LRO⟩⟨LRI⟩⟨RLI⟩⟨FSI⟩⟨PDI⟩⟨LRM⟩⟨RLM⟩⟨ALM⟩";
    // Characters with a common short name get it; the others get their code point in hexadecimal.
    QTest::newRow("zero-width and invisible operators")
        << QString::fromUtf16(u"a\u200Cb\u200Dc\u2060d\u2061e\u2062f\u2063g\u2064h\u00ADi")
        << "a⟨ZWNJ⟩b⟨ZWJ⟩c⟨WJ⟩d⟨U+2061⟩e⟨U+2062⟩f⟨U+2063⟩g⟨U+2064⟩h⟨SHY⟩i";
    QTest::newRow("other format character") << QString::fromUtf16(u"x\u206Ay") << "x⟨U+206A⟩y";
    // This character takes two UTF-16 units, which must be joined first so that it gives one mark
    // and not two.
    QTest::newRow("tag character beyond the first plane")
        << QString::fromUcs4(U"cmd\U000E0041.exe") << "cmd⟨U+E0041⟩.exe";
    // Characters Unicode says to draw as nothing, though not of the format category.
    QTest::newRow("combining grapheme joiner") << QString::fromUtf16(u"ad\u034Fmin") << "ad⟨CGJ⟩min";
    QTest::newRow("Hangul fillers") << QString::fromUtf16(u"a\u115Fb\u1160c\u3164d\uFFA0e")
                                    << "a⟨U+115F⟩b⟨U+1160⟩c⟨U+3164⟩d⟨U+FFA0⟩e";
    QTest::newRow("Khmer inherent vowels") << QString::fromUtf16(u"x\u17B4\u17B5y") << "x⟨U+17B4⟩⟨U+17B5⟩y";
    QTest::newRow("Mongolian selectors and vowel separator")
        << QString::fromUtf16(u"\u180B\u180C\u180D\u180E\u180F") << "⟨FVS1⟩⟨FVS2⟩⟨FVS3⟩⟨MVS⟩⟨FVS4⟩";
    // The number is counted from the start of the range: U+FE00 is 1, so U+FE0F is 16.
    QTest::newRow("variation selectors") << QString::fromUtf16(u"a\uFE00b\uFE0Fc") << "a⟨VS1⟩b⟨VS16⟩c";
    // This range carries on at 17: U+E01EF lies 239 after U+E0100, which gives 256.
    QTest::newRow("variation selectors beyond the first plane")
        << QString::fromUcs4(U"a\U000E0100b\U000E01EFc") << "a⟨VS17⟩b⟨VS256⟩c";
    QTest::newRow("reserved ignorable code points")
        << QString::fromUcs4(U"\u2065\uFFF0\uFFF8\U000E0FFF") << "⟨U+2065⟩⟨U+FFF0⟩⟨U+FFF8⟩⟨U+E0FFF⟩";
    QTest::newRow("shorthand format controls and musical beams")
        << QString::fromUcs4(U"\U0001BCA0\U0001D173\U0001D17A") << "⟨U+1BCA0⟩⟨U+1D173⟩⟨U+1D17A⟩";
    // Each stands directly beside a marked range, so a limit that is off by one shows up here.
    // U+FFF9 is the exception: it follows U+FFF8 but is a format character itself.
    QTest::newRow("visible neighbours of ignorable ranges stay")
        << QString::fromUcs4(U"\u1161\u17B6\u180A\u3165\uFE10\uFFA1\uFFF9\U0001D172\U000E1000")
        << QString::fromUcs4(U"\u1161\u17B6\u180A\u3165\uFE10\uFFA1⟨U+FFF9⟩\U0001D172\U000E1000");
    // Half a pair has no UTF-8 form, so toUtf8() puts a replacement there, and the UTF-8 test must
    // still answer no.
    QTest::newRow("lone surrogate stays") << QString(QChar(0xD800)) + "x" << QString(QChar(0xD800)) + "x";
    // The brackets are not escaped, so this text and a real U+202E are shown alike. Shown text is
    // for reading only.
    QTest::newRow("marks written as text stay") << "⟨RLO⟩"
                                                << "⟨RLO⟩";
    QTest::newRow("empty") << ""
                           << "";
}

void FormatMarksTest::marks()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(visibleFormatMarks(text), shown);
    QCOMPARE(holdsFormatMarks(text), shown != text);
    // Checked on the same text as the line above, so the two tests cannot drift apart.
    QCOMPARE(utf8HoldsFormatMarks(text.toUtf8()), shown != text);
}

void FormatMarksTest::viewShowsMarksAndKeepsStoredText()
{
    WindowFixture window;
    QVERIFY(window.start(QSize(900, 600)));
    // The character is made by SQL char(), so it comes in through the database as data would. The
    // second row has none and serves as the contrast for the filter.
    window.openCase(QStringLiteral("create table \"Case\"(a text); insert into \"Case\" values ('c');"
                                   "create table Process(name text, pid text);"
                                   "insert into Process values ('svchost' || char(0x202E) || 'gpj.exe', '4');"
                                   "insert into Process values ('explorer.exe', '5');"));
    window->load_process_page();
    QTreeWidget *tree = window->ui.processTree;
    // Checked first because the rows are then fetched by index.
    QCOMPARE(tree->topLevelItemCount(), 2);
    const QString stored = QStringLiteral("svchost\u202Egpj.exe");
    QTreeWidgetItem *item = tree->topLevelItem(0);
    QCOMPARE(item->text(0), stored);

    // What the delegate draws.
    auto *delegate = qobject_cast<QStyledItemDelegate *>(tree->itemDelegateForIndex(tree->indexFromItem(item, 0)));
    // A null delegate fails here, before it is used on the next line.
    QVERIFY(qobject_cast<CellTipDelegate *>(delegate));
    QCOMPARE(delegate->displayText(item->data(0, Qt::DisplayRole), QLocale()), QStringLiteral("svchost⟨RLO⟩gpj.exe"));

    // The filter reads the stored text: the mark's name is not in it.
    window->ui.filterLine->setText(QStringLiteral("svchost\u202Eg"));
    QVERIFY(!item->isHidden());
    QVERIFY(tree->topLevelItem(1)->isHidden());
    // Would match if the filter looked at the drawn text, where the mark contains these letters.
    window->ui.filterLine->setText(QStringLiteral("RLO"));
    QVERIFY(item->isHidden());
    // Lifts the filter, so the row is no longer hidden when it is made current and copied.
    window->ui.filterLine->clear();

    tree->setCurrentItem(item);
    // Uses contains because the row has a second cell, pid, beside the name.
    QVERIFY(rowsAsText(*tree).contains(stored));
    window->copy_to_notes(item, 0);
    // Compares the whole notes text, so neither a mark nor anything else may be added to the
    // copied cell.
    QCOMPARE(window->ui.notesTextEdit->toPlainText(), stored);
}

QTEST_MAIN(FormatMarksTest)
#include "tst_formatmarks.moc"
