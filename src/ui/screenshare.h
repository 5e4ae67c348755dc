#pragma once

#include <QSize>

class QWidget;

namespace ostrel {

// How much of the screen a Tools window takes: a share of the available area in each direction,
// within bounds.
struct ScreenShare
{
    int widthPercent;
    int heightPercent;
    QSize smallest;
    QSize largest;
};

// The size for a window opened over `window`, from the screen that shows it (or a laptop screen
// where none does).
QSize comfortableSize(const QWidget &window, const ScreenShare &share);

} // namespace ostrel
