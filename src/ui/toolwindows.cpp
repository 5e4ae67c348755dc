#include "toolwindows.h"

namespace ostrel {

bool ToolWindows::raise(Tool tool) const
{
    QWidget *shown = window(tool);
    if (!shown)
        return false;
    shown->show();
    shown->raise();
    shown->activateWindow();
    return true;
}

void ToolWindows::close(Tool tool)
{
    // A window whose modal run is under way ends it when deleted: QDialog::exec() watches for that.
    delete m_windows[index(tool)].data();
}

void ToolWindows::closeAll()
{
    for (std::size_t tool = 0; tool < m_windows.size(); ++tool)
        close(Tool(tool));
}

} // namespace ostrel
