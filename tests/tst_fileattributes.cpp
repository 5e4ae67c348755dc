// The file attributes dialog: reading the mask text, which boxes a mask marks, the fixed form and
// which boxes the user may change.
#include "attributemask.h"
#include "failure.h"
#include "fileattrwindow.h"
#include "iconset.h"
#include "testsupport.h"
#include "win32.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QtTest>

#include <optional>
#include <stdexcept>

using namespace ostrel;
using namespace testsupport;

namespace {

// Checks the dialog from mask text to drawn pixels: parseAttributeMask is tried alone, then whole
// dialogs are built from text and their check boxes read back. A marked box is PartiallyChecked,
// not Checked, and a refused text makes the constructor throw Failure. The table below is the one
// list of expected boxes: it feeds the grid rows, the expected creation and focus order, and the
// names that mask -1 must mark. Each test builds its own dialogs, so the tests do not depend on
// each other's order.
struct BoxPlace
{
    const char *name;
    const char *text;
    int row;
    int column;
    int columnSpan;
    bool changeable;
};

// In the order the form creates them, which is also the order focus moves through them.
constexpr BoxPlace boxPlaces[] = {
    {"cb_system", "FILE_ATTRIBUTE_SYSTEM", 2, 0, 1, false},
    {"cb_dir", "FILE_ATTRIBUTE_DIRECTORY", 3, 0, 1, false},
    {"cb_integrity_stream", "FILE_ATTRIBUTE_INTEGRITY_STREAM", 8, 0, 1, false},
    {"cb_readonly", "FILE_ATTRIBUTE_READONLY", 0, 0, 1, false},
    {"cb_encrypted", "FILE_ATTRIBUTE_ENCRYPTED", 5, 1, 1, false},
    {"cb_device", "FILE_ATTRIBUTE_DEVICE", 5, 0, 1, false},
    {"cb_sparse", "FILE_ATTRIBUTE_SPARSE_FILE", 1, 1, 2, false},
    {"cb_no_scrub", "FILE_ATTRIBUTE_NO_SCRUB_DATA", 4, 0, 1, false},
    {"cb_recall_open", "FILE_ATTRIBUTE_RECALL_ON_OPEN", 4, 1, 1, false},
    {"cb_recall_on_access", "FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS", 3, 1, 1, false},
    {"cb_unpinned", "FILE_ATTRIBUTE_UNPINNED", 6, 1, 1, false},
    {"cb_reparse", "FILE_ATTRIBUTE_REPARSE_POINT", 2, 1, 2, false},
    {"cb_temporary", "FILE_ATTRIBUTE_TEMPORARY", 0, 1, 2, false},
    {"cb_hidden", "FILE_ATTRIBUTE_HIDDEN", 1, 0, 1, true},
    {"cb_no_indexed", "FILE_ATTRIBUTE_NOT_CONTENT_INDEXED", 8, 1, 1, false},
    {"cb_normal", "FILE_ATTRIBUTE_NORMAL", 6, 0, 1, false},
    {"cb_compressed", "FILE_ATTRIBUTE_COMPRESSED", 0, 3, 1, false},
    {"cb_virtual", "FILE_ATTRIBUTE_VIRTUAL", 1, 3, 1, false},
    {"cb_ea", "FILE_ATTRIBUTE_EA", 2, 3, 1, false},
    {"cb_pinned", "FILE_ATTRIBUTE_PINNED", 3, 3, 1, false},
    {"cb_archive", "FILE_ATTRIBUTE_ARCHIVE", 4, 3, 1, false},
    {"cb_offline", "FILE_ATTRIBUTE_OFFLINE", 5, 3, 1, false},
};

// Keeps the table's order, which formAsBuilt compares element by element. The "minus one" row only
// asks whether a name is contained, so order does not matter there.
QStringList allBoxNames()
{
    QStringList names;
    for (const BoxPlace &box : boxPlaces)
        names << QString::fromLatin1(box.name);
    return names;
}

// Relies on QObject::children() listing children in the order they got their parent. Raising or
// lowering a box would move it in that list, and a box nested inside another widget would not be
// found, as only direct children are walked.
QList<QCheckBox *> boxesInCreationOrder(const FileAttrWindow &dialog)
{
    QList<QCheckBox *> boxes;
    for (QObject *child : dialog.children()) {
        // The grid layout is a child of the dialog too; the cast drops it.
        if (auto *box = qobject_cast<QCheckBox *>(child))
            boxes << box;
    }
    return boxes;
}

enum class Input { Click, DoubleClick, SpaceKey };

// Performs one step of input. userInput calls it once for each expected state and compares after
// every call.
void apply(Input input, QCheckBox *box)
{
    switch (input) {
    case Input::Click:
        // The point is in the box's own coordinates, so the dialog must be laid out first. A check
        // box answers only to presses inside the area its style calls clickable.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        break;
    case Input::DoubleClick:
        // One step here presses the box more than once, so a box that took input could move
        // several states in a single step. The data therefore uses it only for a box that must not
        // move.
        QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
        QTest::mouseDClick(box, Qt::LeftButton, {}, box->rect().center());
        break;
    case Input::SpaceKey:
        QTest::keyClick(box, Qt::Key_Space);
        break;
    }
}

} // namespace

// These let the types travel through the QVariant based test tables. They have to stand outside
// any namespace and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(QList<Qt::CheckState>)

class FileAttributesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test, so the icons are registered before formAsBuilt compares the
    // window icon.
    void initTestCase() { registerIconSet(); }

    void parsesDecimalMask_data();
    void parsesDecimalMask();
    void constantsAreTheSdkFlags();
    void marksBoxesOfMask_data();
    void marksBoxesOfMask();
    void refusesTextThatIsNoMask_data();
    void refusesTextThatIsNoMask();
    void formAsBuilt();
    void boxesInGrid_data();
    void boxesInGrid();
    void markShowsIndeterminateLook();
    void userInput_data();
    void userInput();
};

void FileAttributesTest::parsesDecimalMask_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<qint64>>("mask");

    // An empty optional means refusal. That leaves 0 and -1 free to be ordinary results, where a
    // reserved number would clash with a real mask.
    const std::optional<qint64> refused;
    QTest::newRow("zero") << "0" << std::optional<qint64>(0);
    QTest::newRow("archive") << "32" << std::optional<qint64>(32);
    QTest::newRow("spaces around") << " 32 " << std::optional<qint64>(32);
    // White space of every kind tried here is dropped at both ends, line ends included. The number
    // left is 2080, which is 0x800 + 0x20.
    QTest::newRow("tab and line end around") << "\t2080\r\n" << std::optional<qint64>(2080);
    QTest::newRow("plus sign") << "+16" << std::optional<qint64>(16);
    QTest::newRow("minus one") << "-1" << std::optional<qint64>(-1);
    QTest::newRow("leading zeros") << "0032" << std::optional<qint64>(32);
    // This and the next row are the exact ends of the signed 64-bit range, 2^63 - 1 and -2^63.
    // Both must still be read.
    QTest::newRow("largest 64-bit") << "9223372036854775807"
                                    << std::optional<qint64>(std::numeric_limits<qint64>::max());
    QTest::newRow("smallest 64-bit") << "-9223372036854775808"
                                     << std::optional<qint64>(std::numeric_limits<qint64>::min());

    // With no digit left after trimming there is no number, and the result must not fall back to
    // 0.
    QTest::newRow("empty") << "" << refused;
    QTest::newRow("only spaces") << "   " << refused;
    QTest::newRow("hexadecimal") << "0x20" << refused;
    QTest::newRow("fraction") << "3.5" << refused;
    QTest::newRow("exponent") << "1e3" << refused;
    QTest::newRow("word") << "abc" << refused;
    QTest::newRow("trailing letters") << "32abc" << refused;
    // White space is allowed around the number only, not between digits or, as in the next row,
    // after the sign.
    QTest::newRow("two numbers") << "32 64" << refused;
    QTest::newRow("space after sign") << "- 5" << refused;
    QTest::newRow("sign alone") << "-" << refused;
    QTest::newRow("two signs") << "+-5" << refused;
    QTest::newRow("digit group separator") << "1,024" << refused;
    QTest::newRow("underscore separator") << "1_024" << refused;
    // Only ASCII digits count, although Unicode gives these characters digit values as well.
    QTest::newRow("full-width digits") << QString::fromUtf8("\xEF\xBC\x93\xEF\xBC\x92") << refused;
    // One above 2^63 - 1. It would fit an unsigned 64-bit number, so this row shows that the range
    // is the signed one and that overflow is refused, not wrapped or clamped.
    QTest::newRow("one past the largest") << "9223372036854775808" << refused;
    QTest::newRow("one past the smallest") << "-9223372036854775809" << refused;
    // Too large even for an unsigned 64-bit number, whose limit is about 1.8 * 10^19.
    QTest::newRow("twenty digits") << "99999999999999999999" << refused;
}

void FileAttributesTest::parsesDecimalMask()
{
    QFETCH(QString, text);
    QFETCH(std::optional<qint64>, mask);
    // Two empty optionals compare equal, and an empty one differs from every value, so a refusal
    // cannot pass for a parsed 0.
    QCOMPARE(parseAttributeMask(text), mask);
}

// Compares position by position, so a flag that is moved, missing or doubled fails as surely as
// one with a wrong value.
void FileAttributesTest::constantsAreTheSdkFlags()
{
    // The decoding order, with the SDK's values; EA and RECALL_ON_OPEN share a bit there.
    const std::pair<qint64, const char *> expected[] = {
        {0x1, "FILE_ATTRIBUTE_READONLY"},
        {0x2, "FILE_ATTRIBUTE_HIDDEN"},
        {0x4, "FILE_ATTRIBUTE_SYSTEM"},
        {0x10, "FILE_ATTRIBUTE_DIRECTORY"},
        {0x20, "FILE_ATTRIBUTE_ARCHIVE"},
        {0x40, "FILE_ATTRIBUTE_DEVICE"},
        {0x80, "FILE_ATTRIBUTE_NORMAL"},
        {0x100, "FILE_ATTRIBUTE_TEMPORARY"},
        {0x200, "FILE_ATTRIBUTE_SPARSE_FILE"},
        {0x400, "FILE_ATTRIBUTE_REPARSE_POINT"},
        {0x800, "FILE_ATTRIBUTE_COMPRESSED"},
        {0x1000, "FILE_ATTRIBUTE_OFFLINE"},
        {0x2000, "FILE_ATTRIBUTE_NOT_CONTENT_INDEXED"},
        {0x4000, "FILE_ATTRIBUTE_ENCRYPTED"},
        {0x8000, "FILE_ATTRIBUTE_INTEGRITY_STREAM"},
        {0x10000, "FILE_ATTRIBUTE_VIRTUAL"},
        {0x20000, "FILE_ATTRIBUTE_NO_SCRUB_DATA"},
        {0x40000, "FILE_ATTRIBUTE_EA"},
        {0x80000, "FILE_ATTRIBUTE_PINNED"},
        {0x100000, "FILE_ATTRIBUTE_UNPINNED"},
        {0x40000, "FILE_ATTRIBUTE_RECALL_ON_OPEN"},
        {0x400000, "FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS"},
    };
    // Must come before the loop, which uses one index for both arrays. QCOMPARE leaves the test on
    // failure, so a longer flag list never reads past the end of expected.
    QCOMPARE(win32::fileAttributeFlags.size(), std::size(expected));
    for (size_t i = 0; i < win32::fileAttributeFlags.size(); ++i) {
        QCOMPARE(win32::fileAttributeFlags[i].value, expected[i].first);
        // The name is copied by pointer and length, so it need not end in a null character, and
        // the comparison is of the characters, not of addresses.
        QCOMPARE(
            QByteArray(win32::fileAttributeFlags[i].name.data(), qsizetype(win32::fileAttributeFlags[i].name.size())),
            QByteArray(expected[i].second));
    }
    QCOMPARE(win32::FILE_ATTRIBUTE_EA, win32::FILE_ATTRIBUTE_RECALL_ON_OPEN);
}

// Each row gives the names of the boxes to be marked, in no particular order. All boxes not named
// must stay unchecked.
void FileAttributesTest::marksBoxesOfMask_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("marked");

    QTest::newRow("nothing") << "0" << QStringList{};
    QTest::newRow("archive") << "32" << QStringList{"cb_archive"};
    QTest::newRow("spaces kept in the title") << " 32 " << QStringList{"cb_archive"};
    // 262144 is 0x40000, the one bit with two names, so a single bit marks two boxes.
    QTest::newRow("EA and RECALL_ON_OPEN share a bit") << "262144" << QStringList{"cb_ea", "cb_recall_open"};
    // The flags go from 0x4 straight to 0x10, so this bit is passed over without an error.
    QTest::newRow("bit 0x8 has no flag") << "8" << QStringList{};
    QTest::newRow("archive and compressed") << "2080" << QStringList{"cb_archive", "cb_compressed"};
    // 6 is 0x2 + 0x4, the hidden and system bits; the plus sign is accepted here as in the parser.
    QTest::newRow("hidden system file") << "+6" << QStringList{"cb_hidden", "cb_system"};
    // 4194312 is 0x400000 + 0x8: the known bit marks its box although an unknown one is set beside
    // it.
    QTest::newRow("highest flag, bit 0x8 ignored") << "4194312" << QStringList{"cb_recall_on_access"};
    // 4286578688 is 0xFF800000, bits 23 to 31. The highest flag is bit 22, so nothing is marked.
    // The value is beyond a signed 32-bit number and has to be kept in 64 bits.
    QTest::newRow("bits above the highest flag") << "4286578688" << QStringList{};
    // -1 has all 64 bits set, so every flag matches, both names of 0x40000 included.
    QTest::newRow("minus one marks all") << "-1" << allBoxNames();
    // Only bit 63 is set, so being negative does not by itself mark a box.
    QTest::newRow("sign bit alone marks none") << "-9223372036854775808" << QStringList{};
    // Two's complement of -4194304 sets every bit from 0x400000 up.
    QTest::newRow("negative, high bits only") << "-4194304" << QStringList{"cb_recall_on_access"};
}

void FileAttributesTest::marksBoxesOfMask()
{
    QFETCH(QString, text);
    QFETCH(QStringList, marked);

    FileAttrWindow dialog(nullptr, text);
    // The title carries the text as given, not the parsed number: " 32 " keeps its spaces although
    // the mask is read as 32.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("File Attributes: ") + text);
    const QList<QCheckBox *> boxes = boxesInCreationOrder(dialog);
    // Guards the loop below, which would pass without checking anything if no boxes were found.
    QCOMPARE(boxes.size(), 22);
    for (QCheckBox *box : boxes) {
        const Qt::CheckState expected = marked.contains(box->objectName()) ? Qt::PartiallyChecked : Qt::Unchecked;
        // The message is the object name, since the row's tag alone would not tell which of the
        // boxes is wrong.
        QVERIFY2(box->checkState() == expected, qPrintable(box->objectName()));
    }
}

void FileAttributesTest::refusesTextThatIsNoMask_data()
{
    QTest::addColumn<QString>("text");

    // The only row that expects the separate message for empty text; the others expect their own
    // text followed by the common ending.
    QTest::newRow("empty cell") << "";
    QTest::newRow("hexadecimal") << "0x20";
    QTest::newRow("fraction") << "3.5";
    QTest::newRow("word") << "abc";
    QTest::newRow("too big for 64 bits") << "99999999999999999999";
}

void FileAttributesTest::refusesTextThatIsNoMask()
{
    QFETCH(QString, text);
    try {
        FileAttrWindow dialog(nullptr, text);
        // Reached only if the constructor did not throw. Without it a dialog that accepts the text
        // would pass the test unnoticed.
        QFAIL("the dialog was built");
    } catch (const Failure &error) {
        // The status bar shows this reason after "File attributes: ", so it names the text as it was.
        QCOMPARE(error.message(), text.isEmpty() ? QStringLiteral("the mask is empty")
                                                 : text + QStringLiteral(" is not a whole number"));
    }
}

void FileAttributesTest::formAsBuilt()
{
    QWidget owner;
    FileAttrWindow dialog(&owner, QStringLiteral("0"));

    // The widget given to the constructor does not become the Qt parent, so the dialog is a window
    // of its own and is not deleted together with that widget.
    QCOMPARE(dialog.parentWidget(), nullptr);
    QVERIFY(dialog.isWindow());
    QCOMPARE(dialog.objectName(), QStringLiteral("Dialog"));
    QCOMPARE(dialog.size(), QSize(848, 220));
    // Minimum and maximum both equal the size, which is what keeps the user from resizing the
    // form.
    QCOMPARE(dialog.minimumSize(), QSize(848, 220));
    QCOMPARE(dialog.maximumSize(), QSize(848, 220));
    QCOMPARE(dialog.font().family(), QStringLiteral("Microsoft Sans Serif"));
    // Only the family is set by the form; the size follows the application's font.
    QCOMPARE(dialog.font().pointSizeF(), QApplication::font().pointSizeF());
    QVERIFY(showsIcon(dialog.windowIcon(), QStringLiteral(":/Icons/Icons/icons8-tag-24.png")));
    QCOMPARE(dialog.styleSheet(), QString());
    QCOMPARE(dialog.layout(), dialog.ui.gridLayout);
    QCOMPARE(dialog.ui.gridLayout->objectName(), QStringLiteral("gridLayout"));
    QCOMPARE(dialog.ui.gridLayout->count(), 22);

    QStringList created;
    for (const QCheckBox *box : boxesInCreationOrder(dialog))
        created << box->objectName();
    QCOMPARE(created, allBoxNames());

    // The walk starts at cb_system because it is the first entry of the table, so the result can
    // be compared with allBoxNames directly.
    QStringList focusOrder{dialog.ui.cb_system->objectName()};
    // The focus chain is a ring, so coming back to cb_system ends the loop. Other widgets in the
    // ring, such as the dialog itself, are skipped.
    for (QWidget *next = dialog.ui.cb_system->nextInFocusChain(); next != dialog.ui.cb_system;
         next = next->nextInFocusChain()) {
        if (qobject_cast<QCheckBox *>(next))
            focusOrder << next->objectName();
    }
    QCOMPARE(focusOrder, allBoxNames());
}

void FileAttributesTest::boxesInGrid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("columnSpan");
    QTest::addColumn<bool>("changeable");

    // The object name doubles as the row's tag, so a failure says which box is misplaced.
    for (const BoxPlace &box : boxPlaces)
        QTest::newRow(box.name) << box.name << box.text << box.row << box.column << box.columnSpan << box.changeable;
}

void FileAttributesTest::boxesInGrid()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, columnSpan);
    QFETCH(bool, changeable);

    // Built without a mask text, which must leave every box unchecked.
    FileAttrWindow dialog;
    auto *box = dialog.findChild<QCheckBox *>(name);
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    QVERIFY(box->isTristate());
    QCOMPARE(box->isCheckable(), changeable);
    QCOMPARE(box->checkState(), Qt::Unchecked);

    // indexOf gives -1 for a widget outside the layout, which the next check catches before the
    // position is asked for.
    const int index = dialog.ui.gridLayout->indexOf(box);
    QVERIFY(index >= 0);
    // -1 is no valid row, column or span, so a value that was never filled in cannot match the
    // table.
    int atRow = -1, atColumn = -1, rowSpan = -1, spanColumns = -1;
    dialog.ui.gridLayout->getItemPosition(index, &atRow, &atColumn, &rowSpan, &spanColumns);
    QCOMPARE(atRow, row);
    QCOMPARE(atColumn, column);
    QCOMPARE(rowSpan, 1);
    // For example cb_sparse starts in column 1 and spans 2, so it covers columns 1 and 2 and ends
    // before cb_virtual in column 3.
    QCOMPARE(spanColumns, columnSpan);
}

// Compares pixels, because checkState alone would not show whether a box the user cannot change is
// still drawn as marked.
void FileAttributesTest::markShowsIndeterminateLook()
{
    FileAttrWindow marked(nullptr, QStringLiteral("32"));
    FileAttrWindow unmarked(nullptr, QStringLiteral("0"));
    marked.show();
    unmarked.show();
    // The boxes get their final geometry once the window is shown, and the reference boxes copy
    // it.
    QVERIFY(QTest::qWaitForWindowExposed(&marked));
    QVERIFY(QTest::qWaitForWindowExposed(&unmarked));

    // A box the user can change, set the same ways, is what the platform draws for each state.
    auto lookOf = [&](Qt::CheckState state) {
        // A child of the same window, so it inherits the same font and palette. It is a local
        // object and leaves the window again when the lambda returns.
        QCheckBox reference(marked.ui.cb_archive->text(), &marked);
        reference.setTristate(true);
        reference.setCheckState(state);
        // The images can only be equal if they have the same size.
        reference.setGeometry(marked.ui.cb_archive->geometry());
        return reference.grab().toImage();
    };
    const QImage shown = marked.ui.cb_archive->grab().toImage();
    QCOMPARE(shown, lookOf(Qt::PartiallyChecked));
    // This and the next check make sure that the match above means something: the mark must differ
    // from a full check and from an empty box.
    QVERIFY(shown != lookOf(Qt::Checked));
    QVERIFY(shown != unmarked.ui.cb_archive->grab().toImage());
}

// The states column holds the state expected after each step, so its length is also the number of
// steps.
void FileAttributesTest::userInput_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<Input>("input");
    QTest::addColumn<QList<Qt::CheckState>>("states");

    // From Unchecked a box with three states goes to PartiallyChecked, Checked and back, so three
    // steps make one full round.
    const QList<Qt::CheckState> cycle{Qt::PartiallyChecked, Qt::Checked, Qt::Unchecked};
    QTest::newRow("hidden cycles on clicks") << "0"
                                             << "cb_hidden" << Input::Click << cycle;
    QTest::newRow("hidden cycles on the space key") << "0"
                                                    << "cb_hidden" << Input::SpaceKey << cycle;
    // Mask 2 starts the box at PartiallyChecked, so it joins the cycle one step later and needs
    // two steps to reach Unchecked.
    QTest::newRow("marked hidden moves on")
        << "2"
        << "cb_hidden" << Input::Click << QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked};

    // A box that took input would already be PartiallyChecked after the first step, or Checked if
    // it started out marked.
    const QList<Qt::CheckState> staysUnchecked{Qt::Unchecked, Qt::Unchecked, Qt::Unchecked};
    const QList<Qt::CheckState> staysMarked{Qt::PartiallyChecked, Qt::PartiallyChecked, Qt::PartiallyChecked};
    QTest::newRow("readonly ignores clicks") << "0"
                                             << "cb_readonly" << Input::Click << staysUnchecked;
    QTest::newRow("readonly ignores the space key") << "0"
                                                    << "cb_readonly" << Input::SpaceKey << staysUnchecked;
    QTest::newRow("marked archive ignores clicks") << "32"
                                                   << "cb_archive" << Input::Click << staysMarked;
    QTest::newRow("marked archive ignores double clicks") << "32"
                                                          << "cb_archive" << Input::DoubleClick << staysMarked;
    QTest::newRow("marked archive ignores the space key") << "32"
                                                          << "cb_archive" << Input::SpaceKey << staysMarked;
    QTest::newRow("wide temporary ignores clicks") << "0"
                                                   << "cb_temporary" << Input::Click << staysUnchecked;
}

void FileAttributesTest::userInput()
{
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(Input, input);
    QFETCH(QList<Qt::CheckState>, states);

    FileAttrWindow dialog(nullptr, mask);
    dialog.show();
    // Needed before any input: until the layout has placed the boxes, the middle of a box is not
    // where it will be on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *box = dialog.findChild<QCheckBox *>(name);
    QVERIFY(box);
    const QList<QCheckBox *> boxes = boxesInCreationOrder(dialog);
    // Taken before the first input and matched by index afterwards, which works because the same
    // boxes list is used both times.
    QList<Qt::CheckState> others;
    for (const QCheckBox *other : boxes)
        others << other->checkState();

    for (Qt::CheckState expected : states) {
        apply(input, box);
        QCOMPARE(box->checkState(), expected);
    }
    // No box changes another.
    for (int i = 0; i < boxes.size(); ++i) {
        if (boxes[i] != box)
            QCOMPARE(boxes[i]->checkState(), others[i]);
    }
}

QTEST_MAIN(FileAttributesTest)
#include "tst_fileattributes.moc"
