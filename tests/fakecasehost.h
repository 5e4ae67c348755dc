#pragma once
// A stand-in for the main window as the dialogs and Tools windows see it: the cursor of a fixture
// database, read in batches nobody watches, and a record of every cell shown, marked and copied
// to the notes, every text appended, every row menu entry run, failure and status. No main window
// is built.

#include "casehost.h"
#include "evidencedatabase.h"
#include "readbatch.h"
#include "viewdefinitions.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class FakeCaseHost : public ostrel::CaseHost
{
public:
    struct Mark
    {
        ostrel::CaseCell cell;
        QString description;
    };
    struct MenuRun
    {
        ostrel::RowAction action;
        int column;
        QString cell;
    };

    // With no case open until open() is called; then cursor() throws Failure as the window's does.
    FakeCaseHost();
    explicit FakeCaseHost(const QString &databasePath);
    ~FakeCaseHost();

    // Opens the evidence database at the path as the viewer does; throws Failure when it is none.
    void open(const QString &databasePath);

    // What the dialogs asked for, in order.
    QList<ostrel::CaseCell> shown;
    QList<Mark> marked;
    QList<ostrel::CaseCell> cellsToNotes;
    QStringList notes; // the texts appended
    QList<MenuRun> menuRuns;
    QStringList failures;
    QStringList statuses;

    // Which sources have a view; by default those the view table lists as rows (tables named as
    // SQLite names them, ignoring ASCII case, and the task list).
    std::function<bool(const ostrel::CaseSource &)> viewRule;
    // Where chooseSaveFile() saves, checked against the fixture's folder as the window checks;
    // empty for an analyst who gives up.
    QString saveTarget;
    int saveFileType = 0;

    ostrel::EvidenceCursor &cursor() override;
    ostrel::ReadBatchControl &readBatches() override { return m_batches; }
    QWidget *hostWindow() override { return m_window.get(); }
    bool hasView(const ostrel::CaseSource &source) const override;
    void showCell(const ostrel::CaseCell &cell) override { shown.append(cell); }
    void markCell(const ostrel::CaseCell &cell, const QString &description = QString()) override
    {
        marked.append({cell, description});
    }
    void appendCellToNotes(const ostrel::CaseCell &cell) override { cellsToNotes.append(cell); }
    void appendToNotes(const QString &text) override { notes.append(text); }
    void runRowMenuEntry(const ostrel::RowMenuEntry &entry, const QString &cell) override
    {
        menuRuns.append({entry.action, entry.column, cell});
    }
    void reportFailure(const QString &message) override { failures.append(message); }
    ostrel::EvidenceFolder evidenceFolder() const override;
    ostrel::ChosenSave chooseSaveFile(const ostrel::SaveChoice &choice) override;
    void showStatus(const QString &message) override { statuses.append(message); }

private:
    QString m_databasePath;
    std::unique_ptr<ostrel::EvidenceDatabase> m_database;
    std::unique_ptr<ostrel::EvidenceCursor> m_cursor;
    ostrel::UnwatchedReadBatch m_batches;
    // Last, so that the windows built over it go before the cursor they read through.
    std::unique_ptr<QWidget> m_window;
};

// Whether the view table lists the rows of this source.
bool viewTableListsRowsOf(const ostrel::CaseSource &source);
