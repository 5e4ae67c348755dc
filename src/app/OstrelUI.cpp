#include "commandline.h"
#include "iconset.h"
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    registerIconSet();
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    MainWindow window;
    window.show();
    openEvidenceFromArguments(window, QApplication::arguments());
    return app.exec();
}
