// The Database Scan: choosing an indicator list, the sweep of every table and view of the case,
// and the results window beside the main window with its jumps, indicator list, mark points and copy.
#include "databasescan.h"
#include "databasescanwindow.h"
#include "evidencewriter.h"
#include "failure.h"
#include "fakecasehost.h"
#include "iconset.h"
#include "mainwindow.h"
#include "readbatch.h"
#include "readprogress.h"
#include "testsupport.h"

#include "headermenu.h"
#include "scanresultsmodel.h"

#include <QClipboard>
#include <QFileDialog>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QStringEncoder>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <cstdio>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/stat.h>
#endif

using namespace ostrel;
using namespace testsupport;

namespace {

const QString hash = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

// The small case with what an analyst looks for: a hash in Process and, in capitals, in Modules, an
// address in TCP, a domain inside a browser URL (with an account name before it), an account name in
// a logon event, and a table no view shows, with a generated column and a tab and line break.
const QString caseRows =
    QStringLiteral(
        "insert into Process values ('dropper.exe','5150','4242','C:\\Users\\bob\\dropper.exe','dropper.exe "
        "/s','','','',"
        "'','False','','','','%1','','','','32');"
        "insert into Modules values ('5150','dropper.dll','C:\\Users\\bob\\dropper.dll','','','%2','','','','','32');"
        "update Chrome set url = 'https://mallory.bad-domain.example/stage2.js' where url = 'Chrome-2';"
        "update Evt_UsrLogon_4624 set user = 'CORP\\mallory' where user = 'Evt_UsrLogon_4624-2';"
        "create table Amcache(path text, sha1 text, upper_path text generated always as (upper(path)) virtual);"
        "insert into Amcache(path, sha1) values ('c:\\users\\mallory\\tools' || char(9) || 'nc.exe' || char(13, 10)"
        " || 'seen', '');")
        .arg(hash, hash.toUpper());

// A byte-order mark, CRLF, comments, a blank line, a CSV line, a duplicate in capitals, a line too
// short to count and an indicator that occurs nowhere.
const QByteArray indicatorList = "\xEF\xBB\xBF# from the incident report\r\n" + hash.toLatin1()
                                 + "\r\n198.51.100.9,C2 server,high\r\n\r\nbad-domain.example\r\n  mallory  \r\n"
                                 + hash.toUpper().toLatin1() + "\r\nabc\r\n# hosts\r\nnever-seen-anywhere.example\r\n";

const QList<QStringList> caseResults = {
    {hash, "Process", "3", "sha256", hash},
    {hash, "Modules", "3", "sha256", hash.toUpper()},
    {"mallory", "Evt_UsrLogon_4624", "2", "user", "CORP\\mallory"},
    {"198.51.100.9", "TCPTable", "2", "remote", "198.51.100.9"},
    {"bad-domain.example", "Chrome", "2", "url", "https://mallory.bad-domain.example/stage2.js"},
    {"mallory", "Chrome", "2", "url", "https://mallory.bad-domain.example/stage2.js"},
    {"mallory", "Amcache", "1", "path", "c:\\users\\mallory\\tools\tnc.exe\r\nseen"},
    {"mallory", "Amcache", "1", "upper_path", "C:\\USERS\\MALLORY\\TOOLS\tNC.EXE\r\nSEEN"},
};

// The small case with the hits above.
QString caseWithHits()
{
    return fixtureSql(QStringLiteral("small_case.sql")) + caseRows;
}

// Every cell of every table and view, counted with the C API on its own connection.
qint64 cellsIn(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QStringList tables;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "select name from sqlite_master where type in ('table','view')", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    qint64 cells = 0;
    for (const QString &table : std::as_const(tables)) {
        sqlite3_prepare_v2(db, ("select * from \"" + table.toUtf8() + '"').constData(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            cells += sqlite3_column_count(statement);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return cells;
}

// Hands a path back from the file dialog without its own checks, as a platform's dialog or a file
// replaced between choosing and reading may: the refusal must not rely on the dialog.
ModalAnswerer::Handler returnPath(const QString &path)
{
    return [path](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY2(dialog, "expected the open-file dialog");
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(path);
        dialog->QDialog::done(QDialog::Accepted);
    };
}

// The one results window open, if any: it is a top-level window of its own, not a modal dialog.
DatabaseScanWindow *resultsWindow()
{
    DatabaseScanWindow *found = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = qobject_cast<DatabaseScanWindow *>(widget);
        if (!window || !window->isVisible())
            continue;
        if (found)
            return nullptr;
        found = window;
    }
    return found;
}

// The results list as shown: its header labels, and the texts of its rows, one list a row.
QStringList hitHeader(const DatabaseScanWindow &window)
{
    const QAbstractItemModel *model = window.ui.resultsTree->model();
    QStringList labels;
    for (int column = 0; column < model->columnCount(); ++column)
        labels << model->headerData(column, Qt::Horizontal).toString();
    return labels;
}

QList<QStringList> hitRows(const DatabaseScanWindow &window)
{
    const QAbstractItemModel *model = window.ui.resultsTree->model();
    QList<QStringList> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model->columnCount(); ++column)
            cells << model->index(row, column).data().toString();
        rows << cells;
    }
    return rows;
}

QModelIndex hitIndex(const DatabaseScanWindow &window, int row, int column)
{
    return window.ui.resultsTree->model()->index(row, column);
}

// Runs the deletions that closing a window with WA_DeleteOnClose queued.
void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

constexpr char childArgument[] = "--scan-in-child";
// The viewer's libraries and Qt's reservations take some hundreds of megabytes of address space
// before any evidence is read; a million hits must fit in the rest.
constexpr qint64 childMemory = qint64(1536) << 20;
constexpr int childBoundMs = 120'000;
// Rows of the case in the child, each holding two hits.
constexpr int manyHitRows = 500'000;

// Whatever modal window comes next, named and closed: a window that should not have opened.
ModalAnswerer::Handler recordWindow(QStringList *titles)
{
    return [titles](QWidget *window) {
        *titles << window->windowTitle();
        window->close();
    };
}

} // namespace

class DatabaseScanTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void resultsOfTheCase();
    void noMatchStillOpensWindow();
    void indicatorsListAndNarrowing();
    void valueAroundTheMatch();
    void windowReplacedAndClosedWithTheCase();
    void listInUtf16WithoutMark_data();
    void listInUtf16WithoutMark();
    void tableNameNotUtf8();
    void longStepShowsProgress();
    void cellText_data();
    void cellText();
    void doubleClick_data();
    void doubleClick();
    void markAll();
    void markAllMarksABoundedNumber();
    void copy();
    void copyOfManyHitsCanBeStopped_data();
    void copyOfManyHitsCanBeStopped();
    void nothingOpens_data();
    void nothingOpens();
    void unreadableTableIsSkipped_data();
    void unreadableTableIsSkipped();
    void hitsAfterABrokenRowKeepTheirPlace();
    void cancelShowsNothing_data();
    void cancelShowsNothing();
    void evidenceChangedDuringSweep_data();
    void evidenceChangedDuringSweep();
    void millionHitsInBoundedChild();
    void copySelectedRows();

private:
    QString writeList(const QByteArray &bytes);
    // Runs the scan with this list, then hands the results window to `inWindow` and closes it.
    void scan(const QString &listPath, const std::function<void(DatabaseScanWindow &)> &inWindow);
    // Sweeps a case of this SQL for the list over the fake host and hands the results window, shown, to `inWindow`.
    void overFakeHost(const QString &sql, const QByteArray &list,
                      const std::function<void(DatabaseScanWindow &, FakeCaseHost &)> &inWindow);
    // Runs the scan with this list and presses Cancel once the progress dialog shows, after the
    // short reads before the sweep; false when it did not show.
    bool scanUntilCancel(const QString &listPath, QString *progressLabel);

    QTemporaryDir m_dir;
    int m_files = 0;
    WindowFixture m_window;
};

void DatabaseScanTest::initTestCase()
{
    registerIconSet();
    // Digit grouping shows in the summary's cell count.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void DatabaseScanTest::init()
{
    QVERIFY(m_window.start(QSize()));
}

void DatabaseScanTest::cleanup()
{
    m_window.stop();
}

QString DatabaseScanTest::writeList(const QByteArray &bytes)
{
    return writeFile(m_dir.filePath(QStringLiteral("list%1.txt").arg(++m_files)), bytes);
}

void DatabaseScanTest::scan(const QString &listPath, const std::function<void(DatabaseScanWindow &)> &inWindow)
{
    ModalAnswerer answers({chooseFile(listPath)});
    m_window->ui.actionScan_hash->trigger();
    QVERIFY(answers.allAnswered());
    // The results come up beside the main window, which stays usable.
    QVERIFY(!QApplication::activeModalWidget());
    QPointer<DatabaseScanWindow> window = resultsWindow();
    QVERIFY2(window, "expected the Database Scan window");
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), m_window.get());
    inWindow(*window);
    if (window)
        window->close();
    deleteClosedWindows();
    QVERIFY(!window);
}

void DatabaseScanTest::overFakeHost(const QString &sql, const QByteArray &list,
                                    const std::function<void(DatabaseScanWindow &, FakeCaseHost &)> &inWindow)
{
    FakeCaseHost host(m_window.writeCase(sql));
    const IndicatorList indicators = parseIndicatorList(list, host.readBatches());
    DatabaseScanWindow window(host, sweepDatabase(host.cursor(), host.readBatches(), indicators));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    inWindow(window, host);
    QVERIFY(host.failures.isEmpty());
}

bool DatabaseScanTest::scanUntilCancel(const QString &listPath, QString *progressLabel)
{
    ModalAnswerer answers({chooseFile(listPath), pressCancelOfProgress(progressLabel)});
    m_window->readProgress().setQuietMs(dialogAfterShortReadsMs);
    m_window->ui.actionScan_hash->trigger();
    return answers.allAnswered();
}

void DatabaseScanTest::resultsOfTheCase()
{
    const QString path = m_window.openCase(fixtureSql(QStringLiteral("small_case.sql")) + caseRows);
    const QString listPath = writeList(indicatorList);

    QString fileDialogTitle;
    QStringList filters;
    QWidget *fileDialogParent = nullptr;
    QString title;
    QString summary;
    QStringList header;
    QList<QStringList> rows;
    ModalAnswerer answers({[&](QWidget *window) {
        auto *dialog = qobject_cast<QFileDialog *>(window);
        QVERIFY2(dialog, "expected the file dialog");
        fileDialogTitle = dialog->windowTitle();
        filters = dialog->nameFilters();
        fileDialogParent = dialog->parentWidget();
        chooseFile(listPath)(window);
    }});
    m_window->ui.actionScan_hash->trigger();
    QVERIFY(answers.allAnswered());
    DatabaseScanWindow *dialog = resultsWindow();
    QVERIFY2(dialog, "expected the Database Scan window");
    title = dialog->windowTitle();
    summary = dialog->ui.summaryLabel->text();
    header = hitHeader(*dialog);
    rows = hitRows(*dialog);
    QStringList valueTips;
    for (int row = 0; row < rows.size(); ++row)
        valueTips << hitIndex(*dialog, row, 4).data(Qt::ToolTipRole).toString();
    dialog->close();

    QCOMPARE(fileDialogTitle, QStringLiteral("Select indicator list"));
    QCOMPARE(filters, (QStringList{"Indicator lists (*.txt *.csv *.ioc)", "All files (*)"}));
    QCOMPARE(fileDialogParent, m_window.get());
    QCOMPARE(title, QStringLiteral("Database Scan"));
    QCOMPARE(header, (QStringList{"Indicator", "Table", "Row", "Column", "Value"}));
    // A hit is one line, as a table view's row; its tooltip keeps the value's line breaks and tabs.
    QList<QStringList> shownResults = caseResults;
    for (QStringList &row : shownResults)
        row[4] = QString(row[4]).replace(u'\t', u' ').replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    QCOMPARE(rows, shownResults);
    QCOMPARE(valueTips.value(6), caseResults[6][4]);
    QCOMPARE(valueTips.value(0), QString());
    const QString counts =
        QStringLiteral("8 matches of 4 indicators in 6 tables; 5 indicators, 1 skipped; %1 cells in ")
            .arg(QLocale().toString(cellsIn(path)));
    QVERIFY2(summary.startsWith(counts), qPrintable(summary));
    QVERIFY2(
        QRegularExpression(QStringLiteral("^(\\d+ ms|\\d+\\.\\d s)$")).match(summary.mid(counts.size())).hasMatch(),
        qPrintable(summary));
    QVERIFY(m_window.reported.isEmpty());
}

void DatabaseScanTest::noMatchStillOpensWindow()
{
    m_window.openCase(fixtureSql(QStringLiteral("small_case.sql")));
    QString summary;
    int rows = -1;
    bool canMark = true;
    bool canCopy = true;
    scan(writeList("never-seen-anywhere.example\nab\n"), [&](DatabaseScanWindow &dialog) {
        summary = dialog.ui.summaryLabel->text();
        rows = dialog.ui.resultsTree->model()->rowCount();
        canMark = dialog.ui.markAllButton->isEnabled();
        canCopy = dialog.ui.copyButton->isEnabled();
    });
    QVERIFY2(summary.startsWith(QStringLiteral("No match; 1 indicator, 1 skipped; ")), qPrintable(summary));
    QCOMPARE(rows, 0);
    QVERIFY(!canMark);
    QVERIFY(!canCopy);
}

void DatabaseScanTest::cellText_data()
{
    QTest::addColumn<QString>("value"); // SQL expression of the one cell
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("matched"); // the cell text in the result; empty for no match

    const QString longText = QString(4096, u'x') + QStringLiteral("… (5006 characters)");
    QTest::newRow("integer as SQLite writes it") << "5150123"
                                                 << "5150123"
                                                 << "5150123";
    QTest::newRow("digits inside a longer number") << "5150123"
                                                   << "5150"
                                                   << "";
    QTest::newRow("real as SQLite writes it") << "2.5e-7"
                                              << "5e-07"
                                              << "2.5e-07";
    QTest::newRow("blob as lower-case hex") << "x'DEADBEEF01'"
                                            << "DEADBEEF01"
                                            << "deadbeef01";
    QTest::newRow("null is empty text") << "null"
                                        << "null"
                                        << "";
    QTest::newRow("capitals in the cell") << "'C:\\WINDOWS\\Temp\\EVIL.EXE'"
                                          << "temp\\evil.exe"
                                          << "C:\\WINDOWS\\Temp\\EVIL.EXE";
    QTest::newRow("letters beyond ASCII") << "'ÄRGER.exe'"
                                          << "ärger"
                                          << "ÄRGER.exe";
    QTest::newRow("bad UTF-8 replaced") << "cast(x'6576696CFF2E657865' as text)"
                                        << "evil\uFFFD.exe"
                                        << "evil\uFFFD.exe";
    QTest::newRow("beyond the cut") << "printf('%.5000c', 'x') || 'needle'"
                                    << "needle"
                                    << "";
    QTest::newRow("the cut's length") << "printf('%.5000c', 'x') || 'needle'"
                                      << "5006 characters" << longText;
}

void DatabaseScanTest::cellText()
{
    QFETCH(QString, value);
    QFETCH(QString, indicator);
    QFETCH(QString, matched);
    m_window.openCase(QStringLiteral("create table T(v); insert into T values (%1);").arg(value));

    const ScanResult result = sweepDatabase(m_window->cursor(), m_window->readProgress(), {QStringList{indicator}, 0, {}});
    QStringList values;
    for (const ScanMatch &match : result.matches)
        values << match.value();
    QCOMPARE(values, matched.isEmpty() ? QStringList() : QStringList{matched});
    QCOMPARE(result.cells, 1);
    if (matched.isEmpty())
        QVERIFY2(scanSummary(result).startsWith(QStringLiteral("No match; 1 indicator, 0 skipped; 1 cell in ")),
                 qPrintable(scanSummary(result)));
}

void DatabaseScanTest::doubleClick_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("table"); // empty: a table no view shows
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("hash in Process") << 0 << "Process" << 2 << 13;
    QTest::newRow("hash in capitals in Modules") << 1 << "Modules" << 2 << 5;
    QTest::newRow("address in TCP") << 3 << "TCPTable" << 1 << 3;
    QTest::newRow("second indicator of a URL") << 5 << "Chrome" << 1 << 0;
    QTest::newRow("table without a view") << 7 << "" << -1 << -1;
}

void DatabaseScanTest::doubleClick()
{
    QFETCH(int, result);
    QFETCH(QString, table);
    QFETCH(int, row);
    QFETCH(int, column);
    overFakeHost(caseWithHits(), indicatorList, [&](DatabaseScanWindow &window, FakeCaseHost &host) {
        emit window.ui.resultsTree->doubleClicked(hitIndex(window, result, 1));

        // The window stays for the next hit, whatever the hit did.
        QVERIFY(window.isVisible());
        if (table.isEmpty()) {
            // The notes take the whole value as stored.
            QVERIFY(host.shown.isEmpty());
            QCOMPARE(host.notes, QStringList{caseResults[result][4]});
            return;
        }
        QCOMPARE(host.shown, (QList<CaseCell>{{CaseSource::ofTable(table), row, column}}));
        QVERIFY(host.notes.isEmpty());
    });
}

void DatabaseScanTest::markAll()
{
    m_window.openCase(fixtureSql(QStringLiteral("small_case.sql")) + caseRows);
    bool canMarkAgain = true;
    scan(writeList(indicatorList), [&](DatabaseScanWindow &dialog) {
        QTest::mouseClick(dialog.ui.markAllButton, Qt::LeftButton);
        canMarkAgain = dialog.ui.markAllButton->isEnabled();
    });

    // The Chrome cell holds two indicators and is one mark point; Amcache has no view to mark.
    QStringList labels;
    for (int i = 0; i < m_window->ui.markTree->topLevelItemCount(); ++i)
        labels << m_window->ui.markTree->topLevelItem(i)->text(0);
    QCOMPARE(labels, (QStringList{"Process(2,13)", "Modules(2,5)", "4624(1,1)", "TCP(1,3)", "Chrome(1,0)"}));
    const QList<int> resultOfMark{0, 1, 2, 3, 4};
    QCOMPARE(m_window->mark_point_list.size(), resultOfMark.size());
    for (int i = 0; i < resultOfMark.size(); ++i) {
        const MarkPoint &mark = m_window->mark_point_list[i];
        QVERIFY(mark.item);
        QCOMPARE(mark.item->text(mark.column), caseResults[resultOfMark[i]][4]);
    }
    QVERIFY(!canMarkAgain);
}

void DatabaseScanTest::copy()
{
    QGuiApplication::clipboard()->clear();
    overFakeHost(caseWithHits(), indicatorList, [](DatabaseScanWindow &dialog, FakeCaseHost &) {
        // Every result is copied, not only the selected one.
        dialog.ui.resultsTree->setCurrentIndex(hitIndex(dialog, 2, 0));
        QTest::mouseClick(dialog.ui.copyButton, Qt::LeftButton);
    });

    QStringList lines{QStringLiteral("Indicator\tTable\tRow\tColumn\tValue")};
    for (int i = 0; i < 6; ++i)
        lines << caseResults[i].join(u'\t');
    lines << QStringLiteral("mallory\tAmcache\t1\tpath\tc:\\users\\mallory\\tools nc.exe seen")
          << QStringLiteral("mallory\tAmcache\t1\tupper_path\tC:\\USERS\\MALLORY\\TOOLS NC.EXE SEEN");
    QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(u'\n') + u'\n');
}

void DatabaseScanTest::markAllMarksABoundedNumber()
{
    // More cells with hits than marks are made, in a table a view shows and in one no view shows.
    constexpr int cells = int(DatabaseScanWindow::markedCellsAtMost) + 500;
    m_window.openCase(fixtureSql(QStringLiteral("small_case.sql"))
             + QStringLiteral("drop table Prefetch; create table Prefetch(name text, files text);"
                              "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                              " insert into Prefetch select 'mallory.' || i || '.pf', 'mallory.exe' from n;"
                              "create table Amcache(path text); insert into Amcache values ('mallory.exe');")
                 .arg(cells / 2));
    scan(writeList("mallory\n"), [](DatabaseScanWindow &dialog) { dialog.markAll(); });

    // The first cells in the order of the hits, each once.
    const QList<MarkPoint> &marks = m_window->mark_point_list;
    QCOMPARE(marks.size(), DatabaseScanWindow::markedCellsAtMost);
    QCOMPARE(m_window->ui.markTree->topLevelItem(0)->text(0), QStringLiteral("Prefetch(0,0)"));
    QCOMPARE(m_window->ui.markTree->topLevelItem(1)->text(0), QStringLiteral("Prefetch(0,1)"));
    const MarkPoint &last = marks.last();
    QCOMPARE(last.item->text(last.column), last.column == 0 ? QStringLiteral("mallory.500.pf") : QStringLiteral("mallory.exe"));
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("Mark all: marked the first 1,000 of 1,500 cells with hits; more marks would make a list "
                            "too long to work through"));
}

void DatabaseScanTest::copyOfManyHitsCanBeStopped_data()
{
    QTest::addColumn<bool>("selectedRows"); // Ctrl+Shift+C on every hit selected, else the Copy button

    QTest::newRow("the Copy button") << false;
    QTest::newRow("the selected rows") << true;
}

void DatabaseScanTest::copyOfManyHitsCanBeStopped()
{
    QFETCH(bool, selectedRows);
    // Enough hits that copying them all outlasts the progress dialog's wait.
    constexpr int hits = 100'000;
    m_window.openCase(QStringLiteral("create table Hits(who text);"
                            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1)"
                            " insert into Hits select 'mallory ' || i from n;")
                 .arg(hits));
    const auto copy = [selectedRows](DatabaseScanWindow &dialog) {
        if (!selectedRows) {
            QTest::mouseClick(dialog.ui.copyButton, Qt::LeftButton);
            return;
        }
        QTreeView *list = dialog.ui.resultsTree;
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        list->setFocus();
        list->selectAll();
        QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    };
    QString label;
    QString copied;
    scan(writeList("mallory\n"), [&](DatabaseScanWindow &dialog) {
        QGuiApplication::clipboard()->setText(QStringLiteral("copied before"));
        m_window->readProgress().setQuietMs(quickDialogMs);
        ModalAnswerer answers({pressCancelOfProgress(&label)});
        copy(dialog);
        QVERIFY(answers.allAnswered());
        copied = QGuiApplication::clipboard()->text();
        QCOMPARE(m_window->statusBar()->currentMessage(),
                 QStringLiteral("Copy: the read was stopped; nothing was copied"));
        QVERIFY(!QApplication::activeModalWidget());
        // Not stopped, the copy holds every hit in the list's order.
        copy(dialog);
    });

    QVERIFY2(label.startsWith(selectedRows ? QStringLiteral("Copying the rows…\n") : QStringLiteral("Copying the results…\n")),
             qPrintable(label));
    QCOMPARE(copied, QStringLiteral("copied before"));
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines.size(), hits + 2);
    QCOMPARE(lines[hits], QStringLiteral("mallory\tHits\t%1\twho\tmallory %1").arg(hits));
    QVERIFY(m_window.reported.isEmpty());
}

void DatabaseScanTest::nothingOpens_data()
{
    QTest::addColumn<bool>("withDatabase");
    QTest::addColumn<QString>("list");     // "cancel", "folder", "fifo", "large" or the list's text
    QTest::addColumn<QString>("reported"); // %1: the list's path

    QTest::newRow("no database") << false << ""
                                 << "Database Scan: no database is open";
    QTest::newRow("file dialog cancelled") << true << "cancel"
                                           << "";
    QTest::newRow("a folder") << true << "folder"
                              << "Database Scan: %1 is not a regular file";
#ifdef Q_OS_UNIX
    QTest::newRow("a FIFO, which would block") << true << "fifo"
                                               << "Database Scan: %1 is not a regular file";
#endif
    QTest::newRow("above 64 MB") << true << "large"
                                 << "Database Scan: %1 is larger than the 64 MB limit (67,108,865 bytes)";
    QTest::newRow("no indicator long enough") << true << "# short ones\nabc\n\nx,long enough\n"
                                              << "Database Scan: %1 holds no indicator of 4 characters or more";
    QTest::newRow("zero bytes of no byte order")
        << true << QString::fromLatin1("evil\0.example\n\0\0abcd\n", 20)
        << "Database Scan: %1 cannot be read as an indicator list: it looks like UTF-16 without a byte-order mark, "
           "but its zero bytes fit neither byte order; save it as UTF-8 or with a byte-order mark";
}

void DatabaseScanTest::nothingOpens()
{
    QFETCH(bool, withDatabase);
    QFETCH(QString, list);
    QFETCH(QString, reported);
    if (withDatabase)
        m_window.openCase(fixtureSql(QStringLiteral("small_case.sql")));

    QString listPath;
    if (list == u"folder") {
        listPath = m_dir.filePath(QStringLiteral("lists.txt"));
        QVERIFY(QDir().mkpath(listPath));
    } else if (list == u"fifo") {
        listPath = m_dir.filePath(QStringLiteral("pipe.txt"));
#ifdef Q_OS_UNIX
        QCOMPARE(::mkfifo(QFile::encodeName(listPath).constData(), 0600), 0);
#endif
    } else if (list == u"large") {
        listPath = m_dir.filePath(QStringLiteral("huge.txt"));
        QFile file(listPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize((qint64(64) << 20) + 1)); // sparse: costs no disk
    } else if (list != u"cancel" && !list.isEmpty()) {
        listPath = writeList(list.toUtf8());
    }

    QStringList windows;
    QList<ModalAnswerer::Handler> handlers;
    if (withDatabase)
        handlers << (list == u"cancel"   ? cancelDialog()
                     : list == u"folder" ? returnPath(listPath)
                                         : chooseFile(listPath));
    handlers << recordWindow(&windows);
    ModalAnswerer answers(handlers);
    m_window->ui.actionScan_hash->trigger();
    QApplication::processEvents();

    QCOMPARE(windows, QStringList());
    QVERIFY(!resultsWindow());
    const QString expected = reported.contains(u"%1") ? reported.arg(QDir::toNativeSeparators(listPath)) : reported;
    QCOMPARE(m_window->statusBar()->currentMessage(), expected);
    QCOMPARE(m_window.reported, expected.isEmpty() ? QStringList() : QStringList{expected});
}

void DatabaseScanTest::unreadableTableIsSkipped_data()
{
    QTest::addColumn<QString>("broken");         // the select of the view Broken
    QTest::addColumn<QStringList>("brokenRows"); // rows of Broken that matched before its read failed
    QTest::addColumn<QString>("reason");

    QTest::newRow("view over a missing table")
        << "select * from Missing" << QStringList{} << "Broken: no such table: main.Missing";
    // A query that fails after three rows, as a corrupt page would.
    QTest::newRow("read failing part-way")
        << "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5)"
           " select printf('mallory %d', i) as name, json(case when i = 4 then 'x' else '1' end) as v from n"
        << QStringList{"1", "2", "3"} << "Broken: malformed JSON, after 3 rows";
}

void DatabaseScanTest::unreadableTableIsSkipped()
{
    QFETCH(QString, broken);
    QFETCH(QStringList, brokenRows);
    QFETCH(QString, reason);
    m_window.openCase(QStringLiteral("create table Before(v); insert into Before values ('mallory before');"
                                     "create view Broken as %1;"
                                     "create table After(v); insert into After values ('mallory after');")
                          .arg(broken));

    QString summary;
    QString why;
    QList<QStringList> rows;
    scan(writeList("mallory\n"), [&](DatabaseScanWindow &dialog) {
        summary = dialog.ui.summaryLabel->text();
        why = dialog.ui.summaryLabel->toolTip();
        rows = hitRows(dialog);
    });

    QStringList tablesAndRows;
    for (const QStringList &row : std::as_const(rows))
        tablesAndRows << row[1] + u' ' + row[2];
    QStringList expected{"Before 1"};
    for (const QString &row : std::as_const(brokenRows))
        expected << QStringLiteral("Broken ") + row;
    expected << QStringLiteral("After 1");
    QCOMPARE(tablesAndRows, expected);
    QVERIFY2(summary.endsWith(QStringLiteral("; 1 table skipped as unreadable: Broken")), qPrintable(summary));
    QCOMPARE(why, reason);
    QVERIFY(m_window.reported.isEmpty());
}

void DatabaseScanTest::hitsAfterABrokenRowKeepTheirPlace()
{
    // Five rows whose second value overflows small pages; the second row loses its overflow chain.
    const QString path = m_window.filePath(QStringLiteral("broken%1.db").arg(++m_files));
    QVERIFY(execSql(path, QStringLiteral("pragma page_size = 1024;") + fixtureSql(QStringLiteral("small_case.sql"))
                              + QStringLiteral("drop table Prefetch; create table Prefetch(name text, files text);"
                                               "insert into Prefetch select 'mallory.' || column1 || '.pf',"
                                               " printf('%.*c', 3000, 'x') from (values ('a'), ('b'), ('c'),"
                                               " ('d'), ('e'));")));
    QVERIFY(breakOverflowChains(path, QStringLiteral("Prefetch"), {2}));
    QVERIFY(m_window->openEvidence(path));
    m_window.reported.clear();

    QString summary;
    QList<QStringList> rows;
    scan(writeList("mallory\n"), [&](DatabaseScanWindow &dialog) {
        summary = dialog.ui.summaryLabel->text();
        rows = hitRows(dialog);
        emit dialog.ui.resultsTree->doubleClicked(hitIndex(dialog, int(rows.size() - 1), 1));
    });

    // The rows after the broken one are swept, each under the row its view shows it in.
    QStringList found;
    for (const QStringList &row : std::as_const(rows))
        found << row[4] + u' ' + row[2];
    QCOMPARE(found, (QStringList{"mallory.a.pf 1", "mallory.c.pf 2", "mallory.d.pf 3", "mallory.e.pf 4"}));
    const QString said = QStringLiteral("Prefetch: 1 row could not be read (after row 1): database disk image is malformed");
    QVERIFY2(summary.endsWith(QStringLiteral("; ") + said), qPrintable(summary));
    // The jump from the last hit lands on its own row of the view, past the broken one.
    QCOMPARE(m_window->currentTreeWidget, m_window->ui.prefetchTree);
    QCOMPARE(m_window->ui.prefetchTree->currentIndex().row(), 3);
    QCOMPARE(m_window->ui.prefetchTree->currentItem()->text(0), QStringLiteral("mallory.e.pf"));
    // The view says the same of the broken row.
    QCOMPARE(m_window->pageFailureText(m_window->ui.prefetchPage), said);
}

void DatabaseScanTest::cancelShowsNothing_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("progressLabel"); // a pattern of the progress dialog's text when Cancel came

    // Hits come before the endless view and in the view itself: a sweep that kept them would show them.
    QTest::newRow("in a long read") << fixtureSql(QStringLiteral("small_case.sql")) + caseRows
                                           + QStringLiteral("create view Endless as with recursive n(i) as (select 1"
                                                            " union all select i + 1 from n)"
                                                            " select 'mallory ' || i as v from n;"
                                                            "create table After(v); insert into After values ('mallory');")
                                    << "^Reading Endless…";
    // Each read of a one-row table ends before SQLite's progress handler first runs: the progress
    // dialog and its Cancel must come from the looks between statements. The tables share one
    // stored row: creating each would rescan the whole schema, half a minute in all.
    QTest::newRow("among many short reads")
        << QStringLiteral("create table t0(v); insert into t0 values ('mallory');"
                          "pragma writable_schema = on;"
                          "with recursive n(i) as (select 1 union all select i + 1 from n where i < 19999)"
                          " insert into sqlite_master select 'table', 't' || i, 't' || i,"
                          " (select rootpage from sqlite_master where name = 't0'), 'create table t' || i || '(v)'"
                          " from n;")
        << "^Reading t\\d+…";
}

void DatabaseScanTest::cancelShowsNothing()
{
    QFETCH(QString, sql);
    QFETCH(QString, progressLabel);
    m_window.openCase(sql);

    QString label;
    QVERIFY(scanUntilCancel(writeList("mallory\n"), &label));
    QVERIFY2(QRegularExpression(progressLabel).match(label).hasMatch(), qPrintable(label));
    // No window with the hits found before Cancel, which would pass for the hits of the case.
    QVERIFY(!resultsWindow());
    QCOMPARE(m_window->statusBar()->currentMessage(),
             QStringLiteral("Database Scan: the read was stopped; nothing is shown"));
    QVERIFY(m_window.reported.isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
}

void DatabaseScanTest::indicatorsListAndNarrowing()
{
    overFakeHost(caseWithHits(), indicatorList, [&](DatabaseScanWindow &window, FakeCaseHost &host) {
        QAbstractItemModel *indicators = window.ui.indicatorsTree->model();
        QVERIFY(indicators);
        QCOMPARE(indicators->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Indicator"));
        QCOMPARE(indicators->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Hits"));
        QList<QStringList> listed;
        for (int row = 0; row < indicators->rowCount(); ++row)
            listed << QStringList{indicators->index(row, 0).data().toString(), indicators->index(row, 1).data().toString()};
        // Every indicator of the list, in its order, those that matched nothing too.
        QCOMPARE(listed, (QList<QStringList>{{hash, "2"},
                                             {"198.51.100.9", "1"},
                                             {"bad-domain.example", "1"},
                                             {"mallory", "4"},
                                             {"never-seen-anywhere.example", "0"}}));

        const auto shownIndicators = [&window] {
            QStringList shown;
            for (const QStringList &row : hitRows(window))
                shown << row[0];
            return shown;
        };
        QCOMPARE(window.ui.resultsLabel->text(), QStringLiteral("Hits (8)"));
        QVERIFY(!window.ui.showAllButton->isEnabled());

        // Widths the analyst gave the columns stay through narrowing.
        QHeaderView *header = window.ui.resultsTree->header();
        header->resizeSection(1, 177);
        emit window.ui.indicatorsTree->doubleClicked(indicators->index(3, 0));
        QCOMPARE(shownIndicators(), QStringList(4, QStringLiteral("mallory")));
        QCOMPARE(header->sectionSize(1), 177);
        QCOMPARE(window.ui.resultsLabel->text(), QStringLiteral("Hits of mallory (4)"));
        QVERIFY(window.ui.showAllButton->isEnabled());

        // Another indicator narrows to its own; one that matched nothing leaves no hit shown.
        emit window.ui.indicatorsTree->doubleClicked(indicators->index(4, 1));
        QCOMPARE(shownIndicators(), QStringList());
        emit window.ui.indicatorsTree->doubleClicked(indicators->index(0, 0));
        QCOMPARE(shownIndicators(), QStringList(2, hash));

        // A jump from a narrowed list keeps it narrowed and the window open.
        emit window.ui.resultsTree->doubleClicked(hitIndex(window, 1, 0));
        QCOMPARE(host.shown, (QList<CaseCell>{{CaseSource::ofTable(QStringLiteral("Modules")), 2, 5}}));
        QVERIFY(window.isVisible());
        QCOMPARE(shownIndicators(), QStringList(2, hash));

        // The same indicator again, or the button, shows every hit.
        emit window.ui.indicatorsTree->doubleClicked(indicators->index(0, 1));
        QCOMPARE(shownIndicators().size(), 8);
        QVERIFY(!window.ui.showAllButton->isEnabled());
        emit window.ui.indicatorsTree->doubleClicked(indicators->index(2, 0));
        QCOMPARE(shownIndicators(), QStringList{"bad-domain.example"});
        QTest::mouseClick(window.ui.showAllButton, Qt::LeftButton);
        QCOMPARE(shownIndicators().size(), 8);
        QCOMPARE(window.ui.resultsLabel->text(), QStringLiteral("Hits (8)"));
    });
}

void DatabaseScanTest::valueAroundTheMatch()
{
    const QString before = QString(100, u'a') + u' ';
    const QString after = u' ' + QString(100, u'b');
    const QString dns = QStringLiteral("create table Dns(output text); insert into Dns values ('%1evil.example%2'),"
                                       " ('evil.example%2');")
                            .arg(before, after);
    overFakeHost(dns, "evil.example\n", [&](DatabaseScanWindow &window, FakeCaseHost &) {
        QCOMPARE(window.ui.resultsTree->model()->rowCount(), 2);
        const QString ellipsis(QChar(0x2026));
        QCOMPARE(hitIndex(window, 0, 4).data().toString(),
                 ellipsis + before.right(40) + QStringLiteral("evil.example") + after.left(40) + ellipsis);
        QCOMPARE(hitIndex(window, 0, 4).data(Qt::ToolTipRole).toString(), before + QStringLiteral("evil.example") + after);
        // A hit at the start of its value is cut at the end only.
        QCOMPARE(hitIndex(window, 1, 4).data().toString(), QStringLiteral("evil.example") + after.left(40) + ellipsis);
        QCOMPARE(hitIndex(window, 1, 4).data(Qt::ToolTipRole).toString(), QStringLiteral("evil.example") + after);
    });
}

void DatabaseScanTest::windowReplacedAndClosedWithTheCase()
{
    const QString sql = fixtureSql(QStringLiteral("small_case.sql")) + caseRows;
    m_window.openCase(sql);
    const QString listPath = writeList(indicatorList);
    const auto runScan = [&] {
        ModalAnswerer answers({chooseFile(listPath)});
        m_window->ui.actionScan_hash->trigger();
        QVERIFY(answers.allAnswered());
    };
    runScan();
    QPointer<DatabaseScanWindow> first = resultsWindow();
    QVERIFY(first);
    runScan();
    deleteClosedWindows();
    // A new scan replaces the earlier results.
    QVERIFY(!first);
    QPointer<DatabaseScanWindow> second = resultsWindow();
    QVERIFY(second);

    // Another case: the hits would name rows of views that now show other evidence.
    m_window.openCase(sql);
    deleteClosedWindows();
    QVERIFY(!second);
    QVERIFY(!resultsWindow());

    // Closing the main window takes the results with it.
    runScan();
    QPointer<DatabaseScanWindow> third = resultsWindow();
    QVERIFY(third);
    m_window.stop();
    QVERIFY(!third);
}

void DatabaseScanTest::listInUtf16WithoutMark_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-16LE") << int(QStringConverter::Utf16LE);
    QTest::newRow("UTF-16BE") << int(QStringConverter::Utf16BE);
}

void DatabaseScanTest::listInUtf16WithoutMark()
{
    QFETCH(int, encoding);
    m_window.openCase(fixtureSql(QStringLiteral("small_case.sql")) + caseRows);
    QStringEncoder encoder{QStringConverter::Encoding(encoding)};
    const QByteArray list = encoder(QStringLiteral("mallory\r\n198.51.100.9\r\n"));
    QString summary;
    QSet<QString> found;
    scan(writeList(list), [&](DatabaseScanWindow &window) {
        summary = window.ui.summaryLabel->text();
        for (const QStringList &row : hitRows(window))
            found.insert(row[0]);
    });
    QVERIFY2(summary.startsWith(QStringLiteral("5 matches of 2 indicators in 4 tables; 2 indicators, 0 skipped; ")),
             qPrintable(summary));
    QCOMPARE(found, (QSet<QString>{"mallory", "198.51.100.9"}));
}

void DatabaseScanTest::tableNameNotUtf8()
{
    // SQL text from the C API, since a QString cannot hold the bytes of such a name.
    const QString path = m_dir.filePath(QStringLiteral("names%1.db").arg(++m_files));
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    const char *sql = "create table \"Logs\xFF\xFE\"(v, w);"
                      "insert into \"Logs\xFF\xFE\" values ('x', 'user mallory');"
                      "create table \"Logs\xEF\xBF\xBD\"(v);"
                      "insert into \"Logs\xEF\xBF\xBD\" values ('nothing here');";
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
    QVERIFY(m_window->openEvidence(path));
    m_window.reported.clear();

    const ScanResult result = sweepDatabase(m_window->cursor(), m_window->readProgress(), {QStringList{"mallory"}, 0, {}});
    QCOMPARE(result.unreadable.size(), 0);
    QCOMPARE(result.tables.size(), 2);
    QCOMPARE(result.tables[0].nameBytes, QByteArray("Logs\xFF\xFE"));
    QCOMPARE(result.tables[0].name, QStringLiteral("Logs\uFFFD\uFFFD"));
    // A name that reads alike in the views is still its own table to SQLite.
    QCOMPARE(result.tables[1].nameBytes, QByteArray("Logs\xEF\xBF\xBD"));
    QCOMPARE(result.tables[0].columns, (QStringList{"v", "w"}));
    QCOMPARE(result.matches.size(), 1);
    QCOMPARE(result.tableOf(result.matches[0]), result.tables[0].name);
    QCOMPARE(result.columnOf(result.matches[0]), QStringLiteral("w"));
    QCOMPARE(result.cells, 3);
}

void DatabaseScanTest::longStepShowsProgress()
{
    // A step that is not SQL shows the progress dialog after the quiet time, and its Cancel stops it.
    ReadProgress &progress = m_window->readProgress();
    progress.setQuietMs(quickDialogMs);
    QString label;
    ModalAnswerer answers({[&label](QWidget *window) {
        auto *dialog = qobject_cast<QProgressDialog *>(window);
        QVERIFY2(dialog, "expected the progress dialog");
        label = dialog->labelText();
        dialog->cancel();
    }});
    {
        const ReadBatch batch(progress);
        const ReadSubject subject(progress, QStringLiteral("Preparing 3 indicators for the sweep"));
        bool stopped = false;
        try {
            for (qint64 looks = 0;; ++looks)
                batch.keepWorking(looks % 1000, 1000);
        } catch (const ReadFailure &failure) {
            stopped = failure.stopped();
        }
        QVERIFY(stopped);
        // Every later step of the batch stops too.
        QVERIFY(progress.batchCancelled());
    }
    QVERIFY(answers.allAnswered());
    QVERIFY2(label.startsWith(QStringLiteral("Preparing 3 indicators for the sweep…\n")), qPrintable(label));
    QVERIFY2(label.endsWith(QStringLiteral(" % done")), qPrintable(label));
    QVERIFY(!QApplication::activeModalWidget());
}

void DatabaseScanTest::evidenceChangedDuringSweep_data()
{
    QTest::addColumn<QString>("journalMode");
    QTest::addColumn<QString>("changed"); // %1: the database's file name

    QTest::newRow("rollback journal") << "delete"
                                      << "%1 changed";
    QTest::newRow("WAL") << "wal"
                         << "%1-wal appeared";
}

void DatabaseScanTest::evidenceChangedDuringSweep()
{
    QFETCH(QString, journalMode);
    QFETCH(QString, changed);
    const QString path =
        m_window.openCase(QStringLiteral("pragma journal_mode=%1;"
                                         "create table Before(v); insert into Before values ('mallory before');"
                                         "create table Process(name text);"
                                         "with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)"
                                         " insert into Process select 'mallory ' || i from n;"
                                         "create table After(v); insert into After values ('mallory after');")
                              .arg(journalMode));
    // Rows of another state: a sweep that kept both would list hits no state of the file holds.
    WritingWatcher writer;
    bool wrote = false;
    // Well inside the table's read: some rows are read, more are to come.
    writer.when = [&](qint64 rowsRead) {
        return rowsRead >= 100 && m_window->readProgress().subject() == QStringLiteral("Process");
    };
    writer.write = [&] {
        wrote = EvidenceWriter(path).run(QStringLiteral("delete from Process; insert into Process values "
                                                        "('mallory late'); insert into After values ('mallory late');"));
    };
    m_window->cursor().setWatcher(&writer);

    QStringList windows;
    ModalAnswerer answers({chooseFile(writeList("mallory\n")), recordWindow(&windows)});
    m_window->ui.actionScan_hash->trigger();
    QApplication::processEvents();
    m_window->cursor().setWatcher(&m_window->readProgress());

    QVERIFY(wrote);
    QCOMPARE(windows, QStringList());
    QVERIFY(!resultsWindow());
    const QString expected = QStringLiteral("Database Scan: ") + changed.arg(QFileInfo(path).fileName())
                             + QStringLiteral(" since the case was opened; open the case again to read its new state");
    QCOMPARE(m_window->statusBar()->currentMessage(), expected);
    QCOMPARE(m_window.reported, QStringList{expected});
}

void DatabaseScanTest::millionHitsInBoundedChild()
{
    QVERIFY(execSql(m_dir.filePath(QStringLiteral("many.db")),
                    QStringLiteral("create view Hits as with recursive n(i) as (select 1 union all select i + 1 from n"
                                   " where i < %1) select 'mallory ' || i as who, 'https://evil.example/' || i as url"
                                   " from n;")
                        .arg(manyHitRows)));
    writeFile(m_dir.filePath(QStringLiteral("many.txt")), "mallory\nevil.example\n");

    QProcess child;
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments({QString::fromLatin1(childArgument), m_dir.path()});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    boundChildMemory(child, childMemory);
    child.start();
    if (!child.waitForFinished(childBoundMs)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the results of a million hits did not come within two minutes");
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             child.readAllStandardError().right(2000).constData());
    const QString last = QString::number(manyHitRows);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).split(u'\n'),
             (QStringList{"Hits (1,000,000)", "Hits of mallory (500,000)",
                          "mallory\tHits\t" + last + "\twho\tmallory " + last, "Hits (1,000,000)",
                          "evil.example\tHits\t" + last + "\turl\thttps://evil.example/" + last}));
}

void DatabaseScanTest::copySelectedRows()
{
    QString copied;
    QString column;
    overFakeHost(caseWithHits(), indicatorList, [&](DatabaseScanWindow &window, FakeCaseHost &) {
        // Narrowed to mallory, the list's rows are that indicator's hits: the copies take those.
        emit window.ui.indicatorsTree->doubleClicked(window.ui.indicatorsTree->model()->index(3, 0));
        QTreeView *hits = window.ui.resultsTree;
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        hits->setFocus();
        hits->selectionModel()->select(hitIndex(window, 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        hits->selectionModel()->select(hitIndex(window, 3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(hits, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        copied = QGuiApplication::clipboard()->text();
        UnwatchedReadBatch batches;
        column = shownColumnText(*hits, 1, batches);
    });

    QCOMPARE(copied, QStringLiteral("Indicator\tTable\tRow\tColumn\tValue\n") + caseResults[5].join(u'\t')
                         + u'\n' + QStringLiteral("mallory\tAmcache\t1\tupper_path\tC:\\USERS\\MALLORY\\TOOLS NC.EXE SEEN\n"));
    QCOMPARE(column, QStringLiteral("Evt_UsrLogon_4624\nChrome\nAmcache\nAmcache"));
}

namespace {

// The child of millionHitsInBoundedChild: the scan through the Tools menu, then narrowing to one
// indicator and back, each line what the list shows then.
int scanInChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    registerIconSet();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString folder = QString::fromLocal8Bit(argv[2]);
    MainWindow window;
    window.setFailureSink([](const QString &) {});
    window.show();
    if (!window.openEvidence(folder + QStringLiteral("/many.db")))
        return 2;
    {
        ModalAnswerer answers({chooseFile(folder + QStringLiteral("/many.txt"))});
        window.ui.actionScan_hash->trigger();
    }
    DatabaseScanWindow *results = resultsWindow();
    if (!results)
        return 3;
    QStringList lines;
    const auto shown = [&] {
        QApplication::processEvents();
        results->ui.resultsTree->viewport()->repaint();
        lines << results->ui.resultsLabel->text();
    };
    const auto lastRow = [&] {
        const ScanResultsModel &model = results->results();
        UnwatchedReadBatch batches;
        return model.rowsAsText({{model.rowCount() - 1, model.rowCount() - 1}}, batches).section(u'\n', 1, 1);
    };
    shown();
    results->openIndicator(results->ui.indicatorsTree->model()->index(0, 0));
    shown();
    lines << lastRow();
    results->showAllHits();
    shown();
    lines << lastRow();
    std::fputs(lines.join(u'\n').toUtf8().constData(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], childArgument) == 0)
        return scanInChild(argc, argv);
    QApplication application(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    DatabaseScanTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_databasescan.moc"
