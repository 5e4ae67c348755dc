#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>

namespace ostrel {

// The Tools windows of the case open now, at most one per Tool, owned here: each Tools action
// brings its Tool's window to the front or puts a new one in its place, and every one of them goes
// when another case opens or the main window closes. A window may go earlier by itself (closed with
// Qt::WA_DeleteOnClose); it is then simply no longer here.
class ToolWindows
{
public:
    enum class Tool { DatabaseScan, ProcessTree, SituationalAwareness, Timeline };

    ToolWindows() = default;
    ToolWindows(const ToolWindows &) = delete;
    ToolWindows &operator=(const ToolWindows &) = delete;
    ~ToolWindows() { closeAll(); }

    // The Tool's open window, or nullptr.
    QWidget *window(Tool tool) const { return m_windows[index(tool)]; }
    // Brings the Tool's window to the front; false when it has none.
    bool raise(Tool tool) const;
    // Takes the window as the Tool's own, in place of the one it had, which is deleted.
    template <typename Window>
    Window &keep(Tool tool, std::unique_ptr<Window> window)
    {
        close(tool);
        m_windows[index(tool)] = window.get();
        return *window.release();
    }
    // Deletes the Tool's window, if any.
    void close(Tool tool);
    void closeAll();

private:
    static constexpr std::size_t index(Tool tool) { return std::size_t(tool); }

    std::array<QPointer<QWidget>, 4> m_windows;
};

} // namespace ostrel
