// The Help menu: the About box and the support mail.
#include "iconset.h"
#include "mainwindow.h"
#include "testsupport.h"

#include <QStatusBar>

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QtTest>

using namespace ostrel;
using namespace testsupport;

// Drives the Help menu's actions on real main windows and compares what each hands on: the fields
// of the message box, the URLs given to the desktop, and the text reported when the desktop
// refuses one. Each case builds its own window, so the cases share no window state. The mail
// handler of QDesktopServices is process-wide, so the case that sets it also removes it. The icon
// set is registered once, before the first window is made.
class HelpTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerIconSet(); }

    void aboutBox_data();
    void aboutBox();
    void supportOpensMailToSupportAddress();
    void failedMailHandOverIsReported();
};

void HelpTest::aboutBox_data()
{
    QTest::addColumn<bool>("withDatabase");
    QTest::newRow("no database") << false;
    QTest::newRow("database open") << true;
}

void HelpTest::aboutBox()
{
    QFETCH(bool, withDatabase);
    QTemporaryDir dir;
    MainWindow window;
    if (withDatabase) {
        const QString path = dir.filePath(QStringLiteral("a.db"));
        // CASE is an SQL keyword, so the table name has to stay in quotes. This one table is
        // enough for openEvidence to accept the file.
        QVERIFY(execSql(path, QStringLiteral("create table \"Case\"(a text);")));
        QVERIFY(window.openEvidence(path));
    }
    QWidget *pageBefore = window.ui.stackedWidget->currentWidget();

    QMessageBox *seen = nullptr;
    QString text;
    QString title;
    QSize pixmapSize;
    // These two start at the opposite of what is expected below, so a callback that never ran
    // cannot pass for a box without a parent or with the right modality.
    bool hasParent = true;
    Qt::WindowModality modality = Qt::NonModal;
    QStringList buttons;
    // Copies the fields out while the box is known to exist; the comparisons after the trigger
    // then do not depend on its lifetime.
    ModalAnswerer answers({[&](QWidget *w) {
        seen = qobject_cast<QMessageBox *>(w);
        QVERIFY(seen);
        text = seen->text();
        title = seen->windowTitle();
        pixmapSize = seen->iconPixmap().size();
        hasParent = seen->parentWidget() != nullptr;
        modality = seen->windowModality();
        // The platform may mark a shortcut letter with an ampersand; without it "&OK" and "OK"
        // compare equal.
        for (QAbstractButton *button : seen->buttons())
            buttons << button->text().remove(u'&');
        QCOMPARE(seen->textFormat(), Qt::RichText);
        QVERIFY(!seen->windowIcon().isNull());
        seen->button(QMessageBox::Ok)->click();
    }});
    window.ui.actionAbout->trigger();
    QVERIFY(answers.allAnswered());

    QCOMPARE(title, QStringLiteral("Haqqında"));
    QVERIFY2(text.startsWith(QStringLiteral("Vemo Ostrel UI - 1.0b<br><br>")), qPrintable(text));
    // Two breaks follow the title and one follows the link, so two more belong to the rest of the
    // text.
    QCOMPARE(text.count(QStringLiteral("<br>")), 5);
    QVERIFY2(text.contains(QStringLiteral("<a href=\"https://vemo.example\">https://vemo.example</a><br>")),
             qPrintable(text));
    QCOMPARE(pixmapSize, QSize(48, 48));
    QVERIFY(!hasParent);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    QCOMPARE(window.ui.stackedWidget->currentWidget(), pageBefore);
}

void HelpTest::supportOpensMailToSupportAddress()
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &recorder, "openUrl");
    MainWindow window;
    window.ui.actionSupport->trigger();
    window.ui.actionSupport->trigger();
    // Done before the comparisons, because a failing QCOMPARE returns at once and would leave the
    // handler registered for later cases.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

    const QUrl expected(QStringLiteral("mailto:support@vemo.example"));
    QCOMPARE(recorder.urls, (QList<QUrl>{expected, expected}));
    QCOMPARE(recorder.urls.first().toString(), QStringLiteral("mailto:support@vemo.example"));
    QCOMPARE(window.ui.stackedWidget->currentWidget(), window.ui.MAINPAGE);
}

void HelpTest::failedMailHandOverIsReported()
{
    WindowFixture window;
    QVERIFY(window.start(QSize()));
    // Answers as a desktop that cannot start a mail program, without launching anything.
    window->setUrlOpener([](const QUrl &) { return false; });
    window->ui.actionSupport->trigger();
    const QString expected =
        QStringLiteral("Support: no mail program could be started for mailto:support@vemo.example");
    QCOMPARE(window.reported, QStringList{expected});
    QCOMPARE(window->statusBar()->currentMessage(), expected);
}

QTEST_MAIN(HelpTest)
#include "tst_help.moc"
