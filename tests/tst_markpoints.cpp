// Mark points: bookmarking the current cell of the current table view and going back to it.
#include "iconset.h"
#include "mainwindow.h"

#include <QtTest>

class MarkPointsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup() { m_window.reset(); }

    void labelNamesLastEntryAndCell_data();
    void labelNamesLastEntryAndCell();
    void nothingWithoutCurrentCell();
    void selectingReturnsToCellAndPage();

private:
    std::unique_ptr<MainWindow> m_window;
};

void MarkPointsTest::init()
{
    m_window = std::make_unique<MainWindow>();
    QTreeWidget *tree = m_window->ui.processTree;
    tree->setHeaderLabels({QStringLiteral("name"), QStringLiteral("pid")});
    for (int i = 0; i < 5; ++i)
        new QTreeWidgetItem(tree, {QStringLiteral("p%1.exe").arg(i), QString::number(i * 4)});
    m_window->currentTreeWidget = tree;
    m_window->ui.stackedWidget->setCurrentWidget(m_window->ui.processPage);
}

void MarkPointsTest::labelNamesLastEntryAndCell_data()
{
    QTest::addColumn<QString>("entry"); // empty: no entry double-clicked yet
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("label");

    QTest::newRow("view entry") << "Process" << "icons8-process-50.png" << "Process(3,1)";
    QTest::newRow("group entry") << "Events" << "icons8-index-48.png" << "Events(3,1)";
    QTest::newRow("before any entry") << "" << "icons8-case-32.png" << "Case(3,1)";
}

void MarkPointsTest::labelNamesLastEntryAndCell()
{
    QFETCH(QString, entry);
    QFETCH(QString, icon);
    QFETCH(QString, label);
    const QIcon entryIcon(QStringLiteral(":/Icons/Icons/") + icon);
    if (!entry.isEmpty()) {
        QTreeWidgetItem item({entry});
        item.setIcon(0, entryIcon);
        m_window->onTableItemClicked(&item, 0);
        m_window->ui.stackedWidget->setCurrentWidget(m_window->ui.processPage);
    }
    QTreeWidget *tree = m_window->ui.processTree;
    tree->topLevelItem(2)->setHidden(true); // hidden rows still count
    tree->setCurrentItem(tree->topLevelItem(3), 1);

    m_window->ui.actionSetMarkPoint->trigger();
    m_window->ui.actionSetMarkPoint->trigger();

    QCOMPARE(m_window->ui.markTree->topLevelItemCount(), 2);
    QCOMPARE(m_window->mark_point_list.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QTreeWidgetItem *mark = m_window->ui.markTree->topLevelItem(i);
        QCOMPARE(mark->text(0), label);
        QCOMPARE(mark->icon(0).pixmap(24).toImage(), entryIcon.pixmap(24).toImage());
    }
    const MarkPoint &record = m_window->mark_point_list.first();
    QCOMPARE(record.view, tree);
    QCOMPARE(record.page, m_window->ui.processPage);
    QCOMPARE(record.row, 3);
    QCOMPARE(record.column, 1);
    QCOMPARE(record.item, tree->topLevelItem(3));
}

void MarkPointsTest::nothingWithoutCurrentCell()
{
    m_window->ui.actionSetMarkPoint->trigger();
    QCOMPARE(m_window->ui.markTree->topLevelItemCount(), 0);
    m_window->currentTreeWidget = nullptr;
    m_window->ui.actionSetMarkPoint->trigger();
    QVERIFY(m_window->mark_point_list.isEmpty());
}

void MarkPointsTest::selectingReturnsToCellAndPage()
{
    QTreeWidget *tree = m_window->ui.processTree;
    tree->setCurrentItem(tree->topLevelItem(4), 0);
    m_window->ui.stackedWidget->setCurrentWidget(m_window->ui.dnsPage); // marked while a text page shows
    m_window->setMarkPoint();

    tree->setCurrentItem(tree->topLevelItem(0), 1);
    QTreeWidget *other = m_window->ui.modulesTree;
    m_window->currentTreeWidget = other;
    m_window->ui.stackedWidget->setCurrentWidget(m_window->ui.MAINPAGE);

    QTreeWidgetItem *mark = m_window->ui.markTree->topLevelItem(0);
    m_window->ui.markTree->setCurrentItem(mark);
    emit m_window->ui.markTree->itemDoubleClicked(mark, 0);

    QCOMPARE(m_window->ui.stackedWidget->currentWidget(), m_window->ui.dnsPage);
    QCOMPARE(tree->currentIndex().row(), 4);
    QCOMPARE(tree->currentIndex().column(), 0);
    QCOMPARE(m_window->currentTreeWidget, other);
}

QTEST_MAIN(MarkPointsTest)
#include "tst_markpoints.moc"
