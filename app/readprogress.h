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

private:
    QString labelText(qint64 rowsRead) const;

    QPointer<QWidget> m_window;
    QString m_subject;
    QElapsedTimer m_running;
    QElapsedTimer m_sinceUpdate;
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_depth = 0;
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
