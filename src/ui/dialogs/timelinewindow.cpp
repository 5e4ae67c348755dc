/*
 * Shows a case's events as one time-ordered list, with controls that narrow it by text, time range
 * and source, a strip of bars above it and a status line below. Each control changes the one model
 * that the list and the strip share, through a helper that finds the current event again
 * afterwards; the strip, the range fields and the status are then refreshed from that model. A new
 * timeline brings a new model, so the view, the strip and the connections are all handed over in
 * one place. Opening, marking and menu actions go back to the case through the host.
 */
#include "timelinewindow.h"

#include "busycursor.h"
#include "casehost.h"
#include "celltext.h"
#include "evidencedatabase.h"
#include "eventlistview.h"
#include "failure.h"
#include "headermenu.h"
#include "instantedit.h"
#include "matchhighlightdelegate.h"
#include "rowcopy.h"
#include "slotguard.h"
#include "tableviews.h"
#include "timelinemodel.h"
#include "timelinestrip.h"
#include "zonetext.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace ostrel {

namespace {

// The table name is filled in as text because SQL cannot bind an identifier, so it has to be
// quoted first. The offset is bound and counts from zero: 0 reads the first row.
constexpr char recordSql[] = "select * from %1 limit 1 offset ?";
constexpr int defaultSpanMinutes = 5;
constexpr qint64 msecsPerMinute = 60'000;
// Holds the source's index in the timeline on each item of the source list, since the list is
// sorted and leaves sources out, so an item's position says nothing about its source.
constexpr int sourceRole = Qt::UserRole;

QIcon colourSwatch(const QColor &colour)
{
    QPixmap swatch(12, 12);
    swatch.fill(colour);
    return QIcon(swatch);
}

} // namespace

// Gives one name per source in the order of timeline.sources, so that a source's index also finds
// its name. A source without a view goes by its table name; skipping it instead would shift every
// name after it.
QStringList timelineSourceNames(const Timeline &timeline)
{
    QStringList names;
    for (const TimelineSource &source : timeline.sources) {
        const NavigationView *view = rowsViewOf(source);
        names << (view ? view->entry() : source.table);
    }
    return names;
}

QString timelineZoneText(const Timeline &timeline)
{
    return zoneText(timeline.zoneName, timeline.zoneKnown, true);
}

// Builds the widgets, then connects them, and calls setTimeline last, because that reads the
// filter text and the check box and fills the list, strip and labels. The host is kept by
// reference and must outlive the window.
TimelineWindow::TimelineWindow(CaseHost &host, std::shared_ptr<const Timeline> timeline)
    : QWidget(host.hostWindow(), Qt::Window), m_host(host)
{
    setWindowTitle(tr("Timeline"));
    setWindowIcon(QIcon(QStringLiteral(":/Icons/Icons/timeline-48.png")));
    resize(1280, 800);

    filterEdit = new QLineEdit(this);
    filterEdit->setPlaceholderText(tr("Filter"));
    filterEdit->setClearButtonEnabled(true);
    onlyMatchingBox = new QCheckBox(tr("Only matching events"), this);
    onlyMatchingBox->setChecked(true);
    onlyMatchingBox->setToolTip(tr("When off, the filter text narrows nothing: its matches are marked, and F3 and "
                                   "Shift+F3 go to the next and previous one"));
    fromEdit = new InstantEdit(this);
    toEdit = new InstantEdit(this);
    spanSpin = new QSpinBox(this);
    // From one minute to a week, which is 10,080 minutes.
    spanSpin->setRange(1, 7 * 24 * 60);
    spanSpin->setValue(defaultSpanMinutes);
    spanSpin->setSuffix(tr(" min"));
    spanSpin->setToolTip(tr("How far either side of an event \"Around this event\" reaches"));
    rebuildButton = new QPushButton(tr("Rebuild"), this);
    rebuildButton->setToolTip(tr("Read the case again"));

    auto *narrowing = new QHBoxLayout;
    narrowing->addWidget(filterEdit, 1);
    narrowing->addWidget(onlyMatchingBox);
    narrowing->addSpacing(12);
    narrowing->addWidget(new QLabel(tr("From"), this));
    narrowing->addWidget(fromEdit);
    narrowing->addWidget(new QLabel(tr("To"), this));
    narrowing->addWidget(toEdit);
    narrowing->addWidget(new QLabel(tr("Around an event: ±"), this));
    narrowing->addWidget(spanSpin);
    narrowing->addWidget(rebuildButton);

    strip = new TimelineStrip(this);

    sourcesList = new QTreeWidget(this);
    sourcesList->setColumnCount(2);
    sourcesList->setHeaderLabels({tr("Source"), tr("Events")});
    sourcesList->setRootIsDecorated(false);
    sourcesList->setUniformRowHeights(true);
    sourcesList->setContextMenuPolicy(Qt::CustomContextMenu);
    sourcesList->header()->setStretchLastSection(false);
    sourcesList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    sourcesList->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    eventsView = new EventListView(this);
    eventsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    eventsView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The view does not take ownership of a delegate, so it is made the delegate's parent to have
    // it deleted along with the view.
    eventsView->setItemDelegate(new MatchHighlightDelegate(TimelineModel::NeedleRole, eventsView));
    eventsView->header()->setSectionsClickable(true);
    eventsView->header()->setSortIndicatorShown(true);
    eventsView->header()->setStretchLastSection(false);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(sourcesList);
    splitter->addWidget(eventsView);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 1040});

    zoneLabel = new QLabel(this);
    statusLabel = new QLabel(this);
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(narrowing);
    layout->addWidget(strip);
    layout->addWidget(splitter, 1);
    layout->addWidget(zoneLabel);
    layout->addWidget(statusLabel);

    // The initial values above are set before any signal is connected: these handlers use m_model,
    // which exists only once setTimeline has run. An earlier note is dropped because it spoke of
    // the list as it was before the edit.
    connect(filterEdit, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_note.clear();
        keepingCurrent([&] { m_model->setFilterText(text); });
    });
    connect(onlyMatchingBox, &QCheckBox::toggled, this, [this](bool only) {
        m_note.clear();
        keepingCurrent([&] { m_model->setOnlyMatches(only); });
    });
    // The other end comes from the model, not from its field: an open end stays open and
    // milliseconds the field does not show are kept.
    connect(fromEdit, &InstantEdit::instantTyped, this, [this](qint64 from) { setRange(from, m_model->rangeTo()); });
    // The To field shows whole seconds: its second is included to its end.
    connect(toEdit, &InstantEdit::instantTyped, this,
            [this](qint64 to) { setRange(m_model->rangeFrom(), to + 999); });
    connect(fromEdit, &InstantEdit::refused, this, &TimelineWindow::say);
    connect(toEdit, &InstantEdit::refused, this, &TimelineWindow::say);
    connect(rebuildButton, &QPushButton::clicked, this, &TimelineWindow::rebuildRequested);
    connect(strip, &TimelineStrip::rangeChosen, this, &TimelineWindow::setRange);
    connect(strip, &TimelineStrip::wholeRangeAsked, this, &TimelineWindow::showWholeRange);
    connect(sourcesList, &QTreeWidget::itemChanged, this, &TimelineWindow::sourceChecked);
    connect(sourcesList, &QWidget::customContextMenuRequested, this, &TimelineWindow::showSourceMenu);
    connect(eventsView, &QAbstractItemView::doubleClicked, this, &TimelineWindow::openEvent);
    connect(eventsView, &QWidget::customContextMenuRequested, this, &TimelineWindow::showRowMenu);
    // Only a click on the first column turns the order round; the other columns do not sort.
    connect(eventsView->header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (section == 0)
            toggleOrder();
    });
    // Limited to the list and its children, so the copy keys still copy text when the focus is in
    // the filter line.
    auto *copy = new QShortcut(copyRowsShortcut(), eventsView, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, &TimelineWindow::copyRows);
    // F3 wherever the focus is in the window: the list, the filter line or the sources.
    for (QWidget *widget : std::initializer_list<QWidget *>{eventsView, filterEdit, sourcesList, strip})
        widget->installEventFilter(this);
    installHeaderMenu(*eventsView, m_host);

    setTimeline(std::move(timeline));
}

// Qt would drop these connections by itself only in ~QObject, which runs after ~QWidget has
// deleted the children. Until then a child being deleted could still call into this half-destroyed
// window.
TimelineWindow::~TimelineWindow()
{
    // The children go one by one: none may hear of the list or its model once its neighbours are gone.
    disconnect(m_model, nullptr, this, nullptr);
    // A view without a model has no selection model.
    if (eventsView->selectionModel())
        disconnect(eventsView->selectionModel(), nullptr, this, nullptr);
}

// Puts a new timeline in place of the one shown, and serves the constructor too, where there is no
// earlier model. The order, the filter text and the check box carry over; the time range does not,
// and every source is ticked again. The view gets the new model before the old one is deleted, so
// that it never shows a deleted model.
void TimelineWindow::setTimeline(std::shared_ptr<const Timeline> timeline)
{
    m_timeline = std::move(timeline);
    TimelineModel *earlier = m_model;
    const bool newestFirst = earlier && earlier->newestFirst();
    m_model = new TimelineModel(m_timeline, timelineSourceNames(*m_timeline), this);
    // Set before the view or the strip sees the model, so both start from the narrowed and ordered
    // list.
    m_model->setOnlyMatches(onlyMatchingBox->isChecked());
    m_model->setNewestFirst(newestFirst);
    m_model->setFilterText(filterEdit->text());
    QItemSelectionModel *earlierSelection = eventsView->selectionModel();
    eventsView->setModel(m_model);
    // The view leaves the selection model of a model it no longer shows to whoever made it.
    delete earlierSelection;
    delete earlier;
    // Event indexes belong to one timeline; an index remembered from the last one would pick an
    // unrelated event in this one.
    m_wantedEvent = -1;
    m_note.clear();

    QHeaderView *header = eventsView->header();
    const QFontMetrics metrics(font());
    // Widths are measured from sample texts in the window's font, plus some padding, so they
    // follow the font size.
    header->resizeSection(TimelineModel::TimeColumn,
                          metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 32);
    header->resizeSection(TimelineModel::SourceColumn, metrics.horizontalAdvance(views::taskListView.entry()) + 24);
    header->resizeSection(TimelineModel::ColumnColumn, metrics.horizontalAdvance(QStringLiteral("Next Run Time")) + 24);
    header->resizeSection(TimelineModel::SummaryColumn, 400);
    header->resizeSection(TimelineModel::TableColumn,
                          metrics.horizontalAdvance(QStringLiteral("Evt_UsrLogon_4624")) + 24);
    header->resizeSection(TimelineModel::RowColumn, metrics.horizontalAdvance(QStringLiteral("10,000,000")) + 16);
    header->setSortIndicator(TimelineModel::TimeColumn, newestFirst ? Qt::DescendingOrder : Qt::AscendingOrder);

    // Runs as the search for matches advances: the strip marks what has been found so far, the
    // remembered event is made current if it has turned up, and the status shows the new count.
    connect(m_model, &TimelineModel::matchingProgressed, this, [this] {
        strip->remark();
        followCurrent();
        updateStatus();
    });
    // Connected again for each timeline, because setModel gives the view a new selection model and
    // the connection to the old one went with it.
    connect(eventsView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { strip->setCurrentEvent(currentEvent()); });

    zoneLabel->setText(visibleFormatMarks(timelineZoneText(*m_timeline)));
    // The strip comes before the source list, whose colour swatches ask the strip for each
    // source's colour.
    strip->setModel(m_model);
    fillSources();
    showRangeInFields();
    updateStatus();
}

QString TimelineWindow::statusText() const
{
    return statusLabel->text();
}

// Turns the view's current row into an index into m_timeline->events, or -1 without a current row.
// Rows change with filter, range and order while this index does not, which is why an event is
// remembered by it.
qsizetype TimelineWindow::currentEvent() const
{
    const QModelIndex current = eventsView->currentIndex();
    return current.isValid() ? m_model->eventIndexAt(current.row()) : -1;
}

// Lists the sources that have events, busiest first. With 10, 0 and 500 events the order becomes
// sources 2 and 0, and source 1 is left out. Equal counts keep the timeline's order.
void TimelineWindow::fillSources()
{
    // Setting texts and check states emits itemChanged, which would run sourceChecked for every
    // item while the list is still being filled.
    const QSignalBlocker blocker(sourcesList);
    sourcesList->clear();
    const QLocale locale;
    std::vector<int> order;
    for (qsizetype s = 0; s < m_timeline->sources.size(); ++s) {
        if (m_timeline->sources[s].events > 0)
            order.push_back(int(s));
    }
    // The busiest first: the sources that drown the rest are the ones to uncheck.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return m_timeline->sources[a].events > m_timeline->sources[b].events; });
    for (const int source : order) {
        auto *item = new QTreeWidgetItem(sourcesList);
        item->setText(0, visibleFormatMarks(m_model->sourceName(source)));
        item->setText(1, locale.toString(m_timeline->sources[source].events));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setIcon(0, colourSwatch(strip->sourceColour(source)));
        item->setData(0, sourceRole, source);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Checked);
    }
}

// Runs on any change to an item, so it reads the check state afresh rather than assuming that it
// was toggled.
void TimelineWindow::sourceChecked(QTreeWidgetItem *item)
{
    const int source = item->data(0, sourceRole).toInt();
    const bool shown = item->checkState(0) == Qt::Checked;
    keepingCurrent([&] { m_model->setSourceShown(source, shown); });
    // The bars count the sources shown, so they must be counted again. A change of the filter text
    // needs only new marks, which matchingProgressed brings.
    strip->recount();
}

void TimelineWindow::showOnlySource(int source)
{
    {
        // Without this each box that flips would change the model and recount the bars on its own;
        // the model is told once below instead. Only the widget's own signals are held back, so
        // the boxes are still redrawn.
        const QSignalBlocker blocker(sourcesList);
        for (int i = 0; i < sourcesList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = sourcesList->topLevelItem(i);
            item->setCheckState(0, item->data(0, sourceRole).toInt() == source ? Qt::Checked : Qt::Unchecked);
        }
    }
    keepingCurrent([&] { m_model->showOnlySource(source); });
    strip->recount();
}

void TimelineWindow::showAllSources()
{
    {
        const QSignalBlocker blocker(sourcesList);
        for (int i = 0; i < sourcesList->topLevelItemCount(); ++i)
            sourcesList->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
    // All sources change inside one call, so the current event is looked up and scrolled to once,
    // not once per source. The loop also covers sources without events, which have no item in the
    // list.
    keepingCurrent([&] {
        for (qsizetype s = 0; s < m_timeline->sources.size(); ++s)
            m_model->setSourceShown(int(s), true);
    });
    strip->recount();
}

void TimelineWindow::showSourceMenu(const QPoint &at)
{
    // Null when the click falls below the last item; the first action is then disabled and stays
    // unconnected.
    QTreeWidgetItem *item = sourcesList->itemAt(at);
    QMenu menu(this);
    QAction *only = menu.addAction(tr("Only this source"));
    only->setEnabled(item != nullptr);
    if (item) {
        const int source = item->data(0, sourceRole).toInt();
        connect(only, &QAction::triggered, this, [this, source] { showOnlySource(source); });
    }
    connect(menu.addAction(tr("All sources")), &QAction::triggered, this, &TimelineWindow::showAllSources);
    menu.exec(sourcesList->viewport()->mapToGlobal(at));
}

// Runs a change that may move or hide rows, then makes the event that was current before it
// current again, in the same column and centred. If the change hides event 500, the index 500
// stays in m_wantedEvent; when a later change starts with no current row, 500 is looked up again
// and may return. Changes to the model's filter, range, order or sources go through here, or the
// analyst loses their place.
template <typename Change>
void TimelineWindow::keepingCurrent(Change &&change)
{
    const qsizetype event = currentEvent();
    // Taken before the change: a slice run within it may move the current row on its own.
    const qsizetype wanted = event >= 0 ? event : m_wantedEvent;
    const int column = eventsView->currentIndex().isValid() ? eventsView->currentIndex().column() : 0;
    // Set before the change so that followCurrent can already find the event if matching
    // progresses while the change runs.
    m_wantedEvent = wanted;
    change();
    if (wanted >= 0) {
        const int row = m_model->rowOfEvent(wanted);
        if (row >= 0) {
            const QModelIndex index = m_model->index(row, column);
            eventsView->setCurrentIndex(index);
            eventsView->scrollTo(index, QAbstractItemView::PositionAtCenter);
            m_wantedEvent = -1;
        } else {
            // Set once more, since followCurrent may have cleared it during the change.
            m_wantedEvent = wanted;
            eventsView->scrollToTop();
        }
    } else {
        // Other rows than before: they are read from the first.
        eventsView->scrollToTop();
    }
    updateStatus();
}

// Does nothing once a row is current, so a row picked while the search was still running is not
// taken away from the analyst.
void TimelineWindow::followCurrent()
{
    // The event that was current before the text changed, found again by a later slice.
    if (m_wantedEvent < 0 || eventsView->currentIndex().isValid())
        return;
    const int row = m_model->rowOfEvent(m_wantedEvent);
    if (row < 0)
        return;
    const QModelIndex index = m_model->index(row, 0);
    eventsView->setCurrentIndex(index);
    eventsView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_wantedEvent = -1;
}

// Shared by both fields and by dragging or zooming on the strip. The fields are filled from the
// model afterwards, so they show the range in force wherever it came from.
void TimelineWindow::setRange(qint64 from, qint64 to)
{
    m_note.clear();
    keepingCurrent([&] { m_model->setRange(from, to); });
    showRangeInFields();
    strip->recount();
}

void TimelineWindow::showWholeRange()
{
    m_note.clear();
    keepingCurrent([&] { m_model->clearRange(); });
    showRangeInFields();
    strip->recount();
}

// An end the model leaves open is held as the lowest or highest qint64 and is shown as the first
// or last event's time. Taking front and back for these relies on the events being sorted by time.
// Without events, open ends show as instant 0, the start of 1970.
void TimelineWindow::showRangeInFields()
{
    const std::vector<TimelineEvent> &events = m_timeline->events;
    const qint64 earliest = events.empty() ? 0 : events.front().msecs;
    const qint64 latest = events.empty() ? 0 : events.back().msecs;
    const qint64 from = m_model->rangeFrom() == std::numeric_limits<qint64>::min() ? earliest : m_model->rangeFrom();
    const qint64 to = m_model->rangeTo() == std::numeric_limits<qint64>::max() ? latest : m_model->rangeTo();
    // Whole seconds: From down to its second, To shows the second it ends in.
    fromEdit->setInstant(from - ((from % 1000) + 1000) % 1000);
    // The remainder is made positive first, because C++ gives a negative one before 1970. For
    // -1500, -1500 % 1000 is -500, which becomes 500, and the result is -2000, the start of its
    // second. Subtracting the plain remainder would give -1000, which is later than the instant
    // itself.
    toEdit->setInstant(to - ((to % 1000) + 1000) % 1000);
}

void TimelineWindow::toggleOrder()
{
    const bool newestFirst = !m_model->newestFirst();
    keepingCurrent([&] { m_model->setNewestFirst(newestFirst); });
    eventsView->header()->setSortIndicator(TimelineModel::TimeColumn,
                                           newestFirst ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Narrows the range to the chosen number of minutes either side of a row's event: with 5, an event
// at 12:00 gives 11:55 to 12:05, or 300,000 msecs each way. Rows outside the model are ignored.
void TimelineWindow::narrowAround(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const qsizetype event = m_model->eventIndexAt(row);
    const qint64 at = m_timeline->events[size_t(event)].msecs;
    const qint64 span = qint64(spanSpin->value()) * msecsPerMinute;
    const bool hadFilter = !filterEdit->text().isEmpty();
    // Made current first, because keepingCurrent holds on to whichever event is current when it
    // starts, and that need not be the row asked for.
    eventsView->setCurrentIndex(m_model->index(row, TimelineModel::TimeColumn));
    {
        // The events around one are wanted whatever they hold: the text would hide them.
        const QSignalBlocker blocker(filterEdit);
        filterEdit->clear();
    }
    // The text is cleared in the model here, as the blocked field did not pass it on. Text and
    // range change together, so the event is looked up once, in the final list.
    keepingCurrent([&] {
        m_model->setFilterText(QString());
        m_model->setRange(at - span, at + span);
    });
    showRangeInFields();
    strip->recount();
    say(hadFilter ? tr("Around %1, %2 minutes either side; the filter text was cleared")
                        .arg(utcText(at))
                        .arg(spanSpin->value())
                  : tr("Around %1, %2 minutes either side").arg(utcText(at)).arg(spanSpin->value()));
}

// Goes to the next or previous match from the current row; without one, -1 is passed as the start.
// A failed search leaves the current row alone and says whether matches may still turn up.
void TimelineWindow::find(bool forward)
{
    if (m_model->filterText().isEmpty()) {
        say(tr("Type a filter text to find its matches"));
        return;
    }
    // Among the matches found so far: finishing a search of ten million events here would hold the window.
    const QModelIndex current = eventsView->currentIndex();
    const int row = m_model->nextMatchRow(current.isValid() ? current.row() : -1, forward);
    if (row < 0) {
        if (m_model->isMatching())
            say(tr("No match found there yet; the search goes on"));
        else
            say(forward ? tr("No match after this row") : tr("No match before this row"));
        return;
    }
    const QModelIndex index = m_model->index(row, current.isValid() ? current.column() : 0);
    eventsView->setCurrentIndex(index);
    eventsView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    // Drops a note left by an earlier search, such as one saying that no match was found.
    m_note.clear();
    updateStatus();
}

void TimelineWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_summaryFitted)
        return;
    // Done once, so that column widths changed by hand survive hiding and showing the window. The
    // viewport's width is not dependable before the first showing.
    m_summaryFitted = true;
    // At the first showing every column is in sight, the Summary taking what the others leave.
    QHeaderView *header = eventsView->header();
    int others = 0;
    for (int column = 0; column < header->count(); ++column)
        others += column == TimelineModel::SummaryColumn ? 0 : header->sectionSize(column);
    const int room = eventsView->viewport()->width() - others;
    // Summary starts at 400. If the others leave 440, it becomes 440; if they leave 150, which is
    // not over half of 400, it keeps 400 and the list scrolls sideways instead of squeezing it.
    if (room > header->sectionSize(TimelineModel::SummaryColumn) / 2)
        header->resizeSection(TimelineModel::SummaryColumn, room);
}

bool TimelineWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift is masked out, so F3 and Shift+F3 pass, while F3 with Ctrl or Alt goes on to the
        // widget as usual. Returning true keeps the widget from handling the key as well.
        if (key->key() == Qt::Key_F3 && (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) {
            find(!(key->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TimelineWindow::say(const QString &note)
{
    m_note = note;
    updateStatus();
}

// Writes the whole status anew from the timeline, the model and m_note, so it can be called after
// any change and in any order. A note stays on its own last line until something clears or
// replaces it.
void TimelineWindow::updateStatus()
{
    const QLocale locale;
    const Timeline &timeline = *m_timeline;
    int sources = 0;
    QStringList noTime;
    QStringList unreadable;
    QStringList failures;
    QStringList passedOver;
    for (qsizetype i = 0; i < timeline.sources.size(); ++i) {
        const TimelineSource &source = timeline.sources[i];
        const QString name = m_model->sourceName(int(i));
        sources += source.events > 0 ? 1 : 0;
        // Both values go into one arg call, which fills them in together. With chained calls a
        // name that itself contains "%2" would have the count put inside it.
        if (source.noTime > 0)
            noTime << QStringLiteral("%1 %2").arg(name, locale.toString(source.noTime));
        if (source.unreadable > 0)
            unreadable << QStringLiteral("%1 %2").arg(name, locale.toString(source.unreadable));
        if (!source.failure.isEmpty())
            failures << QStringLiteral("%1 (%2)").arg(name, source.failure);
        // As the source's view says it; the rows after them were read.
        if (source.passed.count > 0)
            passedOver << QStringLiteral("%1: %2").arg(name, source.passed.description());
    }
    QString text = tr("%1 events from %2 sources, shown %3")
                       .arg(locale.toString(qint64(timeline.events.size())), locale.toString(sources),
                            locale.toString(m_model->rowCount()));
    if (!m_model->filterText().isEmpty()) {
        const QString found = locale.toString(qint64(m_model->matches().size()));
        text += m_model->isMatching() ? tr(" (matching \"%1\": %2 so far)").arg(m_model->filterText(), found)
                                      : tr(" (matching \"%1\": %2)").arg(m_model->filterText(), found);
    }
    if (!timeline.events.empty())
        text += tr("; earliest %1, latest %2")
                    .arg(utcText(timeline.events.front().msecs), utcText(timeline.events.back().msecs));
    if (!noTime.isEmpty())
        text += tr("; without a time (empty, N/A, Never, 0): %1").arg(noTime.join(QStringLiteral(", ")));
    if (!unreadable.isEmpty())
        text += tr("; not read as a time: %1").arg(unreadable.join(QStringLiteral(", ")));
    if (!failures.isEmpty())
        text += tr("; read only in part: %1").arg(failures.join(QStringLiteral(", ")));
    for (const QString &passed : std::as_const(passedOver))
        text += QStringLiteral("; ") + passed;
    if (!m_note.isEmpty())
        text += QStringLiteral("\n") + m_note;
    // Table names and the filter text come from the evidence and the analyst: drawn with their marks.
    statusLabel->setText(visibleFormatMarks(text));
}

// Reads one cell of the event's record from the case when it is needed. Gives an empty string if
// the table has no row at that position.
QString TimelineWindow::recordCell(int row, int column) const
{
    const TimelineEvent &event = m_model->eventAt(row);
    const TimelineSource &source = m_timeline->sourceOf(event);
    // The record's row is its view's; the offset counts the rows the read passed over too.
    const qint64 stored = source.passed.storedPosition(m_timeline->recordOf(event).row);
    const std::optional<Row> cells = m_host.cursor().fetchOne(
        QString::fromLatin1(recordSql).arg(quotedIdentifier(source.table)), {QString::number(stored)});
    return cells ? cells->value(column) : QString();
}

// Shows the record behind an event in the case's own view of its table. A table without a view is
// reported in the status line.
void TimelineWindow::openEvent(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    guarded([this](const QString &message) { say(message); }, tr("Show the record"), [&] {
        const CaseCell cell = m_timeline->cellOf(m_model->eventAt(index.row()));
        if (m_host.hasView(cell.source))
            m_host.showCell(cell);
        else
            say(tr("No view of the case shows the table %1").arg(cell.source.table));
    });
}

void TimelineWindow::markEvent(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const TimelineEvent &event = m_model->eventAt(row);
    const QString description = visibleFormatMarks(
        tr("Timeline: %1 UTC, %2, %3").arg(utcText(event.msecs), m_model->sourceName(event), m_timeline->summaryOf(event)));
    // An event whose table has no view is passed over silently here; the row menu disables the
    // action in that case.
    guarded([this](const QString &message) { say(message); }, tr("Mark"), [&] {
        if (const CaseCell cell = m_timeline->cellOf(event); m_host.hasView(cell.source))
            m_host.markCell(cell, description);
    });
}

void TimelineWindow::copyRows()
{
    const RowRuns rows = selectedRowRuns(eventsView->selectionModel()->selection(), eventsView->currentIndex());
    if (rows.empty())
        return;
    // Millions of events take seconds: the copy runs under the progress dialog, and Cancel leaves
    // the clipboard as it was.
    const auto tell = [this](const QString &message) { say(message); };
    guarded(SlotReporter{tell, tell, tr("nothing was copied")}, tr("Copy"), [&] {
        const BusyCursor busy;
        // The text is complete before setText is called, so an exception while it is being
        // gathered leaves the clipboard untouched.
        QGuiApplication::clipboard()->setText(m_model->rowsAsText(rows, m_host.readBatches()));
    });
}

void TimelineWindow::showRowMenu(const QPoint &at)
{
    const QModelIndex index = eventsView->indexAt(at);
    if (!index.isValid())
        return;
    const int row = index.row();
    QMenu menu(this);
    menu.addAction(tr("Around this event"), this, [this, row] { narrowAround(row); });
    QAction *mark = menu.addAction(tr("Mark"), this, [this, row] { markEvent(row); });
    const TimelineSource &source = m_timeline->sourceOf(m_model->eventAt(row));
    mark->setEnabled(m_host.hasView(source));
    const NavigationView *view = rowsViewOf(source);
    // Adds the actions that the source's own view offers for its rows, so an event can be used
    // here as it is there.
    if (view && !view->definition.menu.empty()) {
        menu.addSeparator();
        for (const RowMenuEntry &entry : view->definition.menu) {
            const QString what = entry.shownText();
            // The entry is captured by reference, as it belongs to the view's definition and not
            // to this loop; its text is a local of the loop and is copied.
            menu.addAction(what, this, [this, row, &entry, what] {
                // The cell is read only when the action is chosen, and within guarded, so opening
                // the menu does not query the record.
                guarded([this](const QString &message) { say(message); }, what,
                        [&] { m_host.runRowMenuEntry(entry, recordCell(row, entry.column)); });
            });
        }
    }
    menu.exec(eventsView->viewport()->mapToGlobal(at));
}

} // namespace ostrel
