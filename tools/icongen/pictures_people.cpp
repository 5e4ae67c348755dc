// Pictures of users, sessions and account events.

#include "canvas.h"
#include "pictures.h"

namespace icongen::pictures {

using namespace palette;

namespace {

// The person of the account pictures stands left of centre to leave room for its badge.
void accountHolder(QPainter &p, const QColor &color = blue)
{
    shape(p, person(QRectF(5, 3, 30, 41)), color);
}

} // namespace

void user(QPainter &p)
{
    shape(p, person(QRectF(9, 3, 30, 42)), blue);
}

void users(QPainter &p)
{
    shape(p, person(QRectF(2, 6, 20, 30)), sky, outlineOf(blue), 1.5);
    shape(p, person(QRectF(26, 6, 20, 30)), sky, outlineOf(blue), 1.5);
    const QPainterPath front = person(QRectF(11, 12, 26, 34));
    // The front figure overlaps both others, so this comes after they are drawn and uses the same
    // path that is then filled.
    cutOut(p, front, 2.2);
    shape(p, front, blue);
}

void account(QPainter &p)
{
    accountHolder(p);
    badge(p, Badge::Gear, slate);
}

void userLoggedOn(QPainter &p)
{
    accountHolder(p);
    badge(p, Badge::Check, green);
}

void userBlocked(QPainter &p)
{
    // Slate replaces the default blue here and in userDenied, the two account pictures with a red
    // badge.
    accountHolder(p, slate);
    badge(p, Badge::Block, red);
}

void userAdded(QPainter &p)
{
    accountHolder(p);
    badge(p, Badge::Plus, green);
}

void userDenied(QPainter &p)
{
    accountHolder(p, slate);
    badge(p, Badge::Minus, red);
}

void membership(QPainter &p)
{
    shape(p, rect(3, 9, 42, 30, 4), paper, slate, 1.5);
    // The band is inset by 0.75, half the outline width, so the frame's line stays intact, and its
    // radius shrinks likewise from 4 to 3.25. The added plain rectangle gives it a straight lower
    // edge at y 16.
    fill(p, rect(3.75, 9.75, 40.5, 6, 3.25).united(rect(3.75, 13, 40.5, 3)), blue);
    fill(p, person(QRectF(8, 19, 14, 17)), blue);
    for (const qreal y : {22.0, 28.0})
        line(p, {27, y}, {40, y}, slate, 2.6);
    line(p, {27, 34}, {35, 34}, slate, 2.6);
}

void remoteDesktop(QPainter &p)
{
    // A far machine at the top right, reached from the near one below.
    shape(p, rect(26, 2, 20, 15, 2.5), dark);
    fill(p, rect(28.5, 4.5, 15, 10, 1), sky);
    monitor(p, QRectF(4, 17, 27, 18), blue);
    // Points down from below the middle of the far screen, x = 26 + 10, to beside the near one.
    arrow(p, {36, 20}, {36, 29}, teal, 3);
}

void remoteLogin(QPainter &p)
{
    monitor(p, QRectF(5, 5, 38, 25), blue);
    // The clip repeats the rectangle given to the monitor, so the two must change together.
    fill(p, person(QRectF(17, 8, 14, 22)).intersected(rect(5, 5, 38, 25)), white);
}

void connectionRequest(QPainter &p)
{
    const QColor ink = purple;
    line(p, {13, 15}, {13, 33}, ink, 3.5);
    QPainterPath back({35, 33});
    back.lineTo(35, 18);
    back.quadTo(35, 10, 27, 10);
    stroke(p, back, ink, 3.5);
    arrow(p, {28, 10}, {18.5, 10}, ink, 3.5);
    // Painted last: with its outline each ring reaches 6.75 units from its centre and covers the
    // line ends, such as the left line's start at y 15.
    for (const QPointF node : {QPointF(13, 9), QPointF(13, 38.5), QPointF(35, 38.5)})
        shape(p, circle(node.x(), node.y(), 5), paper, ink, 3.5);
}

void defender(QPainter &p)
{
    shape(p, shield(QRectF(6, 3, 36, 42)), blue);
    QPainterPath tick({15, 24});
    tick.lineTo(21.5, 30.5);
    tick.lineTo(33, 17);
    stroke(p, tick, white, 4.5);
}

} // namespace icongen::pictures
