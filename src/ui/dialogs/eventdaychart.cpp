/*
 * Draws event counts per day as stacked bars and tells which day lies under the mouse. setDays()
 * takes the counts and builds the axis from them, a row of slots in which each slot is a day or a
 * run of empty days. Painting and hit testing both start from layout(), which works out the plot,
 * slot width and scale afresh from the widget's size, its font and the busiest day. Slot numbers
 * link the parts: slotAt() turns a point into one, slotDescription() turns it into text, and
 * paintBars() highlights the one kept in m_hovered.
 */
#include "eventdaychart.h"

#include "charttooltip.h"
#include "casefindings.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace ostrel {

namespace {

// Bottom to top: the rare records that matter most share the baseline, where a sliver still shows.
constexpr std::array stackOrder{EventGroup::DefenderAndClearing,
                                EventGroup::Accounts,
                                EventGroup::ServicesAndTasks,
                                EventGroup::Rdp,
                                EventGroup::Logons,
                                EventGroup::ProcessesStarted};

constexpr int narrowestSlot = 3;
constexpr int margin = 8;
constexpr int legendMark = 12;
constexpr int legendSpacing = 18;

// A round number of records per grid line, for at most six lines.
qint64 tickStepFor(qint64 busiest)
{
    // The step must be at least a sixth of the busiest day. With 130 records raw is 21.67 and
    // power is 10, so 10 and 20 are too small and the step becomes 50. The floor of 1.0 keeps the
    // logarithm from going below zero when there are few records or none.
    const double raw = std::max<double>(1.0, double(busiest) / 6.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw)
            return std::max<qint64>(1, qint64(factor * power));
    }
    // Ten times the power reaches raw mathematically, so this is left for a logarithm that rounds
    // just below a whole number.
    return qint64(10 * power);
}

QString dayText(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM-dd (ddd)"));
}

} // namespace

EventDayChart::EventDayChart(QWidget *parent) : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and the hover highlight
    // would not follow the mouse.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent() has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void EventDayChart::setDays(const EventDays &days)
{
    m_days = days;
    // The axis holds indexes into m_days.days, so the two are always replaced together.
    m_axis = chartSlots(m_days.days, longestEmptyRun);
    m_busiestDay = 0;
    for (const DayCount &day : m_days.days)
        m_busiestDay = std::max(m_busiestDay, day.total());
    // The old slot number means nothing on the new axis.
    m_hovered = -1;
    // The minimum width grows with the number of slots, so the parent layout has to ask for it
    // again.
    updateGeometry();
    update();
}

QColor EventDayChart::groupColour(EventGroup group)
{
    // Colours told apart also with the common colour-vision deficiencies.
    switch (group) {
    case EventGroup::Logons:
        return QColor(0x00, 0x72, 0xb2);
    case EventGroup::Accounts:
        return QColor(0xe6, 0x9f, 0x00);
    case EventGroup::ServicesAndTasks:
        return QColor(0xcc, 0x79, 0xa7);
    case EventGroup::DefenderAndClearing:
        return QColor(0xd5, 0x5e, 0x00);
    case EventGroup::Rdp:
        return QColor(0x00, 0x9e, 0x73);
    case EventGroup::ProcessesStarted:
        return QColor(0x99, 0x99, 0x99);
    }
    // Reached only by a value outside the enumeration, since the switch returns for the named
    // groups.
    return Qt::black;
}

QString EventDayChart::legendText(EventGroup group)
{
    QStringList views;
    for (const EventSource &source : eventSources()) {
        if (source.group == group)
            views << QString::fromLatin1(source.view);
    }
    // Sorting makes the text independent of the order in which the sources are listed.
    std::sort(views.begin(), views.end());
    return QStringLiteral("%1 (%2)").arg(eventGroupName(group), views.join(QStringLiteral(", ")));
}

// Runs through the entries as paintLegend() does, but only counts the rows, so that layout() knows
// where the plot can begin. A change to the entry width or the spacing has to be made in both.
int EventDayChart::legendHeight(int width) const
{
    const QFontMetrics metrics(font());
    const int line = std::max(metrics.height(), legendMark) + 4;
    int rows = 1;
    int x = 0;
    for (const EventGroup group : stackOrder) {
        const int entry = legendMark + 4 + metrics.horizontalAdvance(legendText(group));
        // An entry wider than the whole line stays where it is if it is the first of its row;
        // wrapping it would only leave an empty row.
        if (x > 0 && x + entry > width) {
            ++rows;
            x = 0;
        }
        x += entry + legendSpacing;
    }
    return rows * line;
}

EventDayChart::Layout EventDayChart::layout() const
{
    const QFontMetrics metrics(font());
    Layout result;
    result.tickStep = tickStepFor(m_busiestDay);
    // Rounds the busiest day up to a whole number of steps: 130 with a step of 50 gives (130 + 49)
    // / 50 * 50 = 150. With no records the top is one step, so the painting code never divides by
    // zero.
    result.scaleTop =
        std::max<qint64>(result.tickStep, (m_busiestDay + result.tickStep - 1) / result.tickStep * result.tickStep);
    // The top value has the most digits, so its width makes room for the other scale labels too.
    const int scaleWidth = metrics.horizontalAdvance(QLocale().toString(result.scaleTop)) + margin;
    result.legendTop = margin;
    const int top = result.legendTop + legendHeight(width() - 2 * margin) + margin;
    // Two lines of text stay free below the plot, one for the dates and one for the years.
    const int bottom = height() - 2 * metrics.height() - margin;
    result.plot = QRect(QPoint(margin + scaleWidth, top), QPoint(width() - margin - 1, bottom));
    // The width stays fractional, so that the slots together fill the plot instead of leaving a
    // rest at the right.
    result.slotWidth = m_axis.empty() ? 0.0 : double(result.plot.width()) / double(m_axis.size());
    return result;
}

QSize EventDayChart::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    const int places = int(m_axis.size());
    // Leaves room for each slot at its narrowest, ten digits of scale label and the three margins
    // layout() uses. A year of single days needs 365 * 3 = 1095 pixels for its slots alone.
    return QSize(std::max(360, places * narrowestSlot + metrics.horizontalAdvance(u'0') * 10 + 3 * margin),
                 200 + 2 * metrics.height());
}

QSize EventDayChart::sizeHint() const
{
    const QSize minimum = minimumSizeHint();
    return QSize(std::max(minimum.width(), 900), minimum.height() + 80);
}

int EventDayChart::slotAt(const QPoint &point) const
{
    const Layout geometry = layout();
    // The two text lines under the plot count as part of the slot, so hovering a date works like
    // hovering its bar. The test for an empty axis also keeps a slot width of zero out of the
    // division below.
    if (m_axis.empty() || point.x() < geometry.plot.left() || point.x() > geometry.plot.right()
        || point.y() < geometry.plot.top() || point.y() > geometry.plot.bottom() + 2 * fontMetrics().height())
        return -1;
    const int slot = int(double(point.x() - geometry.plot.left()) / geometry.slotWidth);
    return std::clamp(slot, 0, int(m_axis.size()) - 1);
}

QString EventDayChart::slotDescription(int slot) const
{
    if (slot < 0 || slot >= int(m_axis.size()))
        return {};
    const ChartSlot &place = m_axis[size_t(slot)];
    const QLocale locale;
    if (place.isStretch()) {
        // Both ends belong to the run, hence the + 1: from the 1st to the 20th daysTo() gives 19,
        // but 20 days are empty.
        return tr("%1 to %2\nno event records in these %3 days")
            .arg(dayText(place.first), dayText(place.last))
            .arg(locale.toString(place.first.daysTo(place.last) + 1));
    }
    if (place.dayIndex < 0)
        return tr("%1\nno event records").arg(dayText(place.first));
    const DayCount &day = m_days.days[size_t(place.dayIndex)];
    QStringList lines{dayText(day.day)};
    // Listed as stacked: the top of the bar first.
    for (auto group = stackOrder.rbegin(); group != stackOrder.rend(); ++group) {
        if (const qint64 records = day.records[size_t(*group)]; records > 0)
            lines << tr("%1: %2").arg(eventGroupName(*group), locale.toString(records));
    }
    lines << tr("Total: %1").arg(locale.toString(day.total()));
    return lines.join(u'\n');
}

bool EventDayChart::event(QEvent *event)
{
    if (showChartTooltip(*this, *event, [this](QPoint at) { return slotDescription(slotAt(at)); }))
        return true;
    return QWidget::event(event);
}

void EventDayChart::mouseMoveEvent(QMouseEvent *event)
{
    const int slot = slotAt(event->position().toPoint());
    // Moves arrive for nearly every pixel, so the chart is repainted only when another slot is
    // reached.
    if (slot != m_hovered) {
        m_hovered = slot;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void EventDayChart::leaveEvent(QEvent *event)
{
    if (m_hovered >= 0) {
        m_hovered = -1;
        update();
    }
    QWidget::leaveEvent(event);
}

void EventDayChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    const Layout geometry = layout();
    paintLegend(painter, QRect(margin, geometry.legendTop, width() - 2 * margin, legendHeight(width() - 2 * margin)));
    // An empty axis has a slot width of zero, so the parts that place slots are not painted at
    // all.
    if (m_axis.empty()) {
        painter.setPen(palette().color(QPalette::PlaceholderText));
        painter.drawText(geometry.plot, Qt::AlignCenter, tr("No event record has a time that reads as a date"));
        return;
    }
    // The grid comes first so that the bars cover its lines.
    paintScale(painter, geometry);
    paintBars(painter, geometry);
    paintDayLabels(painter, geometry);
}

void EventDayChart::paintLegend(QPainter &painter, const QRect &area) const
{
    const QFontMetrics metrics(font());
    const int line = std::max(metrics.height(), legendMark) + 4;
    int x = area.left();
    int y = area.top();
    for (const EventGroup group : stackOrder) {
        const QString text = legendText(group);
        const int entry = legendMark + 4 + metrics.horizontalAdvance(text);
        if (x > area.left() && x + entry > area.right()) {
            x = area.left();
            y += line;
        }
        painter.fillRect(QRect(x, y + (line - legendMark) / 2, legendMark, legendMark), groupColour(group));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(x + legendMark + 4, y, entry, line), Qt::AlignLeft | Qt::AlignVCenter, text);
        x += entry + legendSpacing;
    }
}

void EventDayChart::paintScale(QPainter &painter, const Layout &geometry) const
{
    const QRect &plot = geometry.plot;
    const QLocale locale;
    const QFontMetrics metrics(font());
    const QColor grid = palette().color(QPalette::Mid);
    for (qint64 value = 0; value <= geometry.scaleTop; value += geometry.tickStep) {
        // Heights are shares of the scale's top. With a top of 150 and a plot 300 pixels high, the
        // line for 50 lies 100 pixels above the bottom.
        const int y = plot.bottom() - int(std::lround(double(value) / double(geometry.scaleTop) * plot.height()));
        painter.setPen(QPen(grid, 0, value == 0 ? Qt::SolidLine : Qt::DotLine));
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(palette().color(QPalette::Text));
        const QString label = locale.toString(value);
        painter.drawText(QRect(0, y - metrics.height() / 2, plot.left() - 4, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
}

void EventDayChart::paintBars(QPainter &painter, const Layout &geometry) const
{
    const QRect &plot = geometry.plot;
    // Slots under five pixels have no room for a gap, so their bars touch.
    const double barShare = geometry.slotWidth >= 5 ? 0.8 : 1.0;
    for (size_t slot = 0; slot < m_axis.size(); ++slot) {
        const ChartSlot &place = m_axis[slot];
        // Each slot ends where the next one starts, because both borders are rounded down from the
        // same product. At a width of 3.4 the borders fall at 0, 3, 6 and 10, leaving neither gaps
        // nor overlaps.
        const int left = plot.left() + int(std::floor(double(slot) * geometry.slotWidth));
        const int right = plot.left() + int(std::floor(double(slot + 1) * geometry.slotWidth));
        // Painted before the bar, so the highlight shows only around it.
        if (int(slot) == m_hovered) {
            QColor hover = palette().color(QPalette::Highlight);
            hover.setAlpha(48);
            painter.fillRect(QRect(left, plot.top(), std::max(1, right - left), plot.height()), hover);
        }
        if (place.isStretch()) {
            // A break in the axis: two slanted strokes across the baseline.
            painter.setPen(QPen(palette().color(QPalette::Text), 1));
            const int middle = (left + right) / 2;
            for (const int dx : {-2, 2})
                painter.drawLine(middle + dx - 3, plot.bottom() + 5, middle + dx + 3, plot.bottom() - 5);
            continue;
        }
        if (place.dayIndex < 0)
            continue;
        const DayCount &day = m_days.days[size_t(place.dayIndex)];
        const int width = std::max(1, int(std::lround((right - left) * barShare)));
        const int x = left + (right - left - width) / 2;
        qint64 below = 0;
        int top = plot.bottom() + 1;
        for (const EventGroup group : stackOrder) {
            const qint64 records = day.records[size_t(group)];
            if (records == 0)
                continue;
            // Heights come from the running sum, so rounding errors do not add up from group to
            // group. With a top of 1000 and a plot of 200 pixels, a group of 1 record rounds to no
            // height and is raised to one pixel; 499 more bring the sum to 500, and the bar ends
            // at 100 pixels with 99 for the second group.
            below += records;
            // A group with records never vanishes: at least one pixel.
            const int reached =
                plot.bottom() + 1 - int(std::lround(double(below) / double(geometry.scaleTop) * plot.height()));
            const int segmentTop = std::min(reached, top - 1);
            painter.fillRect(QRect(x, segmentTop, width, top - segmentTop), groupColour(group));
            top = segmentTop;
        }
    }
}

void EventDayChart::paintDayLabels(QPainter &painter, const Layout &geometry) const
{
    const QRect &plot = geometry.plot;
    const QFontMetrics metrics(font());
    const int labelWidth = metrics.horizontalAdvance(QStringLiteral("00-00")) + 10;
    // Labels go on every n-th slot, with n wide enough for one label: 45 pixels at a slot width of
    // 7.5 gives every sixth slot.
    const int every = std::max(1, int(std::ceil(labelWidth / std::max(geometry.slotWidth, 0.1))));
    painter.setPen(palette().color(QPalette::Text));
    // QDate has no year 0, so the first label drawn also shows its year.
    int lastYear = 0;
    int lastLabelRight = std::numeric_limits<int>::min();
    for (size_t slot = 0; slot < m_axis.size(); ++slot) {
        const ChartSlot &place = m_axis[slot];
        // A break in the axis has its days in its tooltip: a date under it would read as one day.
        if (place.isStretch())
            continue;
        const bool newYear = place.first.year() != lastYear;
        if (slot % size_t(every) != 0 && !newYear)
            continue;
        const int centre = plot.left() + int(std::lround((double(slot) + 0.5) * geometry.slotWidth));
        // The last labels stay inside the widget.
        const int labelLeft = std::min(centre - labelWidth / 2, width() - labelWidth);
        // A new year may ask for a label between the regular ones, so overlap is tested
        // separately. lastYear changes only once a label is drawn, so a year skipped here is shown
        // at the next label that fits.
        if (labelLeft <= lastLabelRight)
            continue;
        painter.drawLine(centre, plot.bottom() + 1, centre, plot.bottom() + 3);
        const QRect label(labelLeft, plot.bottom() + 3, labelWidth, metrics.height());
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, place.first.toString(QStringLiteral("MM-dd")));
        if (newYear) {
            painter.drawText(label.translated(0, metrics.height()), Qt::AlignHCenter | Qt::AlignTop,
                             QString::number(place.first.year()));
            lastYear = place.first.year();
        }
        lastLabelRight = label.right();
    }
}

} // namespace ostrel
