// The IP and DNS Cache texts, the screenshot and the task list beside the database.
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace ostrel;
using namespace testsupport;

// Drives a main window against a small case database and checks the pages that show a text, a
// picture or a task list. Qt Test calls init and cleanup around each test row, so the window is
// started and stopped for each one. A test opens a database first, then puts screen.bmp or
// Tasks.csv beside it where needed, and then calls the loader of the page. Results are read from
// the widgets, from message boxes that ModalAnswerer closes, and from the messages in
// m_window.reported, which openDatabase empties beforehand.
class SideViewsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before the first window is started.
    void initTestCase() { registerIconSet(); }
    void init();
    // Qt Test calls this after a failed row as well, so the window is stopped in that case too.
    void cleanup() { m_window.stop(); }

    void textViews_data();
    void textViews();
    void textViewWithoutRowOrTable_data();
    void textViewWithoutRowOrTable();
    void screenshotScaledToLabel();
    void screenshotMissingSaysSoAndKeepsPicture();
    void screenshotFromItsOwnBytes_data();
    void screenshotFromItsOwnBytes();
    void taskListFromCsv();
    void taskListMissing();
    void taskListInWindowsEncoding();
    void taskListWithHugeFieldShowsItCut();
    void sideFilesThatAreNotPlainFiles_data();
    void sideFilesThatAreNotPlainFiles();
    void dispatchOpensSideViews_data();
    void dispatchOpensSideViews();

private:
    void openDatabase(const QString &sql);
    // The dot reaches the fixture, with its folder and the reported messages; the arrow reaches
    // the window itself.
    WindowFixture m_window;
};

void SideViewsTest::init()
{
    // Qt Test does not run the test function when init fails, so the tests can rely on a started
    // window.
    QVERIFY(m_window.start(QSize(900, 600)));
}

// Runs the given SQL after the Case table is made, in the same script; an empty text leaves a
// database with that table alone. It has to come first in a test, since it also clears the
// messages.
void SideViewsTest::openDatabase(const QString &sql)
{
    const QString path = m_window.filePath(QStringLiteral("case.db"));
    QVERIFY(execSql(path, QStringLiteral("create table \"Case\"(a text); insert into \"Case\" values ('c');") + sql));
    QVERIFY(m_window->openEvidence(path));
    // Whatever was reported during opening is dropped, so that tests counting messages see only
    // those of the page they load.
    m_window.reported.clear();
}

void SideViewsTest::textViews_data()
{
    // The loader is a method name given as text, which lets one test body serve both pages.
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("editor");

    QTest::newRow("IP") << "load_ipconfig"
                        << "IPConfig"
                        << "ipconfigPage"
                        << "ipconfigTextEdit";
    QTest::newRow("DNS Cache") << "load_dns"
                               << "DNSCache"
                               << "dnsPage"
                               << "dnsTextEdit";
}

void SideViewsTest::textViews()
{
    QFETCH(QString, loader);
    QFETCH(QString, table);
    QFETCH(QString, page);
    QFETCH(QString, editor);
    // arg replaces each occurrence of %1, so the table name goes into all the statements. The
    // second row and the second column are decoys: only the first value of the first row may
    // appear on the page.
    openDatabase(
        QStringLiteral("create table %1(text text, other text);"
                       "insert into %1 values ('Windows IP Configuration' || char(13,10) || '  Host : PC01', 'x'),"
                       "('second row', 'y');")
            .arg(table));
    auto *edit = m_window->findChild<QPlainTextEdit *>(editor);
    // The database holds a carriage return and a line feed, but the editor gives its text back
    // with a single \n for each line break.
    const QString evidence = QStringLiteral("Windows IP Configuration\n  Host : PC01");

    // Calls the loader by name through the meta-object system, which returns false if there is no
    // such invokable method, so a renamed loader fails here.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    QCOMPARE(m_window->ui.stackedWidget->currentWidget()->objectName(), page);
    QCOMPARE(edit->toPlainText(), evidence);
    // A text page is not a table view: nothing is current, the filter and Mark Point act on nothing.
    QVERIFY(!m_window->currentTreeWidget);

    // The evidence on screen cannot be overwritten, but it can be selected and copied.
    QVERIFY(edit->isReadOnly());
    // Compared with the system's fixed font instead of a named one, since that differs from
    // machine to machine.
    QCOMPARE(edit->font().fixedPitch(), QFontDatabase::systemFont(QFontDatabase::FixedFont).fixedPitch());
    QCOMPARE(edit->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    edit->setFocus();
    // Typing, Backspace and later Ctrl+X would each change an editable text; the comparison after
    // them covers all three.
    QTest::keyClicks(edit, QStringLiteral("typed"));
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Only the length is compared, because selectedText marks line breaks with the paragraph
    // separator U+2029 instead of \n.
    QCOMPARE(edit->textCursor().selectedText().size(), evidence.size());
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(edit->toPlainText(), evidence);
    // None of the keys pressed so far may have added a mark.
    QCOMPARE(m_window->ui.markTree->topLevelItemCount(), 0);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), evidence);
    // A second visit must replace the text; if it were appended, the page would hold it twice.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    QCOMPARE(edit->toPlainText(), evidence);
}

void SideViewsTest::textViewWithoutRowOrTable_data()
{
    // An empty table, no table at all and a null value must all look the same: the page opens with
    // no text.
    QTest::addColumn<QString>("sql");
    QTest::newRow("empty table") << "create table IPConfig(text text);";
    QTest::newRow("missing table") << "";
    QTest::newRow("null value") << "create table IPConfig(text text); insert into IPConfig values (null);";
}

void SideViewsTest::textViewWithoutRowOrTable()
{
    QFETCH(QString, sql);
    openDatabase(sql);
    m_window->load_ipconfig();
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.ipconfigPage);
    QVERIFY(m_window->ui.ipconfigTextEdit->toPlainText().isEmpty());
    QVERIFY(!m_window->currentTreeWidget);
}

// One colour fills the whole picture, so its centre pixel can still be checked after it has been
// scaled.
static void writeImage(const QString &path, const QColor &colour)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

void SideViewsTest::screenshotScaledToLabel()
{
    openDatabase({});
    writeImage(m_window.filePath(QStringLiteral("screen.bmp")), Qt::red);
    // Visiting another page first means that the page and the empty currentTreeWidget checked
    // below are the work of load_screen_page and not just the state at the start.
    m_window->load_process_page();
    m_window->load_screen_page();

    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.screenPage);
    const QPixmap shown = m_window->ui.imageLabel->pixmap();
    QVERIFY(!shown.isNull());
    // The picture is 64 by 32 pixels, so matching the label's size means that it was scaled.
    QCOMPARE(shown.size(), m_window->ui.imageLabel->size());
    QCOMPARE(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    // With any other policy the label's size hint, which follows its picture, would influence the
    // layout, and a picture scaled to the label could in turn resize the label.
    QCOMPARE(m_window->ui.imageLabel->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(m_window->ui.imageLabel->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
    QVERIFY(!m_window->currentTreeWidget);

    // Every visit reads the file anew.
    writeImage(m_window.filePath(QStringLiteral("screen.bmp")), Qt::blue);
    m_window->load_screen_page();
    const QImage again = m_window->ui.imageLabel->pixmap().toImage();
    QCOMPARE(again.pixelColor(again.width() / 2, again.height() / 2), QColor(Qt::blue));
}

void SideViewsTest::screenshotMissingSaysSoAndKeepsPicture()
{
    openDatabase({});
    // The pixels are never set or looked at; only the cache key matters, as it tells whether the
    // label still holds this same picture.
    const QPixmap earlier(10, 10);
    m_window->ui.imageLabel->setPixmap(earlier);
    const QString expectedPath = QFileInfo(m_window.filePath(QStringLiteral("case.db"))).path() + QDir::separator()
                                 + QStringLiteral("screen.bmp");

    // Two visits, because the message has to appear each time and not only on the first.
    for (int visit = 0; visit < 2; ++visit) {
        SeenBox box;
        // Has to exist before the page is loaded: a modal box holds up the call until somebody
        // closes it.
        ModalAnswerer answers({closeMessageBox(&box)});
        m_window->load_screen_page();
        QVERIFY(answers.allAnswered());
        QCOMPARE(box.title, QStringLiteral("Screenshot"));
        QCOMPARE(box.text, QStringLiteral("Image file (%1) not found").arg(expectedPath));
        QCOMPARE(box.icon, QMessageBox::Information);
    }
    // When the file is absent the label is left alone, unlike the case of a file that is there but
    // cannot be shown, where screenshotFromItsOwnBytes expects an empty label.
    QCOMPARE(m_window->ui.imageLabel->pixmap().cacheKey(), earlier.cacheKey());
}

// Encodes a picture in memory; the buffer writes straight into bytes, so the array is complete
// once save returns.
static QByteArray pictureBytes(const char *format, const QColor &colour)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

void SideViewsTest::screenshotFromItsOwnBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("failure"); // after the path; empty when the picture is shown

    const QString refused = QStringLiteral(" is not a BMP, PNG or JPEG picture; no other format is read");
    QTest::newRow("BMP") << pictureBytes("BMP", Qt::green) << QString();
    // The file is named screen.bmp in all rows, so this one and the next pass only if the format
    // is found from the content and not from the name.
    QTest::newRow("PNG named .bmp") << pictureBytes("PNG", Qt::green) << QString();
    QTest::newRow("JPEG named .bmp") << pictureBytes("JPEG", Qt::green) << QString();
    // {outside} is a green picture in a folder apart from the evidence.
    QTest::newRow("SVG drawing a picture outside the folder")
        << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                      "width=\"64\" height=\"32\"><image xlink:href=\"{outside}\" href=\"{outside}\" "
                      "width=\"64\" height=\"32\"/></svg>")
        << refused;
    // The line break in front keeps the text from starting with a tag, so the refusal must not
    // depend on finding one at the first byte.
    QTest::newRow("SVG after a blank line") << QByteArray("\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>") << refused;
    QTest::newRow("XPM text") << QByteArray(
        "/* XPM */\nstatic const char *p[] = {\"2 1 1 1\", \"a c #00FF00\", \"aa\"};\n")
                              << refused;
    QTest::newRow("text") << QByteArray("not an image") << refused;
    // The two letters get past the check of the format, but decoding then fails, which gives a
    // different message. The expected text stops at the colon because the reason after it is not
    // compared.
    QTest::newRow("BMP signature before nonsense")
        << QByteArray("BM not a bitmap at all, just text after the two letters")
        << QStringLiteral(" cannot be read as an image: ");
}

void SideViewsTest::screenshotFromItsOwnBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, failure);
    // A second temporary folder, so that the picture the SVG points to lies outside the one that
    // holds the database.
    QTemporaryDir outside;
    const QString outsidePicture =
        writeFile(outside.filePath(QStringLiteral("elsewhere.png")), pictureBytes("PNG", Qt::green));
    // Only the SVG row contains the placeholder; the other rows pass through unchanged. The
    // address has to be a file URL, which is what such a reference expects.
    bytes.replace("{outside}", QUrl::fromLocalFile(outsidePicture).toEncoded());
    openDatabase({});
    const QString path = writeFile(m_window.filePath(QStringLiteral("screen.bmp")), bytes);
    // Puts a picture in place beforehand, so that an empty label at the end shows that it was
    // removed.
    m_window->ui.imageLabel->setPixmap(QPixmap(10, 10));
    m_window->load_screen_page();
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.screenPage);
    const QPixmap shown = m_window->ui.imageLabel->pixmap();
    if (failure.isEmpty()) {
        QVERIFY2(m_window.reported.isEmpty(), qPrintable(m_window.reported.join(u'\n')));
        QCOMPARE(shown.size(), m_window->ui.imageLabel->size());
        const QColor centre = shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2);
        // A range instead of exact green, because JPEG does not keep colours exactly.
        QVERIFY2(centre.green() > 200 && centre.red() < 50, qPrintable(centre.name()));
    } else {
        // An earlier picture would pass for this file's.
        QVERIFY(shown.isNull());
        QCOMPARE(m_window.reported.size(), 1);
        QVERIFY2(m_window.reported.value(0).startsWith(QStringLiteral("Screenshot: ") + path + failure),
                 qPrintable(m_window.reported.value(0)));
    }
}

void SideViewsTest::taskListFromCsv()
{
    openDatabase({});
    // The heading line occurs twice in the file, at the top and between the tasks. Of the four
    // lines only the two tasks may become items.
    const QByteArray header = "\"HostName\",\"TaskName\",\"Task To Run\"\r\n";
    writeFile(m_window.filePath(QStringLiteral("Tasks.csv")),
              header + "\"PC01\",\"\\Updater\",\"C:\\up.exe /a, /b\"\r\n" + header
                  + "\"PC01\",\"\\Microsoft\\Defrag\",\"defrag.exe\",\"extra\"\r\n");
    m_window->load_tasks();

    QTreeWidget *tree = m_window->ui.schedulerTree;
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.schedulerPage);
    QCOMPARE(m_window->currentTreeWidget, tree);
    // The widest line decides: the second task has four fields, so there are four columns, and the
    // first task shows an empty text in the last one.
    QCOMPARE(tree->columnCount(), 4);
    // The headings are made from the column number, not taken from the heading line of the file.
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("column0"));
    QCOMPARE(tree->headerItem()->text(3), QStringLiteral("column3"));
    QCOMPARE(tree->topLevelItemCount(), 2);
    // The comma lies inside quotes, so it belongs to the field and does not start a new one.
    QCOMPARE(tree->topLevelItem(0)->text(2), QStringLiteral("C:\\up.exe /a, /b"));
    QCOMPARE(tree->topLevelItem(0)->text(3), QString());
    QCOMPARE(tree->topLevelItem(1)->text(1), QStringLiteral("\\Microsoft\\Defrag"));

    // Leaving the page and coming back loads the list again; the count must still be 2 and not 4.
    m_window->load_case_page();
    m_window->load_tasks();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(m_window->currentTreeWidget, tree);
}

void SideViewsTest::taskListMissing()
{
    openDatabase({});
    SeenBox box;
    ModalAnswerer answers({closeMessageBox(&box)});
    m_window->load_tasks();
    QVERIFY(answers.allAnswered());
    QCOMPARE(box.title, QStringLiteral("Task Scheduler"));
    // The name is built with the platform's separator, as the message is compared character by
    // character.
    QCOMPARE(box.text, QStringLiteral("Tasks database file (%1) not found")
                           .arg(QFileInfo(m_window.filePath(QStringLiteral("case.db"))).path() + QDir::separator()
                                + QStringLiteral("Tasks.csv")));
    // The task list becomes the current tree even with no file to show, unlike the screenshot
    // page, where no tree is current.
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.schedulerTree);
}

void SideViewsTest::taskListInWindowsEncoding()
{
    openDatabase({});
    // In Windows-1252 the byte E9 is é and 80 is €. The sequence is not valid UTF-8, so the text
    // comes out right only if the older encoding is used. There is no heading line here, and the
    // single line still counts as a task.
    writeFile(m_window.filePath(QStringLiteral("Tasks.csv")), "\"PC01\",\"caf\xe9 \x80\"\r\n");
    m_window->load_tasks();
    QCOMPARE(m_window->ui.schedulerTree->topLevelItemCount(), 1);
    QCOMPARE(m_window->ui.schedulerTree->topLevelItem(0)->text(1), QStringLiteral("café €"));
    QVERIFY(m_window.reported.isEmpty());
}

void SideViewsTest::taskListWithHugeFieldShowsItCut()
{
    // One task line far longer than any cell can lay out: its field shows cut, with its length.
    openDatabase({});
    const QByteArray huge(5'000'000, 'x');
    writeFile(m_window.filePath(QStringLiteral("Tasks.csv")), "\"PC01\",\"" + huge + "\"\r\n");
    m_window->load_tasks();
    QTreeWidget *tree = m_window->ui.schedulerTree;
    QCOMPARE(tree->topLevelItemCount(), 1);
    // The cell keeps the first 4096 characters, then an ellipsis and the full length, 5000000, so
    // that the cut is visible to the reader.
    QCOMPARE(tree->topLevelItem(0)->text(1), QString(4096, u'x') + QStringLiteral("… (5000000 characters)"));
    QVERIFY(m_window.reported.isEmpty());
}

// Side files that are not plain files, or too big, are refused with the reason; nothing blocks.
void SideViewsTest::sideFilesThatAreNotPlainFiles_data()
{
    // The kind tells the test what to create under the file name: a folder, a named pipe, a link
    // to /dev/zero or a file that is too big.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("screenshot folder") << "screen.bmp"
                                       << "folder"
                                       << "is not a regular file";
    QTest::newRow("task list folder") << "Tasks.csv"
                                      << "folder"
                                      << "is not a regular file";
#ifdef Q_OS_UNIX
    // Opening a named pipe for reading normally waits until something opens it for writing, so a
    // loader that simply opened it would hang the test.
    QTest::newRow("screenshot FIFO") << "screen.bmp"
                                     << "fifo"
                                     << "is not a regular file";
    QTest::newRow("task list FIFO") << "Tasks.csv"
                                    << "fifo"
                                    << "is not a regular file";
    // The link's target has no end, so reading to the end of the file would not finish; the
    // refusal has to look at what the link leads to.
    QTest::newRow("task list linked to /dev/zero") << "Tasks.csv"
                                                   << "zero"
                                                   << "is not a regular file";
    QTest::newRow("screenshot linked to /dev/zero") << "screen.bmp"
                                                    << "zero"
                                                    << "is not a regular file";
#endif
    QTest::newRow("task list above its limit") << "Tasks.csv"
                                               << "big"
                                               << "is larger than the 64 MB limit";
}

void SideViewsTest::sideFilesThatAreNotPlainFiles()
{
    QFETCH(QString, fileName);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    openDatabase({});
    const QString path = m_window.filePath(fileName);
    if (kind == u"folder") {
        QVERIFY(QDir(m_window.folder()).mkdir(fileName));
    } else if (kind == u"zero") {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == u"big") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 64 << 20 is 67108864 bytes, and one more is the smallest size above the limit.
        QVERIFY(file.resize((qint64(64) << 20) + 1)); // sparse: no 64 MB written
    } else {
#ifdef Q_OS_UNIX
        // The remaining kind is the pipe, whose rows exist only on Unix, as does mkfifo.
        QCOMPARE(::mkfifo(path.toLocal8Bit().constData(), 0600), 0);
#endif
    }

    const bool tasks = fileName == u"Tasks.csv";
    if (tasks)
        m_window->load_tasks();
    else
        m_window->load_screen_page();

    const QString what = tasks ? QStringLiteral("Task Scheduler") : QStringLiteral("Screenshot");
    // Exactly one message: the same refusal must not be reported twice.
    QCOMPARE(m_window.reported.size(), 1);
    QVERIFY2(
        m_window.reported[0].startsWith(what + QStringLiteral(": ") + QDir::toNativeSeparators(path) + u' ' + reason),
        qPrintable(m_window.reported[0]));
    // The status bar shows the same words as the reported message.
    QCOMPARE(m_window->statusBar()->currentMessage(), m_window.reported[0]);
    if (tasks) {
        QCOMPARE(m_window->ui.schedulerTree->topLevelItemCount(), 0);
        QCOMPARE(m_window->currentTreeWidget, m_window->ui.schedulerTree);
        // The task page also keeps the reason, so it can explain its empty list after the status
        // bar has moved on to something else.
        QCOMPARE(m_window->pageFailureText(m_window->ui.schedulerPage), m_window.reported[0]);
    } else {
        QVERIFY(m_window->ui.imageLabel->pixmap().isNull());
    }
}

void SideViewsTest::dispatchOpensSideViews_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");
    QTest::newRow("IP") << "IP"
                        << "ipconfigPage";
    QTest::newRow("DNS Cache") << "DNS Cache"
                               << "dnsPage";
    QTest::newRow("Screenshot") << "Screenshot"
                                << "screenPage";
    QTest::newRow("Task Scheduler") << "Task Scheduler"
                                    << "schedulerPage";
    // This entry only groups others, so the click must leave the case page showing.
    QTest::newRow("Scheduler is a group") << "Scheduler"
                                          << "casePage";
}

void SideViewsTest::dispatchOpensSideViews()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    // The column is called t here and text in the other tests, so the loaders cannot depend on its
    // name.
    openDatabase(QStringLiteral("create table IPConfig(t text); insert into IPConfig values ('ip');"
                                "create table DNSCache(t text); insert into DNSCache values ('dns');"));
    // Both side files are in place, because an absent one would bring up a message box that
    // nothing here closes.
    writeImage(m_window.filePath(QStringLiteral("screen.bmp")), Qt::green);
    writeFile(m_window.filePath(QStringLiteral("Tasks.csv")), "\"PC\",\"\\T\"\r\n");
    // The item belongs to no tree; the click handler is called directly and takes the entry's name
    // from the item.
    QTreeWidgetItem item({entry});
    m_window->onTableItemClicked(&item, 0);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget()->objectName(), page);
    // The clicked entry is remembered for the group as well, even though its page does not change.
    QCOMPARE(m_window->currentMenuText, std::optional<QString>(entry));
}

// Creates the QApplication that widgets need, which the QCoreApplication of a test without windows
// would not provide.
QTEST_MAIN(SideViewsTest)
#include "tst_sideviews.moc"
