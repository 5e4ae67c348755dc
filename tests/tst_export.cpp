// Exporting the rows a list shows as CSV, and copying a column, from a list's header menu. The CSV
// writer itself is tested in tst_csvwriter.
#include "headermenu.h"
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QClipboard>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

using namespace testsupport;

namespace {

const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// A Process table with a value far longer than a cell shows, and a scheduled task whose text
// holds line feeds, which its view marks.
const QString caseSql = QStringLiteral(R"(
create table "Case"(case_id text);
create table Process(name text, pid text, cmd text);
insert into Process values ('lsass.exe', '612', 'plain'), ('evil.exe', '4242', 'say "hi", then go'),
  ('long.exe', '7', printf('%.5000c', 'x')), ('evil-two.exe', '8', 'line one' || char(13,10) || 'line two');
create table Evt_TaskScheduler_4698(time text, name text, c2, c3, c4, content text);
insert into Evt_TaskScheduler_4698 values ('t1', 'a', '', '', '', '<Task>' || char(10) || '</Task>');
)");

} // namespace

class ExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_window.reset(); }

    void shownRowsAsStored_data();
    void shownRowsAsStored();
    void menuExportsToChosenFile();
    void refusedInsideEvidenceFolder();
    void failureIsReported();
    void copyColumnCopiesShownCells();
    void modelListExportsShownRows();
    void taskListHeaderNamesFields();

private:
    QHeaderView &processHeader();

    QTemporaryDir m_evidence;
    QTemporaryDir m_elsewhere;
    QString m_path;
    std::unique_ptr<MainWindow> m_window;
    QStringList m_reported;
};

void ExportTest::initTestCase()
{
    registerIconSet();
    m_path = m_evidence.filePath(QStringLiteral("evidence.db"));
    QVERIFY(execSql(m_path, caseSql));
    writeFile(m_evidence.filePath(QStringLiteral("Tasks.csv")),
              "\"HostName\",\"TaskName\",\"Next Run Time\"\r\n\"PC\",\"\\A\",\"N/A\"\r\n");
}

void ExportTest::init()
{
    m_window = std::make_unique<MainWindow>();
    m_reported.clear();
    m_window->setFailureSink([this](const QString &message) { m_reported << message; });
    m_window->resize(1050, 724);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QVERIFY(m_window->openEvidence(m_path));
}

QHeaderView &ExportTest::processHeader()
{
    m_window->load_process_page();
    return *m_window->ui.processTree->header();
}

void ExportTest::shownRowsAsStored_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("csv");

    const QByteArray longValue(5000, 'x');
    QTest::newRow("every row, a long value uncut")
        << "load_process_page" << "processTree" << ""
        << bom + "name,pid,cmd\r\nlsass.exe,612,plain\r\nevil.exe,4242,\"say \"\"hi\"\", then go\"\r\nlong.exe,7,"
               + longValue + "\r\nevil-two.exe,8,\"line one\r\nline two\"\r\n";
    QTest::newRow("hidden rows left out") << "load_process_page" << "processTree" << "evil"
                                          << bom + "name,pid,cmd\r\nevil.exe,4242,\"say \"\"hi\"\", then go\"\r\n"
                                                   "evil-two.exe,8,\"line one\r\nline two\"\r\n";
    QTest::newRow("line feeds as stored, not as marked")
        << "load_scheduler4698" << "scheduler4698Tree" << ""
        << bom + "time,name,c2,c3,c4,content\r\nt1,a,,,,\"<Task>\n</Task>\"\r\n";
    QTest::newRow("the task list") << "load_tasks" << "schedulerTree" << ""
                                   << bom + "column0,column1,column2\r\nPC,\\A,N/A\r\n";
}

void ExportTest::shownRowsAsStored()
{
    QFETCH(QString, loader);
    QFETCH(QString, tree);
    QFETCH(QString, filter);
    QFETCH(QByteArray, csv);
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    m_window->ui.filterLine->setText(filter);
    auto *view = m_window->findChild<QTreeWidget *>(tree);
    QVERIFY(view);
    const QString target = m_elsewhere.filePath(QStringLiteral("rows.csv"));
    // The stored values come from the table only for table views; the task list is its own store.
    const QString source = tree == u"schedulerTree" ? QString()
                           : tree == u"processTree"  ? QStringLiteral("Process")
                                                     : QStringLiteral("Evt_TaskScheduler_4698");
    QCOMPARE(exportShownRows(*view, *m_window, source, target), QString());
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), csv);
}

void ExportTest::menuExportsToChosenFile()
{
    QHeaderView &header = processHeader();
    m_window->ui.filterLine->setText(QStringLiteral("lsass"));
    const QString target = m_elsewhere.filePath(QStringLiteral("chosen.csv"));
    QStringList entries;
    ModalAnswerer answers({chooseMenuEntry(QStringLiteral("Export shown rows as CSV…"), &entries), chooseFile(target)});
    emit header.customContextMenuRequested(QPoint(header.sectionPosition(1) + 5, 5));
    QVERIFY(answers.allAnswered());
    QCOMPARE(entries, (QStringList{"Export shown rows as CSV…", "Copy column"}));
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bom + "name,pid,cmd\r\nlsass.exe,612,plain\r\n");
    QVERIFY(m_reported.isEmpty());
}

void ExportTest::refusedInsideEvidenceFolder()
{
    QHeaderView &header = processHeader();
    const QStringList before = folderState(m_evidence.path());
    SeenBox warning;
    ModalAnswerer answers({chooseMenuEntry(QStringLiteral("Export shown rows as CSV…")),
                           chooseFile(m_evidence.filePath(QStringLiteral("rows.csv"))), closeMessageBox(&warning),
                           cancelDialog()});
    emit header.customContextMenuRequested(QPoint(5, 5));
    QVERIFY(answers.allAnswered());
    QCOMPARE(warning.title, QStringLiteral("Export shown rows as CSV"));
    QVERIFY2(warning.text.contains(QStringLiteral("inside the evidence folder")), qPrintable(warning.text));
    QCOMPARE(folderState(m_evidence.path()), before);
}

void ExportTest::failureIsReported()
{
    QHeaderView &header = processHeader();
    const QString target = m_elsewhere.filePath(QStringLiteral("no such folder/rows.csv"));
    ModalAnswerer answers({chooseMenuEntry(QStringLiteral("Export shown rows as CSV…")), chooseFile(target)});
    emit header.customContextMenuRequested(QPoint(5, 5));
    QVERIFY(answers.allAnswered());
    QCOMPARE(m_reported.size(), 1);
    QVERIFY2(m_reported.first().startsWith(QStringLiteral("Export shown rows as CSV: ") + target),
             qPrintable(m_reported.first()));
    QVERIFY(!QFileInfo::exists(target));
}

void ExportTest::copyColumnCopiesShownCells()
{
    QHeaderView &header = processHeader();
    m_window->ui.filterLine->setText(QStringLiteral("evil"));
    ModalAnswerer answers({chooseMenuEntry(QStringLiteral("Copy column"))});
    emit header.customContextMenuRequested(QPoint(header.sectionPosition(1) + 5, 5));
    QVERIFY(answers.allAnswered());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4242\n8"));
}

void ExportTest::modelListExportsShownRows()
{
    // A list over a model of its own, as the Timeline's and the scan's indicators: its header
    // labels and display texts, nested rows after their parent, hidden rows and their children left out.
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Summary")});
    auto row = [](const QString &time, const QString &summary) {
        return QList<QStandardItem *>{new QStandardItem(time), new QStandardItem(summary)};
    };
    model.appendRow(row(QStringLiteral("2024-03-14 10:42:17"), QStringLiteral("winupd32.exe, \"-enc\"")));
    QList<QStandardItem *> parent = row(QStringLiteral("2024-03-14 10:43:00"), QStringLiteral("powershell.exe"));
    parent.first()->appendRow(row(QStringLiteral("2024-03-14 10:43:01"), QStringLiteral("conhost.exe")));
    model.appendRow(parent);
    QList<QStandardItem *> hidden = row(QStringLiteral("2024-03-14 10:44:00"), QStringLiteral("hidden"));
    hidden.first()->appendRow(row(QStringLiteral("2024-03-14 10:44:01"), QStringLiteral("under hidden")));
    model.appendRow(hidden);
    QTreeView view;
    view.setModel(&model);
    view.setRowHidden(2, QModelIndex(), true);

    const QString target = m_elsewhere.filePath(QStringLiteral("model.csv"));
    QCOMPARE(exportShownRows(view, *m_window, QString(), target), QString());
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bom + "Time,Summary\r\n2024-03-14 10:42:17,\"winupd32.exe, \"\"-enc\"\"\"\r\n"
                                      "2024-03-14 10:43:00,powershell.exe\r\n2024-03-14 10:43:01,conhost.exe\r\n");
    QCOMPARE(shownColumnText(view, 1), QStringLiteral("winupd32.exe, \"-enc\"\npowershell.exe\nconhost.exe"));
}

void ExportTest::taskListHeaderNamesFields()
{
    m_window->load_tasks();
    const QTreeWidgetItem *header = m_window->ui.schedulerTree->headerItem();
    QCOMPARE(header->text(1), QStringLiteral("column1"));
    QCOMPARE(header->toolTip(0), QStringLiteral("HostName"));
    QCOMPARE(header->toolTip(1), QStringLiteral("TaskName"));
    QCOMPARE(header->toolTip(2), QStringLiteral("Next Run Time"));
}

QTEST_MAIN(ExportTest)
#include "tst_export.moc"
