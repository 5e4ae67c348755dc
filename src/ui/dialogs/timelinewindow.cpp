#include "timelinewindow.h"

#include "busycursor.h"
#include "casehost.h"
#include "headermenu.h"
#include "evidencedatabase.h"
#include "failure.h"
#include "rowcopy.h"
#include "slotguard.h"
#include "tableviews.h"
#include "timelinemodel.h"

#include <QClipboard>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QShortcut>
#include <QSpinBox>
#include <QTimeZone>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

constexpr char recordSql[] = "select * from %1 limit 1 offset ?";
constexpr int defaultSpanMinutes = 5;
constexpr qint64 msecsPerMinute = 60'000;

const TableView *viewOfTable(const QString &table)
{
    for (const TableView &view : tableViews()) {
        if (table == view.table())
            return &view;
    }
    return nullptr;
}

QDateTime utcDateTime(qint64 msecs)
{
    return QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
}

QDateTimeEdit *timeEdit(QWidget *parent)
{
    auto *edit = new QDateTimeEdit(parent);
    edit->setTimeSpec(Qt::UTC);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    edit->setCalendarPopup(true);
    edit->setMinimumDateTime(
        utcDateTime(QDateTime(QDate(1601, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch()));
    return edit;
}

} // namespace

QStringList timelineSourceNames(const Timeline &timeline)
{
    QStringList names;
    for (const TimelineSource &source : timeline.sources) {
        if (source.taskList) {
            names << QString::fromLatin1(taskSchedulerEntry);
        } else {
            const TableView *view = viewOfTable(source.table);
            names << (view ? view->entry() : source.table);
        }
    }
    return names;
}

QString timelineZoneText(const Timeline &timeline)
{
    if (timeline.zoneName.isEmpty())
        return TimelineWindow::tr("Times without an offset are taken as UTC: the Case table names no time zone.");
    if (!timeline.zoneKnown)
        return TimelineWindow::tr("Times without an offset are taken as UTC: the Case table's time zone \"%1\" is not "
                                  "known here.")
            .arg(timeline.zoneName);
    return TimelineWindow::tr("Times without an offset are taken in %1, the Case table's time zone; all times are "
                              "shown in UTC.")
        .arg(timeline.zoneName);
}

TimelineWindow::TimelineWindow(CaseHost &host, std::shared_ptr<const Timeline> timeline)
    : QDialog(host.hostWindow()), m_host(host), m_timeline(std::move(timeline))
{
    setWindowTitle(tr("Timeline"));
    setWindowIcon(QIcon(QStringLiteral(":/Icons/Icons/timeline-48.png")));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(1100, 650);

    filterEdit = new QLineEdit(this);
    filterEdit->setPlaceholderText(tr("Filter"));
    filterEdit->setClearButtonEnabled(true);
    fromEdit = timeEdit(this);
    toEdit = timeEdit(this);
    spanSpin = new QSpinBox(this);
    spanSpin->setRange(1, 7 * 24 * 60);
    spanSpin->setValue(defaultSpanMinutes);
    spanSpin->setSuffix(tr(" min"));
    spanSpin->setToolTip(tr("How far either side of an event \"Around this event\" reaches"));

    auto *narrowing = new QHBoxLayout;
    narrowing->addWidget(filterEdit, 1);
    narrowing->addWidget(new QLabel(tr("From"), this));
    narrowing->addWidget(fromEdit);
    narrowing->addWidget(new QLabel(tr("To"), this));
    narrowing->addWidget(toEdit);
    narrowing->addWidget(new QLabel(tr("Around an event: ±"), this));
    narrowing->addWidget(spanSpin);

    m_model = new TimelineModel(m_timeline, timelineSourceNames(*m_timeline), this);
    eventsView = new QTreeView(this);
    eventsView->setRootIsDecorated(false);
    eventsView->setUniformRowHeights(true); // millions of rows: no height asked of each
    eventsView->setAllColumnsShowFocus(true);
    eventsView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    eventsView->setContextMenuPolicy(Qt::CustomContextMenu);
    eventsView->setModel(m_model);
    installHeaderMenu(*eventsView, m_host);
    QHeaderView *header = eventsView->header();
    header->setStretchLastSection(false);
    const QFontMetrics metrics(font());
    header->resizeSection(TimelineModel::TimeColumn,
                          metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 24);
    header->resizeSection(TimelineModel::SourceColumn,
                          metrics.horizontalAdvance(QString::fromLatin1(taskSchedulerEntry)) + 24);
    header->resizeSection(TimelineModel::ColumnColumn, metrics.horizontalAdvance(QStringLiteral("Next Run Time")) + 24);
    header->resizeSection(TimelineModel::SummaryColumn, 440);
    header->resizeSection(TimelineModel::TableColumn,
                          metrics.horizontalAdvance(QStringLiteral("Evt_UsrLogon_4624")) + 24);

    zoneLabel = new QLabel(timelineZoneText(*m_timeline), this);
    statusLabel = new QLabel(this);
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel->setWordWrap(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(narrowing);
    layout->addWidget(eventsView, 1);
    layout->addWidget(zoneLabel);
    layout->addWidget(statusLabel);
    layout->addWidget(buttons);

    const std::vector<TimelineEvent> &events = m_timeline->events;
    const qint64 earliest = events.empty() ? 0 : events.front().msecs;
    const qint64 latest = events.empty() ? 0 : events.back().msecs;
    fromEdit->setDateTime(utcDateTime(earliest - (earliest % 1000 + 1000) % 1000));
    toEdit->setDateTime(utcDateTime(latest));

    connect(filterEdit, &QLineEdit::textChanged, this,
            [this](const QString &text) { narrowKeepingCurrent([&] { m_model->setFilterText(text); }); });
    connect(fromEdit, &QDateTimeEdit::dateTimeChanged, this, &TimelineWindow::rangeEdited);
    connect(toEdit, &QDateTimeEdit::dateTimeChanged, this, &TimelineWindow::rangeEdited);
    connect(eventsView, &QTreeView::doubleClicked, this, &TimelineWindow::openEvent);
    connect(eventsView, &QWidget::customContextMenuRequested, this, &TimelineWindow::showRowMenu);
    auto *copy = new QShortcut(copyRowsShortcut(), eventsView, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, &TimelineWindow::copyRows);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateStatus();
}

TimelineWindow::~TimelineWindow() = default;

QString TimelineWindow::statusText() const
{
    return statusLabel->text();
}

template <typename Change>
void TimelineWindow::narrowKeepingCurrent(Change &&change)
{
    const QModelIndex current = eventsView->currentIndex();
    const qsizetype event = current.isValid() ? m_model->eventIndexAt(current.row()) : -1;
    const int column = current.isValid() ? current.column() : 0;
    {
        const BusyCursor busy;
        change();
    }
    if (event >= 0) {
        const int row = m_model->rowOfEvent(event);
        if (row >= 0) {
            const QModelIndex index = m_model->index(row, column);
            eventsView->setCurrentIndex(index);
            eventsView->scrollTo(index, QAbstractItemView::PositionAtCenter);
        }
    }
    updateStatus();
}

void TimelineWindow::rangeEdited()
{
    const qint64 from = fromEdit->dateTime().toMSecsSinceEpoch();
    // The To field shows whole seconds: its second is included to its end.
    const qint64 to = toEdit->dateTime().toMSecsSinceEpoch() + 999;
    narrowKeepingCurrent([&] { m_model->setRange(from, to); });
}

void TimelineWindow::narrowAround(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const qint64 at = m_model->eventAt(row).msecs;
    const qint64 span = qint64(spanSpin->value()) * msecsPerMinute;
    {
        const QSignalBlocker fromBlocker(fromEdit);
        const QSignalBlocker toBlocker(toEdit);
        fromEdit->setDateTime(utcDateTime(at - span));
        toEdit->setDateTime(utcDateTime(at + span));
    }
    eventsView->setCurrentIndex(m_model->index(row, TimelineModel::TimeColumn));
    narrowKeepingCurrent([&] { m_model->setRange(at - span, at + span); });
}

void TimelineWindow::updateStatus()
{
    const QLocale locale;
    const Timeline &timeline = *m_timeline;
    int sources = 0;
    QStringList noTime;
    QStringList unreadable;
    QStringList failures;
    const QStringList names = timelineSourceNames(timeline);
    for (qsizetype i = 0; i < timeline.sources.size(); ++i) {
        const TimelineSource &source = timeline.sources[i];
        sources += source.events > 0 ? 1 : 0;
        if (source.noTime > 0)
            noTime << QStringLiteral("%1 %2").arg(names[i], locale.toString(source.noTime));
        if (source.unreadable > 0)
            unreadable << QStringLiteral("%1 %2").arg(names[i], locale.toString(source.unreadable));
        if (!source.failure.isEmpty())
            failures << QStringLiteral("%1 (%2)").arg(names[i], source.failure);
    }
    QString text = tr("%1 events from %2 sources, shown %3")
                       .arg(locale.toString(qint64(timeline.events.size())), locale.toString(sources),
                            locale.toString(m_model->rowCount()));
    if (!timeline.events.empty())
        text += tr("; earliest %1, latest %2")
                    .arg(utcText(timeline.events.front().msecs), utcText(timeline.events.back().msecs));
    if (!noTime.isEmpty())
        text += tr("; without a time (empty, N/A, Never, 0): %1").arg(noTime.join(QStringLiteral(", ")));
    if (!unreadable.isEmpty())
        text += tr("; not read as a time: %1").arg(unreadable.join(QStringLiteral(", ")));
    if (!failures.isEmpty())
        text += tr("; read only in part: %1").arg(failures.join(QStringLiteral(", ")));
    statusLabel->setText(text);
}

std::optional<TimelineWindow::ViewCell> TimelineWindow::viewCellOf(int row) const
{
    const TimelineEvent &event = m_model->eventAt(row);
    const TimelineSource &source = m_timeline->sourceOf(event);
    QTreeWidget *view = source.taskList ? m_host.taskListView() : m_host.tableViewOf(source.table);
    if (!view)
        return std::nullopt;
    // The views read each table with the same `select *`, and the task list in file order.
    return ViewCell{view, int(m_timeline->recordOf(event).row), int(event.column)};
}

QString TimelineWindow::recordCell(int row, int column) const
{
    const TimelineEvent &event = m_model->eventAt(row);
    const TimelineSource &source = m_timeline->sourceOf(event);
    const quint32 record = m_timeline->recordOf(event).row;
    const std::optional<Row> cells = m_host.cursor().fetchOne(
        QString::fromLatin1(recordSql).arg(quotedIdentifier(source.table)), {QString::number(record)});
    return cells ? cells->value(column) : QString();
}

void TimelineWindow::openEvent(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (const auto cell = viewCellOf(index.row())) {
        m_chosen = cell;
        accept();
    }
}

void TimelineWindow::markEvent(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (const auto cell = viewCellOf(row))
        m_host.addMarkPoint(cell->view, cell->row, cell->column);
}

void TimelineWindow::copyRows()
{
    std::set<int> rows;
    for (const QItemSelectionRange &range : eventsView->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
    }
    if (rows.empty() && eventsView->currentIndex().isValid())
        rows.insert(eventsView->currentIndex().row());
    if (rows.empty())
        return;
    QGuiApplication::clipboard()->setText(m_model->rowsAsText(std::vector<int>(rows.cbegin(), rows.cend())));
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
    mark->setEnabled(source.taskList || m_host.tableViewOf(source.table));
    const TableView *view = source.taskList ? nullptr : viewOfTable(source.table);
    if (view && !view->definition.menu.empty()) {
        menu.addSeparator();
        for (const RowMenuEntry &entry : view->definition.menu) {
            const QString what = entry.shownText();
            menu.addAction(what, this, [this, row, &entry, what] {
                guarded([this](const QString &message) { statusLabel->setText(message); }, what,
                        [&] { m_host.runRowMenuEntry(entry, recordCell(row, entry.column)); });
            });
        }
    }
    menu.exec(eventsView->viewport()->mapToGlobal(at));
}
