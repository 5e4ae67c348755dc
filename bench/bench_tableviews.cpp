// How long the analyst waits on a big case: opening it, filling the biggest views and filtering.
// Run: QT_QPA_PLATFORM=offscreen OSTREL_BENCH_ROWS=100000 bench_tableviews
#include "demoevidence.h"
#include "iconset.h"
#include "mainwindow.h"

#include <QTemporaryDir>
#include <QtTest>

// Each test slot opens its own window through openedWindow() on the one database that
// initTestCase() writes, so no slot sees rows or filter text left by another.
class TableViewsBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fillProcessView();
    void fillModulesView();
    void filterProcessView();

private:
    std::unique_ptr<MainWindow> openedWindow();

    // Holds the database for all the slots; the directory and its contents go when the test object
    // is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
};

// Qt Test runs this before the other slots, and a failed QVERIFY2 here keeps them from running
// without a database.
void TableViewsBench::initTestCase()
{
    registerIconSet();
    // An unset, non-numeric, zero or negative variable falls back to 100000.
    const int rows = qEnvironmentVariableIntValue("OSTREL_BENCH_ROWS") > 0 ? qEnvironmentVariableIntValue("OSTREL_BENCH_ROWS")
                                                                            : 100000;
    QString error;
    QVERIFY2(writeDemoEvidence(m_dir.path(), rows, &error), qPrintable(error));
    m_path = m_dir.filePath(QStringLiteral("evidence.db"));
    qInfo("%d rows per table", rows);
}

std::unique_ptr<MainWindow> TableViewsBench::openedWindow()
{
    auto window = std::make_unique<MainWindow>();
    window->conn = std::make_unique<EvidenceDatabase>(m_path);
    // The cursor is built on the connection, so the connection has to exist first.
    window->cur = std::make_unique<EvidenceCursor>(*window->conn);
    window->database_file = m_path;
    return window;
}

void TableViewsBench::fillProcessView()
{
    QBENCHMARK_ONCE {
        auto window = openedWindow();
        window->load_process_page();
        QVERIFY(window->ui.processTree->topLevelItemCount() > 0);
    }
}

void TableViewsBench::fillModulesView()
{
    QBENCHMARK_ONCE {
        auto window = openedWindow();
        window->load_modules();
        QVERIFY(window->ui.modulesTree->topLevelItemCount() > 0);
    }
}

// The window is opened and filled before the measured block, unlike in the fill benchmarks, so the
// figure covers setting and clearing the filter alone.
void TableViewsBench::filterProcessView()
{
    auto window = openedWindow();
    window->load_process_page();
    QBENCHMARK_ONCE {
        window->ui.filterLine->setText(QStringLiteral("svchost"));
        window->ui.filterLine->clear();
    }
}

QTEST_MAIN(TableViewsBench)
#include "bench_tableviews.moc"
