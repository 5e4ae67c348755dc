#pragma once

#include "ui_awareness_form.h"

#include <QDialog>
#include <QString>

#include <utility>

class EventDayChart;
class CaseHost;
struct CaseOverview;

// A first look at a case on one screen: the Case row, counts of what deserves a look with the view
// each comes from, and the event records per day. A double-click on a count closes the dialog and
// names the view to open.
class AwarenessWindow : public QDialog
{
    Q_OBJECT

public:
    // The dialog is top-level: the main window lends its cursor, it is not the Qt parent.
    explicit AwarenessWindow(CaseHost &host);

    // Reads everything the dialog shows, in one batch of reads. Throws Failure when no database is
    // open or the read was stopped; the dialog is then not to be shown.
    // The task list at `taskListPath`, when there is one, is read for its findings too.
    void fill(const QString &taskListPath = {});

    // The navigation entry of the finding double-clicked last; empty when none was.
    const QString &chosenView() const { return m_chosenView; }
    // The cell of that view the finding names, or (-1, -1).
    std::pair<int, int> chosenCell() const { return m_chosenCell; }

    EventDayChart &chart() const { return *m_chart; }

    Ui_awarenessDialog ui;

private:
    void showOverview(const CaseOverview &overview);

    CaseHost &m_host;
    EventDayChart *m_chart;
    QString m_chosenView;
    std::pair<int, int> m_chosenCell{-1, -1};
};
