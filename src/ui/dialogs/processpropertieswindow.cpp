#include "processpropertieswindow.h"

#include "mainwindow.h" // only to see the window as a CaseHost

ProcessPropertiesWindow::ProcessPropertiesWindow(MainWindow &window, const QString &processId)
    : ProcessRowsDialog(window, processId), parent(window)
{}
