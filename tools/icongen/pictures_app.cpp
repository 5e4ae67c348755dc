// Pictures of the main window and its actions.

#include "canvas.h"
#include "pictures.h"

namespace icongen::pictures {

using namespace palette;

// Draws icon pictures, one per function, each painted straight onto the QPainter it receives, with
// coordinates on a grid of about 48 by 48 units centred on (24, 24). The functions share no state
// and can run in any order. Inside a function the order matters, because later calls paint over
// earlier ones, and joints rely on this: a line starts beneath a shape drawn after it, which hides
// its end.
void evidenceEmblem(QPainter &p)
{
    cylinder(p, QRectF(4, 5, 28, 36), blue);
    // A magnifier held over the database: the program examines the evidence.
    const QPointF lens(31, 29);
    // The handle starts about 9.2 units from the lens centre, inside the radius of 10.5, so the
    // lens painted later hides the joint.
    line(p, {37.5, 35.5}, {44, 42}, slate, 6.5);
    cutOut(p, circle(lens.x(), lens.y(), 10.5), 4);
    shape(p, circle(lens.x(), lens.y(), 10.5), QColor(0xE0, 0xF2, 0xFE), slate, 4);
    stroke(
        p,
        [&] {
            QPainterPath glint;
            glint.arcMoveTo(QRectF(lens.x() - 6, lens.y() - 6, 12, 12), 100);
            // Angles run counter-clockwise from three o'clock, so 100 to 170 degrees lies at the
            // upper left of the lens.
            glint.arcTo(QRectF(lens.x() - 6, lens.y() - 6, 12, 12), 100, 70);
            return glint;
        }(),
        white, 2.2);
}

void addDatabase(QPainter &p)
{
    cylinder(p, QRectF(5, 4, 30, 38), blue);
    badge(p, Badge::Plus, green);
}

void closeDatabase(QPainter &p)
{
    cylinder(p, QRectF(5, 4, 30, 38), blue);
    badge(p, Badge::Cross, red);
}

void virus(QPainter &p)
{
    bug(p);
}

void processTree(QPainter &p)
{
    QPainterPath links({24, 15});
    links.lineTo(24, 24);
    links.moveTo(11, 33);
    links.lineTo(11, 24);
    links.lineTo(37, 24);
    links.lineTo(37, 33);
    stroke(p, links, slate, 3);
    // The boxes come after the links: the top one reaches y 16 and the lower ones start at 32,
    // which covers the link ends at 15 and 33.
    shape(p, rect(14, 4, 20, 12, 3), blue);
    shape(p, rect(2, 32, 18, 12, 3), green);
    shape(p, rect(28, 32, 18, 12, 3), orange);
}

void jet(QPainter &p)
{
    // A fighter seen from above, nose up: swept wings and twin tail fins.
    const QPainterPath body = polygon({{24, 2},    {27, 9},  {28.5, 17}, {45, 29},   {45, 33.5}, {29, 31}, {29.5, 37},
                                       {37, 43},   {37, 46}, {26, 44},   {24, 46.5}, {22, 44},   {11, 46}, {11, 43},
                                       {18.5, 37}, {19, 31}, {3, 33.5},  {3, 29},    {19.5, 17}, {21, 9}});
    // The outline is mirrored about x = 24: a point at x needs its partner at 48 - x, as with the
    // wing tips at 45 and 3.
    shape(p, body, slate);
    shape(p, ellipse(24, 14, 2.4, 5), sky, outlineOf(slate), 1.2);
    line(p, {24, 22}, {24, 40}, outlineOf(slate), 1.5);
}

void bookmark(QPainter &p)
{
    QPainterPath ribbon({11, 45});
    ribbon.lineTo(11, 7);
    ribbon.quadTo(11, 3, 15, 3);
    ribbon.lineTo(33, 3);
    ribbon.quadTo(37, 3, 37, 7);
    ribbon.lineTo(37, 45);
    ribbon.lineTo(24, 35);
    ribbon.closeSubpath();
    shape(p, ribbon, red);
    fill(p, rect(15, 7, 18, 3.5, 1.75), red.lighter(135));
}

void notepad(QPainter &p)
{
    shape(p, rect(8, 6, 32, 39, 4), cream, outlineOf(amber), 1.5);
    for (const qreal y : {19.0, 26.5, 34.0})
        line(p, {14, y}, {34, y}, slate, 2.6);
    shape(p, rect(8, 4, 32, 9, 3), orange);
    for (const qreal x : {15.0, 24.0, 33.0})
        shape(p, rect(x - 1.6, 1.5, 3.2, 7.5, 1.6), dark);
}

void headset(QPainter &p)
{
    QPainterPath band;
    const QRectF arc(8, 6, 32, 34);
    band.arcMoveTo(arc, 180);
    // The negative sweep runs clockwise from (8, 23) over the top to (40, 23); a positive one
    // would pass underneath. The ear cups cover both ends later.
    band.arcTo(arc, 180, -180);
    stroke(p, band, slate, 4.5);
    QPainterPath boom({38, 35});
    boom.quadTo(37, 43, 27, 42.5);
    stroke(p, boom, slate, 3);
    shape(p, ellipse(24.5, 42.5, 4, 3), slate);
    shape(p, rect(4, 20, 10, 17, 4.5), blue);
    shape(p, rect(34, 20, 10, 17, 4.5), blue);
}

void info(QPainter &p)
{
    shape(p, rect(4, 4, 40, 40, 9), blue);
    fill(p, circle(24, 14.5, 3.8), white);
    fill(p, rect(20.5, 21, 7, 17, 2.5), white);
}

void funnel(QPainter &p)
{
    shape(p, polygon({{5, 7}, {43, 7}, {28, 24}, {28, 39}, {20, 44}, {20, 24}}), blue, outlineOf(blue), 2.4);
    fill(p, rect(9, 9.5, 30, 3, 1.5), sky);
}

void briefcase(QPainter &p)
{
    stroke(p, rect(17, 7, 14, 12, 3.5), outlineOf(brown), 3.5);
    shape(p, rect(4, 14, 40, 29, 5), brown);
    line(p, {5, 26}, {43, 26}, outlineOf(brown), 2);
    shape(p, rect(20.5, 22.5, 7, 7.5, 1.5), amber);
}

void camera(QPainter &p)
{
    shape(p, rect(14, 8, 15, 9, 2.5), slate);
    shape(p, rect(4, 13, 40, 28, 5), slate);
    shape(p, circle(24, 27, 10), silver, outlineOf(silver), 1.5);
    shape(p, circle(24, 27, 6.5), blue);
    fill(p, circle(21.8, 24.8, 2), sky);
    fill(p, rect(35, 16.5, 5, 3.5, 1), amber);
}

void tag(QPainter &p)
{
    // Turns the tag around (24, 24), which takes its tip from (3, 24) to about (9.2, 9.2). The
    // hole at (15.5, 15.5) corresponds to about (12, 24) before the turn, so a different angle
    // needs a different hole position.
    p.save();
    p.translate(24, 24);
    p.rotate(45);
    p.translate(-24, -24);
    shape(p, polygon({{3, 24}, {14, 12}, {43, 12}, {43, 36}, {14, 36}}), amber, outlineOf(amber), 2.2);
    p.restore();
    // The hole is drawn unrotated: a circle looks the same either way.
    cutOut(p, circle(15.5, 15.5, 3.6), 0.1);
    stroke(p, circle(15.5, 15.5, 3.6), outlineOf(amber), 1.5);
}

void timeline(QPainter &p)
{
    // A time axis with events on it, under a clock: the case's records in time order.
    shape(p, circle(17, 15, 12), paper, slate, 2.4);
    QPainterPath hands({17, 7.5});
    hands.lineTo(17, 15);
    hands.lineTo(22.5, 18.5);
    stroke(p, hands, dark, 2.4);
    fill(p, circle(17, 15, 1.8), dark);
    arrow(p, {3, 37}, {45, 37}, slate, 2.6);
    // Leads from the clock's lower rim, 15 + 12 = 27, towards the axis at y 37.
    line(p, {17, 27}, {17, 33}, slate, 2);
    shape(p, circle(9, 37, 3.6), blue);
    shape(p, circle(21, 37, 3.6), orange);
    shape(p, circle(31, 37, 3.6), green);
}

} // namespace icongen::pictures
