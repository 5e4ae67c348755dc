/*
 * Sizes a window as a percentage of the available screen, held within bounds: 60 percent of 1920
 * is 1152, and a largest width of 1000 cuts it to 1000.
 */
#include "screenshare.h"

#include <QScreen>
#include <QWidget>

namespace ostrel {

QSize comfortableSize(const QWidget &window, const ScreenShare &share)
{
    const QScreen *screen = window.screen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize(1280, 800);
    return QSize(
        qBound(share.smallest.width(), available.width() * share.widthPercent / 100, share.largest.width()),
        qBound(share.smallest.height(), available.height() * share.heightPercent / 100, share.largest.height()));
}

} // namespace ostrel
