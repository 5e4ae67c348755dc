#pragma once

#include "casecell.h"
#include "ui_awareness_form.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

namespace ostrel {

class EventDayChart;
class CaseHost;
struct CaseOverview;

// A first look at a case on one screen: the Case row, counts of what deserves a look with the view
// each comes from, and the event records per day. A double-click on a count lists the rows behind
// it in the window; a double-click on one of those shows it in its view, as a mark point does, and
// the window stays open beside the main window.
class AwarenessWindow : public QDialog
{
    Q_OBJECT

public:
    // A window of the main window's own (it goes with it), not modal: the main window lends its
    // cursor and shows the rows chosen here.
    explicit AwarenessWindow(CaseHost &host);
    ~AwarenessWindow() override;

    // Reads everything the dialog shows, in one batch of reads. Throws Failure when no database is
    // open or the read was stopped; the dialog is then not to be shown.
    // The task list at `taskListPath`, when there is one, is read for its findings too.
    void fill(const QString &taskListPath = {});

    // Lists the rows behind the finding of a findings line (as its double-click does).
    void listRows(int findingLine);

    EventDayChart &chart() const { return *m_chart; }

    // How many rows of one finding are listed at most.
    static constexpr int listedRowsLimit = 10000;

    Ui_awarenessDialog ui;

private:
    void showOverview(const CaseOverview &overview);
    void showRow(const QTreeWidgetItem &item);

    CaseHost &m_host;
    EventDayChart *m_chart;
    std::unique_ptr<CaseOverview> m_overview;
    int m_listedFinding = -1;
    QList<CaseCell> m_listedCells; // of the rows listed, in their order
};

} // namespace ostrel
