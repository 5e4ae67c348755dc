/*
 * Builds painter paths from plain coordinates and paints them in one common style. The path
 * functions return geometry and touch no painter, while the drawing functions set a pen and brush
 * and draw at once; the larger pieces combine the two. Later calls paint over earlier ones, so
 * their order decides what covers what. Apart from cutOut(), which restores the painter, the
 * drawing functions leave their last pen and brush set, so a caller must not count on its own
 * surviving.
 */
#include "canvas.h"

#include <QLineF>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace icongen {

// The palette's dark has lightness (85 + 51) / 2 = 68 and so gets a rim of twice its brightness,
// while slate, at about 119, gets a darker one.
QColor outlineOf(const QColor &fill)
{
    // A near-black shape gets a lighter rim instead, or it would vanish on a dark background.
    return fill.lightness() < 90 ? fill.lighter(200) : fill.darker(150);
}

QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal radius)
{
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    else
        path.addRect(QRectF(x, y, w, h));
    return path;
}

QPainterPath circle(qreal cx, qreal cy, qreal r)
{
    return ellipse(cx, cy, r, r);
}

QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Each tooth adds four points around its centre angle: a foot 0.60 of a step wide on the inner
// radius and a tip 0.34 wide on the outer. With 8 teeth a step is 45°, so the foot spans 27°, the
// tip 15.3° and the gap between feet 18°.
QPainterPath gear(qreal cx, qreal cy, qreal outer, qreal inner, int teeth, qreal hole)
{
    const qreal step = 2 * std::numbers::pi / teeth;
    // Since y grows downwards, angles run clockwise from the right, and minus a quarter turn
    // points up.
    const auto at = [&](qreal radius, qreal angle) {
        return QPointF(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    };
    QPolygonF outline;
    for (int i = 0; i < teeth; ++i) {
        // Start half a step off so that one tooth points straight up.
        const qreal c = i * step - std::numbers::pi / 2;
        outline << at(inner, c - 0.30 * step) << at(outer, c - 0.17 * step) << at(outer, c + 0.17 * step)
                << at(inner, c + 0.30 * step);
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    // The ring between the teeth is round, not the polygon's chords.
    path = path.united(circle(cx, cy, inner));
    // The hole is really taken out of the path, so whatever lies beneath shows through it; zero
    // keeps the gear solid.
    if (hole > 0)
        path = path.subtracted(circle(cx, cy, hole));
    return path;
}

QPainterPath person(const QRectF &box)
{
    // The head is half as wide as the box, and the body starts 7 % of the height below it. In a
    // box 20 wide and 24 high, r is 5, the head ends at 10 and the body runs from 11.68 to 24. A
    // box lower than about 0.54 of its width leaves no room for a body.
    const qreal r = box.width() * 0.25;
    const QPointF head(box.center().x(), box.top() + r);
    const qreal bodyTop = box.top() + 2 * r + box.height() * 0.07;
    // Round only the shoulders: the rounded block reaches below the box and is cut at its bottom.
    QPainterPath body;
    body.addRoundedRect(QRectF(box.left(), bodyTop, box.width(), 2 * (box.bottom() - bodyTop)), box.width() * 0.46,
                        box.width() * 0.46);
    QPainterPath clip;
    clip.addRect(QRectF(box.left(), bodyTop, box.width(), box.bottom() - bodyTop));
    return circle(head.x(), head.y(), r).united(body.intersected(clip));
}

QPainterPath pin(qreal cx, qreal cy, qreal r, qreal tipY)
{
    // The sides are tangents from the tip to the head, which touch where the cosine of the angle
    // at the centre is r / d. With r = 6 and d = 10 that is 0.6, so dx = 4.8 and dy = 3.6. The tip
    // must be at least r away from cy, or acos() gets a value outside its range and returns NaN.
    const qreal d = tipY - cy;
    const qreal theta = std::acos(r / d);
    const qreal dx = r * std::sin(theta);
    const qreal dy = r * std::cos(theta);
    // The centre is the fourth corner, so the polygon overlaps the head and the union has a single
    // outline.
    return circle(cx, cy, r).united(polygon({{cx, tipY}, {cx - dx, cy + dy}, {cx, cy}, {cx + dx, cy + dy}}));
}

QPainterPath page(const QRectF &box, qreal fold)
{
    return polygon({box.topLeft(),
                    {box.right() - fold, box.top()},
                    {box.right(), box.top() + fold},
                    box.bottomRight(),
                    box.bottomLeft()});
}

// Runs clockwise from the top centre. The left half repeats the right half's control points
// mirrored and in reverse order, so a change to one side has to be made on the other too.
QPainterPath shield(const QRectF &box)
{
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    const qreal cx = box.center().x(), w = box.width(), h = box.height();
    QPainterPath path;
    path.moveTo(cx, t);
    path.quadTo(cx + w * 0.28, t + h * 0.13, r, t + h * 0.13);
    path.lineTo(r, t + h * 0.45);
    path.cubicTo(r, t + h * 0.75, cx + w * 0.22, b - h * 0.07, cx, b);
    path.cubicTo(cx - w * 0.22, b - h * 0.07, l, t + h * 0.75, l, t + h * 0.45);
    path.lineTo(l, t + h * 0.13);
    path.quadTo(cx - w * 0.28, t + h * 0.13, cx, t);
    path.closeSubpath();
    return path;
}

void shape(QPainter &p, const QPainterPath &path, const QColor &fill)
{
    shape(p, path, fill, outlineOf(fill));
}

void shape(QPainter &p, const QPainterPath &path, const QColor &fillColor, const QColor &outline, qreal width)
{
    p.setBrush(fillColor);
    // The pen is centred on the path, so half its width falls outside: the default 1.5 makes a
    // shape 0.75 units larger on each side.
    p.setPen(QPen(outline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void cutOut(QPainter &p, const QPainterPath &path, qreal margin)
{
    p.save();
    // This mode erases whatever the colour, so the black never shows. Half the pen lies outside
    // the edge, hence twice the margin as width. Without the restore() below, later drawing would
    // go on erasing.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    shape(p, path, Qt::black, Qt::black, 2 * margin);
    p.restore();
}

void fill(QPainter &p, const QPainterPath &path, const QColor &color)
{
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawPath(path);
}

void stroke(QPainter &p, const QPainterPath &path, const QColor &color, qreal width)
{
    // An open path would otherwise be filled as if closed, turning the tick in badge() into a
    // solid triangle.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void line(QPainter &p, QPointF from, QPointF to, const QColor &color, qreal width)
{
    QPainterPath path(from);
    path.lineTo(to);
    stroke(p, path, color, width);
}

void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color, qreal width)
{
    const QLineF shaft(from, to);
    // Both ends must differ, because the direction is the offset divided by its length. With width
    // 4 the head is 8.4 long, and its corners lie 7.98 to either side of the shaft.
    const QPointF dir = (to - from) / shaft.length();
    const QPointF across(-dir.y(), dir.x());
    const qreal head = width * 2.1;
    const QPointF base = to - dir * head;
    // The shaft stops near the head's base so that its round cap stays under the head; the extra
    // half unit avoids a gap between them.
    line(p, from, base + dir * 0.5, color, width);
    p.setBrush(color);
    p.setPen(QPen(color, width * 0.35, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolygon(QPolygonF({to, base + across * head * 0.95, base - across * head * 0.95}));
}

void cylinder(QPainter &p, const QRectF &box, const QColor &color)
{
    // This is the full height of the lid and base ellipses. The straight body is inset by half of
    // it at both ends, and simplified() merges the three parts so that no outline crosses the
    // inside.
    const qreal e = box.width() * 0.36;
    const qreal x = box.left(), w = box.width(), t = box.top(), b = box.bottom();
    QPainterPath body = rect(x, t + e / 2, w, box.height() - e);
    body.addEllipse(QRectF(x, b - e, w, e));
    body.addEllipse(QRectF(x, t, w, e));
    body = body.simplified();
    shape(p, body, color);
    // The stacked platters: two seams across the drum and the lighter lid.
    for (int k = 1; k <= 2; ++k) {
        // Thirds space the lid, both seams and the base evenly: a box 30 wide and 36 high has e =
        // 10.8, which puts the seams 8.4 and 16.8 below the lid.
        const qreal y = t + (box.height() - e) * k / 3.0;
        QPainterPath seam;
        const QRectF band(x, y, w, e);
        // Arc angles run counter-clockwise from the right, so 180 plus 180 goes from the left edge
        // through the bottom to the right, the front half of the ellipse.
        seam.arcMoveTo(band, 180);
        seam.arcTo(band, 180, 180);
        stroke(p, seam, color.lighter(150), 2.2);
    }
    shape(p, ellipse(box.center().x(), t + e / 2, w / 2, e / 2), color.lighter(140), outlineOf(color), 1.5);
}

void gearShape(QPainter &p, qreal cx, qreal cy, qreal outer, int teeth, const QColor &color)
{
    shape(p, gear(cx, cy, outer, outer * 0.74, teeth, outer * 0.3), color);
}

// The box is only the lit area. The frame adds 2.5 units around it and the stand ends 7 below the
// frame, so 9.5 units plus the outline must be free underneath. The stand comes first so that the
// frame covers its top.
void monitor(QPainter &p, const QRectF &screen, const QColor &screenColor)
{
    const qreal cx = screen.center().x();
    const QRectF frame = screen.adjusted(-2.5, -2.5, 2.5, 2.5);
    shape(p, rect(cx - 3, frame.bottom() - 1, 6, 5), palette::slate);
    shape(p, rect(cx - 8, frame.bottom() + 3.5, 16, 3.5, 1.5), palette::slate);
    shape(p, rect(frame.x(), frame.y(), frame.width(), frame.height(), 3), palette::dark);
    fill(p, rect(screen.x(), screen.y(), screen.width(), screen.height(), 1.2), screenColor);
}

void bug(QPainter &p)
{
    using namespace palette;
    // Six legs and two feelers first, so that the body covers their roots.
    for (const qreal y : {21.0, 29.0, 37.0}) {
        // The outer legs splay by 3.6 units, so the feet end at y = 14.4, 26 and 37.6.
        const qreal spread = (y - 29.0) * 0.45;
        line(p, {24, y}, {6, y + spread - 3}, slate, 3.2);
        line(p, {24, y}, {42, y + spread - 3}, slate, 3.2);
    }
    line(p, {21, 10}, {15, 3}, slate, 2.6);
    line(p, {27, 10}, {33, 3}, slate, 2.6);
    shape(p, circle(24, 12, 6.5), slate);
    shape(p, ellipse(24, 29, 12, 15), red);
    line(p, {24, 16}, {24, 43}, outlineOf(red), 2.2);
    fill(p, circle(19, 25, 2.6), cream);
    fill(p, circle(29, 33, 2.6), cream);
}

void document(QPainter &p, const QRectF &box, const QColor &color)
{
    // The flap's free corners are the two ends of the cut made by page(), so both have to use the
    // same fold.
    const qreal fold = box.width() * 0.3;
    shape(p, page(box, fold), color);
    shape(
        p,
        polygon(
            {{box.right() - fold, box.top()}, {box.right() - fold, box.top() + fold}, {box.right(), box.top() + fold}}),
        color.lighter(150), outlineOf(color), 1.5);
}

// Has to come after the picture it marks, because it first erases a disc 2.2 units wider than the
// sign. The marks scale with the radius: at 11.5 the stroke is 3.45 wide and a plus arm 5.75 long.
void badge(QPainter &p, Badge kind, const QColor &color, QPointF c, qreal r)
{
    cutOut(p, circle(c.x(), c.y(), r), 2.2);
    shape(p, circle(c.x(), c.y(), r), color);
    const QColor mark = palette::white;
    const qreal w = r * 0.3;
    const qreal a = r * 0.5;
    switch (kind) {
    case Badge::Plus:
        line(p, {c.x() - a, c.y()}, {c.x() + a, c.y()}, mark, w);
        line(p, {c.x(), c.y() - a}, {c.x(), c.y() + a}, mark, w);
        break;
    case Badge::Cross:
        // The factor makes up for the diagonal: 0.8 on both axes gives an arm of about 1.13 a
        // instead of 1.41 a.
        line(p, {c.x() - a * 0.8, c.y() - a * 0.8}, {c.x() + a * 0.8, c.y() + a * 0.8}, mark, w);
        line(p, {c.x() - a * 0.8, c.y() + a * 0.8}, {c.x() + a * 0.8, c.y() - a * 0.8}, mark, w);
        break;
    case Badge::Check: {
        QPainterPath tick({c.x() - a, c.y() + 0.05 * r});
        tick.lineTo(c.x() - 0.15 * r, c.y() + 0.42 * r);
        tick.lineTo(c.x() + 0.55 * r, c.y() - 0.4 * r);
        stroke(p, tick, mark, w);
        break;
    }
    case Badge::Minus:
        line(p, {c.x() - a * 1.1, c.y()}, {c.x() + a * 1.1, c.y()}, mark, w);
        break;
    case Badge::Block:
        stroke(p, circle(c.x(), c.y(), r * 0.55), mark, w * 0.8);
        // The ends lie 0.39 × √2 ≈ 0.55 of the radius from the centre, which is exactly on the
        // ring.
        line(p, {c.x() - r * 0.39, c.y() + r * 0.39}, {c.x() + r * 0.39, c.y() - r * 0.39}, mark, w * 0.8);
        break;
    case Badge::Gear:
        fill(p, gear(c.x(), c.y(), r * 0.72, r * 0.52, 6, r * 0.22), mark);
        break;
    }
}

} // namespace icongen
