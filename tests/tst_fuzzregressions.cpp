// Every input the fuzzers keep in tests/fuzz (their seeds, and each input that once crashed the
// viewer) replayed through the code the fuzzers feed: hostile evidence databases opened and shown
// in every view, hostile task lists, and time texts under several zones.
#include "fuzzentries.h"
#include "iconset.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace ostrel;

class FuzzRegressionsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { finishFuzzing(); }
    void inputs_data();
    void inputs();
};

void FuzzRegressionsTest::initTestCase()
{
    registerIconSet();
    int argc = 0;
    char **argv = nullptr;
    prepareFuzzing(&argc, &argv);
}

void FuzzRegressionsTest::inputs_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("path");
    for (const QString &target :
         {QStringLiteral("openfill"), QStringLiteral("taskscsv"), QStringLiteral("timereading")}) {
        const QDir folder(QStringLiteral(OSTREL_SOURCE_DIR "/tests/fuzz/") + target);
        const QStringList names = folder.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!names.isEmpty(), qPrintable(folder.path()));
        for (const QString &name : names)
            QTest::addRow("%s/%s", qPrintable(target), qPrintable(name)) << target << folder.filePath(name);
    }
}

void FuzzRegressionsTest::inputs()
{
    QFETCH(QString, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray input = file.readAll();
    const auto *data = reinterpret_cast<const std::uint8_t *>(input.constData());
    const auto entry = target == u"openfill" ? fuzzOpenAndFill : target == u"taskscsv" ? fuzzTaskList : fuzzTimeReading;
    // Passing means neither a crash nor a hang nor a sanitizer report.
    QCOMPARE(entry(data, size_t(input.size())), 0);
}

QTEST_MAIN(FuzzRegressionsTest)
#include "tst_fuzzregressions.moc"
