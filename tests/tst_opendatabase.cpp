// Opening evidence through "Add database": the file dialog, refusing what is no database, and
// replacing one case's evidence with another's.
#include "commandline.h"
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QFileDialog>
#include <QLabel>
#include <QMimeData>
#include <QProcess>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <grp.h>
#include <sqlite3.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace ostrel;
using namespace testsupport;

namespace {

// What the first view of a case without a Case table reports: the sign that the case was opened.
const QByteArray caseTableMissing = "Case: no such table: Case\n";

// Starts the program itself offscreen in `folder` with these arguments after Qt's own, and returns
// what it wrote to standard error until the Case view reported, or for ten quiet seconds.
QByteArray viewerErrorsUntilCaseIsRead(const QString &folder, const QStringList &arguments)
{
    QProcess viewer;
    viewer.setWorkingDirectory(folder);
    viewer.setReadChannel(QProcess::StandardError);
    viewer.start(QStringLiteral(OSTREL_VIEWER_PATH),
                 QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")} + arguments);
    QByteArray errors;
    if (!viewer.waitForStarted())
        return "the viewer did not start";
    while (!errors.contains(caseTableMissing) && viewer.waitForReadyRead(10000))
        errors += viewer.readAllStandardError();
    viewer.kill();
    viewer.waitForFinished();
    return errors;
}

const QString caseA =
    QStringLiteral("create table \"Case\"(name text, examiner text); insert into \"Case\" values ('CASE-A','ann');"
                   "create table Process(name text, pid text); insert into Process values ('a.exe','1'),('b.exe','2');"
                   "create table Modules(pid text, name text); insert into Modules values ('1','a.dll');");
const QString caseB = QStringLiteral(
    "create table \"Case\"(title text); insert into \"Case\" values ('CASE-B');"
    "create table Process(image text, pid text, user text); insert into Process values ('z.exe','9','bob');");

QStringList visibleWidgets(const MainWindow &window)
{
    QStringList names;
    for (QWidget *widget :
         std::initializer_list<QWidget *>{window.ui.spinBox, window.ui.filterLine, window.ui.dockWidget_tables,
                                          window.ui.dockWidget_notes, window.ui.dockWidget_markpoint})
        if (!widget->isHidden())
            names << widget->objectName();
    return names;
}

const QStringList allFive{"spinBox", "filterLine", "dockWidget_tables", "dockWidget_notes", "dockWidget_markpoint"};

// The user that a case needing file permissions to deny something runs as when the suite runs as
// root, whom they deny nothing: nobody.
constexpr uid_t unprivilegedUser = 65534;
constexpr gid_t unprivilegedGroup = 65534;
// The exit status of a child that could not switch to that user, after it said why.
constexpr int couldNotSwitch = 125;
constexpr std::string_view couldNotSwitchSaid = "could not switch to the unprivileged user: ";

// Writes couldNotSwitchSaid, the call that failed and its errno to standard error, by calls that
// are safe between fork and exec.
void sayWhySwitchFailed(const char *call, int error)
{
    char digits[16];
    std::size_t first = sizeof digits;
    do {
        digits[--first] = char('0' + error % 10);
        error /= 10;
    } while (error > 0 && first > 0);
    for (const std::string_view part :
         {couldNotSwitchSaid, std::string_view(call), std::string_view(" "),
          std::string_view(digits + first, sizeof digits - first), std::string_view("\n")})
        if (::write(STDERR_FILENO, part.data(), part.size()) < 0)
            return;
}

} // namespace

class OpenDatabaseTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }

    void cancellingFirstOpenChangesNothing();
    void openShowsCaseView();
    void databaseWithoutCaseTableStillOpens();
    void refusesNoDatabase_data();
    void refusesNoDatabase();
    void cancellingLaterOpenKeepsDatabase();
    void openingAnotherDatabaseShowsOnlyItsEvidence();
    void openEvidenceOpensOrRefuses();
    void droppedFileIsOpened();
    void commandLinePathIsOpened_data();
    void commandLinePathIsOpened();
    void programOpensThePathItIsGiven();
    void refusalNamesFileAndReason_data();
    void refusalNamesFileAndReason();
    void sideFileThatIsLinkIsNamed_data();
    void sideFileThatIsLinkIsNamed();
    void argumentsSplitBetweenQtAndProgram_data();
    void argumentsSplitBetweenQtAndProgram();
    void programOpensFileNamedLikeQtOption();

private:
    void open(MainWindow &window, const QString &path);
    void runAgainAsUnprivilegedUser();
    QTemporaryDir m_dir;
};

void OpenDatabaseTest::open(MainWindow &window, const QString &path)
{
    ModalAnswerer answers({chooseFile(path)});
    window.ui.actionAdd_database->trigger();
    QVERIFY(answers.allAnswered());
}

// Runs the current case again in a child of this program that gives up root for an unprivileged
// user before exec, with a temporary folder and home of that user's own.
void OpenDatabaseTest::runAgainAsUnprivilegedUser()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QCOMPARE(::chown(QFile::encodeName(home.path()).constData(), unprivilegedUser, unprivilegedGroup), 0);
    // Started through a descriptor opened while still root (and left open across exec), the program
    // runs even where a folder above it is closed to that user, as in a checkout under /root.
    const int program = ::open(QFile::encodeName(QCoreApplication::applicationFilePath()).constData(), O_RDONLY);
    QVERIFY2(program >= 0, qPrintable(qt_error_string(errno)));
    const auto closeProgram = qScopeGuard([program] { ::close(program); });

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(home.path());
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0)
            sayWhySwitchFailed("setgroups", errno);
        else if (::setgid(unprivilegedGroup) != 0)
            sayWhySwitchFailed("setgid", errno);
        else if (::setuid(unprivilegedUser) != 0)
            sayWhySwitchFailed("setuid", errno);
        else
            return;
        ::_exit(couldNotSwitch);
    });
    const QString testCase = QStringLiteral("%1:%2").arg(QTest::currentTestFunction(), QTest::currentDataTag());
    const QString asUser = QStringLiteral("%1 as user %2").arg(testCase).arg(unprivilegedUser);
    child.start(QStringLiteral("/proc/self/fd/%1").arg(program), {testCase});
    QVERIFY2(child.waitForStarted(), qPrintable(asUser + QStringLiteral(": ") + child.errorString()));
    if (!child.waitForFinished(60000)) {
        child.kill();
        child.waitForFinished();
        QFAIL(qPrintable(asUser + QStringLiteral(" did not finish within a minute")));
    }
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == couldNotSwitch) {
        const qsizetype said = output.indexOf(QLatin1String(couldNotSwitchSaid));
        QVERIFY2(said >= 0, qPrintable(output));
        const QStringList callAndError =
            output.mid(said + qsizetype(couldNotSwitchSaid.size())).section(u'\n', 0, 0).split(u' ');
        QCOMPARE(callAndError.size(), 2);
        QSKIP(qPrintable(QStringLiteral("no unprivileged user to run as: switching to user %1, %2 failed: %3")
                             .arg(unprivilegedUser)
                             .arg(callAndError[0], qt_error_string(callAndError[1].toInt()))));
    }
    const QString passed =
        QStringLiteral("PASS   : %1::%2(%3)")
            .arg(QLatin1String(metaObject()->className()), QTest::currentTestFunction(), QTest::currentDataTag());
    // From the child's first failure on, where it has one: the start of its output says nothing.
    const qsizetype failure = output.indexOf(QLatin1String("FAIL!"));
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output.contains(passed),
             qPrintable(asUser + QStringLiteral(":\n") + output.mid(std::max<qsizetype>(failure, 0))));
}

void OpenDatabaseTest::cancellingFirstOpenChangesNothing()
{
    MainWindow window;
    QString title;
    ModalAnswerer answers({cancelDialog(&title)});
    window.ui.actionAdd_database->trigger();
    QVERIFY(answers.allAnswered());

    QCOMPARE(title, QStringLiteral("Select Ostrel database"));
    QCOMPARE(visibleWidgets(window), QStringList());
    QCOMPARE(window.ui.stackedWidget->currentWidget(), window.ui.MAINPAGE);
    QVERIFY(!window.database_file);
    QVERIFY(!window.conn);
    QVERIFY(!window.cur);
}

void OpenDatabaseTest::openShowsCaseView()
{
    const QString path = m_dir.filePath(QStringLiteral("open.db"));
    QVERIFY(execSql(path, caseA));
    MainWindow window;

    QFileDialog *seen = nullptr;
    ModalAnswerer answers({[&seen, path](QWidget *w) {
        seen = qobject_cast<QFileDialog *>(w);
        QVERIFY(seen);
        QCOMPARE(seen->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(seen->nameFilters(), QStringList{QStringLiteral("OTReport (*.db)")});
        QCOMPARE(QDir(seen->directory()).absolutePath(), QDir::current().absolutePath());
        chooseFile(path)(w);
    }});
    window.ui.actionAdd_database->trigger();
    QVERIFY(answers.allAnswered());

    QCOMPARE(window.database_file, std::optional<QString>(path));
    QVERIFY(window.conn && window.cur);
    QCOMPARE(visibleWidgets(window), allFive);
    QCOMPARE(window.ui.stackedWidget->currentWidget(), window.ui.casePage);
    QCOMPARE(window.currentTreeWidget, window.ui.caseTree);
    QCOMPARE(window.ui.caseTree->topLevelItemCount(), 1);
    QCOMPARE(window.ui.caseTree->topLevelItem(0)->text(0), QStringLiteral("CASE-A"));
    QCOMPARE(window.ui.caseTree->headerItem()->text(1), QStringLiteral("examiner"));
    QVERIFY(!window.currentMenuText);
}

void OpenDatabaseTest::databaseWithoutCaseTableStillOpens()
{
    const QString path = m_dir.filePath(QStringLiteral("nocase.db"));
    QVERIFY(execSql(
        path, QStringLiteral("create table Process(name text, pid text); insert into Process values ('a','1');")));
    MainWindow window;
    open(window, path);

    QCOMPARE(visibleWidgets(window), allFive);
    QCOMPARE(window.ui.stackedWidget->currentWidget(), window.ui.casePage);
    QCOMPARE(window.ui.caseTree->topLevelItemCount(), 0);
    QCOMPARE(window.currentTreeWidget, window.ui.caseTree);
    QCOMPARE(window.pageFailureText(window.ui.casePage), QStringLiteral("Case: no such table: Case"));
    window.load_process_page();
    QCOMPARE(window.ui.processTree->topLevelItemCount(), 1);
}

void OpenDatabaseTest::refusesNoDatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("afterAnotherDatabase");
    QTest::addColumn<QString>("reason");

    const QByteArray text = "This is a text file, not evidence.\n";
    QByteArray noise(2048, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 131 + 7) % 256);
    QTest::newRow("text, first open") << text << false << "file is not a database";
    QTest::newRow("text, later open") << text << true << "file is not a database";
    QTest::newRow("random bytes, first open") << noise << false << "file is not a database";
    QTest::newRow("random bytes, later open") << noise << true << "file is not a database";
    QTest::newRow("empty file, first open") << QByteArray() << false << "the file is empty";
    QTest::newRow("empty file, later open") << QByteArray() << true << "the file is empty";
}

void OpenDatabaseTest::refusesNoDatabase()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, afterAnotherDatabase);
    QFETCH(QString, reason);
    const QString good = m_dir.filePath(QStringLiteral("good.db"));
    QFile::remove(good);
    QVERIFY(execSql(good, caseA));
    const QString bad = writeFile(m_dir.filePath(QStringLiteral("bad.db")), content);

    MainWindow window;
    if (afterAnotherDatabase) {
        open(window, good);
        window.load_process_page();
    }
    const QStringList widgetsBefore = visibleWidgets(window);
    QWidget *pageBefore = window.ui.stackedWidget->currentWidget();
    EvidenceDatabase *connectionBefore = window.conn.get();

    SeenBox box;
    ModalAnswerer answers({chooseFile(bad), closeMessageBox(&box)});
    window.ui.actionAdd_database->trigger();
    QVERIFY(answers.allAnswered());

    QCOMPARE(box.title, QStringLiteral("Add database"));
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY2(box.text.contains(bad), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));

    QCOMPARE(visibleWidgets(window), widgetsBefore);
    QCOMPARE(window.ui.stackedWidget->currentWidget(), pageBefore);
    QCOMPARE(window.conn.get(), connectionBefore);
    if (afterAnotherDatabase) {
        QCOMPARE(window.database_file, std::optional<QString>(good));
        QCOMPARE(window.ui.processTree->topLevelItemCount(), 2);
        QCOMPARE(window.currentTreeWidget, window.ui.processTree);
        // The earlier database still answers.
        window.load_modules();
        QCOMPARE(window.ui.modulesTree->topLevelItemCount(), 1);
    } else {
        QVERIFY(!window.database_file);
        QVERIFY(!window.cur);
    }
}

void OpenDatabaseTest::cancellingLaterOpenKeepsDatabase()
{
    const QString path = m_dir.filePath(QStringLiteral("kept.db"));
    QVERIFY(execSql(path, caseA));
    MainWindow window;
    open(window, path);
    window.load_process_page();

    ModalAnswerer answers({cancelDialog()});
    window.ui.actionAdd_database->trigger();
    QVERIFY(answers.allAnswered());
    QCOMPARE(window.database_file, std::optional<QString>(path));
    QCOMPARE(window.ui.stackedWidget->currentWidget(), window.ui.processPage);
    window.load_modules();
    QCOMPARE(window.ui.modulesTree->topLevelItemCount(), 1);
}

void OpenDatabaseTest::openingAnotherDatabaseShowsOnlyItsEvidence()
{
    const QString first = m_dir.filePath(QStringLiteral("first.db"));
    const QString second = m_dir.filePath(QStringLiteral("second.db"));
    QVERIFY(execSql(first, caseA));
    QVERIFY(execSql(second, caseB));

    MainWindow window;
    open(window, first);
    window.load_process_page();
    window.load_modules();
    window.ui.processTree->setCurrentItem(window.ui.processTree->topLevelItem(1), 0);
    window.load_process_page();
    window.setMarkPoint();
    QCOMPARE(window.ui.markTree->topLevelItemCount(), 1);
    window.ui.ipconfigTextEdit->setPlainText(QStringLiteral("first case's IP text"));
    window.ui.dnsTextEdit->setPlainText(QStringLiteral("first case's DNS text"));
    window.ui.imageLabel->setPixmap(QPixmap(8, 8));
    window.ui.schedulerTree->setColumnCount(1);
    new QTreeWidgetItem(window.ui.schedulerTree, {QStringLiteral("first case's task")});
    window.ui.notesTextEdit->setPlainText(QStringLiteral("my notes"));
    window.ui.filterLine->setText(QStringLiteral("exe"));

    // The notes and the mark are not saved: the analyst lets them go.
    ModalAnswerer answers({chooseFile(second), pressButton(QStringLiteral("Discard"))});
    window.ui.actionAdd_database->trigger();
    QVERIFY(answers.allAnswered());

    QCOMPARE(window.database_file, std::optional<QString>(second));
    QCOMPARE(window.ui.stackedWidget->currentWidget(), window.ui.casePage);
    QCOMPARE(window.currentTreeWidget, window.ui.caseTree);
    QCOMPARE(window.ui.caseTree->columnCount(), 1);
    QCOMPARE(window.ui.caseTree->headerItem()->text(0), QStringLiteral("title"));
    QCOMPARE(window.ui.caseTree->topLevelItemCount(), 1);
    QCOMPARE(window.ui.caseTree->topLevelItem(0)->text(0), QStringLiteral("CASE-B"));

    // Nothing of the first case is left in any view.
    QCOMPARE(window.ui.processTree->topLevelItemCount(), 0);
    QCOMPARE(window.ui.processTree->columnCount(), 0);
    QCOMPARE(window.ui.modulesTree->topLevelItemCount(), 0);
    QCOMPARE(window.ui.modulesTree->columnCount(), 0);
    QCOMPARE(window.ui.schedulerTree->topLevelItemCount(), 0);
    QVERIFY(window.ui.ipconfigTextEdit->toPlainText().isEmpty());
    QVERIFY(window.ui.dnsTextEdit->toPlainText().isEmpty());
    QVERIFY(window.ui.imageLabel->pixmap().isNull());
    QCOMPARE(window.ui.markTree->topLevelItemCount(), 0);
    QVERIFY(window.mark_point_list.isEmpty());

    // The analyst's own work stays.
    QCOMPARE(window.ui.notesTextEdit->toPlainText(), QStringLiteral("my notes"));
    QCOMPARE(window.ui.filterLine->text(), QStringLiteral("exe"));
    QCOMPARE(visibleWidgets(window), allFive);

    // Views are read from the new database on their next visit.
    window.load_process_page();
    QCOMPARE(window.ui.processTree->topLevelItemCount(), 1);
    QCOMPARE(window.ui.processTree->headerItem()->text(0), QStringLiteral("image"));
    QCOMPARE(window.ui.processTree->topLevelItem(0)->text(2), QStringLiteral("bob"));
    window.load_modules();
    QCOMPARE(window.ui.modulesTree->topLevelItemCount(), 0);
}

void OpenDatabaseTest::openEvidenceOpensOrRefuses()
{
    const QString good = m_dir.filePath(QStringLiteral("direct.db"));
    QFile::remove(good);
    QVERIFY(execSql(good, caseA));
    const QString bad = writeFile(m_dir.filePath(QStringLiteral("direct-bad.db")), "not a database at all");

    MainWindow window;
    QVERIFY(window.openEvidence(good));
    QCOMPARE(window.database_file, std::optional<QString>(good));
    QCOMPARE(visibleWidgets(window), allFive);
    QCOMPARE(window.currentTreeWidget, window.ui.caseTree);
    auto *evidenceField = window.statusBar()->findChild<QLabel *>(QStringLiteral("evidenceField"));
    QVERIFY(evidenceField);
    QCOMPARE(evidenceField->text(), QStringLiteral("direct.db"));
    QCOMPARE(evidenceField->toolTip(), QFileInfo(good).absoluteFilePath());

    SeenBox box;
    ModalAnswerer answers({closeMessageBox(&box)});
    QVERIFY(!window.openEvidence(bad));
    QVERIFY(answers.allAnswered());
    QCOMPARE(box.title, QStringLiteral("Add database"));
    QVERIFY2(box.text.contains(QStringLiteral("file is not a database")), qPrintable(box.text));
    QCOMPARE(window.database_file, std::optional<QString>(good));
    QCOMPARE(evidenceField->text(), QStringLiteral("direct.db"));
    QCOMPARE(window.ui.caseTree->topLevelItemCount(), 1);
}

void OpenDatabaseTest::droppedFileIsOpened()
{
    const QString path = m_dir.filePath(QStringLiteral("dropped.db"));
    QFile::remove(path);
    QVERIFY(execSql(path, caseA));
    MainWindow window;
    QVERIFY(window.acceptDrops());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &drop);

    QCOMPARE(window.database_file, std::optional<QString>(path));
    QCOMPARE(window.ui.caseTree->topLevelItem(0)->text(0), QStringLiteral("CASE-A"));

    // Something that is not a local file is not taken.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/x.db"))});
    QDragEnterEvent webEnter(QPoint(10, 10), Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    webEnter.setAccepted(false);
    QApplication::sendEvent(&window, &webEnter);
    QVERIFY(!webEnter.isAccepted());
}

void OpenDatabaseTest::commandLinePathIsOpened_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("opened");
    QTest::newRow("a path") << QStringList{QStringLiteral("OstrelUI"), QStringLiteral("{path}")} << true;
    QTest::newRow("no argument") << QStringList{QStringLiteral("OstrelUI")} << false;
}

void OpenDatabaseTest::commandLinePathIsOpened()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, opened);
    const QString path = m_dir.filePath(QStringLiteral("argument.db"));
    QFile::remove(path);
    QVERIFY(execSql(path, caseA));
    arguments.replaceInStrings(QStringLiteral("{path}"), path);

    MainWindow window;
    window.show();
    openEvidenceFromArguments(window, arguments);
    QCOMPARE(window.database_file.has_value(), opened);
    QCOMPARE(window.ui.stackedWidget->currentWidget(), opened ? window.ui.casePage : window.ui.MAINPAGE);
}

void OpenDatabaseTest::programOpensThePathItIsGiven()
{
    // The program itself, with one of Qt's own options before the path. The database lacks the
    // Case table, so a path that was opened shows in what the first view reports.
    const QString path = m_dir.filePath(QStringLiteral("started.db"));
    QFile::remove(path);
    QVERIFY(execSql(path, QStringLiteral("create table Process(a text);")));
    const QByteArray errors = viewerErrorsUntilCaseIsRead(m_dir.path(), {path});
    QVERIFY2(errors.contains(caseTableMissing), errors.constData());
}

void OpenDatabaseTest::refusalNamesFileAndReason_data()
{
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("deniedByPermissions");

    QTest::newRow("a directory") << "directory"
                                 << "case.db: Is a directory" << false;
    QTest::newRow("a folder that is not there") << "missing folder"
                                                << "gone: No such file or directory" << false;
    QTest::newRow("a link to nothing") << "dangling link"
                                       << "case.db: No such file or directory" << false;
    QTest::newRow("a name too long") << "long name"
                                     << "File name too long" << false;
    QTest::newRow("a folder name that is not UTF-8")
        << "not UTF-8"
        << "No such file or directory (the name on disk is not valid UTF-8)" << false;
    QTest::newRow("an unreadable database") << "unreadable database"
                                            << "case.db: Permission denied" << true;
    QTest::newRow("an unreadable journal") << "unreadable journal"
                                           << "case.db-journal: Permission denied" << true;
}

void OpenDatabaseTest::refusalNamesFileAndReason()
{
    QFETCH(QString, layout);
    QFETCH(QString, said);
    QFETCH(bool, deniedByPermissions);
    if (deniedByPermissions && ::geteuid() == 0) {
        // File permissions deny root nothing.
        runAgainAsUnprivilegedUser();
        return;
    }

    QTemporaryDir dir;
    // QTemporaryDir cannot remove what it cannot name: a folder whose name is not UTF-8.
    QByteArray undecodableFolder;
    const auto removeUndecodable = qScopeGuard([&undecodableFolder] {
        if (!undecodableFolder.isEmpty()) {
            ::unlink((undecodableFolder + "/case.db").constData());
            ::rmdir(undecodableFolder.constData());
        }
    });
    QString path = dir.filePath(QStringLiteral("case.db"));
    if (layout == u"directory") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("case.db")));
    } else if (layout == u"missing folder") {
        path = dir.filePath(QStringLiteral("gone/deeper/case.db"));
    } else if (layout == u"dangling link") {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("nothing.db")), path));
    } else if (layout == u"long name") {
        path = dir.filePath(QString(300, u'n') + QStringLiteral(".db"));
    } else if (layout == u"not UTF-8") {
        const QByteArray folder = QFile::encodeName(dir.path()) + "/case-\xff\xfe";
        QCOMPARE(::mkdir(folder.constData(), 0700), 0);
        undecodableFolder = folder;
        QVERIFY(execSql(QStringLiteral("%1/x.db").arg(dir.path()), caseA));
        QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("x.db"))).constData(),
                          (folder + "/case.db").constData()),
                 0);
        path = QFile::decodeName(folder + "/case.db");
    } else {
        QVERIFY(execSql(path, QStringLiteral("pragma journal_mode = delete;") + caseA));
        QString denied = path;
        if (layout == u"unreadable journal") {
            denied = writeFile(path + QStringLiteral("-journal"), QByteArray(512, 'j'));
        }
        QVERIFY(QFile::setPermissions(denied, QFileDevice::WriteOwner));
    }

    MainWindow window;
    SeenBox box;
    ModalAnswerer answers({closeMessageBox(&box)});
    QVERIFY(!window.openEvidence(path));
    QVERIFY(answers.allAnswered());
    QVERIFY2(box.text.contains(said), qPrintable(box.text));
    QVERIFY2(!box.text.contains(QStringLiteral("unable to open database file")), qPrintable(box.text));
}

void OpenDatabaseTest::sideFileThatIsLinkIsNamed_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<QString>("side");
    QTest::addColumn<bool>("pointsToFile");

    QTest::newRow("a WAL that is a link to a readable WAL") << "wal" << "-wal" << true;
    QTest::newRow("a journal that is a link to a readable journal") << "delete" << "-journal" << true;
    QTest::newRow("a WAL that is a link to nothing") << "wal" << "-wal" << false;
    QTest::newRow("a journal that is a link to nothing") << "delete" << "-journal" << false;
}

// SQLite opens a side file without following a link and refuses the database; the refusal says
// which file is a link instead of SQLite's "unable to open database file".
void OpenDatabaseTest::sideFileThatIsLinkIsNamed()
{
    QFETCH(QString, journalMode);
    QFETCH(QString, side);
    QFETCH(bool, pointsToFile);

    QTemporaryDir elsewhere;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    const QString sidePath = path + side;
    const QString target = elsewhere.filePath(QStringLiteral("side"));
    if (journalMode == u"wal") {
        // A collector killed before a checkpoint: a committed row lies in the -wal alone.
        QVERIFY(execSql(path, QStringLiteral("pragma journal_mode = wal;") + caseA));
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        const int rc = sqlite3_exec(db, "pragma wal_autocheckpoint = 0; insert into Process values ('c.exe', '3');",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(db);
        QCOMPARE(rc, SQLITE_OK);
        QVERIFY(QFileInfo(sidePath).size() > 0);
        QVERIFY(QFile::rename(sidePath, target));
        QFile::remove(path + QStringLiteral("-shm"));
    } else {
        QVERIFY(execSql(path, QStringLiteral("pragma journal_mode = delete;") + caseA));
        writeFile(target, QByteArray(512, 'j'));
    }
    if (!pointsToFile)
        QFile::remove(target);
    QVERIFY(QFile::link(target, sidePath));
    const QStringList before = folderState(dir.path());

    MainWindow window;
    SeenBox box;
    ModalAnswerer answers({closeMessageBox(&box)});
    QVERIFY(!window.openEvidence(path));
    QVERIFY(answers.allAnswered());
    const QString said = QStringLiteral("evidence.db%1 is a symbolic link; a side file of the database is read only "
                                        "when it is a regular file")
                             .arg(side);
    QVERIFY2(box.text.contains(said), qPrintable(box.text));
    QCOMPARE(folderState(dir.path()), before);
    QCOMPARE(QFileInfo(sidePath).symLinkTarget(), target);
}

void OpenDatabaseTest::argumentsSplitBetweenQtAndProgram_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("files"); // the arguments that name existing files
    QTest::addColumn<QList<int>>("forQt");
    QTest::addColumn<QString>("evidence");

    QTest::newRow("a path after Qt's options") << QStringList{"OstrelUI", "-platform", "offscreen", "case.db"}
                                               << QStringList{"case.db"} << QList<int>{0, 1, 2} << "case.db";
    QTest::newRow("a file named like an option")
        << QStringList{"OstrelUI", "-reverse"} << QStringList{"-reverse"} << QList<int>{0} << "-reverse";
    QTest::newRow("an option, no such file")
        << QStringList{"OstrelUI", "-reverse"} << QStringList{} << QList<int>{0, 1} << "";
    QTest::newRow("an option's value is the option's")
        << QStringList{"OstrelUI", "-style", "fusion", "case.db"} << QStringList{"fusion", "case.db"}
        << QList<int>{0, 1, 2} << "case.db";
    QTest::newRow("after --, no option") << QStringList{"OstrelUI", "-platform", "offscreen", "--", "-reverse"}
                                         << QStringList{} << QList<int>{0, 1, 2} << "-reverse";
    QTest::newRow("the first of two files")
        << QStringList{"OstrelUI", "a.db", "b.db"} << QStringList{"a.db", "b.db"} << QList<int>{0} << "a.db";
    QTest::newRow("nothing") << QStringList{"OstrelUI"} << QStringList{} << QList<int>{0} << "";
}

void OpenDatabaseTest::argumentsSplitBetweenQtAndProgram()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, files);
    QFETCH(QList<int>, forQt);
    QFETCH(QString, evidence);
    const ProgramArguments split =
        splitProgramArguments(arguments, [&files](const QString &argument) { return files.contains(argument); });
    QCOMPARE(split.forQt, forQt);
    QCOMPARE(split.evidencePath, evidence);
}

void OpenDatabaseTest::programOpensFileNamedLikeQtOption()
{
    // A database named "-reverse" in the folder the program starts in: Qt would mirror the window.
    QTemporaryDir dir;
    QVERIFY(execSql(dir.filePath(QStringLiteral("-reverse")), QStringLiteral("create table Process(a text);")));
    const QByteArray errors = viewerErrorsUntilCaseIsRead(dir.path(), {QStringLiteral("-reverse")});
    QVERIFY2(errors.contains(caseTableMissing), errors.constData());
}

QTEST_MAIN(OpenDatabaseTest)
#include "tst_opendatabase.moc"
