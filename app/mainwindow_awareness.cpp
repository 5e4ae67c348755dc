// The Tools menu's "Situational Awareness".
#include "mainwindow.h"

void MainWindow::situational_awareness()
{
    guarded(m_reporter, tr("Situational Awareness"), [this] { cursor(); });
}
