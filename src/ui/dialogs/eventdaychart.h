#pragma once

#include "eventdays.h"

#include <QColor>
#include <QWidget>

#include <vector>

namespace ostrel {

// Event records per day as stacked bars, one bar per day and one colour per group of event views,
// with a legend; hovering a bar tells the day and its counts. Long stretches without records are
// drawn narrow, as one break in the day axis.
class EventDayChart : public QWidget
{
    Q_OBJECT

public:
    // Runs of more empty days than this become one break of the axis.
    static constexpr int longestEmptyRun = 14;

    explicit EventDayChart(QWidget *parent = nullptr);

    void setDays(const EventDays &days);
    const EventDays &days() const { return m_days; }
    const std::vector<ChartSlot> &axis() const { return m_axis; }

    static QColor groupColour(EventGroup group);
    // The legend's text for a group: its name and the event views in it.
    static QString legendText(EventGroup group);

    // The place on the day axis under a point of the widget, or -1.
    int slotAt(const QPoint &point) const;
    // What hovering a place on the axis tells.
    QString slotDescription(int slot) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Layout
    {
        QRect plot;
        double slotWidth = 0;
        qint64 scaleTop = 1;
        qint64 tickStep = 1;
        int legendTop = 0;
    };
    Layout layout() const;
    int legendHeight(int width) const;
    void paintLegend(QPainter &painter, const QRect &area) const;
    void paintScale(QPainter &painter, const Layout &layout) const;
    void paintBars(QPainter &painter, const Layout &layout) const;
    void paintDayLabels(QPainter &painter, const Layout &layout) const;

    EventDays m_days;
    std::vector<ChartSlot> m_axis;
    qint64 m_busiestDay = 0;
    int m_hovered = -1;
};

} // namespace ostrel
