#pragma once

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace ostrel {

// The tooltip of a chart drawn by our own code: the description of what lies under the pointer,
// or none where nothing does. True when the event was a tooltip request, which is then handled.
template <typename Describe>
bool showChartTooltip(QWidget &chart, QEvent &event, Describe &&describe)
{
    if (event.type() != QEvent::ToolTip)
        return false;
    const auto &help = static_cast<const QHelpEvent &>(event);
    const QString text = describe(help.pos());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help.globalPos(), text, &chart);
    return true;
}

} // namespace ostrel
