#pragma once

// The drawing toolkit shared by every picture of the icon set. Pictures are drawn on a 48×48
// design grid whatever their stored size, so one set of proportions serves every output size.

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

namespace icongen {

inline constexpr qreal kGrid = 48.0;

// The limited palette: every fill of the set comes from here.
namespace palette {
inline const QColor blue{0x3B, 0x82, 0xF6};
inline const QColor sky{0x93, 0xC5, 0xFD};
inline const QColor navy{0x1E, 0x40, 0xAF};
inline const QColor teal{0x14, 0xB8, 0xA6};
inline const QColor green{0x22, 0xC5, 0x5E};
inline const QColor red{0xEF, 0x44, 0x44};
inline const QColor orange{0xF9, 0x73, 0x16};
inline const QColor amber{0xFB, 0xBF, 0x24};
inline const QColor cream{0xFE, 0xF3, 0xC7};
inline const QColor purple{0x8B, 0x5C, 0xF6};
inline const QColor pink{0xF4, 0x72, 0xB6};
inline const QColor brown{0xB4, 0x6A, 0x28};
inline const QColor brick{0xDC, 0x56, 0x3A};
inline const QColor slate{0x64, 0x74, 0x8B};
inline const QColor gray{0x9C, 0xA3, 0xAF};
inline const QColor dark{0x33, 0x41, 0x55};
inline const QColor silver{0xCB, 0xD5, 0xE1};
inline const QColor paper{0xF8, 0xFA, 0xFC};
inline const QColor white{0xFF, 0xFF, 0xFF};
} // namespace palette

// The subtle outline that every filled shape carries: a darker shade of its own fill (a lighter one
// for near-black fills).
QColor outlineOf(const QColor &fill);

// Path builders.
QPainterPath rect(qreal x, qreal y, qreal w, qreal h, qreal radius = 0);
QPainterPath circle(qreal cx, qreal cy, qreal r);
QPainterPath ellipse(qreal cx, qreal cy, qreal rx, qreal ry);
QPainterPath polygon(std::initializer_list<QPointF> points);
QPainterPath gear(qreal cx, qreal cy, qreal outer, qreal inner, int teeth, qreal hole);
// A person seen from the front: round head over rounded shoulders, fitting the given box.
QPainterPath person(const QRectF &box);
// A map pin whose round head has its centre at (cx, cy) and whose tip touches tipY.
QPainterPath pin(qreal cx, qreal cy, qreal r, qreal tipY);
// A page with its top-right corner folded.
QPainterPath page(const QRectF &box, qreal fold);
QPainterPath shield(const QRectF &box);

// Fills a shape and strokes it with its subtle outline.
void shape(QPainter &p, const QPainterPath &path, const QColor &fill);
void shape(QPainter &p, const QPainterPath &path, const QColor &fill, const QColor &outline, qreal width = 1.5);
// Clears the picture under a shape and a margin around it, so that the shape drawn next stands apart
// on any background.
void cutOut(QPainter &p, const QPainterPath &path, qreal margin);
// A fill without outline, for details inside a shape.
void fill(QPainter &p, const QPainterPath &path, const QColor &color);
// A stroked line with round caps and joins.
void stroke(QPainter &p, const QPainterPath &path, const QColor &color, qreal width);
void line(QPainter &p, QPointF from, QPointF to, const QColor &color, qreal width);
// A thick arrow from `from` to `to` whose head ends exactly at `to`.
void arrow(QPainter &p, QPointF from, QPointF to, const QColor &color, qreal width);

// Composite pieces used by several pictures.
void cylinder(QPainter &p, const QRectF &box, const QColor &color);
void gearShape(QPainter &p, qreal cx, qreal cy, qreal outer, int teeth, const QColor &color);
void monitor(QPainter &p, const QRectF &screen, const QColor &screenColor);
void bug(QPainter &p);
void document(QPainter &p, const QRectF &box, const QColor &color);

enum class Badge { Plus, Cross, Check, Minus, Block, Gear };
// A round sign in the lower right corner, set off from the picture below by a white ring.
void badge(QPainter &p, Badge kind, const QColor &color, QPointF centre = {36, 36}, qreal r = 11.5);

} // namespace icongen
