// The Tools menu's "Situational Awareness".
#include "mainwindow.h"

#include "awarenesswindow.h"
#include "busycursor.h"
#include "tableviews.h"

#include <memory>

using namespace ostrel;

void MainWindow::situational_awareness()
{
    guarded(m_reporter, tr("Situational Awareness"), [this] {
        cursor();
        // One overview at a time, of the case open now, read afresh on every request.
        m_tools.close(ToolWindows::Tool::SituationalAwareness);
        auto window = std::make_unique<AwarenessWindow>(*this);
        {
            const BusyCursor busy;
            window->fill(sideFilePath(views::taskListView.sideFileName()));
        }
        // Not modal: the analyst goes through its rows in the main window while it stays open.
        window->setAttribute(Qt::WA_DeleteOnClose);
        AwarenessWindow &shown = m_tools.keep(ToolWindows::Tool::SituationalAwareness, std::move(window));
        shown.show();
        shown.raise();
    });
}
