#pragma once

#include "evidencedatabase.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

// Shows a statement that runs longer than about a second in a modal progress dialog, "Reading
// <subject>…" with the rows read so far and a Cancel button that stops the statement. Everything
// stays on the one thread: SQLite's progress handler lets the dialog take its events.
class ReadProgress : public ReadWatcher
{
public:
    static constexpr int quietMs = 1000;

    explicit ReadProgress(QWidget *window);
    ~ReadProgress() override;

    // What is being read, for the dialog's text; set before each read.
    void setSubject(const QString &subject) { m_subject = subject; }
    const QString &subject() const { return m_subject; }

    void statementStarted() override;
    bool keepReading(qint64 rowsRead) override;
    void statementFinished() override;

    // A batch keeps one dialog and one clock over many statements, such as a sweep of every table:
    // Cancel then stops the statement running and every later one of the batch.
    void beginBatch();
    void endBatch();
    bool batchCancelled() const { return m_batchCancelled; }

private:
    QString labelText(qint64 rowsRead) const;
    void startClock();

    QPointer<QWidget> m_window;
    QString m_subject;
    QElapsedTimer m_running;
    QElapsedTimer m_sinceUpdate;
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_depth = 0;
    int m_batches = 0;
    bool m_batchCancelled = false;
};

// A batch of reads for as long as it lives.
class ReadBatch
{
public:
    explicit ReadBatch(ReadProgress &progress) : m_progress(progress) { m_progress.beginBatch(); }
    ~ReadBatch() { m_progress.endBatch(); }
    ReadBatch(const ReadBatch &) = delete;
    ReadBatch &operator=(const ReadBatch &) = delete;

    bool cancelled() const { return m_progress.batchCancelled(); }

private:
    ReadProgress &m_progress;
};

// Names what is being read for as long as it lives.
class ReadSubject
{
public:
    ReadSubject(ReadProgress &progress, const QString &subject) : m_progress(progress), m_previous(progress.subject())
    {
        m_progress.setSubject(subject);
    }
    ~ReadSubject() { m_progress.setSubject(m_previous); }
    ReadSubject(const ReadSubject &) = delete;
    ReadSubject &operator=(const ReadSubject &) = delete;

private:
    ReadProgress &m_progress;
    QString m_previous;
};
