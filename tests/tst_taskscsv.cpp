// Reading the collector's task list: its encodings, CSV records and the rows the Task Scheduler view shows.
#include "taskscsv.h"

#include <QtTest>

using namespace ostrel;

using Records = QList<QStringList>;

// One expected value of a sample file. Row and column count from zero in the list's rows, which
// hold no header, so {0, 8, ...} is the ninth field of the first task row. A blank line kept as an
// empty row takes up a row number as well.
struct Cell
{
    int row;
    int column;
    QString text;
};
using Cells = QList<Cell>;
// Qt Test carries the columns of a data table by their metatype, so addColumn and QFETCH need this
// type known to Qt. The macro specialises a Qt template and has to stand outside any namespace,
// hence before the unnamed one.
Q_DECLARE_METATYPE(Cells)

namespace {

// Reads a sample as raw bytes. The file is opened without the Text flag, so that CRLF line ends,
// zero bytes and byte-order marks reach the decoder as they are stored. A sample that cannot be
// opened ends the whole run with qFatal, because the QVERIFY macros return no value and fit only
// in void functions.
QByteArray sampleBytes(const QString &name)
{
    QFile file(QStringLiteral(OSTREL_SOURCE_DIR "/tests/fixtures/tasks/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing sample %s", qPrintable(name));
    return file.readAll();
}

} // namespace

class TasksCsvTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: decode_data() fills a table first, then decode() runs once
    // for each of its rows. A data slot whose name does not match its test is not used for it.
    void decode_data();
    void decode();
    void records_data();
    void records();
    void taskList_data();
    void taskList();
    void sampleFiles_data();
    void sampleFiles();
    void boundsLeaveOutAndSayWhere_data();
    void boundsLeaveOutAndSayWhere();
};

void TasksCsvTest::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    // The accented letters matter: text of plain ASCII letters has the same bytes in UTF-8 and
    // Windows-1252, so it could not tell which of the two the decoder chose.
    const QString frenchHeader = QStringLiteral("\"Nom de l'hôte\",\"Tâche\"\r\n");
    QTest::newRow("UTF-8") << frenchHeader.toUtf8() << frenchHeader;
    QTest::newRow("UTF-8 with byte-order mark") << "\xEF\xBB\xBF" + frenchHeader.toUtf8() << frenchHeader;
    // The length is given because the bytes hold zeros, and without it QByteArray would stop at
    // the first one. Here 14 is the mark's 2 bytes plus six characters of 2 bytes each.
    QTest::newRow("UTF-16LE with byte-order mark")
        << QByteArray("\xFF\xFE\"\0\xE9\0\xAC\x20\"\0\r\0\n\0", 14) << QStringLiteral("\"é€\"\r\n");
    QTest::newRow("UTF-16BE with byte-order mark")
        << QByteArray("\xFE\xFF\0\"\0\xE9\x20\xAC\0\"\0\r\0\n", 14) << QStringLiteral("\"é€\"\r\n");
    // A surrogate pair in little-endian order: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 =
    // 0x1F600.
    QTest::newRow("UTF-16 beyond the basic plane")
        << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6) << QStringLiteral("\U0001F600");
    // The mark, two whole characters and one byte left over make 7 bytes. The single byte becomes
    // U+FFFD instead of being dropped or failing the text. The literal is split after \xFE because
    // the letter a is a hex digit and would be read as part of the escape.
    QTest::newRow("UTF-16 odd last byte still gives the text before it") << QByteArray("\xFF\xFE"
                                                                                       "a\0b\0c",
                                                                                       7)
                                                                         << QStringLiteral("ab\uFFFD");
    // Without a mark, bytes that do not form valid UTF-8 are read as Windows-1252. E9 followed by
    // a quote is such a sequence, as a UTF-8 lead byte needs a continuation byte after it.
    QTest::newRow("Windows-1252 letters and euro sign") << QByteArray("\"Caf\xE9\",\"5 \x80\"") << "\"Café\",\"5 €\"";
    // Windows-1252 leaves 81, 8D, 8F, 90 and 9D without a character. They come out as U+0081,
    // U+008D and so on, so the text keeps one character for each byte and nothing is lost.
    QTest::newRow("Windows-1252 0x80-0x9F, undefined bytes kept as their code points")
        << QByteArray("\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F"
                      "\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9E\x9F")
        << QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    QTest::newRow("Windows-1252 0xA0-0xFF as Latin-1")
        << QByteArray("\xA0\xA9\xC0\xDF\xF4\xFF") << QStringLiteral("\u00A0©Àßôÿ");
    // C0 AF would spell a slash, 0x2F, in two bytes where one is enough. Strict UTF-8 forbids
    // that, so the whole text is read as Windows-1252 and each byte gives its own letter.
    QTest::newRow("UTF-8 overlong form is not UTF-8") << QByteArray("a\xC0\xAF"
                                                                    "b")
                                                      << QStringLiteral("aÀ¯b");
    // C3 announces a second byte that never comes. One broken sequence, even at the very end,
    // turns the reading of the whole text to Windows-1252.
    QTest::newRow("UTF-8 cut at the end is not UTF-8") << QByteArray("ok \xC3") << QStringLiteral("ok Ã");
    QTest::newRow("UTF-8 encoded surrogate is not UTF-8") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€");
    // The mark is removed although the bytes after it are then read as Windows-1252; otherwise the
    // text would begin with three stray letters.
    QTest::newRow("byte-order mark then bytes that are not UTF-8") << QByteArray("\xEF\xBB\xBF"
                                                                                 "caf\xE9")
                                                                   << QStringLiteral("café");
    QTest::newRow("byte-order mark alone") << QByteArray("\xFF\xFE") << QString();
    QTest::newRow("no bytes") << QByteArray() << QString();
}

void TasksCsvTest::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // QString compares a null and an empty string as equal, so the two rows without text accept
    // either from the decoder.
    QCOMPARE(decodeTaskListText(bytes), text);
}

void TasksCsvTest::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Records>("expected");

    QTest::newRow("quoted fields lose their quotes")
        << "\"PC01\",\"\\Updater\",\"Ready\"" << Records{{"PC01", "\\Updater", "Ready"}};
    QTest::newRow("comma inside quotes stays")
        << "\"PC01\",\"C:\\run.exe -a, -b\"" << Records{{"PC01", "C:\\run.exe -a, -b"}};
    QTest::newRow("doubled quote is one quote") << "\"say \"\"hi\"\"\",x" << Records{{"say \"hi\"", "x"}};
    QTest::newRow("line break inside quotes stays")
        << "\"first\r\nsecond\",\"b\"\r\n\"c\"" << Records{{"first\r\nsecond", "b"}, {"c"}};
    QTest::newRow("CRLF ends records like LF") << "a,b\r\nc,d\r\n" << Records{{"a", "b"}, {"c", "d"}};
    QTest::newRow("lone CR ends a record") << "a\rb" << Records{{"a"}, {"b"}};
    QTest::newRow("final line end adds no record") << "a\n" << Records{{"a"}};
    // A line end closes a record, and a blank line between two records is one with a single empty
    // field. It is kept here; taskListFromCsv decides which of these records to leave out.
    QTest::newRow("blank line inside stays an empty record") << "a\n\nb\n" << Records{{"a"}, {""}, {"b"}};
    QTest::newRow("empty fields") << ",,\n\"\",x" << Records{{"", "", ""}, {"", "x"}};
    QTest::newRow("unquoted spaces kept") << " a , b " << Records{{" a ", " b "}};
    // A mark left in front would keep the quote from being the first character of its field, and
    // the quotes would then stay in the text as in an unquoted field.
    QTest::newRow("byte-order mark dropped") << QString(QChar(0xFEFF)) + "\"HostName\",x" << Records{{"HostName", "x"}};
    QTest::newRow("unterminated quote keeps the rest") << "\"open,end" << Records{{"open,end"}};

    // schtasks leaves quotes inside a field unescaped.
    QTest::newRow("inner quotes of a command stay")
        << "\"PC01\",\"reg query \"HKLM\\SOFTWARE\\Tree\\X\" /v \"SD\"\",\"Ready\""
        << Records{{"PC01", "reg query \"HKLM\\SOFTWARE\\Tree\\X\" /v \"SD\"", "Ready"}};
    // A pair of quotes is normally one quote, but right before a comma, a line end or the end of
    // the text it is a quote and then the closing one. In the earlier row three quotes follow hi:
    // the first two have a quote after them and make one, and the third closes the field.
    QTest::newRow("doubled quote before a comma is a quote and the close") << "\"SD\"\",x" << Records{{"SD\"", "x"}};
    QTest::newRow("doubled quote before a line end is a quote and the close")
        << "\"SD\"\"\r\nx" << Records{{"SD\""}, {"x"}};
    QTest::newRow("doubled quote at the end is a quote and the close") << "a,\"SD\"\"" << Records{{"a", "SD\""}};
    // Inside a quoted field a quote closes only when a comma, a line end or the end of the text
    // follows. The quotes around b have a letter before a space after them, so they are text.
    QTest::newRow("quote before other text is text") << "\"a \"b\" c\",d" << Records{{"a \"b\" c", "d"}};
    QTest::newRow("field that is one quote") << "\"\"\"\",x" << Records{{"\"", "x"}};
    QTest::newRow("quoted path then arguments with a comma")
        << "\"\"C:\\Program Files\\t.exe\" -a, -b\",x" << Records{{"\"C:\\Program Files\\t.exe\" -a, -b", "x"}};
    QTest::newRow("quote inside an unquoted field is text") << "PC01,5\" disk,x\n"
                                                            << Records{{"PC01", "5\" disk", "x"}};

    // The field opened before say finds no quote that can close it. It then ends at its own line
    // end, comma included, and PC02 and PC03 are still read as records. Without this rule one
    // stray quote would swallow the rest of the file.
    QTest::newRow("quote that never closes ends at its line end")
        << "\"PC01\",\"say \"hi,there\r\nPC02,ok\r\nPC03,ok\r\n"
        << Records{{"PC01", "say \"hi,there"}, {"PC02", "ok"}, {"PC03", "ok"}};
    QTest::newRow("every line with a quote that never closes") << "\"a\n\"b,c\r\"d\n" << Records{{"a"}, {"b,c"}, {"d"}};
    // The other side of that rule: the quote after c stands before a comma and can close, so the
    // field runs over the line break to it. The quote before b stays in the text.
    QTest::newRow("stray quote runs to the next quote that can close") << "\"a,\"b\nc\",d\n"
                                                                       << Records{{"a,\"b\nc", "d"}};
    QTest::newRow("quote closing at the end of the text")
        << "\"PC01\",\"first\r\nsecond, more\r\nlast\"" << Records{{"PC01", "first\r\nsecond, more\r\nlast"}};
    QTest::newRow("quote closing at the last line end") << "\"PC01\",\"first\nlast\"\n"
                                                        << Records{{"PC01", "first\nlast"}};
    // No text gives no records, not one record with an empty field.
    QTest::newRow("empty text") << "" << Records{};
}

void TasksCsvTest::records()
{
    QFETCH(QString, text);
    QFETCH(Records, expected);
    QCOMPARE(parseCsvRecords(text), expected);
}

void TasksCsvTest::taskList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<Records>("rows");

    const QString header = QStringLiteral("\"HostName\",\"TaskName\",\"Next Run Time\"\r\n");
    QTest::newRow("header repeated before each block")
        << header + "\"PC01\",\"\\A\",\"N/A\"\r\n" + header + "\"PC01\",\"\\Microsoft\\B\",\"1/2/2026, 10:00\"\r\n"
        << 3 << Records{{"PC01", "\\A", "N/A"}, {"PC01", "\\Microsoft\\B", "1/2/2026, 10:00"}};
    // The first field is compared as a whole and without regard to letter case: HOSTNAME is a
    // header, while myhostname.local merely contains the word and stays a row.
    QTest::newRow("header in any letter case, after unquoting; a host named like it stays")
        << "\"HOSTNAME\",x\nmyhostname.local,y\nPC02,z\n"
        << 2 << Records{{"myhostname.local", "y"}, {"PC02", "z"}};
    // The count is that of the longest record, here 4. Shorter rows are not padded to it, so a
    // caller has to expect rows with fewer fields than columnCount.
    QTest::newRow("longest line sets the column count, header included")
        << "\"HostName\",a\nPC,1,2,3\nPC,1\n"
        << 4 << Records{{"PC", "1", "2", "3"}, {"PC", "1"}};
    QTest::newRow("byte-order mark before the header") << QString(QChar(0xFEFF)) + header + "PC,t,n\r\n"
                                                       << 3 << Records{{"PC", "t", "n"}};
    QTest::newRow("blank line is an empty row") << header + "\r\nPC,t,n" << 3 << Records{{""}, {"PC", "t", "n"}};
    // The headers give the column count although they leave no row behind.
    QTest::newRow("only headers") << header + header << 3 << Records{};

    QTest::newRow("empty lines before the first record skipped") << "\r\n\r\n" + header + "PC,t,n\r\n"
                                                                 << 3 << Records{{"PC", "t", "n"}};
    QTest::newRow("empty lines before the first record skipped without a header") << "\n\nPC,t\n"
                                                                                  << 2 << Records{{"PC", "t"}};
    // Only the empty lines before the first record are skipped. Later ones stay as rows with one
    // empty field, also when a repeated header follows and is left out.
    QTest::newRow("empty line before a repeated header stays")
        << "\r\n" + header + "PC,a,n\r\n\r\n" + header + "PC,b,n\r\n"
        << 3 << Records{{"PC", "a", "n"}, {""}, {"PC", "b", "n"}};
    // Once the header is known, a later record is left out only when it repeats all of its fields.
    // The machine called hostname has other values after its name and stays.
    QTest::newRow("machine named like the header")
        << header + "\"HOSTNAME-7\",\"\\A\",\"N/A\"\r\n\"hostname\",\"\\B\",\"N/A\"\r\n"
        << 3 << Records{{"HOSTNAME-7", "\\A", "N/A"}, {"hostname", "\\B", "N/A"}};
    QTest::newRow("machine named like the header, no header")
        << "\"HOSTNAME-7\",\"\\A\"\r\n\"HOSTNAME-7\",\"\\B\"\r\n"
        << 2 << Records{{"HOSTNAME-7", "\\A"}, {"HOSTNAME-7", "\\B"}};
    // A translated header has no HostName to go by. It is known by coming again: the first record
    // turns up a second time with the same fields, so both are headers. With a single occurrence,
    // as in the next row, nothing sets it apart from a task and it stays a row.
    const QString french = QStringLiteral("\"Nom de l'hôte\",\"Nom de la tâche\",\"Prochaine exécution\"\r\n");
    QTest::newRow("localised header repeated")
        << "\r\n" + french + "\"PC\",\"\\A\",\"N/A\"\r\n\r\n" + french + "\"PC\",\"\\B\",\"N/A\"\r\n"
        << 3 << Records{{"PC", "\\A", "N/A"}, {""}, {"PC", "\\B", "N/A"}};
    QTest::newRow("localised header once is a row")
        << french + "\"PC\",\"\\A\",\"N/A\"\r\n"
        << 3 << Records{{"Nom de l'hôte", "Nom de la tâche", "Prochaine exécution"}, {"PC", "\\A", "N/A"}};
    QTest::newRow("record like the header but for one field is a row")
        << header + "\"HostName\",\"TaskName\",\"N/A\"\r\n"
        << 3 << Records{{"HostName", "TaskName", "N/A"}};
    // HostName in the first field counts only for the first record of the list. Here that record
    // is PC, so the later one is kept as data.
    QTest::newRow("later HostName record without a header is a row") << "PC,a\nHostName,b\n"
                                                                     << 2 << Records{{"PC", "a"}, {"HostName", "b"}};
    QTest::newRow("first field containing HostName is no header") << "\"HostName2\",a\nPC,b\n"
                                                                  << 2 << Records{{"HostName2", "a"}, {"PC", "b"}};
    // The skipped lines do not count as columns, so the count is 0 and not 1.
    QTest::newRow("only empty lines") << "\r\n\r\n" << 0 << Records{};
}

void TasksCsvTest::taskList()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(Records, rows);
    const TaskList list = taskListFromCsv(text);
    QCOMPARE(list.columnCount, columns);
    QCOMPARE(list.rows, rows);
}

// Whole files as Windows writes them, read the way the Task Scheduler view reads Tasks.csv.
void TasksCsvTest::sampleFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("taskNames"); // column 1 of every row; "" for an empty row
    QTest::addColumn<Cells>("cells");

    // The empty names stand for blank lines between blocks. Schedule Scan is listed twice because
    // rows are not merged by task name, and the cells of rows 5 and 6 show that the two are kept
    // apart.
    QTest::newRow("schtasks, English")
        << "schtasks_en.csv"
        << QStringList{"\\BackupNightly",
                       "\\PersistCheck",
                       "",
                       "\\Microsoft\\Windows\\Defrag\\ScheduledDefrag",
                       "",
                       "\\Microsoft\\Windows\\UpdateOrchestrator\\Schedule Scan",
                       "\\Microsoft\\Windows\\UpdateOrchestrator\\Schedule Scan"}
        << Cells{{0, 8, "\"C:\\Program Files\\Backup Tool\\backup.exe\" --full, --verify"},
                 {0, 10, "Nightly copy of D:\\Finance, kept 30 days"},
                 {0, 22, "MON, WED, FRI"},
                 {1, 8,
                  "reg query \"HKLM\\SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Schedule\\TaskCache\\Tree\\"
                  "PersistCheck\" /v \"SD\""},
                 {1, 9, "N/A"},
                 {5, 10, "Scans for \"critical\" updates, then reports them"},
                 {6, 18, "At system start up"},
                 {6, 27, "Disabled"}};
    QTest::newRow("schtasks, machine named HOSTNAME-7")
        << "schtasks_hostname7.csv"
        << QStringList{"\\OneDrive Standalone Update Task", "",
                       "\\Microsoft\\Windows\\Time Synchronization\\SynchronizeTime"}
        << Cells{{0, 0, "HOSTNAME-7"}, {2, 0, "HOSTNAME-7"}, {2, 14, "LOCAL SERVICE"}};

    const QStringList frenchNames{"\\Relevé des dépenses", "", "\\Microsoft\\Windows\\Défragmenter\\ScheduledDefrag",
                                  "\\Microsoft\\Windows\\Défragmenter\\Vérification « rapide »"};
    const Cells frenchCells{{0, 8, "\"C:\\Program Files\\Compta\\relevé.exe\" /mois, /envoi"},
                            {0, 10, "Rapport mensuel des dépenses (€), envoyé à la direction"},
                            {3, 3, "Prêt"},
                            {3, 8, "cmd /c \"echo ôté > %temp%\\x.txt\""}};
    // One set of expected names and cells serves all five encodings, so a difference between them
    // shows as a failing row named after its file.
    for (const char *file : {"schtasks_fr_utf8.csv", "schtasks_fr_utf8bom.csv", "schtasks_fr_utf16le.csv",
                             "schtasks_fr_utf16be.csv", "schtasks_fr_cp1252.csv"})
        QTest::newRow(file) << file << frenchNames << frenchCells;
}

void TasksCsvTest::sampleFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, taskNames);
    QFETCH(Cells, cells);

    const TaskList list = taskListFromCsv(decodeTaskListText(sampleBytes(file)));
    QCOMPARE(list.columnCount, 28);
    QStringList names;
    for (const QStringList &row : list.rows) {
        // A blank line has one empty field, so it is exempt from the width check. Its name below
        // is the empty string that value() gives for a missing column.
        if (row != QStringList{QString()})
            QCOMPARE(row.size(), 28);
        names << row.value(1);
    }
    // This comparison also settles the number of rows, and it ends the test when it fails, so the
    // rows.at() calls below do not run on a list that came out too short.
    QCOMPARE(names, taskNames);
    for (const Cell &cell : cells)
        QCOMPARE(list.rows.at(cell.row).value(cell.column), cell.text);
}

void TasksCsvTest::boundsLeaveOutAndSayWhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<qint64>>("fieldsLeftOut"); // count, first line, last line
    QTest::addColumn<QList<qint64>>("rowsLeftOut");

    // Builds one record of the given number of fields: 3 gives PC,f1,f2. It has no line end, which
    // lets a row add more fields after it.
    const auto fields = [](int count) {
        QString line = QStringLiteral("PC");
        for (int i = 1; i < count; ++i)
            line += QStringLiteral(",f%1").arg(i);
        return line;
    };
    const QList<qint64> none{0, 0, 0};
    QTest::newRow("within the bounds") << fields(256) + "\n" + fields(3) << 256 << 2 << none << none;
    QTest::newRow("wide line after a field holding line breaks")
        << "\"a\r\nb\nc\",x\n" + fields(300) + "\n" + fields(2) << 256 << 3 << QList<qint64>{44, 4, 4} << none;
    QTest::newRow("wide record spanning lines") << fields(2) + "\n" + fields(256) + ",\"one\ntwo\",\"three\rfour\"\n"
                                                << 256 << 2 << QList<qint64>{2, 2, 4} << none;
    QTest::newRow("wide records far apart")
        << fields(257) + "\n\n" + fields(258) << 256 << 3 << QList<qint64>{3, 1, 3} << none;
    // Fields cut from a header are not reported as left out, as no row lost anything. The header
    // still sets the column count, held at 256.
    QTest::newRow("wide header repeated is still a header")
        << "HostName," + fields(300) + "\nPC,t\nHostName," + fields(300) + "\n"
        << 256 << 1 << none << none;
    QString tall = QStringLiteral("\n");
    for (int task = 0; task < 100'003; ++task)
        tall += QStringLiteral("PC,t%1\n").arg(task);
    QTest::newRow("rows beyond the row bound") << tall << 2 << 100'000 << none << QList<qint64>{3, 100'002, 100'004};
}

void TasksCsvTest::boundsLeaveOutAndSayWhere()
{
    QFETCH(QString, text);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QList<qint64>, fieldsLeftOut);
    QFETCH(QList<qint64>, rowsLeftOut);
    const TaskList list = taskListFromCsv(text);
    QCOMPARE(list.columnCount, columns);
    QCOMPARE(list.rows.size(), rows);
    for (const QStringList &row : list.rows)
        QVERIFY(row.size() <= taskListColumnLimit);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QList<qint64>{list.fieldsLeftOut.count, list.fieldsLeftOut.firstLine, list.fieldsLeftOut.lastLine}),
             fieldsLeftOut);
    QCOMPARE((QList<qint64>{list.rowsLeftOut.count, list.rowsLeftOut.firstLine, list.rowsLeftOut.lastLine}),
             rowsLeftOut);
}

// Decoding and parsing need neither widgets nor an event loop, so the tests run without an
// application object.
QTEST_APPLESS_MAIN(TasksCsvTest)
#include "tst_taskscsv.moc"
