// Pictures of the running system: processes, services, hardware, storage and status lights.

#include "canvas.h"
#include "pictures.h"

namespace icongen::pictures {

using namespace palette;

namespace {

// An isometric cube whose top corner is at (cx, top), shaded like a lit block.
void cube(QPainter &p, qreal cx, qreal top, qreal edge, const QColor &color)
{
    // 0.866 is the cosine of 30 degrees, so the slanted edges are as long as the upright ones: an
    // edge of 12.5 gives a half width of about 10.8 and a drop of 6.25.
    const qreal hw = edge * 0.866;
    // The top, right, front and left corners of the upper face; the whole cube reaches down to top
    // + 2 * edge.
    const QPointF t(cx, top), r(cx + hw, top + edge / 2), b(cx, top + edge), l(cx - hw, top + edge / 2);
    const QPointF down(0, edge);
    const QColor rim = outlineOf(color);
    shape(p, polygon({l, b, b + down, l + down}), color, rim, 1.3);
    shape(p, polygon({b, r, r + down, b + down}), color.darker(125), rim, 1.3);
    shape(p, polygon({t, r, b, l}), color.lighter(140), rim, 1.3);
}

// Shared by the three status pictures, so they differ in colour alone and line up when one
// replaces another.
void statusLight(QPainter &p, const QColor &color)
{
    shape(p, circle(24, 24, 19), color, outlineOf(color), 2.5);
}

} // namespace

void process(QPainter &p)
{
    gearShape(p, 24, 24, 21, 9, blue);
}

void services(QPainter &p)
{
    gearShape(p, 35, 35, 11.5, 7, slate);
    gearShape(p, 17.5, 17.5, 15.5, 8, orange);
}

void serviceInstalled(QPainter &p)
{
    gearShape(p, 21, 21, 19, 9, teal);
    badge(p, Badge::Plus, green);
}

void chip(QPainter &p)
{
    for (const qreal at : {17.0, 24.0, 31.0}) {
        // Each pin runs 3 units under the body, which is drawn afterwards from 10 to 38; the upper
        // pins, for example, span y 4 to 13.
        fill(p, rect(at - 1.8, 4, 3.6, 9, 1.2), slate);
        fill(p, rect(at - 1.8, 35, 3.6, 9, 1.2), slate);
        fill(p, rect(4, at - 1.8, 9, 3.6, 1.2), slate);
        fill(p, rect(35, at - 1.8, 9, 3.6, 1.2), slate);
    }
    shape(p, rect(10, 10, 28, 28, 4), purple);
    fill(p, rect(17, 17, 14, 14, 2.5), purple.lighter(140));
}

void windowFrame(QPainter &p)
{
    shape(p, rect(3, 6, 42, 36, 4.5), paper, slate, 1.5);
    // The plain rectangle fills the lower half of the title bar, so only the upper corners stay
    // rounded.
    shape(p, rect(3, 6, 42, 12, 4.5).united(rect(3, 12, 42, 6)), blue);
    for (const qreal x : {29.0, 34.5, 40.0})
        fill(p, circle(x, 12, 1.9), white);
    fill(p, rect(8, 23, 12, 14, 1.5), sky);
    line(p, {25, 25}, {39, 25}, silver, 2.6);
    line(p, {25, 31}, {39, 31}, silver, 2.6);
}

void networkCard(QPainter &p)
{
    // Makes seven contacts, at x 8 to 32. The board drawn next ends at y 32 and covers their top 2
    // units.
    for (qreal x = 8; x < 34; x += 4)
        fill(p, rect(x, 30, 2.6, 7, 0.8), amber);
    shape(p, rect(3, 9, 36, 23, 2.5), green);
    shape(p, rect(9, 14, 13, 12, 1.5), dark);
    fill(p, rect(26, 14, 8, 4, 1), silver);
    fill(p, rect(26, 21, 8, 4, 1), silver);
    shape(p, rect(39, 4, 6, 36, 1.5), silver, slate, 1.5);
    fill(p, rect(40, 12, 4, 8, 0.8), dark);
}

void taskPlanning(QPainter &p)
{
    shape(p, rect(3, 7, 34, 33, 4), paper, slate, 1.5);
    shape(p, rect(3, 7, 34, 11, 4).united(rect(3, 12, 34, 6)), red);
    for (const qreal x : {11.0, 29.0})
        shape(p, rect(x - 2, 3, 4, 8, 2), dark);
    for (const qreal y : {22.0, 29.5})
        for (const qreal x : {8.0, 15.5, 23.0})
            fill(p, rect(x, y, 5, 5, 1), silver);
    // Follows the calendar cells because the clock overlaps their right column: its left edge is
    // at x 24, while those cells span 23 to 28.
    cutOut(p, circle(35, 35, 11), 3);
    shape(p, circle(35, 35, 11), white, blue, 3.2);
    QPainterPath hands({35, 28});
    hands.lineTo(35, 35);
    hands.lineTo(40, 38);
    stroke(p, hands, dark, 2.6);
}

void addTask(QPainter &p)
{
    shape(p, rect(6, 6, 30, 39, 4), brown);
    fill(p, rect(10, 11, 22, 30, 1.5), paper);
    shape(p, rect(14, 2.5, 14, 8, 2.5), slate);
    for (const qreal y : {18.0, 25.5, 33.0}) {
        fill(p, rect(13, y - 2.2, 4.4, 4.4, 1), blue);
        line(p, {20, y}, {29, y}, slate, 2.4);
    }
    badge(p, Badge::Plus, green);
}

void deleteTask(QPainter &p)
{
    // The lid starts at y 9 and hides the bottom of this loop, leaving a handle.
    stroke(p, rect(18, 3.5, 12, 7, 2.5), outlineOf(red), 2.6);
    shape(p, polygon({{10, 15}, {38, 15}, {35, 44}, {13, 44}}), red);
    shape(p, rect(6, 9, 36, 6.5, 2.5), red);
    for (const qreal x : {18.5, 24.0, 29.5})
        line(p, {x, 21}, {x, 38}, red.lighter(150), 2.4);
}

void computer(QPainter &p)
{
    monitor(p, QRectF(5, 8, 27, 18), blue);
    fill(p, rect(8, 11, 12, 9, 1), sky);
    shape(p, rect(35, 9, 11, 35, 2.5), slate);
    fill(p, circle(40.5, 15, 1.9), green);
    line(p, {38.5, 22}, {42.5, 22}, dark, 2);
    line(p, {38.5, 26}, {42.5, 26}, dark, 2);
}

void registry(QPainter &p)
{
    const qreal edge = 12.5;
    // Repeats the half width computed in cube(); the two must agree for the cubes to touch. The
    // lower tops lie at 3 + 18.75 = 21.75, exactly at the bottom of the upper cube's outer edges,
    // and all three cubes meet at (24, 28).
    const qreal hw = edge * 0.866;
    cube(p, 24, 3, edge, blue);
    cube(p, 24 - hw, 3 + 1.5 * edge, edge, blue);
    cube(p, 24 + hw, 3 + 1.5 * edge, edge, blue);
}

void rocket(QPainter &p)
{
    // The clockwise turn takes the nose from (0, -22) to about (39.6, 8.4) on the canvas.
    p.save();
    p.translate(24, 24);
    p.rotate(45);
    // Drawn pointing up around the origin, then tilted towards the upper right.
    shape(p, polygon({{-4.5, 10}, {4.5, 10}, {0, 23}}), amber, orange, 1.5);
    fill(p, polygon({{-2.2, 11}, {2.2, 11}, {0, 18}}), orange);
    shape(p, polygon({{-6.5, 0}, {-13.5, 10}, {-13.5, 15}, {-6, 10}}), red);
    shape(p, polygon({{6.5, 0}, {13.5, 10}, {13.5, 15}, {6, 10}}), red);
    // The hull comes after the flame and fins because it covers their inner edges.
    QPainterPath body({0, -22});
    body.cubicTo(10, -14, 10, 2, 6.5, 11);
    body.lineTo(-6.5, 11);
    body.cubicTo(-10, 2, -10, -14, 0, -22);
    shape(p, body, paper, slate, 1.5);
    fill(p, body.intersected(rect(-12, -24, 24, 11)), red);
    // Redraws the outline, whose inner half the red nose painted over.
    stroke(p, body, slate, 1.5);
    shape(p, circle(0, -3, 3.8), sky, navy, 1.8);
    p.restore();
}

void hardDisk(QPainter &p)
{
    shape(p, rect(6, 3, 36, 42, 5), slate);
    shape(p, circle(24, 20, 13), silver, outlineOf(slate), 1.5);
    fill(p, circle(24, 20, 3.2), dark);
    // The arm ends about 5.7 units from the platter's centre, between the hub's radius of 3.2 and
    // the rim's 13. A cap is painted over its other end.
    line(p, {37, 39}, {27.5, 24.5}, amber, 3.5);
    fill(p, circle(37, 39, 3.2), dark);
    fill(p, circle(12, 39.5, 2), green);
}

void usbStick(QPainter &p)
{
    shape(p, rect(16, 2.5, 16, 18, 1.5), silver, slate, 1.5);
    fill(p, rect(19.5, 7, 3.5, 3.5, 0.5), dark);
    fill(p, rect(25, 7, 3.5, 3.5, 0.5), dark);
    shape(p, rect(12, 18, 24, 28, 4.5), blue);
    fill(p, rect(12.8, 18.8, 22.4, 4.5, 2), navy);
    fill(p, circle(24, 38, 2.4), sky);
}

void usbConnector(QPainter &p)
{
    // The cable starts at y 34, inside the collar that spans 29 to 36. The housing, 15 to 32, is
    // drawn last of the solid parts and overlaps both collar and plug, so no gap shows.
    QPainterPath cable({24, 34});
    cable.cubicTo(24, 44, 10, 40, 6, 47);
    stroke(p, cable, slate, 4.5);
    shape(p, rect(17, 2.5, 14, 14, 1.5), silver, slate, 1.5);
    fill(p, rect(19.5, 6.5, 3.5, 3.5, 0.5), dark);
    fill(p, rect(25, 6.5, 3.5, 3.5, 0.5), dark);
    shape(p, rect(19, 29, 10, 7, 2.5), slate);
    shape(p, rect(14, 15, 20, 17, 4), slate);
    for (const qreal y : {20.0, 24.5})
        line(p, {18, y}, {30, y}, silver, 2);
}

void run(QPainter &p)
{
    shape(p, circle(24, 24, 20), green);
    // The triangle's centroid lies near x 24.3, so it looks centred in the disc although it spans
    // 19 to 35.
    shape(p, polygon({{19, 13.5}, {35, 24}, {19, 34.5}}), white, white, 2.5);
}

void statusGreen(QPainter &p)
{
    statusLight(p, green);
}

void statusRed(QPainter &p)
{
    statusLight(p, red);
}

void statusGray(QPainter &p)
{
    statusLight(p, gray);
}

} // namespace icongen::pictures
