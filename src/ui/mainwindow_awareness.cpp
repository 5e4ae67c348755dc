// The Tools menu's "Situational Awareness".
#include "mainwindow.h"

#include "awarenesswindow.h"
#include "busycursor.h"

#include <memory>

void MainWindow::situational_awareness()
{
    guarded(m_reporter, tr("Situational Awareness"), [this] {
        cursor();
        // One overview at a time, of the case open now.
        for (AwarenessWindow *earlier : findChildren<AwarenessWindow *>(QString(), Qt::FindDirectChildrenOnly))
            delete earlier;
        auto window = std::make_unique<AwarenessWindow>(*this);
        {
            const BusyCursor busy;
            window->fill(sideFilePath(QStringLiteral("Tasks.csv")));
        }
        // Not modal: the analyst goes through its rows in the main window while it stays open.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window.release()->raise();
    });
}

void MainWindow::closeCaseWindows()
{
    for (AwarenessWindow *window : findChildren<AwarenessWindow *>(QString(), Qt::FindDirectChildrenOnly))
        delete window;
}
