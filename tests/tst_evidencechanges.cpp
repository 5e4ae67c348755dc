// A collector still writing while its evidence is open: no read shows rows of a state other than
// the one opened, the read says which file changed, and views read before stay.
#include "awarenesswindow.h"
#include "evidencedatabase.h"
#include "evidencewriter.h"
#include "failure.h"
#include "iconset.h"
#include "mainwindow.h"
#include "tablefill.h"
#include "testsupport.h"

#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

namespace {

// Changes an evidence database through a second connection while the first still has it open, and
// checks that the reader refuses to go on. The change comes between two reads, in the middle of a
// table read, or while a whole tool is gathering its data; in the last two cases a watcher set on
// the cursor does the writing. The expected message is made of the file that changed and this
// common ending. Window tests also check that the failure is reported once and that earlier views
// keep their rows.
const QString reopen = QStringLiteral(" since the case was opened; open the case again to read its new state");

// 300 Process rows, in a WAL that is not checkpointed or in a rollback-journal database, and 20
// Chrome rows.
void writeEvidence(const QString &path, const QString &journalMode)
{
    // A failing check here returns from this helper alone, so callers must ask currentTestFailed()
    // before they go on.
    QVERIFY(execSql(path, QStringLiteral("pragma journal_mode=%1;"
                                         "create table Process(name text, pid text);"
                                         "create table Chrome(url text);"
                                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 20)"
                                         " insert into Chrome select 'https://site' || i from n;")
                              .arg(journalMode)));
    EvidenceWriter writer(path);
    QVERIFY(writer.run(QStringLiteral("pragma wal_autocheckpoint=0;"
                                      "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)"
                                      " insert into Process select printf('p%03d.exe', i), i from n;")));
}

} // namespace

class EvidenceChangesTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, so the icons are registered before a window is built.
    void initTestCase() { registerIconSet(); }
    void changeBetweenReadsIsRefused_data();
    void changeBetweenReadsIsRefused();
    void changeDuringReadShowsNoRows_data();
    void changeDuringReadShowsNoRows();
    void viewsReadBeforeStay();
    void changeDuringAToolShowsNothing_data();
    void changeDuringAToolShowsNothing();
};

void EvidenceChangesTest::changeBetweenReadsIsRefused_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("said");

    // A commit in WAL mode appends to the WAL and leaves the database file as it was, so the WAL
    // is the file named.
    QTest::newRow("WAL: a commit") << "wal"
                                   << "insert into Process values ('late.exe', '9');"
                                   << "evidence.db-wal changed";
    // The checkpoint leaves the WAL empty; the next commit restarts it with new salts.
    QTest::newRow("WAL: a restart after a checkpoint")
        << "wal"
        << "pragma wal_checkpoint(truncate); insert into Chrome values ('https://late');"
        << "evidence.db changed";
    QTest::newRow("rollback: a commit") << "delete"
                                        << "insert into Process values ('late.exe', '9');"
                                        << "evidence.db changed";
    // The transaction is left open. SQLite creates the journal before it touches the database
    // file, so the new journal is the first sign of the write.
    QTest::newRow("rollback: a transaction under way") << "delete"
                                                       << "begin; insert into Process values ('late.exe', '9');"
                                                       << "evidence.db-journal appeared";
}

void EvidenceChangesTest::changeBetweenReadsIsRefused()
{
    QFETCH(QString, journalMode);
    QFETCH(QString, change);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    writeEvidence(path, journalMode);
    // Without this the test would go on with evidence that was not fully written.
    if (QTest::currentTestFailed())
        return;

    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    // A read before the change succeeds, so the refusals below come from the change and not from
    // the fixture.
    QCOMPARE(cursor.fetchAll(QStringLiteral("select * from Process")).size(), 300);
    // The writer stays in scope during the reads below, which keeps the uncommitted transaction of
    // the last row open.
    EvidenceWriter writer(path);
    QVERIFY(writer.run(change));
    // Both tables are tried, since a refusal concerns the whole evidence and not just the table
    // written to. The second try also shows that the refusal stays after the first one.
    for (const char *sql : {"select * from Process", "select * from Chrome"}) {
        try {
            cursor.fetchAll(QString::fromLatin1(sql));
            QFAIL("a read after the change succeeded");
        } catch (const EvidenceChanged &error) {
            QCOMPARE(error.message(), said + reopen);
        }
    }
}

void EvidenceChangesTest::changeDuringReadShowsNoRows_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("said");

    QTest::newRow("WAL: a commit") << "wal"
                                   << "insert into Process values ('late.exe', '9');"
                                   << "evidence.db-wal changed";
    // Process gets the 20 Chrome addresses as names with pid 0. A read that mixed old and new
    // pages could show them as processes without any SQLite error.
    QTest::newRow("WAL: rows checkpointed and the WAL restarted")
        << "wal"
        << "pragma wal_checkpoint(truncate); delete from Process; insert into Process select url, 0 from Chrome;"
        << "evidence.db changed";
    QTest::newRow("rollback: rows of another table")
        << "delete"
        << "delete from Process; insert into Process select url, 0 from Chrome;"
        << "evidence.db changed";
}

void EvidenceChangesTest::changeDuringReadShowsNoRows()
{
    QFETCH(QString, journalMode);
    QFETCH(QString, change);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    writeEvidence(path, journalMode);
    if (QTest::currentTestFailed())
        return;

    EvidenceDatabase database(path);
    EvidenceCursor cursor(database);
    EvidenceWriter writer(path);
    WritingWatcher watcher;
    bool wrote = false;
    // The change is made from inside the read, when the cursor calls its watcher. The result is
    // kept in a flag and checked after the read has ended.
    watcher.write = [&] { wrote = writer.run(change); };
    cursor.setWatcher(&watcher);
    QTreeWidget tree;
    try {
        // Reads through the function that fills the tree, so the test covers rows that may already
        // have been fetched when the change is noticed.
        appendTableRows(tree, cursor, QStringLiteral("Process"));
        QFAIL("the read during the change succeeded");
    } catch (const Failure &error) {
        QCOMPARE(error.message(), said + reopen);
    }
    // Proves that the commit went through; without it the test could pass for a change that did
    // not happen.
    QVERIFY(wrote);
    // Rows read before the change was noticed must not be left behind in the tree.
    QCOMPARE(tree.topLevelItemCount(), 0);
}

void EvidenceChangesTest::viewsReadBeforeStay()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    writeEvidence(path, QStringLiteral("wal"));
    WindowFixture window;
    QVERIFY(window.start(QSize()));
    QVERIFY(window->openEvidence(path));
    window->load_process_page();
    QCOMPARE(window->ui.processTree->topLevelItemCount(), 300);
    // Drops reports made so far, so that the exact comparison further down sees just those that
    // follow the change.
    window.reported.clear();

    EvidenceWriter writer(path);
    // The commit touches Chrome alone, yet the evidence as a whole now differs from the state that
    // was opened.
    QVERIFY(writer.run(QStringLiteral("insert into Chrome values ('https://late');")));
    window->load_chrome();
    // The page puts its own name before the message; status bar, page and report must carry the
    // same text.
    const QString why = QStringLiteral("Chrome: evidence.db-wal changed") + reopen;
    QCOMPARE(window->statusBar()->currentMessage(), why);
    QCOMPARE(window->pageFailureText(window->ui.chromePage), why);
    QCOMPARE(window->ui.chromeTree->topLevelItemCount(), 0);
    // Asking for the Process page again leaves its 300 rows in place. The single report checked
    // below shows that this call added no failure of its own.
    window->load_process_page();
    QCOMPARE(window->ui.processTree->topLevelItemCount(), 300);
    QCOMPARE(window->ui.processTree->topLevelItem(299)->text(0), QStringLiteral("p300.exe"));
    QCOMPARE(window.reported, QStringList{why});

    // Opened again, the case reads its new state.
    QVERIFY(window->openEvidence(path));
    window->load_chrome();
    // The 20 rows of the fixture and the late one.
    QCOMPARE(window->ui.chromeTree->topLevelItemCount(), 21);
}

void EvidenceChangesTest::changeDuringAToolShowsNothing_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("said");

    // Two tools and two journal modes make four rows. The tool's name is both the choice of what
    // to run and the start of the expected message.
    for (const char *tool : {"Situational Awareness", "Process Tree"}) {
        const QString name = QString::fromLatin1(tool);
        // The fixture's WAL went with its last connection: the writer makes a new one.
        QTest::newRow(qPrintable(name + QStringLiteral(", WAL"))) << "wal" << name << "evidence.db-wal appeared";
        QTest::newRow(qPrintable(name + QStringLiteral(", rollback journal")))
            << "delete" << name << "evidence.db changed";
    }
}

void EvidenceChangesTest::changeDuringAToolShowsNothing()
{
    QFETCH(QString, journalMode);
    QFETCH(QString, tool);
    QFETCH(QString, said);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("evidence.db"));
    // Processes nested three deep, and tables for the overview's other lines.
    QVERIFY(execSql(path, QStringLiteral("pragma journal_mode=%1;"
                                         "create table Process(name text, pid text, ppid text, c3, c4, c5, c6, c7,"
                                         " c8, signed text);"
                                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)"
                                         " insert into Process(name, pid, ppid, signed) select printf('p%03d.exe', i),"
                                         " i, i / 3, 'False' from n;"
                                         "create table Autorun(location, entry_name);"
                                         "insert into Autorun values ('HKLM', 'a');")
                              .arg(journalMode)));
    WindowFixture window;
    QVERIFY(window.start(QSize()));
    QVERIFY(window->openEvidence(path));
    window.reported.clear();

    EvidenceWriter writer(path);
    WritingWatcher watcher;
    bool wrote = false;
    watcher.write = [&] { wrote = writer.run(QStringLiteral("insert into Autorun values ('HKCU', 'late');")); };
    // Set after the case is open, so that the write falls into the tool's own reads and not into
    // the opening.
    window->cur->setWatcher(&watcher);
    // The Process Tree is modal: a dialog shown would be answered here.
    bool shown = false;
    ModalAnswerer answers({[&shown](QWidget *opened) {
        shown = true;
        opened->close();
    }});
    // The cursor belongs to the window, so the tool reads through the watched cursor without being
    // told of the test.
    if (tool == QLatin1StringView("Situational Awareness"))
        window->situational_awareness();
    else
        window->process_tree();
    // The watcher is declared after the window and is destroyed before it, so the cursor must let
    // go of it first.
    window->cur->setWatcher(nullptr);

    QVERIFY(wrote);
    QVERIFY(!shown);
    // The Situational Awareness window would be a child of the main window; a tool whose read
    // failed must not leave one open, not even an empty one.
    QVERIFY(!window->findChild<AwarenessWindow *>());
    const QString why = tool + QStringLiteral(": ") + said + reopen;
    // The whole list is compared, so a second report of the same failure would fail the test.
    QCOMPARE(window.reported, QStringList{why});
    QCOMPARE(window->statusBar()->currentMessage(), why);
}

// The tests build widgets, so they need the full application object.
QTEST_MAIN(EvidenceChangesTest)
#include "tst_evidencechanges.moc"
