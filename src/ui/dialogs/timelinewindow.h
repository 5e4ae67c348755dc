#pragma once

#include "timeline.h"

#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace ostrel {

class CaseHost;
class EventListView;
class InstantEdit;
class TimelineModel;
class TimelineStrip;

// Every timestamped record of the case in time order, one row per record and time column, in a
// window of its own beside the main window: not modal, kept while the case is open. Above the
// list a strip of event counts over time; beside it the sources with their counts, each one
// shown or hidden by its check box. A double-click shows the record's cell in the main window and
// leaves the Timeline as it was; the row menu narrows to the time around an event, marks its cell
// and offers the row menu of the view that holds the record. F3 and Shift+F3 go to the next and
// previous match of the filter text.
class TimelineWindow : public QWidget
{
    Q_OBJECT

public:
    TimelineWindow(CaseHost &host, std::shared_ptr<const Timeline> timeline);
    ~TimelineWindow() override;

    // Shows another build of the case; the filter text and the order stay, the range and the
    // sources shown start afresh.
    void setTimeline(std::shared_ptr<const Timeline> timeline);
    TimelineModel &model() const { return *m_model; }
    QString statusText() const;
    // The event of the current row, or -1.
    qsizetype currentEvent() const;

    QLineEdit *filterEdit;
    QCheckBox *onlyMatchingBox;
    InstantEdit *fromEdit;
    InstantEdit *toEdit;
    QSpinBox *spanSpin; // minutes either side for "Around this event"
    QPushButton *rebuildButton;
    TimelineStrip *strip;
    QTreeWidget *sourcesList;
    EventListView *eventsView;
    QLabel *zoneLabel;
    QLabel *statusLabel;

signals:
    // "Rebuild": the case is to be read again into this window.
    void rebuildRequested();

public slots:
    void openEvent(const QModelIndex &index);
    void markEvent(int row);
    void narrowAround(int row);
    void copyRows();
    void setRange(qint64 from, qint64 to);
    void showWholeRange();
    void showOnlySource(int source);
    void showAllSources();
    void toggleOrder();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void fillSources();
    void sourceChecked(QTreeWidgetItem *item);
    void showSourceMenu(const QPoint &at);
    void showRowMenu(const QPoint &at);
    void find(bool forward);
    // Runs a change of what is shown, keeping the current event current where it is still shown.
    template <typename Change>
    void keepingCurrent(Change &&change);
    void followCurrent();
    void showRangeInFields();
    void updateStatus();
    void say(const QString &note);
    // The text of a cell of the record an event came from, as its view shows it.
    QString recordCell(int row, int column) const;

    CaseHost &m_host;
    std::shared_ptr<const Timeline> m_timeline;
    TimelineModel *m_model = nullptr;
    qsizetype m_wantedEvent = -1; // the event to make current again once matching finds it
    QString m_note;                // what the last step of the analyst did, after the counts
    bool m_summaryFitted = false;  // the Summary column takes the width the others leave, once
};

// What the Source column shows for each source: the navigation entry of the view that holds its
// records ("Process", "4624", "Task Scheduler"), else the table's name.
QStringList timelineSourceNames(const Timeline &timeline);
// Which zone times without an offset were taken in, and why.
QString timelineZoneText(const Timeline &timeline);

} // namespace ostrel
