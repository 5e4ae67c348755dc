#pragma once

#include <QString>

class EvidenceCursor;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class ReadBatchControl;
struct RowMenuEntry;

// What a dialog or Tools window may ask of the window that holds the open case: its cursor and
// the read batches, the notes, the mark points and the table views. The main window implements
// it; a dialog never sees more of the window than this.
class CaseHost
{
public:
    // The cursor of the open database; throws Failure when none is open.
    virtual EvidenceCursor &cursor() = 0;
    // One progress dialog and one Cancel over a run of reads.
    virtual ReadBatchControl &readBatches() = 0;
    // The window the dialogs belong to, for their parent and their screen.
    virtual QWidget *hostWindow() = 0;
    // Appends a cell's text to the notes, as a double-click in a table view does.
    virtual void appendCellToNotes(QTreeWidgetItem *item, int column) = 0;
    // The table view that shows this table of the evidence database, or nullptr.
    virtual QTreeWidget *tableViewOf(const QString &table) const = 0;
    // The view of the task list beside the database, read from its file first if it was not yet.
    virtual QTreeWidget *taskListView() = 0;
    // Shows a table view with one of its cells current and in sight, as a mark-point jump does.
    virtual void showCell(QTreeWidget *view, int row, int column) = 0;
    // Records a mark point on a cell of a table view; a description, when given, says in its
    // tooltip what the mark stands for (a Timeline event: its time, source and summary).
    virtual void addMarkPoint(QTreeWidget *view, int row, int column, const QString &description = QString()) = 0;
    // Does what a row menu entry of a table view does with a cell's text.
    virtual void runRowMenuEntry(const RowMenuEntry &entry, const QString &cell) = 0;
    // Reports a failure as every failure of an operation is: the status bar and the failure sink.
    virtual void reportFailure(const QString &message) = 0;
    // Whether a path lies in the evidence folder, where nothing is ever written.
    virtual bool insideEvidenceFolder(const QString &path) const = 0;

protected:
    ~CaseHost() = default;
};
