// Pictures of the network views.

#include "canvas.h"
#include "pictures.h"

#include <algorithm>

namespace icongen::pictures {

using namespace palette;

// Draws the network icons, each function painting a whole picture from back to front. Connecting
// lines are painted before the dots, panels or folder that cover their ends, so reordering those
// calls would expose loose ends. The tilted picture wraps its drawing in save and restore, which
// keeps the rotation away from whatever is painted next.
void wifi(QPainter &p)
{
    for (const qreal r : {10.0, 19.5, 29.0}) {
        QPainterPath arc;
        const QRectF bounds(24 - r, 41 - r, 2 * r, 2 * r);
        // Sweeping 90 degrees counter-clockwise from 45 gives the upper quarter of a circle around
        // (24, 41), the centre of the dot below.
        arc.arcMoveTo(bounds, 45);
        arc.arcTo(bounds, 45, 90);
        stroke(p, arc, blue, 5);
    }
    fill(p, circle(24, 41, 4.2), blue);
}

void location(QPainter &p)
{
    shape(p, pin(24, 18, 15, 46), red);
    fill(p, circle(24, 18, 6), white);
}

void arp(QPainter &p)
{
    // Address requests go out and answers come back between two machines.
    shape(p, rect(2, 11, 10, 26, 2.5), slate);
    shape(p, rect(36, 11, 10, 26, 2.5), slate);
    arrow(p, {14, 17}, {34.5, 17}, blue, 5);
    arrow(p, {34, 31}, {13.5, 31}, green, 5);
}

void firewall(QPainter &p)
{
    fill(p, rect(3, 5, 42, 38, 4), outlineOf(brick));
    const qreal h = 8, gap = 1.6;
    for (int row = 0; row < 4; ++row) {
        const qreal y = 5 + gap + row * (h + gap + 0.1);
        const qreal shift = row % 2 ? -7 : 0;
        for (qreal x = 3 + shift; x < 45; x += 14) {
            // Clips the bricks to the wall. In a shifted row the first brick starts at x = -4 and
            // is drawn from 4.6 to 10, and the last starts at 38 and is drawn from 39.6 to 43.4.
            const qreal left = std::max<qreal>(x + gap, 3 + gap);
            const qreal right = std::min<qreal>(x + 14, 45 - gap);
            fill(p, rect(left, y, right - left, h, 1.2), brick);
        }
    }
}

void sharedFolder(QPainter &p)
{
    QPainterPath links({24, 30});
    links.lineTo(24, 40);
    links.moveTo(8, 41);
    links.lineTo(40, 41);
    stroke(p, links, slate, 3);
    for (const qreal x : {8.0, 40.0})
        shape(p, circle(x, 41, 4), blue);
    shape(p, rect(4, 4, 17, 10, 3), amber.darker(115));
    shape(p, rect(4, 9, 40, 23, 3.5), amber);
}

void route(QPainter &p)
{
    QPainterPath way({11, 38});
    // The first control point shares y 38 with the start, so the curve leaves level. It ends at x
    // 30, one unit past the start of the arrow, which hides the joint.
    way.cubicTo(34, 38, 14, 13, 30, 12);
    stroke(p, way, slate, 4);
    arrow(p, {29, 12}, {43, 12}, blue, 4);
    shape(p, circle(9, 38, 6), green);
}

void satellite(QPainter &p)
{
    p.save();
    p.translate(24, 24);
    p.rotate(-45);
    line(p, {-18, 0}, {18, 0}, slate, 2.5);
    for (const qreal side : {-1.0, 1.0}) {
        // The panels span -23 to -8 and 8 to 23, which leaves two units of strut visible on each
        // side of the body.
        const QRectF panel(side < 0 ? -23 : 8, -7, 15, 14);
        shape(p, rect(panel.x(), panel.y(), panel.width(), panel.height(), 1.5), blue);
        line(p, {panel.center().x(), panel.top() + 1}, {panel.center().x(), panel.bottom() - 1}, sky, 1.5);
    }
    shape(p, rect(-6, -8, 12, 16, 2.5), silver, slate, 1.5);
    QPainterPath dish({-5, -10});
    dish.quadTo(0, -16, 5, -10);
    dish.closeSubpath();
    shape(p, dish, amber);
    p.restore();
}

void udp(QPainter &p)
{
    // Datagrams leave one after the other and nothing comes back.
    shape(p, rect(3, 14, 19, 20, 3), amber);
    line(p, {12.5, 14.5}, {12.5, 33.5}, outlineOf(amber), 2);
    line(p, {3.5, 24}, {21.5, 24}, outlineOf(amber), 2);
    arrow(p, {25, 24}, {46, 24}, teal, 6);
}

void dns(QPainter &p)
{
    for (int unit = 0; unit < 3; ++unit) {
        const qreal y = 4 + unit * 12;
        shape(p, rect(4, y, 30, 10, 2.5), slate);
        fill(p, circle(10, y + 5, 2), green);
        line(p, {16, y + 5}, {28, y + 5}, dark, 2);
    }
    const QPointF globe(36, 36);
    const qreal r = 11;
    // Has to follow the server units, because the globe overlaps the lower two of them.
    cutOut(p, circle(globe.x(), globe.y(), r), 2.2);
    shape(p, circle(globe.x(), globe.y(), r), blue);
    stroke(p, ellipse(globe.x(), globe.y(), r * 0.45, r - 0.5), white, 1.6);
    line(p, {globe.x() - r + 0.5, globe.y()}, {globe.x() + r - 0.5, globe.y()}, white, 1.6);
}

} // namespace icongen::pictures
