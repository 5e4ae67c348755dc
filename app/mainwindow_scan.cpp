// The Tools menu's "Database Scan".
#include "mainwindow.h"

void MainWindow::database_scan()
{
    guarded(m_reporter, tr("Database Scan"), [this] { cursor(); });
}
