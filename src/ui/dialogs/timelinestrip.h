#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <vector>

namespace ostrel {

class TimelineModel;

// The number of events over time above the Timeline's list: one bar per step of time, stacked by
// source in colours that stay with each source, with a legend. The bar width is chosen from the
// range shown, from a minute to a century at steps that read well. The current event and the
// filter's matches are marked below the bars; events without a time are counted beside them.
// Dragging across the bars asks for that range, the wheel zooms around the pointer, a
// double-click asks for everything again.
class TimelineStrip : public QWidget
{
    Q_OBJECT

public:
    explicit TimelineStrip(QWidget *parent = nullptr);

    void setModel(const TimelineModel *model);
    // Counts the events again, after the range or the sources shown changed.
    void recount();
    // Marks the matches again.
    void remark();
    void setCurrentEvent(qsizetype eventIndex);

    // The colour of a source's band: the busiest sources take the palette's most distinct colours,
    // and a source keeps its colour whatever is shown or hidden.
    QColor sourceColour(int source) const;

    // What is drawn, for the window and its tests: the instants shown [from, to), the bar edges
    // (one more than the bars) and the step's name ("1 hour", "1 month").
    qint64 shownFrom() const { return m_from; }
    qint64 shownTo() const { return m_to; }
    const std::vector<qint64> &edges() const { return m_edges; }
    QString stepName() const { return m_stepName; }
    int barCount() const { return m_edges.empty() ? 0 : int(m_edges.size()) - 1; }
    qint64 barEvents(int bar, int source) const;
    qint64 barTotal(int bar) const;
    qint64 barMatches(int bar) const { return m_matchCounts[size_t(bar)]; }
    // The bar under a point, or -1; the x of an instant; the instant at an x.
    int barAt(const QPoint &point) const;
    int xOf(qint64 msecs) const;
    qint64 instantAt(int x) const;
    QString barDescription(int bar) const;
    QRect plotRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void rangeChosen(qint64 from, qint64 to);
    void wholeRangeAsked();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void chooseBars();
    int barOf(qint64 msecs) const;
    int legendHeight() const;
    void paintLegend(QPainter &painter) const;
    void paintBars(QPainter &painter, const QRect &plot) const;
    void paintAxis(QPainter &painter, const QRect &plot) const;
    QString edgeLabel(qint64 msecs, bool withDate) const;

    const TimelineModel *m_model = nullptr;
    qint64 m_from = 0;
    qint64 m_to = 1;
    std::vector<qint64> m_edges;
    qint64 m_fixedStep = 0; // msecs of a bar, 0 where bars are calendar months
    int m_months = 0;
    QString m_stepName;
    int m_sources = 0;
    std::vector<int> m_colourIndex; // per source
    std::vector<qint64> m_counts; // bar * sources + source
    std::vector<qint64> m_totals;
    std::vector<qint64> m_matchCounts;
    quint64 m_matchesVersion = 0; // of the matches counted, and how many of them
    size_t m_matchesCounted = 0;
    qint64 m_busiest = 0;
    qsizetype m_currentEvent = -1;
    int m_dragFrom = -1;
    int m_dragTo = -1;
};

} // namespace ostrel
