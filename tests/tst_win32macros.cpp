// The attribute constants in a file where a Windows header came first: it defines the same names
// as macros, which win32.h must compile after, leave as they were and agree with.

// What an SDK's winnt.h defines, as it writes it. An older SDK lacks the newest flags, which are
// left undefined here.
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_DEVICE 0x00000040
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100
#define FILE_ATTRIBUTE_SPARSE_FILE 0x00000200
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400
#define FILE_ATTRIBUTE_COMPRESSED 0x00000800
#define FILE_ATTRIBUTE_OFFLINE 0x00001000
#define FILE_ATTRIBUTE_NOT_CONTENT_INDEXED 0x00002000
#define FILE_ATTRIBUTE_ENCRYPTED 0x00004000
#define FILE_ATTRIBUTE_INTEGRITY_STREAM 0x00008000
#define FILE_ATTRIBUTE_VIRTUAL 0x00010000
#define FILE_ATTRIBUTE_NO_SCRUB_DATA 0x00020000
#define FILE_ATTRIBUTE_EA 0x00040000
#define FILE_ATTRIBUTE_RECALL_ON_OPEN 0x00040000
#define FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS 0x00400000

#include "win32.h"

#include <QtTest>

#include <algorithm>

// The header gives the macros back as they were, and defines none that was not there.
#if !defined(FILE_ATTRIBUTE_READONLY) || FILE_ATTRIBUTE_READONLY != 0x00000001
#error "win32.h lost or changed the macro FILE_ATTRIBUTE_READONLY of the Windows header before it"
#endif
#if !defined(FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS) || FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS != 0x00400000
#error "win32.h lost or changed the macro FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS of the Windows header before it"
#endif
#if defined(FILE_ATTRIBUTE_PINNED) || defined(FILE_ATTRIBUTE_UNPINNED)
#error "win32.h left a macro behind that the Windows header before it did not define"
#endif

class Win32MacrosTest : public QObject
{
    Q_OBJECT

private slots:
    void flagsAgreeWithTheMacros_data();
    void flagsAgreeWithTheMacros();
    void constantsUnderTheirNames();
};

void Win32MacrosTest::flagsAgreeWithTheMacros_data()
{
    QTest::addColumn<qint64>("macroValue");
    // The row is named after the macro, its value is what the macro expands to.
#define MACRO_ROW(name) QTest::newRow(#name) << qint64(name)
    MACRO_ROW(FILE_ATTRIBUTE_READONLY);
    MACRO_ROW(FILE_ATTRIBUTE_HIDDEN);
    MACRO_ROW(FILE_ATTRIBUTE_SYSTEM);
    MACRO_ROW(FILE_ATTRIBUTE_DIRECTORY);
    MACRO_ROW(FILE_ATTRIBUTE_ARCHIVE);
    MACRO_ROW(FILE_ATTRIBUTE_DEVICE);
    MACRO_ROW(FILE_ATTRIBUTE_NORMAL);
    MACRO_ROW(FILE_ATTRIBUTE_TEMPORARY);
    MACRO_ROW(FILE_ATTRIBUTE_SPARSE_FILE);
    MACRO_ROW(FILE_ATTRIBUTE_REPARSE_POINT);
    MACRO_ROW(FILE_ATTRIBUTE_COMPRESSED);
    MACRO_ROW(FILE_ATTRIBUTE_OFFLINE);
    MACRO_ROW(FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    MACRO_ROW(FILE_ATTRIBUTE_ENCRYPTED);
    MACRO_ROW(FILE_ATTRIBUTE_INTEGRITY_STREAM);
    MACRO_ROW(FILE_ATTRIBUTE_VIRTUAL);
    MACRO_ROW(FILE_ATTRIBUTE_NO_SCRUB_DATA);
    MACRO_ROW(FILE_ATTRIBUTE_EA);
    MACRO_ROW(FILE_ATTRIBUTE_RECALL_ON_OPEN);
    MACRO_ROW(FILE_ATTRIBUTE_RECALL_ON_DATA_ACCESS);
#undef MACRO_ROW
}

// The flag of the macro's name has the macro's value.
void Win32MacrosTest::flagsAgreeWithTheMacros()
{
    QFETCH(qint64, macroValue);
    const std::string_view name = QTest::currentDataTag();
    const auto &flags = ostrel::win32::fileAttributeFlags;
    const auto flag = std::find_if(flags.begin(), flags.end(), [&](const auto &f) { return f.name == name; });
    QVERIFY(flag != flags.end());
    QCOMPARE(flag->value, macroValue);
}

// The constants are declared under their own names: reached once the macro is set aside, and
// directly where no macro stands in the way.
void Win32MacrosTest::constantsUnderTheirNames()
{
    const qint64 hiddenMacro = FILE_ATTRIBUTE_HIDDEN;
#pragma push_macro("FILE_ATTRIBUTE_HIDDEN")
#undef FILE_ATTRIBUTE_HIDDEN
    QCOMPARE(ostrel::win32::FILE_ATTRIBUTE_HIDDEN, hiddenMacro);
#pragma pop_macro("FILE_ATTRIBUTE_HIDDEN")
    QCOMPARE(FILE_ATTRIBUTE_HIDDEN, hiddenMacro);
    QCOMPARE(ostrel::win32::FILE_ATTRIBUTE_PINNED, qint64(0x00080000));
    QCOMPARE(ostrel::win32::FILE_ATTRIBUTE_UNPINNED, qint64(0x00100000));
}

QTEST_MAIN(Win32MacrosTest)
#include "tst_win32macros.moc"
