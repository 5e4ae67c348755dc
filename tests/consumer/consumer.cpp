#include "iconset.h"
#include "mainwindow.h"

#include <QApplication>

// Builds the main window through the library alone and checks it starts on its empty page.
int main(int argc, char *argv[])
{
    registerIconSet();
    QApplication app(argc, argv);
    MainWindow window;
    return window.ui.stackedWidget->currentWidget() == window.ui.MAINPAGE ? 0 : 1;
}
