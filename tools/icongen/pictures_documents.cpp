// Pictures of documents and event logs.

#include "canvas.h"
#include "pictures.h"

namespace icongen::pictures {

using namespace palette;

namespace {

// Draws the pictures of documents and logs. The text, table and chart pages put their contents on
// one shared rectangle, 34 by 44 units centred on (24, 24), so moving or resizing it means
// adjusting their fixed coordinates too. The stacked picture has three rectangles of its own and
// repeats the orange, green and blue of the single pages.
const QRectF kPage(7, 2, 34, 44);

} // namespace

void officeDocuments(QPainter &p)
{
    document(p, QRectF(3, 2, 23, 30), orange);
    document(p, QRectF(12.5, 9, 23, 30), green);
    document(p, QRectF(22, 16, 23, 30), blue);
    for (const qreal y : {29.0, 34.0, 39.0})
        line(p, {26.5, y}, {39, y}, white, 2.4);
}

void wordDocument(QPainter &p)
{
    document(p, kPage, blue);
    line(p, {13, 15}, {26, 15}, white, 3);
    for (const qreal y : {22.0, 28.5, 35.0})
        line(p, {13, y}, {35, y}, white, 3);
    line(p, {13, 41}, {27, 41}, white, 3);
}

void spreadsheet(QPainter &p)
{
    document(p, kPage, green);
    for (const qreal y : {18.0, 26.0, 34.0})
        for (const qreal x : {12.0, 24.5})
            fill(p, rect(x, y, 11, 6, 1), white);
}

void presentation(QPainter &p)
{
    document(p, kPage, orange);
    const QRectF pie(14, 19, 20, 20);
    fill(p, circle(24, 29, 10), white);
    QPainterPath slice(pie.center());
    // Joins the centre to twelve o'clock, then sweeps 100 degrees clockwise to just past three
    // o'clock.
    slice.arcTo(pie, 90, -100);
    slice.closeSubpath();
    p.save();
    p.translate(1.8, -1.8);
    fill(p, slice, amber);
    p.restore();
}

void eventLog(QPainter &p)
{
    shape(p, rect(7, 3, 34, 42, 4), paper, slate, 1.5);
    const QColor bullets[] = {blue, amber, red};
    for (int row = 0; row < 3; ++row) {
        const qreal y = 14 + row * 10;
        fill(p, circle(15, y, 3.4), bullets[row]);
        line(p, {22, y}, {35, y}, slate, 3);
    }
}

void clearedLog(QPainter &p)
{
    line(p, {5, 43}, {43, 43}, slate, 3);
    p.save();
    p.translate(25, 24);
    p.rotate(-35);
    // The rubber end rests on the line; the sleeve points up and away.
    const QPainterPath body = rect(-17, -9, 34, 18, 3.5);
    shape(p, body, sky, navy, 1.5);
    // Intersecting with the body keeps its rounded corners; the oversized rectangle only sets the
    // edge at x = -4.
    fill(p, body.intersected(rect(-18, -10, 14, 20)), pink);
    // The pink fill covered the inner half of the outline, so it is drawn again.
    stroke(p, body, outlineOf(blue), 1.5);
    line(p, {-4, -8}, {-4, 8}, outlineOf(blue), 1.5);
    p.restore();
}

} // namespace icongen::pictures
