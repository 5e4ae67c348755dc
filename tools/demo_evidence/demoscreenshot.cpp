/*
 * Paints a mock Windows desktop from plain shapes and saves it as a BMP. Painting runs back to
 * front: wallpaper and icons, then three windows, then the taskbar. Later shapes cover earlier
 * ones, so the order of the calls is part of the picture. The two helpers change the painter's pen
 * and brush without restoring them, so code after them sets its own or uses fillRect, which needs
 * neither.
 */
#include "demoscreenshot.h"

#include "demosqlite.h"

#include <QLinearGradient>
#include <QPainter>

namespace demo {

namespace {

// The window frames below are fixed positions and do not follow these sizes. The taskbar, painted
// last, starts at 720 - 40 = 680, and the browser, the lowest window, ends at 650.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kTaskbar = 40;

// Grey bars stand in for lines of text.
void drawTextLines(QPainter &painter, const QRect &area, int lineHeight, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    int row = 0;
    for (int y = area.top(); y + lineHeight <= area.bottom(); y += lineHeight + 6, ++row) {
        // Widths range from 55 to 99 percent of the area, giving a ragged edge like real text:
        // rows 0 to 3 get 55, 92, 84 and 76. The multiplication comes first because the percentage
        // divided by 100 alone would be 0.
        const int width = area.width() * (55 + (row * 37) % 45) / 100;
        painter.drawRect(area.left(), y, width, lineHeight);
    }
}

// The accent shows only in an active window; an inactive one gets a grey title, border and glyphs
// whatever accent is passed.
void drawWindow(QPainter &painter, const QRect &frame, const QColor &accent, bool active)
{
    // Translucent, so it blends with whatever is already painted. The body drawn next hides all
    // but a strip 4 pixels wide on the right and 5 high at the bottom.
    painter.setPen(QColor(0, 0, 0, 60));
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawRect(frame.translated(4, 5)); // shadow
    painter.setPen(active ? accent.darker(130) : QColor(150, 150, 150));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(frame);

    const QRect title(frame.left(), frame.top(), frame.width(), 30);
    painter.setPen(Qt::NoPen);
    painter.setBrush(active ? accent : QColor(230, 230, 230));
    painter.drawRect(title);
    const QColor glyph = active ? QColor(255, 255, 255) : QColor(90, 90, 90);
    painter.setBrush(glyph);
    painter.drawRect(title.right() - 98, title.top() + 14, 12, 2); // minimise
    painter.setBrush(Qt::NoBrush);
    painter.setPen(glyph);
    painter.drawRect(title.right() - 64, title.top() + 9, 11, 11);                               // maximise
    painter.drawLine(title.right() - 30, title.top() + 9, title.right() - 19, title.top() + 20); // close
    painter.drawLine(title.right() - 30, title.top() + 20, title.right() - 19, title.top() + 9);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glyph);
    painter.drawRect(title.left() + 10, title.top() + 12, std::min(220, frame.width() / 3), 6); // title text
}

} // namespace

QImage drawDemoDesktop()
{
    // QImage does not initialise its pixels. The wallpaper (rows 0 to 679) and the taskbar (rows
    // 680 to 719) together cover all of them.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);

    QLinearGradient wallpaper(0, 0, kWidth, kHeight - kTaskbar);
    wallpaper.setColorAt(0.0, QColor(10, 60, 130));
    wallpaper.setColorAt(0.6, QColor(30, 110, 190));
    wallpaper.setColorAt(1.0, QColor(90, 160, 220));
    painter.fillRect(0, 0, kWidth, kHeight - kTaskbar, wallpaper);

    // Desktop icons in a column on the left.
    for (int i = 0; i < 5; ++i) {
        const QRect icon(22, 20 + i * 86, 44, 44);
        painter.setPen(Qt::NoPen);
        painter.setBrush(i == 2 ? QColor(245, 200, 60) : QColor(235, 240, 250));
        painter.drawRect(icon);
        painter.setBrush(QColor(255, 255, 255, 180));
        painter.drawRect(icon.left() - 6, icon.bottom() + 8, icon.width() + 12, 5);
    }

    // Word with the invoice, a console behind it and a browser in front.
    const QRect console(640, 70, 560, 330);
    drawWindow(painter, console, QColor(40, 40, 40), false);
    // The window's outline lies at x = 640 and x = 1200, since a pen adds one pixel to a
    // rectangle's width. Filling 641 to 1199 keeps it visible.
    painter.fillRect(console.adjusted(1, 31, 0, 0), QColor(12, 12, 12));
    drawTextLines(painter, console.adjusted(12, 44, -12, -10), 7, QColor(200, 200, 200));

    const QRect word(150, 60, 620, 460);
    drawWindow(painter, word, QColor(43, 87, 154), false);
    painter.fillRect(word.left() + 1, word.top() + 30, word.width() - 1, 70, QColor(243, 243, 243)); // ribbon
    painter.fillRect(word.left() + 1, word.top() + 100, word.width() - 1, 34,
                     QColor(255, 242, 204)); // macro warning bar
    painter.fillRect(word.right() - 130, word.top() + 106, 110, 22, QColor(255, 255, 255));
    painter.fillRect(word.left() + 90, word.top() + 150, word.width() - 180, 300, Qt::white);
    drawTextLines(painter, QRect(word.left() + 120, word.top() + 180, word.width() - 240, 250), 8,
                  QColor(120, 120, 120));

    const QRect browser(430, 250, 700, 400);
    drawWindow(painter, browser, QColor(66, 133, 244), true);
    painter.fillRect(browser.left() + 1, browser.top() + 30, browser.width() - 1, 36,
                     QColor(241, 243, 244)); // address bar row
    painter.fillRect(browser.left() + 60, browser.top() + 37, browser.width() - 140, 22, Qt::white);
    painter.fillRect(browser.left() + 40, browser.top() + 100, 260, 40, QColor(30, 60, 110));
    drawTextLines(painter, QRect(browser.left() + 40, browser.top() + 160, browser.width() - 80, 210), 9,
                  QColor(150, 150, 150));
    // Must come after the text bars: the last two start at y = 590 and 605 and would otherwise run
    // across the button, which spans 589 to 624.
    painter.fillRect(browser.left() + 40, browser.bottom() - 60, 160, 36, QColor(26, 115, 232)); // "download" button

    // Taskbar: start button, pinned apps, tray, clock.
    const int barTop = kHeight - kTaskbar;
    painter.fillRect(0, barTop, kWidth, kTaskbar, QColor(32, 32, 36));
    painter.fillRect(12, barTop + 10, 9, 9, QColor(0, 120, 215));
    painter.fillRect(23, barTop + 10, 9, 9, QColor(0, 120, 215));
    painter.fillRect(12, barTop + 21, 9, 9, QColor(0, 120, 215));
    painter.fillRect(23, barTop + 21, 9, 9, QColor(0, 120, 215));
    painter.fillRect(50, barTop + 8, 220, 24, QColor(60, 60, 66)); // search box
    const QColor apps[] = {QColor(255, 200, 60), QColor(66, 133, 244), QColor(43, 87, 154), QColor(16, 124, 65),
                           QColor(80, 80, 80)};
    for (int i = 0; i < int(std::size(apps)); ++i) {
        const int x = 290 + i * 48;
        painter.fillRect(x, barTop + 8, 24, 24, apps[i]);
        // Three markers for the three open windows; entries 1 and 2 have the accent colours passed
        // for the browser and Word.
        if (i == 1 || i == 2 || i == 4)
            painter.fillRect(x + 2, barTop + 36, 20, 3, QColor(120, 180, 255)); // running indicator
    }
    for (int i = 0; i < 4; ++i)
        painter.fillRect(kWidth - 230 + i * 22, barTop + 14, 12, 12, QColor(200, 200, 200));
    painter.fillRect(kWidth - 130, barTop + 10, 70, 7, QColor(230, 230, 230)); // clock
    painter.fillRect(kWidth - 130, barTop + 22, 70, 7, QColor(230, 230, 230));
    // Ends painting before the return, which may move the image away while the painter still
    // refers to it.
    painter.end();
    return image;
}

// The format is given explicitly, so the file is a BMP whatever extension the path has.
void writeScreenshot(const QString &path)
{
    if (!drawDemoDesktop().save(path, "BMP"))
        throw DemoEvidenceError(QStringLiteral("cannot write %1").arg(path));
}

} // namespace demo
