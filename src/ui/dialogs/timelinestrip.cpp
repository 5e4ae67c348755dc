/*
 * Draws a histogram of events over time, stacked by source, and turns mouse gestures into requests
 * for another time range. recount() takes range and events from the model, lets chooseBars() lay
 * the bar edges, counts events per bar and source, and ends in remark(), which counts filter
 * matches. Painting, tooltips and the mouse all work from those edges; fewer than two edges means
 * there is nothing to show. Gestures only emit signals: the range shown changes when recount()
 * reads the model again.
 */
#include "timelinestrip.h"

#include "charttooltip.h"
#include "celltext.h"
#include "timelinemodel.h"
#include "timereading.h"

#include <QDateTime>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

constexpr qint64 minute = 60'000;
constexpr qint64 hour = 60 * minute;
constexpr qint64 day = 24 * hour;
constexpr qint64 week = 7 * day;
constexpr qint64 averageMonth = 2'629'746'000; // a twelfth of the Gregorian year
// 0.8^-20: a turn of the wheel that shows 87 times the time; far more overflows the arithmetic.
constexpr int maxWheelNotches = 20;
constexpr qint64 mondayOffset = 4 * day;       // 1970-01-05 was a Monday
constexpr int narrowestBar = 6;
constexpr int margin = 6;
constexpr int legendMark = 10;
constexpr int stripHeight = 110;
constexpr int rugHeight = 5;

// A step is either a fixed number of milliseconds or a number of calendar months, whose lengths
// vary; the other field is 0.
struct Step
{
    qint64 msecs; // 0 for calendar months
    int months;
    const char *name;
};

// Shortest first: chooseBars() and paintAxis() take the first step that is long enough, so a new
// one must go in at its place.
constexpr std::array steps{
    Step{minute, 0, "1 minute"},      Step{5 * minute, 0, "5 minutes"}, Step{15 * minute, 0, "15 minutes"},
    Step{30 * minute, 0, "30 minutes"}, Step{hour, 0, "1 hour"},       Step{3 * hour, 0, "3 hours"},
    Step{6 * hour, 0, "6 hours"},     Step{12 * hour, 0, "12 hours"},   Step{day, 0, "1 day"},
    Step{week, 0, "1 week"},          Step{0, 1, "1 month"},            Step{0, 3, "3 months"},
    Step{0, 12, "1 year"},            Step{0, 60, "5 years"},           Step{0, 120, "10 years"},
    Step{0, 600, "50 years"},         Step{0, 1200, "100 years"},
};

QDateTime utc(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

// Months counted from the first of year 0 (astronomical years: QDate has no year 0, its -1 is 0).
int monthsOf(const QDate &date)
{
    // March 2024 gives 2024 * 12 + 2 = 24290.
    const int year = date.year() < 0 ? date.year() + 1 : date.year();
    return year * 12 + date.month() - 1;
}

// The way back from monthsOf(): 24290 is year 2024 with 2 months over, so the first of March 2024,
// midnight UTC. Years of 0 and below are shifted by one again for QDate.
qint64 monthStart(int months)
{
    const int year = int(floorDiv(months, 12));
    const QDate first(year <= 0 ? year - 1 : year, months - year * 12 + 1, 1);
    return QDateTime(first, QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
}

} // namespace

TimelineStrip::TimelineStrip(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() must cover the whole widget, which its
    // first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(QString()); // tooltips come from event()
}

QSize TimelineStrip::sizeHint() const
{
    // The two text lines are the axis labels and the note on the bar step below them.
    return QSize(900, stripHeight + legendHeight() + 2 * fontMetrics().height());
}

QSize TimelineStrip::minimumSizeHint() const
{
    return QSize(300, sizeHint().height());
}

// The colour follows the source's rank by event count, which setModel() works out, not its index.
// After 20 ranks the colours repeat: rank 20 looks like rank 0. A source without a rank uses its
// own index.
QColor TimelineStrip::sourceColour(int source) const
{
    // Dark colours first, then their light companions, so that neighbours in the stack differ.
    static const std::array<QColor, 20> colours{
        QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c), QColor(0xd6, 0x27, 0x28),
        QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b), QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f),
        QColor(0xbc, 0xbd, 0x22), QColor(0x17, 0xbe, 0xcf), QColor(0xae, 0xc7, 0xe8), QColor(0xff, 0xbb, 0x78),
        QColor(0x98, 0xdf, 0x8a), QColor(0xff, 0x98, 0x96), QColor(0xc5, 0xb0, 0xd5), QColor(0xc4, 0x9c, 0x94),
        QColor(0xf7, 0xb6, 0xd2), QColor(0xc7, 0xc7, 0xc7), QColor(0xdb, 0xdb, 0x8d), QColor(0x9e, 0xda, 0xe5),
    };
    const int index = source >= 0 && size_t(source) < m_colourIndex.size() ? m_colourIndex[size_t(source)] : source;
    return colours[size_t(std::max(0, index)) % colours.size()];
}

void TimelineStrip::setModel(const TimelineModel *model)
{
    // Only the pointer is kept: the model must live until another one, or null, is set.
    m_model = model;
    m_colourIndex.clear();
    if (m_model) {
        const QList<TimelineSource> &sources = m_model->timeline().sources;
        std::vector<int> order(size_t(sources.size()));
        for (size_t s = 0; s < order.size(); ++s)
            order[s] = int(s);
        // Sources with 5, 90 and 20 events get ranks 2, 0 and 1; equal counts keep the order of
        // the sources. Ranks come from all events of a source, so colours stay put when the range
        // or the filter changes.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return sources[a].events > sources[b].events; });
        m_colourIndex.assign(order.size(), 0);
        for (size_t rank = 0; rank < order.size(); ++rank)
            m_colourIndex[size_t(order[rank])] = int(rank);
    }
    recount();
}

void TimelineStrip::setCurrentEvent(qsizetype eventIndex)
{
    if (eventIndex != m_currentEvent) {
        m_currentEvent = eventIndex;
        update();
    }
}

QRect TimelineStrip::plotRect() const
{
    const QFontMetrics metrics(font());
    const int top = margin + legendHeight() + margin;
    // Leaves room under the plot for the match marks and the two text lines. A widget too low for
    // that still gets a plot 11 pixels high, as both corners belong to the rectangle.
    const int bottom = height() - 2 * metrics.height() - rugHeight - 2;
    return QRect(QPoint(margin, top), QPoint(width() - margin - 1, std::max(top + 10, bottom)));
}

int TimelineStrip::legendHeight() const
{
    return std::max(fontMetrics().height(), legendMark) + 2;
}

// Picks the shortest step whose bars are still at least narrowestBar pixels wide, then lays the
// edges. At width 900 the plot has 888 pixels, so at most 148 bars: for 24 hours, 5 minutes would
// need 289, 15 minutes need 97 and are taken. If no step fits, the longest is used.
void TimelineStrip::chooseBars()
{
    const int plotWidth = std::max(1, width() - 2 * margin);
    const qint64 span = std::max<qint64>(1, m_to - m_from);
    const qint64 mostBars = std::max(1, plotWidth / narrowestBar);
    const Step *chosen = &steps.back();
    for (const Step &step : steps) {
        // The average month only serves to compare lengths; the edges below fall on real month
        // starts.
        const qint64 length = step.msecs > 0 ? step.msecs : step.months * averageMonth;
        if (span / length + 1 <= mostBars) {
            chosen = &step;
            break;
        }
    }
    m_stepName = tr(chosen->name);
    m_fixedStep = chosen->msecs;
    m_months = chosen->months;
    m_edges.clear();
    if (m_fixedStep > 0) {
        const qint64 offset = m_fixedStep == week ? mondayOffset : 0;
        // Rounding down to a multiple of the step puts edges on round instants, and the first one
        // at or before m_from. Weeks are shifted so that they begin on Monday rather than on the
        // epoch's Thursday.
        qint64 edge = floorDiv(m_from - offset, m_fixedStep) * m_fixedStep + offset;
        m_edges.push_back(edge);
        // Runs until an edge reaches m_to, so the last bar may extend past the range. As m_from is
        // below m_to, there are at least two edges.
        while (edge < m_to) {
            edge += m_fixedStep;
            m_edges.push_back(edge);
        }
    } else {
        int months = monthsOf(utc(m_from).date());
        // Goes back to a multiple of the step: for quarters, March 2024 (24290) has remainder 2
        // and becomes 24288, January. The second modulo keeps the remainder positive for months
        // before year 0.
        months -= ((months % m_months) + m_months) % m_months;
        qint64 edge = monthStart(months);
        m_edges.push_back(edge);
        while (edge < m_to) {
            months += m_months;
            edge = monthStart(months);
            m_edges.push_back(edge);
        }
    }
}

// A bar holds its left edge but not its right one; instants outside all bars give -1. Fixed steps
// need just a division, while months differ in length and are searched: upper_bound finds the
// first edge after the instant, and the bar is the one before it.
int TimelineStrip::barOf(qint64 msecs) const
{
    if (m_edges.size() < 2 || msecs < m_edges.front() || msecs >= m_edges.back())
        return -1;
    if (m_fixedStep > 0)
        return int((msecs - m_edges.front()) / m_fixedStep);
    return int(std::upper_bound(m_edges.cbegin(), m_edges.cend(), msecs) - m_edges.cbegin()) - 1;
}

// Rebuilds everything that depends on the range, the width or the sources shown. The bars must be
// chosen before the counts, whose sizes come from them.
void TimelineStrip::recount()
{
    m_counts.clear();
    m_totals.clear();
    m_busiest = 0;
    m_edges.clear();
    if (!m_model || m_model->timeline().events.empty()) {
        m_matchCounts.clear();
        update();
        return;
    }
    const Timeline &timeline = m_model->timeline();
    // The events must be sorted by time: the first and last give the limits here, and the binary
    // searches below rely on it.
    const std::vector<TimelineEvent> &events = timeline.events;
    // A range open at an end reaches as far as the events.
    m_from = std::max(m_model->rangeFrom(), events.front().msecs);
    // m_to is one past the last instant shown, so an event exactly at the end still counts.
    m_to = std::min(m_model->rangeTo(), events.back().msecs) + 1;
    // A range that misses all events would come out empty or reversed; one millisecond keeps the
    // bars valid.
    if (m_to <= m_from)
        m_to = m_from + 1;
    chooseBars();
    m_sources = int(timeline.sources.size());
    const int bars = barCount();
    // One flat array, bar by bar: with 3 sources, bar 2 and source 1 are at 2 * 3 + 1 = 7.
    // barEvents() reads it the same way.
    m_counts.assign(size_t(bars) * size_t(m_sources), 0);
    m_totals.assign(size_t(bars), 0);
    const auto first = std::lower_bound(events.cbegin(), events.cend(), m_from,
                                        [](const TimelineEvent &e, qint64 at) { return e.msecs < at; });
    const auto last =
        std::lower_bound(first, events.cend(), m_to, [](const TimelineEvent &e, qint64 at) { return e.msecs < at; });
    for (auto event = first; event != last; ++event) {
        const qsizetype index = event - events.cbegin();
        const quint32 source = timeline.sourceIndexOf(index);
        // Hidden sources are left out of the totals too, so the bars are scaled to what is drawn.
        if (!m_model->sourceShown(int(source)))
            continue;
        const int bar = barOf(event->msecs);
        if (bar < 0)
            continue;
        ++m_counts[size_t(bar) * size_t(m_sources) + source];
        ++m_totals[size_t(bar)];
    }
    for (const qint64 total : m_totals)
        m_busiest = std::max(m_busiest, total);
    // An empty array makes remark() count from the first match. Otherwise new bars that happen to
    // be as many as the old ones would keep the old counts.
    m_matchCounts.clear();
    remark();
}

// Brings the match counts up to date without touching the event counts, so it can be called on its
// own when only the matches change.
void TimelineStrip::remark()
{
    // While matching goes on its matches only grow: each slice's new ones are counted, not all again.
    const bool growing = m_model && m_model->matchesVersion() == m_matchesVersion
                         && m_matchCounts.size() == size_t(barCount()) && m_model->matches().size() >= m_matchesCounted;
    // Another version of the matches, another number of bars or a shorter list makes the counts so
    // far useless.
    if (!growing) {
        m_matchCounts.assign(size_t(barCount()), 0);
        m_matchesCounted = 0;
        m_matchesVersion = m_model ? m_model->matchesVersion() : 0;
    }
    if (m_model && !m_model->filterText().isEmpty()) {
        const std::vector<TimelineEvent> &events = m_model->timeline().events;
        const std::vector<quint32> &matches = m_model->matches();
        for (size_t i = m_matchesCounted; i < matches.size(); ++i) {
            // A match is an index into the events; those outside the bars are not counted but
            // still pass as seen.
            const int bar = barOf(events[matches[i]].msecs);
            if (bar >= 0)
                ++m_matchCounts[size_t(bar)];
        }
        m_matchesCounted = matches.size();
    }
    update();
}

qint64 TimelineStrip::barEvents(int bar, int source) const
{
    return m_counts[size_t(bar) * size_t(m_sources) + size_t(source)];
}

qint64 TimelineStrip::barTotal(int bar) const
{
    return m_totals[size_t(bar)];
}

// Positions are shares of the span between the first and last edge, not of m_from to m_to. With
// four one-hour bars on a plot 888 wide from x = 6, one hour in is at 6 + 222 = 228.
int TimelineStrip::xOf(qint64 msecs) const
{
    const QRect plot = plotRect();
    if (m_edges.size() < 2)
        return plot.left();
    const double share = double(msecs - m_edges.front()) / double(m_edges.back() - m_edges.front());
    return plot.left() + int(std::lround(share * plot.width()));
}

qint64 TimelineStrip::instantAt(int x) const
{
    const QRect plot = plotRect();
    if (m_edges.size() < 2)
        return m_from;
    // The inverse of xOf(), to within a pixel's worth of time. An x beside the plot gives the
    // nearest end.
    const double share = std::clamp(double(x - plot.left()) / std::max(1, plot.width()), 0.0, 1.0);
    return m_edges.front() + qint64(std::llround(share * double(m_edges.back() - m_edges.front())));
}

int TimelineStrip::barAt(const QPoint &point) const
{
    const QRect plot = plotRect();
    // The area below the plot belongs to the bars as well, so match marks and axis labels answer
    // the pointer; the legend above does not.
    if (m_edges.size() < 2 || point.x() < plot.left() || point.x() > plot.right() || point.y() < plot.top()
        || point.y() > height())
        return -1;
    return barOf(instantAt(point.x()));
}

// Shows no more than the bar step makes meaningful: years, months, days or minutes. withDate
// matters for fixed steps alone.
QString TimelineStrip::edgeLabel(qint64 msecs, bool withDate) const
{
    const QDateTime at = utc(msecs);
    if (m_months >= 12)
        return at.toString(QStringLiteral("yyyy"));
    if (m_months > 0)
        return at.toString(QStringLiteral("yyyy-MM"));
    if (m_fixedStep >= day)
        return at.toString(withDate ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("MM-dd"));
    return at.toString(withDate ? QStringLiteral("yyyy-MM-dd HH:mm") : QStringLiteral("HH:mm"));
}

QString TimelineStrip::barDescription(int bar) const
{
    if (bar < 0 || bar >= barCount() || !m_model)
        return {};
    const QLocale locale;
    QStringList lines{tr("%1 to %2 UTC (%3)")
                          .arg(utc(m_edges[size_t(bar)]).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                               utc(m_edges[size_t(bar) + 1]).toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                               m_stepName)};
    // Last source first, so the lines read from the top of the stack down: paintBars() puts source
    // 0 at the bottom.
    for (int source = m_sources - 1; source >= 0; --source) {
        if (const qint64 events = barEvents(bar, source); events > 0)
            lines << tr("%1: %2").arg(m_model->sourceName(source), locale.toString(events));
    }
    lines << tr("Events: %1").arg(locale.toString(barTotal(bar)));
    if (!m_model->filterText().isEmpty())
        lines << tr("Matching \"%1\": %2").arg(m_model->filterText(), locale.toString(barMatches(bar)));
    return visibleFormatMarks(lines.join(u'\n'));
}

bool TimelineStrip::event(QEvent *event)
{
    // Empty space gives bar -1 and with it an empty description.
    if (showChartTooltip(*this, *event, [this](QPoint at) { return barDescription(barAt(at)); }))
        return true;
    return QWidget::event(event);
}

void TimelineStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only a width that changes the bars changes the counts: a window dragged wider or narrower
    // mostly keeps them, and counting walks every event shown.
    if (m_edges.size() >= 2) {
        // chooseBars() overwrites m_edges, so the old edges are copied for the comparison. Equal
        // edges mean the counts still fit their bars and only the drawing has to change.
        const std::vector<qint64> counted = m_edges;
        chooseBars();
        if (m_edges == counted) {
            update();
            return;
        }
    }
    recount();
}

void TimelineStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    paintLegend(painter);
    const QRect plot = plotRect();
    if (m_edges.size() < 2) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(plot, Qt::AlignCenter, tr("No event has a time"));
        return;
    }
    paintBars(painter, plot);
    paintAxis(painter, plot);
    // Drawn last and half transparent, so the bars stay visible under the range being dragged.
    if (m_dragFrom >= 0 && m_dragTo >= 0) {
        QColor band = palette().color(QPalette::Highlight);
        band.setAlpha(70);
        const int left = std::min(m_dragFrom, m_dragTo);
        painter.fillRect(QRect(left, plot.top(), std::abs(m_dragTo - m_dragFrom) + 1, plot.height()), band);
    }
}

void TimelineStrip::paintLegend(QPainter &painter) const
{
    if (!m_model)
        return;
    const QFontMetrics metrics(font());
    const QLocale locale;
    const int line = legendHeight();
    // Events without a time are counted, not drawn: at the right end of the legend's line.
    const QString withoutTime =
        tr("%1 without a time").arg(locale.toString(m_model->timeline().eventsWithoutTime));
    const int rightWidth = metrics.horizontalAdvance(withoutTime);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(width() - margin - rightWidth, margin, rightWidth, line), Qt::AlignRight | Qt::AlignVCenter,
                     withoutTime);
    // The sources drawn, the busiest first, as many as fit.
    std::vector<std::pair<qint64, int>> drawn;
    // Summed over the bars, so a source that is hidden or has no events in the range gets no
    // entry.
    for (int source = 0; source < m_sources; ++source) {
        qint64 events = 0;
        for (int bar = 0; bar < barCount(); ++bar)
            events += barEvents(bar, source);
        // The negated count makes the plain ascending sort put the busiest first; equal counts go
        // by source index.
        if (events > 0)
            drawn.push_back({-events, source});
    }
    std::sort(drawn.begin(), drawn.end());
    int x = margin;
    const int limit = width() - margin - rightWidth - 2 * margin;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const int source = drawn[i].second;
        const QString name = visibleFormatMarks(m_model->sourceName(source));
        const int entry = legendMark + 4 + metrics.horizontalAdvance(name);
        const QString more = tr("+%1 more").arg(drawn.size() - i);
        // Unless this is the last entry, it must leave room for the "+N more" that may have to
        // follow it. That number includes the entry that did not fit.
        if (x + entry > limit - (i + 1 < drawn.size() ? metrics.horizontalAdvance(more) : 0)) {
            painter.setPen(palette().color(QPalette::PlaceholderText));
            painter.drawText(QRect(x, margin, limit - x, line), Qt::AlignLeft | Qt::AlignVCenter, more);
            break;
        }
        painter.fillRect(QRect(x, margin + (line - legendMark) / 2, legendMark, legendMark), sourceColour(source));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(x + legendMark + 4, margin, entry, line), Qt::AlignLeft | Qt::AlignVCenter, name);
        x += entry + 12;
    }
}

void TimelineStrip::paintBars(QPainter &painter, const QRect &plot) const
{
    painter.setPen(QPen(palette().color(QPalette::Mid), 0));
    painter.drawLine(plot.left(), plot.bottom(), plot.right(), plot.bottom());
    const qint64 top = std::max<qint64>(1, m_busiest);
    for (int bar = 0; bar < barCount(); ++bar) {
        const int left = xOf(m_edges[size_t(bar)]);
        const int right = xOf(m_edges[size_t(bar) + 1]);
        // Bars of 4 pixels or more give one up as a gap; narrower ones touch.
        const int width = std::max(1, right - left - (right - left >= 4 ? 1 : 0));
        qint64 below = 0;
        int y = plot.bottom();
        for (int source = 0; source < m_sources; ++source) {
            const qint64 events = barEvents(bar, source);
            if (events == 0)
                continue;
            // Each segment's top comes from the running sum, so rounding errors do not add up. On
            // a plot 100 pixels high with 1000 as the busiest total, counts of 1 and 999 reach 0
            // and 100: the first is lifted to one pixel, the second still ends at 100.
            below += events;
            // A source with events never vanishes: at least one pixel.
            const int reached = plot.bottom() - int(std::lround(double(below) / double(top) * plot.height()));
            const int segmentTop = std::min(reached, y - 1);
            painter.fillRect(QRect(left, segmentTop, width, y - segmentTop), sourceColour(source));
            y = segmentTop;
        }
        if (barMatches(bar) > 0)
            painter.fillRect(QRect(left, plot.bottom() + 2, width, rugHeight), palette().color(QPalette::Text));
    }
    if (m_currentEvent >= 0 && m_model && size_t(m_currentEvent) < m_model->timeline().events.size()) {
        const qint64 at = m_model->timeline().events[size_t(m_currentEvent)].msecs;
        // A current event outside the bars gets no line.
        if (at >= m_edges.front() && at < m_edges.back()) {
            const int x = xOf(at);
            painter.setPen(QPen(QColor(0xd0, 0x10, 0x10), 2));
            painter.drawLine(x, plot.top(), x, plot.bottom() + rugHeight + 2);
        }
    }
}

void TimelineStrip::paintAxis(QPainter &painter, const QRect &plot) const
{
    const QFontMetrics metrics(font());
    const int y = plot.bottom() + rugHeight + 4;
    const int bars = barCount();
    const double barWidth = double(plot.width()) / std::max(1, bars);
    const int widestLabel = metrics.horizontalAdvance(edgeLabel(m_edges.front(), true));
    // The number of bars one label covers, with 12 pixels of space. With 97 bars of 15 minutes on
    // 888 pixels, a label 120 wide takes 15 bars, or 225 minutes; the first step that long is 6
    // hours.
    const int barsPerLabel = std::max(1, int(std::ceil((widestLabel + 12) / std::max(barWidth, 0.1))));
    // Labels at round instants: a step of the bar steps that holds enough bars and a whole number of them.
    qint64 labelStep = 0;
    int labelMonths = 0;
    if (m_fixedStep > 0) {
        for (const Step &step : steps) {
            // Calendar steps hold 0 milliseconds and so never pass here.
            if (step.msecs >= m_fixedStep * barsPerLabel && step.msecs % m_fixedStep == 0) {
                labelStep = step.msecs;
                break;
            }
        }
    } else {
        for (const int months : {1, 3, 6, 12, 24, 60, 120, 600, 1200, 6000}) {
            if (months >= m_months * barsPerLabel && months % m_months == 0) {
                labelMonths = months;
                break;
            }
        }
    }
    painter.setPen(palette().color(QPalette::Text));
    int lastRight = std::numeric_limits<int>::min();
    qint64 lastDay = std::numeric_limits<qint64>::min();
    for (size_t edge = 0; edge < m_edges.size(); ++edge) {
        const qint64 at = m_edges[edge];
        bool labelled = false;
        if (labelStep > 0) {
            const qint64 offset = labelStep == week ? mondayOffset : 0;
            // An edge is labelled if rounding it down to the label step leaves it unchanged; for
            // weeks that means Mondays.
            labelled = floorDiv(at - offset, labelStep) * labelStep + offset == at;
        } else if (labelMonths > 0) {
            labelled = monthsOf(utc(at).date()) % labelMonths == 0;
        } else {
            // No listed step was long enough: labels go by count from the first edge.
            labelled = edge % size_t(barsPerLabel) == 0;
        }
        if (!labelled)
            continue;
        const qint64 dayNumber = floorDiv(at, day);
        // Times of day name their date where it changes; labels a day or more apart are dates alone.
        const bool datesOnly = labelStep >= day || labelMonths > 0 || m_fixedStep >= day;
        const QString label = datesOnly && m_months == 0 ? utc(at).toString(QStringLiteral("yyyy-MM-dd"))
                                                         : edgeLabel(at, dayNumber != lastDay);
        const int x = xOf(at);
        const int labelWidth = metrics.horizontalAdvance(label);
        // Leaves out a label that would come within 8 pixels of the last one drawn or run off the
        // widget.
        if (x < plot.left() || x <= lastRight + 8 || x + labelWidth > width())
            continue;
        painter.drawLine(x, plot.bottom(), x, plot.bottom() + 3);
        painter.drawText(QRect(x, y, labelWidth, metrics.height()), Qt::AlignLeft | Qt::AlignTop, label);
        lastRight = x + labelWidth;
        // Set only for drawn labels: if the first label of a day is left out, the next one drawn
        // names the date.
        lastDay = dayNumber;
    }
    const QString step = tr("each bar %1, UTC").arg(m_stepName);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(margin, y + metrics.height(), width() - 2 * margin, metrics.height()),
                     Qt::AlignRight | Qt::AlignTop, step);
}

void TimelineStrip::mousePressEvent(QMouseEvent *event)
{
    // From here until the release or a double-click m_dragFrom is an x in the plot; -1 means no
    // drag.
    if (event->button() == Qt::LeftButton && m_edges.size() >= 2) {
        const QRect plot = plotRect();
        m_dragFrom = std::clamp(event->position().toPoint().x(), plot.left(), plot.right());
        m_dragTo = m_dragFrom;
        update();
    }
    QWidget::mousePressEvent(event);
}

void TimelineStrip::mouseMoveEvent(QMouseEvent *event)
{
    // With mouse tracking on, moves arrive without a pressed button too; those leave the band
    // alone.
    if (m_dragFrom >= 0) {
        const QRect plot = plotRect();
        m_dragTo = std::clamp(event->position().toPoint().x(), plot.left(), plot.right());
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void TimelineStrip::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragFrom >= 0) {
        // A drag may go either way, but the range is emitted in ascending order.
        const int from = std::min(m_dragFrom, m_dragTo);
        const int to = std::max(m_dragFrom, m_dragTo);
        // Cleared before the signal, so whatever it sets off finds no drag in progress.
        m_dragFrom = m_dragTo = -1;
        update();
        // A click is no drag: it would narrow to nothing.
        if (to - from >= 3)
            emit rangeChosen(instantAt(from), instantAt(to));
    }
    QWidget::mouseReleaseEvent(event);
}

void TimelineStrip::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click brings a release after it; with the drag cleared, that one emits no range.
    m_dragFrom = m_dragTo = -1;
    emit wholeRangeAsked();
    event->accept();
}

void TimelineStrip::wheelEvent(QWheelEvent *event)
{
    // A turn of more notches than make any difference (a device may report any angle) counts as
    // that many.
    const int notches = std::clamp(event->angleDelta().y() / 120, -maxWheelNotches, maxWheelNotches);
    // Qt reports 120 units for a usual notch, so smaller turns come to 0 and are left to the
    // parent widget.
    if (notches == 0 || m_edges.size() < 2) {
        event->ignore();
        return;
    }
    const qint64 at = instantAt(int(event->position().x()));
    // Each notch shows a fifth less (or more) of time, the instant under the pointer staying put;
    // zooming out stops at the years a time can have.
    const double factor = std::pow(0.8, notches);
    // With 10 hours before the pointer and 2 after it, one notch in leaves 8 and 1.6, so the
    // instant keeps its share of the width. The limits are applied while the values are still
    // doubles, before they are converted to integers.
    const double before = std::min(double(at - m_from) * factor, double(at - TimeReader::earliestInstant()));
    const double after = std::min(double(m_to - 1 - at) * factor, double(TimeReader::latestInstant() - 1 - at));
    const qint64 from = at - qint64(std::llround(before));
    // Zooming in stops at one minute, which also keeps the range from becoming empty.
    const qint64 to = std::max(from + minute, at + qint64(std::llround(after)));
    emit rangeChosen(from, to);
    event->accept();
}

} // namespace ostrel
