#pragma once

#include "databasescan.h"
#include "ui_databasescan_form.h"

#include <QDialog>

#include <memory>
#include <optional>

class QModelIndex;

namespace ostrel {

class CaseHost;
class ScanResultsModel;

// The results of a Database Scan, a window of its own beside the main window: a summary line, the
// list of every indicator with its number of hits, and one row per matching cell and indicator
// with the value around the match. A double-click on a hit shown by a view of the case shows that
// cell behind the window, which stays open; on a hit of a table without a view it copies the value
// to the notes. A double-click on an indicator shows only its hits, until it is double-clicked
// again or "Show all hits" is pressed. The hits are rows of a model of their own, so a sweep of
// millions of hits shows at once.
class DatabaseScanWindow : public QDialog
{
    Q_OBJECT

public:
    // Top-level and not modal, over the main window that lends its views, notes and mark points;
    // deleted once closed.
    DatabaseScanWindow(CaseHost &host, ScanResult result);
    ~DatabaseScanWindow() override;

    // "Mark all" marks the cells of at most this many hits (cells, not hits: a cell of several
    // indicators is one mark point) and says how many it left unmarked: a mark list is a list the
    // analyst works through, which a million marks are not.
    static constexpr qint64 markedCellsAtMost = 1000;

    // The indicator whose hits alone are shown; none while every hit is.
    std::optional<int> shownIndicator() const;
    // The rows of the results list.
    ScanResultsModel &results() const { return *m_results; }

    Ui_databaseScanDialog ui;

public slots:
    void openResult(const QModelIndex &index);
    void openIndicator(const QModelIndex &index);
    void showAllHits();
    void markAll();
    void copyResults();

private:
    void showHitsOf(std::optional<int> indicator);
    void copySelectedRows();
    void fitColumns();

    CaseHost &m_host;
    std::shared_ptr<const ScanResult> m_result;
    ScanResultsModel *m_results;
};

} // namespace ostrel
