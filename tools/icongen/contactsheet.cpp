/*
 * Decodes the encoded icons again and lays them out on one gray sheet, four to a row, each as a
 * light panel with a dark one directly beside it. contactSheet() derives the cell from a running
 * index, and drawPanel() fills one panel using the same layout constants.
 */
#include "contactsheet.h"

#include <QPainter>

namespace icongen {

namespace {

constexpr int kSizes[] = {16, 24, 48};
constexpr int kGap = 6;
// The sum is 112 and has to follow kSizes, as does the tallest size, 48, in the row height.
constexpr int kPanelWidth = 16 + 24 + 48 + 4 * kGap;
constexpr int kRowHeight = 48 + 2 * kGap;
constexpr int kColumns = 4;

void drawPanel(QPainter &p, const QImage &icon, int left, int top, const QColor &ground)
{
    p.fillRect(left, top, kPanelWidth, kRowHeight, ground);
    int x = left + kGap;
    for (const int size : kSizes) {
        // Smooth scaling, as the viewer's item views do when they fit an icon to their icon size.
        const QImage scaled = icon.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // Centres smaller sizes on the 48-pixel row: 16 pixels start 6 + 16 = 22 below the top.
        p.drawImage(x, top + kGap + (48 - size) / 2, scaled);
        x += size + kGap;
    }
}

} // namespace

QImage contactSheet(const QMap<QString, QByteArray> &files)
{
    // Rounds up so that a partly filled last row still gets space: 9 files need 3 rows.
    const int rows = int((files.size() + kColumns - 1) / kColumns);
    QImage sheet(kColumns * (2 * kPanelWidth + kGap), rows * (kRowHeight + 2), QImage::Format_ARGB32);
    sheet.fill(QColor(0x80, 0x80, 0x80));
    QPainter p(&sheet);
    int index = 0;
    for (auto it = files.cbegin(); it != files.cend(); ++it, ++index) {
        const QImage icon = QImage::fromData(it.value());
        const int left = (index % kColumns) * (2 * kPanelWidth + kGap);
        const int top = (index / kColumns) * (kRowHeight + 2);
        drawPanel(p, icon, left, top, QColor(0xF4, 0xF4, 0xF5));
        drawPanel(p, icon, left + kPanelWidth, top, QColor(0x27, 0x27, 0x2A));
    }
    return sheet;
}

} // namespace icongen
