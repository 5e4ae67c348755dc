// Round emblems that tell the browser histories and the mail client apart by colour and form.

#include "canvas.h"
#include "pictures.h"

namespace icongen::pictures {

using namespace palette;

namespace {

QPainterPath arcBand(const QPointF &c, qreal r, qreal startDegrees, qreal spanDegrees)
{
    QPainterPath path;
    const QRectF bounds(c.x() - r, c.y() - r, 2 * r, 2 * r);
    path.arcMoveTo(bounds, startDegrees);
    path.arcTo(bounds, startDegrees, spanDegrees);
    return path;
}

}  // namespace

void browsers(QPainter &p)
{
    // An orbit ring around the globe: its far half passes behind, its near half in front.
    const auto orbit = [&p](const QRectF &visible) {
        p.save();
        p.translate(24, 24);
        p.rotate(-25);
        p.setClipRect(visible);
        stroke(p, ellipse(0, 0, 23, 9), amber, 3.5);
        p.restore();
    };
    orbit(QRectF(-30, -30, 60, 30));
    shape(p, circle(24, 24, 18), blue);
    const QColor grid = sky;
    stroke(p, ellipse(24, 24, 8, 17.5), grid, 2);
    line(p, {6.5, 24}, {41.5, 24}, grid, 2);
    for (const qreal y : {15.0, 33.0})
        line(p, {10, y}, {38, y}, grid, 1.8);
    orbit(QRectF(-30, 0, 60, 30));
}

void orangeBrowser(QPainter &p)
{
    shape(p, circle(24, 24, 20), orange);
    shape(p, circle(27, 21, 11), purple);
    // A tail of flame sweeping round the inner globe.
    QPainterPath flame({8, 30});
    flame.cubicTo(12, 44, 36, 46, 42, 30);
    flame.cubicTo(36, 38, 22, 40, 16, 30);
    flame.closeSubpath();
    fill(p, flame, amber);
}

void ringBrowser(QPainter &p)
{
    const QPointF c(24, 24);
    stroke(p, arcBand(c, 16, 30, 120), red, 9);
    stroke(p, arcBand(c, 16, 150, 120), green, 9);
    stroke(p, arcBand(c, 16, 270, 120), amber, 9);
    shape(p, circle(24, 24, 7.5), blue, white, 3);
}

void waveBrowser(QPainter &p)
{
    const QPainterPath disc = circle(24, 24, 20);
    shape(p, disc, teal);
    QPainterPath wave({2, 26});
    wave.cubicTo(14, 12, 30, 40, 46, 20);
    wave.lineTo(46, 0);
    wave.lineTo(2, 0);
    wave.closeSubpath();
    fill(p, disc.intersected(wave), blue);
    QPainterPath crest({4.5, 26.5});
    crest.cubicTo(15, 14, 30, 40, 43.5, 21);
    stroke(p, crest, white, 3);
    stroke(p, disc, outlineOf(teal), 1.5);
}

void redRingBrowser(QPainter &p)
{
    const QPainterPath ring = ellipse(24, 24, 18, 21).subtracted(ellipse(24, 24, 8.5, 14));
    shape(p, ring, red);
}

void shieldBrowser(QPainter &p)
{
    shape(p, shield(QRectF(6, 3, 36, 42)), orange);
    fill(p, shield(QRectF(13, 10, 22, 28)), amber);
    fill(p, polygon({{24, 15}, {30, 25}, {24, 33}, {18, 25}}), white);
}

void mail(QPainter &p)
{
    shape(p, rect(3, 10, 42, 30, 4), blue);
    QPainterPath flap({5, 13});
    flap.lineTo(24, 28);
    flap.lineTo(43, 13);
    stroke(p, flap, white, 3);
    QPainterPath feet({5, 38});
    feet.lineTo(18, 25);
    feet.moveTo(43, 38);
    feet.lineTo(30, 25);
    stroke(p, feet, sky, 2);
}

}  // namespace icongen::pictures
