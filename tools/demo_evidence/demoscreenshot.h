#pragma once

#include <QImage>
#include <QString>

namespace demo {

// A 1280x720 desktop: wallpaper, a few application windows and the taskbar. Shapes only, no text,
// so the picture is the same whatever fonts the build machine has.
QImage drawDemoDesktop();

void writeScreenshot(const QString &path);

} // namespace demo
