// The row filter: which rows of the current table view stay visible for a typed text.
#include "iconset.h"
#include "mainwindow.h"

#include <QtTest>

class FilterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup() { m_window.reset(); }

    void hidesRowsWithoutText_data();
    void hidesRowsWithoutText();
    void actsOnCurrentTableViewOnly();
    void nothingWithoutCurrentTableView();

private:
    QStringList visibleFirstCells(QTreeWidget *tree) const;
    std::unique_ptr<MainWindow> m_window;
};

void FilterTest::init()
{
    m_window = std::make_unique<MainWindow>();
    QTreeWidget *tree = m_window->ui.processTree;
    tree->setHeaderLabels({QStringLiteral("name"), QStringLiteral("file")});
    const QList<QStringList> rows{{"svchost.exe", "C:\\Windows\\System32\\svchost.exe"},
                                  {"EVIL.exe", "C:\\Temp\\EVIL.exe"},
                                  {"Straße", "C:\\Users\\jörg"},
                                  {"ab", "cd"},
                                  {"short"}};
    for (const QStringList &row : rows)
        new QTreeWidgetItem(tree, row);
    m_window->currentTreeWidget = tree;
}

QStringList FilterTest::visibleFirstCells(QTreeWidget *tree) const
{
    QStringList shown;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (!tree->topLevelItem(i)->isHidden())
            shown << tree->topLevelItem(i)->text(0);
    return shown;
}

void FilterTest::hidesRowsWithoutText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown");

    const QStringList all{"svchost.exe", "EVIL.exe", "Straße", "ab", "short"};
    QTest::newRow("empty shows all") << "" << all;
    QTest::newRow("any column") << "temp" << QStringList{"EVIL.exe"};
    QTest::newRow("capitals") << "EVIL" << QStringList{"EVIL.exe"};
    QTest::newRow("small letters") << "evil" << QStringList{"EVIL.exe"};
    QTest::newRow("non-ascii letters") << "STRASSE" << QStringList{};
    QTest::newRow("non-ascii lower-cased") << "JÖRG" << QStringList{"Straße"};
    QTest::newRow("spaces are part of the text") << " exe" << QStringList{};
    QTest::newRow("no match across two cells") << "bc" << QStringList{};
    QTest::newRow("no wildcards") << "*.exe" << QStringList{};
    QTest::newRow("missing cell reads empty") << "sho" << QStringList{"short"};
}

void FilterTest::hidesRowsWithoutText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    // A row hidden by an earlier text comes back when it matches the new one.
    m_window->ui.filterLine->setText(QStringLiteral("no row holds this"));
    m_window->ui.filterLine->setText(text);
    QCOMPARE(visibleFirstCells(m_window->ui.processTree), shown);
}

void FilterTest::actsOnCurrentTableViewOnly()
{
    QTreeWidget *other = m_window->ui.modulesTree;
    other->setColumnCount(1);
    new QTreeWidgetItem(other, {QStringLiteral("ntdll.dll")});
    m_window->ui.stackedWidget->setCurrentWidget(m_window->ui.ipconfigPage);

    m_window->ui.filterLine->setText(QStringLiteral("svchost"));
    QCOMPARE(visibleFirstCells(m_window->ui.processTree), QStringList{"svchost.exe"});
    QVERIFY(!other->topLevelItem(0)->isHidden());
}

void FilterTest::nothingWithoutCurrentTableView()
{
    m_window->currentTreeWidget = nullptr;
    m_window->ui.filterLine->setText(QStringLiteral("svchost"));
    QCOMPARE(visibleFirstCells(m_window->ui.processTree).size(), 5);
}

QTEST_MAIN(FilterTest)
#include "tst_filter.moc"
