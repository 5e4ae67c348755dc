// The row filter: which rows of the current table view stay visible for a typed text.
#include "iconset.h"
#include "mainwindow.h"
#include "rowfilter.h"
#include "tablefill.h"
#include "testsupport.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

class FilterTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }
    void init();
    void cleanup() { m_window.stop(); }

    void hidesRowsWithoutText_data();
    void hidesRowsWithoutText();
    void actsOnCurrentTableViewOnly();
    void nothingWithoutCurrentTableView();
    void storedRowsFollowThePlainRule();
    void changedRowsAreFilteredAfresh();

private:
    QStringList visibleFirstCells(QTreeWidget *tree) const;
    WindowFixture m_window;
};

void FilterTest::init()
{
    QVERIFY(m_window.start(QSize()));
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

namespace {

// The rule itself, written plainly: some cell of the first `columns` ones, lower-cased, holds the
// text lower-cased.
bool plainRule(const QStringList &row, const QString &text, int columns)
{
    for (int column = 0; column < columns; ++column) {
        if (row.value(column).toLower().contains(text.toLower()))
            return true;
    }
    return false;
}

QString randomText(QRandomGenerator &random, int maxLength)
{
    // Letters of both cases, Latin-1, characters whose lower case leaves Latin-1 or grows
    // (Kelvin sign, dotted capital I), Greek, CJK and a character beyond the BMP.
    static const QString pool =
        QStringLiteral("aAbBcCxXzZ09 .\\:-_éÉßÿµÀàİıΣσςK日本") + QString::fromUcs4(U"\U0001F600");
    QString text;
    const int length = int(random.bounded(maxLength + 1));
    for (int i = 0; i < length; ++i) {
        const int at = int(random.bounded(pool.size()));
        if (pool[at].isSurrogate())
            text += QString::fromUcs4(U"\U0001F600");
        else
            text += pool[at];
    }
    return text;
}

} // namespace

void FilterTest::storedRowsFollowThePlainRule()
{
    QRandomGenerator random(20261230);
    QTreeWidget *tree = m_window->ui.processTree;
    tree->clear();
    // The header is narrower than the rows, as a Modules header from another database can be.
    tree->setHeaderLabels({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QList<QStringList> rows;
    for (int i = 0; i < 3000; ++i) {
        QStringList row;
        const int cells = int(random.bounded(5));
        for (int c = 0; c < cells; ++c)
            row << randomText(random, 12);
        rows << row;
    }
    appendRows(*tree, rows);
    m_window->ui.stackedWidget->setCurrentWidget(m_window->ui.processPage);

    const auto check = [&](const QString &text) {
        m_window->ui.filterLine->setText(text);
        int hidden = 0;
        for (int i = 0; i < rows.size(); ++i) {
            const bool expected = plainRule(rows[i], text, 3);
            if (tree->topLevelItem(i)->isHidden() == expected)
                QFAIL(qPrintable(QStringLiteral("row %1 for \"%2\"").arg(i).arg(text)));
            hidden += expected ? 0 : 1;
        }
        QCOMPARE(filteredOutRows(*tree), hidden);
    };
    for (int round = 0; round < 60 && !QTest::currentTestFailed(); ++round) {
        // Typed a character at a time from a piece of some cell, in other letter case, then deleted.
        const QStringList &source = rows[int(random.bounded(rows.size()))];
        QString piece = source.isEmpty() ? randomText(random, 4) : source[int(random.bounded(source.size()))];
        piece = round % 2 ? piece.toUpper() : piece;
        const int from = piece.isEmpty() ? 0 : int(random.bounded(piece.size()));
        piece = piece.mid(from, 1 + int(random.bounded(4)));
        for (int length = 1; length <= piece.size(); ++length)
            check(piece.left(length));
        check(randomText(random, 3));
        for (int length = piece.size(); length >= 0; --length)
            check(piece.left(length));
    }
}

void FilterTest::changedRowsAreFilteredAfresh()
{
    // Rows replaced while a text is typed, with as many rows as before and the same first row:
    // what the filter knew of the old rows must not be taken for the new ones.
    QTreeWidget *tree = m_window->ui.processTree;
    tree->clear();
    tree->setHeaderLabels({QStringLiteral("name")});
    appendRows(*tree, {{"evil.exe"}, {"calc.exe"}, {"notepad.exe"}});
    m_window->ui.filterLine->setText(QStringLiteral("evil"));
    QCOMPARE(filteredOutRows(*tree), 2);

    delete tree->takeTopLevelItem(2);
    tree->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("evil.dll")}));
    m_window->ui.filterLine->setText(QStringLiteral("evi"));
    QVERIFY(!tree->topLevelItem(0)->isHidden());
    QVERIFY(tree->topLevelItem(1)->isHidden());
    QVERIFY(!tree->topLevelItem(2)->isHidden());
    QCOMPARE(filteredOutRows(*tree), 1);

    // Emptied and filled again with as many rows, which may reuse the old items' memory.
    tree->clear();
    appendRows(*tree, {{"calc.exe"}, {"evil.exe"}, {"evil.sys"}});
    m_window->ui.filterLine->setText(QStringLiteral("ev"));
    QVERIFY(tree->topLevelItem(0)->isHidden());
    QVERIFY(!tree->topLevelItem(1)->isHidden());
    QVERIFY(!tree->topLevelItem(2)->isHidden());
}

QTEST_MAIN(FilterTest)
#include "tst_filter.moc"
