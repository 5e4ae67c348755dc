#pragma once

#include "casecell.h"

#include <QString>
#include <QStringList>

#include <memory>

class QWidget;

namespace ostrel {

// The dialogs and the window include this header; only those that save need savefile.h.
class EvidenceCursor;
class EvidenceFolder;
class ReadBatchControl;
class SaveFile;
struct RowMenuEntry;

// What a save dialog asks: its title, the name it offers and the file types it lets the analyst
// choose, the first being the default.
struct SaveChoice
{
    QString title;
    QString suggestedName;
    QStringList fileTypes;
};

// The file chosen in a save dialog, open for writing outside the evidence folder, and the index
// of the file type chosen; no file when the analyst gave up.
struct ChosenSave
{
    std::unique_ptr<SaveFile> file;
    int fileType = 0;
};

// What a dialog or Tools window may ask of the window that holds the open case, in terms of cells
// of the case and never of the window's widgets: its cursor and the read batches, the notes, the
// mark points, the views that show cells and where a save may go. The main window implements it
// (which view shows which cell is its own affair); a dialog never sees more of the window than this.
class CaseHost
{
public:
    // The cursor of the open database; throws Failure when none is open.
    virtual EvidenceCursor &cursor() = 0;
    // One progress dialog and one Cancel over a run of reads.
    virtual ReadBatchControl &readBatches() = 0;
    // The window the dialogs belong to, for their parent and their screen.
    virtual QWidget *hostWindow() = 0;
    // Whether a view of the window lists the rows of this source, so that its cells can be shown,
    // marked and copied (a table named as SQLite names it, ignoring ASCII case).
    virtual bool hasView(const CaseSource &source) const = 0;
    // Shows the view of the cell's source with the cell current and in sight, as a mark-point jump
    // does; nothing when no view lists the source.
    virtual void showCell(const CaseCell &cell) = 0;
    // Records a mark point on the cell, in the view of its source; a description, when given, says
    // in its tooltip what the mark stands for (a Timeline event: its time, source and summary).
    virtual void markCell(const CaseCell &cell, const QString &description = QString()) = 0;
    // Appends the cell's text, as its view shows it, to the notes, as a double-click there does.
    virtual void appendCellToNotes(const CaseCell &cell) = 0;
    // Appends a text to the notes: a cell of the dialog's own rows.
    virtual void appendToNotes(const QString &text) = 0;
    // Does what a row menu entry of a table view does with a cell's text.
    virtual void runRowMenuEntry(const RowMenuEntry &entry, const QString &cell) = 0;
    // Reports a failure as every failure of an operation is: the status bar and the failure sink.
    virtual void reportFailure(const QString &message) = 0;
    // The folders of the open case's evidence, which every save is checked against; empty when no
    // case is open.
    virtual EvidenceFolder evidenceFolder() const = 0;
    // Asks where to save, in the folder used last outside the evidence folder (the home folder at
    // first), until the analyst gives up or picks a place outside it: a place inside is refused
    // with the reason and the dialog comes again. Throws Failure when the file cannot be made
    // where the analyst chose. Every save of the program is chosen here and written through the
    // SaveFile it returns.
    virtual ChosenSave chooseSaveFile(const SaveChoice &choice) = 0;
    // Says in the status bar how an operation ended that did not fail, such as one stopped by Cancel.
    virtual void showStatus(const QString &message) = 0;

protected:
    ~CaseHost() = default;
};

} // namespace ostrel
