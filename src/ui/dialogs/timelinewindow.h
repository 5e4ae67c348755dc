#pragma once

#include "timeline.h"

#include <QDialog>

#include <memory>
#include <optional>

class CaseHost;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QModelIndex;
class QSpinBox;
class QTreeView;
class QTreeWidget;
class TimelineModel;

// Every timestamped record of the case in time order, one row per record and time column. A
// double-click closes the window and chooses the record's cell for the caller to show; the row
// menu narrows to the time around an event, marks its cell and offers the row menu of the view
// that holds the record.
class TimelineWindow : public QDialog
{
    Q_OBJECT

public:
    struct ViewCell
    {
        QTreeWidget *view;
        int row;
        int column;
    };

    TimelineWindow(CaseHost &host, std::shared_ptr<const Timeline> timeline);
    ~TimelineWindow() override;

    // The cell a double-click chose, once the window is closed.
    const std::optional<ViewCell> &chosenCell() const { return m_chosen; }
    TimelineModel &model() const { return *m_model; }
    // The status line's text.
    QString statusText() const;

    QLineEdit *filterEdit;
    QDateTimeEdit *fromEdit;
    QDateTimeEdit *toEdit;
    QSpinBox *spanSpin; // minutes either side for "Around this event"
    QTreeView *eventsView;
    QLabel *zoneLabel;
    QLabel *statusLabel;

public slots:
    void openEvent(const QModelIndex &index);
    void markEvent(int row);
    void narrowAround(int row);
    void copyRows();

private:
    void showRowMenu(const QPoint &at);
    void rangeEdited();
    // Narrows the model, keeping the current event current where it is still shown.
    template <typename Change>
    void narrowKeepingCurrent(Change &&change);
    void updateStatus();
    std::optional<ViewCell> viewCellOf(int row) const;
    // The text of a cell of the record an event came from, as its view shows it.
    QString recordCell(int row, int column) const;

    CaseHost &m_host;
    std::shared_ptr<const Timeline> m_timeline;
    TimelineModel *m_model;
    std::optional<ViewCell> m_chosen;
};

// What the Source column shows for each source: the navigation entry of the view that holds its
// records ("Process", "4624", "Task Scheduler"), else the table's name.
QStringList timelineSourceNames(const Timeline &timeline);
// Which zone times without an offset were taken in, and why.
QString timelineZoneText(const Timeline &timeline);
