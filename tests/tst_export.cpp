// Exporting the rows a list shows as CSV, and copying a column, from a list's header menu: what
// is written, where it may go, and that a long step can be stopped. The CSV writer itself is tested
// in tst_csvwriter, the save's checks of links and failed writes in tst_savefile.
#include "headermenu.h"
#include "iconset.h"
#include "mainwindow.h"
#include "readbatch.h"
#include "readprogress.h"
#include "savefile.h"
#include "testsupport.h"

#include <QClipboard>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QProgressDialog>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sys/resource.h>

using namespace ostrel;
using namespace testsupport;

namespace {

// Kept as a literal of its own and joined with +: a hex escape takes in each hex digit that
// follows, so "\xBF" written directly before the c of "column0" would be read as one longer
// escape.
const QByteArray bom = QByteArrayLiteral("\xEF\xBB\xBF");

// A Process table with a value far longer than a cell shows and a command line that a spreadsheet
// would run, and a scheduled task whose text holds line feeds, which its view marks.
const QString caseSql = QStringLiteral(R"(
create table "Case"(case_id text);
create table Process(name text, pid text, cmd text);
insert into Process values ('lsass.exe', '612', 'plain'), ('evil.exe', '4242', 'say "hi", then go'),
  ('long.exe', '7', printf('%.5000c', 'x')), ('evil-two.exe', '8', 'line one' || char(13,10) || 'line two'),
  ('calc.exe', '-1', '=cmd|'' /C calc''!A0');
create table Evt_TaskScheduler_4698(time text, name text, c2, c3, c4, content text);
insert into Evt_TaskScheduler_4698 values ('t1', 'a', '', '', '', '<Task>' || char(10) || '</Task>');
)");

// These two labels are compared word for word with the types the file dialog offers, and one of
// them is handed to chooseFile to pick a type, so a change of wording in the export has to be made
// here too.
const QString formulasAsText = QStringLiteral("CSV for spreadsheets, formulas written as text (*.csv)");
const QString cellsAsStored = QStringLiteral("CSV, cells as stored (*.csv)");

// A list of many rows whose texts cost nothing to make: long enough to export or copy that the
// progress dialog comes up.
class ManyRows : public QAbstractTableModel
{
public:
    explicit ManyRows(int rows) : m_rows(rows) {}
    // A valid parent has no rows, which keeps the table flat; otherwise the tree view would find
    // the same rows again under each row.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 2; }
    // The text is made from the row number when asked for, so two million rows take no memory.
    // Both columns give the same text, and roles other than display get an empty value.
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(QStringLiteral("row %1").arg(index.row())) : QVariant();
    }

private:
    int m_rows;
};

// Says yes when the file dialog asks whether to replace a file that is there.
ModalAnswerer::Handler confirmReplacing()
{
    // QVERIFY2 returns from the lambda only: with another window in front, the failure is recorded
    // and nothing is clicked, but the calling test is not left.
    return [](QWidget *window) {
        auto *box = qobject_cast<QMessageBox *>(window);
        QVERIFY2(box && box->button(QMessageBox::Yes), "expected the question whether to replace the file");
        box->button(QMessageBox::Yes)->click();
    };
}

// Exports as the menu entry does once the file is chosen; the failure, or an empty text.
QString exportTo(QTreeView &view, MainWindow &window, const QString &table, const QString &path)
{
    CaseHost &host = window;
    try {
        // The SaveFile is made and used inside the try, so a Failure from either step becomes the
        // returned text. Its life also ends here, before a caller opens the path to read what was
        // written.
        SaveFile file(path, host.evidenceFolder());
        exportShownRows(view, host, table, file);
    } catch (const Failure &failure) {
        return failure.message();
    }
    return {};
}

// As argv[1] this turns the test program into the child. main() expects exactly five arguments
// with it: the program, this word, how, the database and the target.
constexpr char childArgument[] = "--save-in-child";

// The child: opens the case and saves into `folder` under the file size limit its parent set, by
// "export" (the header menu's export of the Process view) or "notes" (Save… at Close); it prints
// what the analyst was told.
int saveInChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The child never runs initTestCase(), so it registers the icons itself before it makes its
    // window.
    registerIconSet();
    const QString how = QString::fromLocal8Bit(argv[2]);
    const QString database = QString::fromLocal8Bit(argv[3]);
    const QString target = QString::fromLocal8Bit(argv[4]);
    MainWindow window;
    QStringList reported;
    window.setFailureSink([&reported](const QString &message) { reported << message; });
    // The exit codes tell the parent where the child gave up: 2 when the evidence did not open, 3
    // when a menu or dialog it was to answer did not come. The parent accepts only 0.
    if (!window.openEvidence(database))
        return 2;
    SeenBox warning;
    if (how == u"export") {
        window.load_process_page();
        // The answers are queued before the signal is emitted, because the menu and the dialog
        // come up while the emit runs and allAnswered() is asked straight after it.
        ModalAnswerer answers({chooseMenuEntry(QStringLiteral("Export shown rows as CSV…")), chooseFile(target)});
        emit window.ui.processTree->header()->customContextMenuRequested(QPoint(5, 5));
        if (!answers.allAnswered())
            return 3;
    } else {
        // 2000 characters are far more than the 256 bytes the parent allows a file, so this save
        // has to fail. The export passes the limit as well, through the 5000 characters in the row
        // of long.exe.
        window.ui.notesTextEdit->setPlainText(QString(2000, u'n'));
        // The failure is said, and the dialog comes again for another place; given up, the window stays.
        ModalAnswerer answers({pressButton(QStringLiteral("Save…")), chooseFile(target), closeMessageBox(&warning),
                               cancelDialog()});
        window.close_app();
        if (!answers.allAnswered())
            return 3;
        // A failed save of the notes is told in a message box rather than through the failure
        // sink, so its title and text are joined here into the same "title: text" form that the
        // parent expects of both ways.
        reported << warning.title + QStringLiteral(": ") + warning.text;
    }
    // No line feed is added at the end: the parent compares the whole output with the expected
    // message, so one extra character or a second report makes the test fail.
    std::fputs(qPrintable(reported.join(u'\n')), stdout);
    return 0;
}

} // namespace

// Every data row gets a window of its own from init(), while the evidence folder and the folder
// for exports are shared by the whole run. A test must therefore leave the evidence as it found
// it, and must reckon with files that earlier rows have exported.
class ExportTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Qt Test calls this after each data row, also after a failed one, so no window is carried
    // over into the next row.
    void cleanup() { m_window.stop(); }

    void shownRowsAsStored_data();
    void shownRowsAsStored();
    void menuExportsToChosenFile();
    void fileTypeSaysWhatBecomesOfFormulas_data();
    void fileTypeSaysWhatBecomesOfFormulas();
    void refusedInsideEvidenceFolder_data();
    void refusedInsideEvidenceFolder();
    void failureIsReported();
    void copyColumnCopiesShownCells();
    void modelListExportsShownRows();
    void stoppedStepLeavesNothing_data();
    void stoppedStepLeavesNothing();
    void failedWriteSaysWhyAndLeavesNoFile_data();
    void failedWriteSaysWhyAndLeavesNoFile();
    void taskListHeaderNamesFields();

private:
    // Loads the Process page and gives its header. The reference belongs to the current window, so
    // it must not be kept beyond the running data row.
    QHeaderView &processHeader();

    QTemporaryDir m_evidence;
    // Lies outside the evidence folder, so an export into it is not refused for its place.
    QTemporaryDir m_elsewhere;
    QString m_path;
    WindowFixture m_window;
};

void ExportTest::initTestCase()
{
    registerIconSet();
    m_path = m_evidence.filePath(QStringLiteral("evidence.db"));
    QVERIFY(execSql(m_path, caseSql));
    // Lies beside the database as the source of the task list. Its first line gives the field
    // names, which the view shows as tool tips, and its second line is the one row that the list
    // is expected to hold.
    writeFile(m_evidence.filePath(QStringLiteral("Tasks.csv")),
              "\"HostName\",\"TaskName\",\"Next Run Time\"\r\n\"PC\",\"\\A\",\"N/A\"\r\n");
}

void ExportTest::init()
{
    QVERIFY(m_window.start(QSize(1050, 724)));
    QVERIFY(m_window->openEvidence(m_path));
}

QHeaderView &ExportTest::processHeader()
{
    // The page is loaded before the header is used, so that the columns are there, and before the
    // callers set a filter.
    m_window->load_process_page();
    return *m_window->ui.processTree->header();
}

void ExportTest::shownRowsAsStored_data()
{
    QTest::addColumn<QString>("loader");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("csv");

    // Matches printf('%.5000c', 'x') in the case's SQL, which gives 5000 times the letter x.
    const QByteArray longValue(5000, 'x');
    // Covers the quoting: say "hi", then go holds quotes and a comma, so the cell is quoted and
    // its quotes doubled. The stored CR LF stays inside a quoted cell, and -1 and the text
    // starting with = get an apostrophe in front, although exportTo() names no file type.
    QTest::newRow("every row, a long value uncut")
        << "load_process_page" << "processTree" << ""
        << bom + "name,pid,cmd\r\nlsass.exe,612,plain\r\nevil.exe,4242,\"say \"\"hi\"\", then go\"\r\nlong.exe,7,"
               + longValue + "\r\nevil-two.exe,8,\"line one\r\nline two\"\r\ncalc.exe,'-1,'=cmd|' /C calc'!A0\r\n";
    // The filter leaves evil.exe and evil-two.exe, which are written in the order of the table.
    QTest::newRow("hidden rows left out") << "load_process_page" << "processTree" << "evil"
                                          << bom + "name,pid,cmd\r\nevil.exe,4242,\"say \"\"hi\"\", then go\"\r\n"
                                                   "evil-two.exe,8,\"line one\r\nline two\"\r\n";
    // The line feed inside the cell stays a bare LF, while the rows themselves end in CR LF.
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
    // The loader is called by its name, so it has to be known to Qt's meta-object system; a name
    // that isn't found gives false and ends the test here.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), loader.toLatin1().constData()));
    // Set after the loader has run, so that it works on the rows just loaded.
    m_window->ui.filterLine->setText(filter);
    auto *view = m_window->findChild<QTreeWidget *>(tree);
    QVERIFY(view);
    // Each data row writes to the same path, so an export also has to replace the whole of an
    // earlier file: the short one for "evil" comes after one with more than 5000 bytes.
    const QString target = m_elsewhere.filePath(QStringLiteral("rows.csv"));
    // The stored values come from the table only for table views; the task list is its own store.
    const QString source = tree == u"schedulerTree" ? QString()
                           : tree == u"processTree"  ? QStringLiteral("Process")
                                                     : QStringLiteral("Evt_TaskScheduler_4698");
    QCOMPARE(exportTo(*view, *m_window, source, target), QString());
    QFile written(target);
    // Opened without the Text flag, which would turn CR LF into LF and hide wrong line ends from
    // the comparison.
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
    // The click lands in the second column, pid, yet the file must hold all three: the place of
    // the click matters to "Copy column" only.
    emit header.customContextMenuRequested(QPoint(header.sectionPosition(1) + 5, 5));
    QVERIFY(answers.allAnswered());
    QCOMPARE(entries, (QStringList{"Export shown rows as CSV…", "Copy column"}));
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bom + "name,pid,cmd\r\nlsass.exe,612,plain\r\n");
    QVERIFY(m_window.reported.isEmpty());
}

void ExportTest::fileTypeSaysWhatBecomesOfFormulas_data()
{
    QTest::addColumn<QString>("fileType");
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("for spreadsheets") << formulasAsText << bom + "name,pid,cmd\r\ncalc.exe,'-1,'=cmd|' /C calc'!A0\r\n";
    QTest::newRow("as stored") << cellsAsStored << bom + "name,pid,cmd\r\ncalc.exe,-1,=cmd|' /C calc'!A0\r\n";
}

void ExportTest::fileTypeSaysWhatBecomesOfFormulas()
{
    QFETCH(QString, fileType);
    QFETCH(QByteArray, csv);
    QHeaderView &header = processHeader();
    m_window->ui.filterLine->setText(QStringLiteral("calc"));
    // Named after the data row, so that the target isn't there yet. An existing file would bring
    // up the question whether to replace it, for which no answer is queued.
    const QString target = m_elsewhere.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".csv"));
    SeenFileDialog offered;
    ModalAnswerer answers(
        {chooseMenuEntry(QStringLiteral("Export shown rows as CSV…")), chooseFile(target, &offered, fileType)});
    emit header.customContextMenuRequested(QPoint(5, 5));
    QVERIFY(answers.allAnswered());
    QCOMPARE(offered.fileTypes, (QStringList{formulasAsText, cellsAsStored}));
    // This is the type selected when the dialog opened, before chooseFile picks one, so it is the
    // spreadsheet type in the "as stored" row too.
    QCOMPARE(offered.fileType, formulasAsText);
    QCOMPARE(offered.fileName, QStringLiteral("Process.csv"));
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), csv);
    QVERIFY(m_window.reported.isEmpty());
}

void ExportTest::refusedInsideEvidenceFolder_data()
{
    QTest::addColumn<QString>("linkTo"); // what the chosen path is a link to; none for a plain path
    QTest::addColumn<QString>("reason");
    QTest::newRow("a plain path") << "" << "is inside the evidence folder, and nothing is ever written there";
    QTest::newRow("a link to evidence.db") << "evidence.db" << "evidence.db, which is inside the evidence folder";
    QTest::newRow("a link to Tasks.csv") << "Tasks.csv" << "Tasks.csv, which is inside the evidence folder";
}

void ExportTest::refusedInsideEvidenceFolder()
{
    QFETCH(QString, linkTo);
    QFETCH(QString, reason);
    QHeaderView &header = processHeader();
    // The link lies outside the evidence folder, and only what it points to lies inside, so a
    // check of the chosen path alone would let it pass.
    QTemporaryDir links;
    QString chosen = m_evidence.filePath(QStringLiteral("rows.csv"));
    if (!linkTo.isEmpty()) {
        chosen = links.filePath(QStringLiteral("rows.csv"));
        QVERIFY(QFile::link(m_evidence.filePath(linkTo), chosen));
    }
    // Taken after the case is open and the page loaded, so that the comparison at the end sees
    // only what the export did.
    const QStringList before = folderState(m_evidence.path());
    SeenBox warning;
    QString secondTitle;
    // The handlers stand in the order in which the windows come: the menu, the file dialog, for a
    // link the question whether to replace it, the warning, and the file dialog once more, which
    // is cancelled.
    QList<ModalAnswerer::Handler> handlers{chooseMenuEntry(QStringLiteral("Export shown rows as CSV…")),
                                           chooseFile(chosen)};
    // The link is there, so the file dialog asks first whether to replace it.
    if (!linkTo.isEmpty())
        handlers << confirmReplacing();
    handlers << closeMessageBox(&warning) << cancelDialog(&secondTitle);
    ModalAnswerer answers(handlers);
    emit header.customContextMenuRequested(QPoint(5, 5));
    QVERIFY(answers.allAnswered());
    QCOMPARE(warning.title, QStringLiteral("Export shown rows as CSV"));
    QVERIFY2(warning.text.startsWith(chosen) && warning.text.contains(reason), qPrintable(warning.text));
    // The dialog comes again, for a place outside.
    QCOMPARE(secondTitle, QStringLiteral("Export shown rows as CSV"));
    QCOMPARE(folderState(m_evidence.path()), before);
    // A refused place is told in the message box alone; the failure sink must not get it a second
    // time.
    QVERIFY(m_window.reported.isEmpty());
}

void ExportTest::failureIsReported()
{
    QHeaderView &header = processHeader();
    const QString target = m_elsewhere.filePath(QStringLiteral("no such folder/rows.csv"));
    ModalAnswerer answers({chooseMenuEntry(QStringLiteral("Export shown rows as CSV…")), chooseFile(target)});
    emit header.customContextMenuRequested(QPoint(5, 5));
    QVERIFY(answers.allAnswered());
    // A missing folder is reported through the failure sink, not by a box and a second dialog as a
    // refused place is. The system's own text for ENOENT is used, so the test doesn't depend on
    // the language.
    QCOMPARE(m_window.reported, QStringList{QStringLiteral("Export shown rows as CSV: %1: %2")
                                                .arg(target, QString::fromLocal8Bit(std::strerror(ENOENT)))});
    QVERIFY(!QFileInfo::exists(target));
}

void ExportTest::copyColumnCopiesShownCells()
{
    QHeaderView &header = processHeader();
    m_window->ui.filterLine->setText(QStringLiteral("evil"));
    ModalAnswerer answers({chooseMenuEntry(QStringLiteral("Copy column"))});
    emit header.customContextMenuRequested(QPoint(header.sectionPosition(1) + 5, 5));
    QVERIFY(answers.allAnswered());
    // The two rows that pass the filter have the pids 4242 and 8. They are joined by a line feed,
    // without the header's label and without a line feed at the end.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4242\n8"));
}

void ExportTest::modelListExportsShownRows()
{
    // A list over a model of its own, as the Timeline's and the scan's indicators: its header
    // labels and display texts, nested rows after their parent, hidden rows and their children left out.
    QStandardItemModel model;
    model.setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Summary")});
    // The items are made without a parent; appendRow() hands them over to the model, which deletes
    // them.
    auto row = [](const QString &time, const QString &summary) {
        return QList<QStandardItem *>{new QStandardItem(time), new QStandardItem(summary)};
    };
    model.appendRow(row(QStringLiteral("2024-03-14 10:42:17"), QStringLiteral("winupd32.exe, \"-enc\"")));
    QList<QStandardItem *> parent = row(QStringLiteral("2024-03-14 10:43:00"), QStringLiteral("powershell.exe"));
    // The nested row hangs on the item of the first column, where a tree view looks for children.
    parent.first()->appendRow(row(QStringLiteral("2024-03-14 10:43:01"), QStringLiteral("conhost.exe")));
    model.appendRow(parent);
    QList<QStandardItem *> hidden = row(QStringLiteral("2024-03-14 10:44:00"), QStringLiteral("hidden"));
    hidden.first()->appendRow(row(QStringLiteral("2024-03-14 10:44:01"), QStringLiteral("under hidden")));
    model.appendRow(hidden);
    // The view is never expanded, so the nested row is under a collapsed parent and still has to
    // be exported: only hiding leaves a row out.
    QTreeView view;
    view.setModel(&model);
    // Hides the third top-level row only. Its child isn't marked hidden itself and must go because
    // its parent does.
    view.setRowHidden(2, QModelIndex(), true);

    const QString target = m_elsewhere.filePath(QStringLiteral("model.csv"));
    QCOMPARE(exportTo(view, *m_window, QString(), target), QString());
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bom + "Time,Summary\r\n2024-03-14 10:42:17,\"winupd32.exe, \"\"-enc\"\"\"\r\n"
                                      "2024-03-14 10:43:00,powershell.exe\r\n2024-03-14 10:43:01,conhost.exe\r\n");
    UnwatchedReadBatch batches;
    // Copied text gets no CSV quoting: the quotes around -enc stay single here, whereas the file
    // above has them doubled.
    QCOMPARE(shownColumnText(view, 1, batches), QStringLiteral("winupd32.exe, \"-enc\"\npowershell.exe\nconhost.exe"));
}

void ExportTest::stoppedStepLeavesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("said");
    QTest::newRow("export") << "Export shown rows as CSV…"
                            << "Exporting the shown rows…"
                            << "Export shown rows as CSV: the read was stopped; nothing was written";
    QTest::newRow("copy") << "Copy column"
                          << "Copying the column…"
                          << "Copy column: the read was stopped; nothing was copied";
}

void ExportTest::stoppedStepLeavesNothing()
{
    QFETCH(QString, entry);
    QFETCH(QString, label);
    QFETCH(QString, said);
    // Declared before the view, so that it is destroyed after it.
    ManyRows model(2'000'000);
    QTreeView view;
    view.setModel(&model);
    installHeaderMenu(view, *m_window);
    // Shortens the wait before the progress dialog, so that it comes up while the step still runs.
    // The window is new for each data row, so the setting doesn't reach other tests.
    m_window->readProgress().setQuietMs(quickDialogMs);
    // Puts a known text on the clipboard, so that a stopped copy which cleared or partly filled it
    // would show at the end.
    QGuiApplication::clipboard()->setText(QStringLiteral("copied before"));
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("many.csv"));

    QString shown;
    QList<ModalAnswerer::Handler> handlers{chooseMenuEntry(entry)};
    // Only the export asks for a file; for the copy the progress dialog is the next window after
    // the menu.
    if (entry.startsWith(u"Export"))
        handlers << chooseFile(target);
    handlers << pressCancelOfProgress(&shown);
    ModalAnswerer answers(handlers);
    emit view.header()->customContextMenuRequested(QPoint(5, 5));
    QVERIFY(answers.allAnswered());
    QVERIFY2(shown.startsWith(label), qPrintable(shown));
    // A stop that the user asked for is said in the status bar and is no failure, so the sink has
    // to stay empty.
    QCOMPARE(m_window->statusBar()->currentMessage(), said);
    QVERIFY(m_window.reported.isEmpty());
    // Hidden entries are listed too, so that a temporary file left beside the target would be
    // found.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("copied before"));
}

void ExportTest::failedWriteSaysWhyAndLeavesNoFile_data()
{
    // In the expected texts %1 stands for the target path and %2 for the system's error text.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("said");
    QTest::newRow("export") << "export"
                            << "Export shown rows as CSV: %1: %2";
    QTest::newRow("notes and marks") << "notes"
                                     << "Save notes and mark points: The notes and mark points were not saved:\n%1: %2";
}

void ExportTest::failedWriteSaysWhyAndLeavesNoFile()
{
    QFETCH(QString, how);
    QFETCH(QString, said);
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("saved"));
    QProcess child;
    // The program starts itself, because a file size limit holds for a whole process and would
    // otherwise hit the files the test run writes.
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QString::fromLatin1(childArgument), how, m_path, target});
    // Without root, a file size limit makes writes fail as a full file system does: the signal
    // ignored, a write past the limit fails with EFBIG.
    child.setChildProcessModifier([] {
        // This runs in the child between fork and exec. An ignored signal and a resource limit
        // both outlast the exec, whereas the default action of SIGXFSZ would end the child before
        // it could report anything.
        std::signal(SIGXFSZ, SIG_IGN);
        // The limit is 256 bytes, soft and hard alike. It applies to files and not to pipes, so
        // the child can still print its message to the parent.
        const rlimit limit{256, 256};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the child run without a display; the rest of the environment is passed on as it is.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start();
    QVERIFY(child.waitForFinished(60'000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The whole output is compared, so the failure has to be told exactly once, with the path and
    // the reason.
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()),
             said.arg(target, QString::fromLocal8Bit(std::strerror(EFBIG))));
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void ExportTest::taskListHeaderNamesFields()
{
    m_window->load_tasks();
    // The columns show neutral names, column0 and so on, which the export writes too; the field
    // names from the first line of Tasks.csv are found only in the tool tips.
    const QTreeWidgetItem *header = m_window->ui.schedulerTree->headerItem();
    QCOMPARE(header->text(1), QStringLiteral("column1"));
    QCOMPARE(header->toolTip(0), QStringLiteral("HostName"));
    QCOMPARE(header->toolTip(1), QStringLiteral("TaskName"));
    QCOMPARE(header->toolTip(2), QStringLiteral("Next Run Time"));
}

int main(int argc, char **argv)
{
    // Decided before an application object is made, since saveInChild() makes its own and a
    // process may have only one. The count of five ensures that argv[2] to argv[4] are there;
    // other command lines go on to Qt Test.
    if (argc == 5 && qstrcmp(argv[1], childArgument) == 0)
        return saveInChild(argc, argv);
    QApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    ExportTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_export.moc"
