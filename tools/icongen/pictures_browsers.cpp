// The browser histories share one round globe emblem, told apart by its colour alone; the mail
// client is an envelope.

#include "canvas.h"
#include "pictures.h"

#include <cmath>

namespace icongen::pictures {

using namespace palette;

namespace {

// A globe: a coloured disc crossed by two meridian curves, the equator and two parallels in white.
void globe(QPainter &p, const QColor &color)
{
    const QPointF c(24, 24);
    const qreal r = 20;
    shape(p, circle(c.x(), c.y(), r), color);
    const qreal width = 2.5;
    // Keep every line inside the rim so that the outline stays unbroken.
    const qreal inner = r - 1.5;
    stroke(p, ellipse(c.x(), c.y(), 8.5, inner), white, width);
    line(p, {c.x() - inner, c.y()}, {c.x() + inner, c.y()}, white, width);
    for (const qreal dy : {-10.0, 10.0}) {
        const qreal half = std::sqrt(inner * inner - dy * dy);
        line(p, {c.x() - half, c.y() + dy}, {c.x() + half, c.y() + dy}, white, width);
    }
}

} // namespace

// The entry for the whole group of browsers.
void browsers(QPainter &p)
{
    globe(p, blue);
}

void orangeBrowser(QPainter &p)
{
    globe(p, orange);
}

void greenBrowser(QPainter &p)
{
    globe(p, green);
}

void tealBrowser(QPainter &p)
{
    globe(p, teal);
}

void redBrowser(QPainter &p)
{
    globe(p, red);
}

void brownBrowser(QPainter &p)
{
    globe(p, brown);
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

} // namespace icongen::pictures
