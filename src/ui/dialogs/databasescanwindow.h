#pragma once

#include "databasescan.h"
#include "ui_databasescan_form.h"

#include <QDialog>

#include <optional>

class CaseHost;
class QTreeWidget;
class QTreeWidgetItem;

// The results of a Database Scan: a summary line and one row per matching cell and indicator.
// A double-click on a result shown by a view of the case closes the dialog and chooses that cell,
// for the caller to show; on a result of a table without a view it copies the value to the notes.
class DatabaseScanWindow : public QDialog
{
    Q_OBJECT

public:
    // A cell of a table view, by the view's own row and column.
    struct ViewCell
    {
        QTreeWidget *view;
        int row;
        int column;
    };

    // Top-level, like the process dialog: the main window lends its views, notes and mark points.
    DatabaseScanWindow(CaseHost &host, ScanResult result);

    // The cell a double-click chose, once the dialog is closed; none when it was closed otherwise.
    const std::optional<ViewCell> &chosenCell() const { return m_chosen; }

    Ui_databaseScanDialog ui;

public slots:
    void openResult(QTreeWidgetItem *item, int column);
    void markAll();
    void copyResults();

private:
    const ScanMatch *matchOf(const QTreeWidgetItem *item) const;
    std::optional<ViewCell> viewCellOf(const ScanMatch &match) const;

    CaseHost &m_host;
    ScanResult m_result;
    std::optional<ViewCell> m_chosen;
};
