// The IP and DNS Cache texts, the screenshot and the task list beside the database.
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

class SideViewsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup() { m_window.reset(); }

    void textViews_data();
    void textViews();
    void textViewWithoutRowOrTable_data();
    void textViewWithoutRowOrTable();
    void screenshotScaledToLabel();
    void screenshotMissingSaysSoAndKeepsPicture();
    void screenshotUnreadableShowsNoPicture();
    void taskListFromCsv();
    void taskListMissing();
    void taskListNotUtf8();
    void dispatchOpensSideViews_data();
    void dispatchOpensSideViews();

private:
    void openDatabase(const QString &sql);
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<MainWindow> m_window;
};

void SideViewsTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<MainWindow>();
    m_window->resize(900, 600);
    m_window->show();
}

void SideViewsTest::openDatabase(const QString &sql)
{
    const QString path = m_dir->filePath(QStringLiteral("case.db"));
    QVERIFY(execSql(path, QStringLiteral("create table \"Case\"(a text); insert into \"Case\" values ('c');") + sql));
    ModalAnswerer answers({chooseFile(path)});
    m_window->ui.actionAdd_database->trigger();
    QVERIFY(answers.allAnswered());
}

void SideViewsTest::textViews_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("editor");

    QTest::newRow("IP") << "load_ipconfig" << "IPConfig" << "ipconfigPage" << "ipconfigTextEdit";
    QTest::newRow("DNS Cache") << "load_dns" << "DNSCache" << "dnsPage" << "dnsTextEdit";
}

void SideViewsTest::textViews()
{
    QFETCH(QString, loader);
    QFETCH(QString, table);
    QFETCH(QString, page);
    QFETCH(QString, editor);
    openDatabase(QStringLiteral("create table %1(text text, other text);"
                                "insert into %1 values ('Windows IP Configuration' || char(13,10) || '  Host : PC01', 'x'),"
                                "('second row', 'y');").arg(table));
    QTreeWidget *tableViewBefore = m_window->currentTreeWidget;
    auto *edit = m_window->findChild<QPlainTextEdit *>(editor);

    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    QCOMPARE(m_window->ui.stackedWidget->currentWidget()->objectName(), page);
    QCOMPARE(edit->toPlainText(), QStringLiteral("Windows IP Configuration\n  Host : PC01"));
    QCOMPARE(m_window->currentTreeWidget, tableViewBefore);

    // What the analyst typed stays; an editor emptied by hand is filled again.
    edit->setPlainText(QStringLiteral("edited"));
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    QCOMPARE(edit->toPlainText(), QStringLiteral("edited"));
    edit->clear();
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    QVERIFY(edit->toPlainText().startsWith(QStringLiteral("Windows IP Configuration")));
}

void SideViewsTest::textViewWithoutRowOrTable_data()
{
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
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.caseTree);
}

static void writeImage(const QString &path, const QColor &colour)
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

void SideViewsTest::screenshotScaledToLabel()
{
    openDatabase({});
    writeImage(m_dir->filePath(QStringLiteral("screen.bmp")), Qt::red);
    m_window->load_process_page(); // a failing table view: the current table view stays
    m_window->load_screen_page();

    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.screenPage);
    const QPixmap shown = m_window->ui.imageLabel->pixmap();
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), m_window->ui.imageLabel->size());
    QCOMPARE(shown.toImage().pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::red));
    QCOMPARE(m_window->ui.imageLabel->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(m_window->ui.imageLabel->sizePolicy().verticalPolicy(), QSizePolicy::Ignored);
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.caseTree);

    // Every visit reads the file anew.
    writeImage(m_dir->filePath(QStringLiteral("screen.bmp")), Qt::blue);
    m_window->load_screen_page();
    const QImage again = m_window->ui.imageLabel->pixmap().toImage();
    QCOMPARE(again.pixelColor(again.width() / 2, again.height() / 2), QColor(Qt::blue));
}

void SideViewsTest::screenshotMissingSaysSoAndKeepsPicture()
{
    openDatabase({});
    const QPixmap earlier(10, 10);
    m_window->ui.imageLabel->setPixmap(earlier);
    const QString expectedPath = QFileInfo(m_dir->filePath(QStringLiteral("case.db"))).path() + QDir::separator()
                               + QStringLiteral("screen.bmp");

    for (int visit = 0; visit < 2; ++visit) {
        SeenBox box;
        ModalAnswerer answers({closeMessageBox(&box)});
        m_window->load_screen_page();
        QVERIFY(answers.allAnswered());
        QCOMPARE(box.title, QStringLiteral("Screenshot"));
        QCOMPARE(box.text, QStringLiteral("Image file (%1) not found").arg(expectedPath));
        QCOMPARE(box.icon, QMessageBox::Information);
    }
    QCOMPARE(m_window->ui.imageLabel->pixmap().cacheKey(), earlier.cacheKey());
}

void SideViewsTest::screenshotUnreadableShowsNoPicture()
{
    openDatabase({});
    writeFile(m_dir->filePath(QStringLiteral("screen.bmp")), "not an image");
    m_window->ui.imageLabel->setPixmap(QPixmap(10, 10));
    m_window->load_screen_page();
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.screenPage);
    QVERIFY(m_window->ui.imageLabel->pixmap().isNull());
}

void SideViewsTest::taskListFromCsv()
{
    openDatabase({});
    const QByteArray header = "\"HostName\",\"TaskName\",\"Task To Run\"\r\n";
    writeFile(m_dir->filePath(QStringLiteral("Tasks.csv")),
              header + "\"PC01\",\"\\Updater\",\"C:\\up.exe /a, /b\"\r\n" + header
                  + "\"PC01\",\"\\Microsoft\\Defrag\",\"defrag.exe\",\"extra\"\r\n");
    m_window->load_tasks();

    QTreeWidget *tree = m_window->ui.schedulerTree;
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.schedulerPage);
    QCOMPARE(m_window->currentTreeWidget, tree);
    QCOMPARE(tree->columnCount(), 4);
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("column0"));
    QCOMPARE(tree->headerItem()->text(3), QStringLiteral("column3"));
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(2), QStringLiteral("C:\\up.exe /a, /b"));
    QCOMPARE(tree->topLevelItem(0)->text(3), QString());
    QCOMPARE(tree->topLevelItem(1)->text(1), QStringLiteral("\\Microsoft\\Defrag"));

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
    QCOMPARE(box.text, QStringLiteral("Tasks database file (%1) not found")
                           .arg(QFileInfo(m_dir->filePath(QStringLiteral("case.db"))).path() + QDir::separator()
                                + QStringLiteral("Tasks.csv")));
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.schedulerTree);
}

void SideViewsTest::taskListNotUtf8()
{
    openDatabase({});
    writeFile(m_dir->filePath(QStringLiteral("Tasks.csv")), "\"PC01\",\"caf\xe9\"\r\n");
    m_window->load_tasks();
    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.schedulerPage);
    QCOMPARE(m_window->ui.schedulerTree->topLevelItemCount(), 0);
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.caseTree);
}

void SideViewsTest::dispatchOpensSideViews_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("page");
    QTest::newRow("IP") << "IP" << "ipconfigPage";
    QTest::newRow("DNS Cache") << "DNS Cache" << "dnsPage";
    QTest::newRow("Screenshot") << "Screenshot" << "screenPage";
    QTest::newRow("Task Scheduler") << "Task Scheduler" << "schedulerPage";
    QTest::newRow("Scheduler is a group") << "Scheduler" << "casePage";
}

void SideViewsTest::dispatchOpensSideViews()
{
    QFETCH(QString, entry);
    QFETCH(QString, page);
    openDatabase(QStringLiteral("create table IPConfig(t text); insert into IPConfig values ('ip');"
                                "create table DNSCache(t text); insert into DNSCache values ('dns');"));
    writeImage(m_dir->filePath(QStringLiteral("screen.bmp")), Qt::green);
    writeFile(m_dir->filePath(QStringLiteral("Tasks.csv")), "\"PC\",\"\\T\"\r\n");
    QTreeWidgetItem item({entry});
    m_window->onTableItemClicked(&item, 0);
    QCOMPARE(m_window->ui.stackedWidget->currentWidget()->objectName(), page);
    QCOMPARE(m_window->currentMenuText, std::optional<QString>(entry));
}

QTEST_MAIN(SideViewsTest)
#include "tst_sideviews.moc"
