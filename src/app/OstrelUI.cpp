/*
 * Splits the command line between Qt and an evidence path, then shows the main window and hands it
 * the evidence before the event loop starts.
 */
#include "commandline.h"
#include "iconset.h"
#include "mainwindow.h"

#include <QApplication>
#include <QFileInfo>

#include <vector>

int main(int argc, char *argv[])
{
    ostrel::registerIconSet();
    // Decided before Qt sees argv, which it would otherwise read a database named "-reverse" from.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const ostrel::ProgramArguments split =
        ostrel::splitProgramArguments(arguments, [](const QString &path) { return QFileInfo(path).isFile(); });
    std::vector<char *> qtArgv;
    for (const int index : split.forQt)
        qtArgv.push_back(argv[index]);
    // Like argv itself, the array ends in a null pointer that the count leaves out.
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArgv.size()) - 1;

    // Qt keeps referring to the count and the array, so both must outlive app.
    QApplication app(qtArgc, qtArgv.data());
    QApplication::setStyle(QStringLiteral("Fusion"));
    MainWindow window;
    window.show();
    // With no path split off, the arguments Qt did not consume are used.
    if (split.evidencePath.isEmpty())
        ostrel::openEvidenceFromArguments(window, QApplication::arguments());
    else
        ostrel::openEvidenceFromArguments(window, {arguments.first(), split.evidencePath});
    return app.exec();
}
