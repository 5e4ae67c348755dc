// The Tools menu's "Process Tree".
#include "mainwindow.h"

void MainWindow::process_tree()
{
    guarded(m_reporter, tr("Process Tree"), [this] { cursor(); });
}
