// The Tools menu's "Process Tree".
#include "mainwindow.h"

#include "busycursor.h"
#include "processforest.h"
#include "processtreewindow.h"
#include "readprogress.h"

#include <QMessageBox>

using namespace ostrel;

// Builds the process tree in a window of its own, fills it under a busy cursor and runs it modally
// through m_tools. The work sits inside guarded(), and m_tools receives the window only once
// fill() has returned true; otherwise the window is destroyed unshown when the lambda returns.
void MainWindow::process_tree()
{
    const QString what = tr("Process Tree");
    guarded(m_reporter, what, [this, &what] {
        cursor();
        auto built = std::make_unique<ProcessTreeWindow>(*this);
        bool nested = false;
        {
            const BusyCursor busy;
            const ReadSubject subject(*m_readProgress, what);
            nested = built->fill();
        }
        if (!nested) {
            const QStringList names = parentColumnNames();
            // The last name is split off for the "or": names a, b and c read "a, b or c".
            QMessageBox::information(nullptr, what,
                                     tr("The Process table has no parent process id column: none of its columns is "
                                        "named %1 or %2, ignoring letter case and underscores.")
                                         .arg(names.mid(0, names.size() - 1).join(QStringLiteral(", ")), names.last()));
            return;
        }
        // Modal, built anew on every request, and gone once closed.
        m_tools.keep(ToolWindows::Tool::ProcessTree, std::move(built)).exec();
        m_tools.close(ToolWindows::Tool::ProcessTree);
    });
}
