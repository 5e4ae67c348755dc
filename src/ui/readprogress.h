#pragma once

#include "readbatch.h"
#include "readwatcher.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace ostrel {

// Shows a statement that runs longer than the quiet time (a second) in a modal progress dialog, "Reading
// <subject>…" with the rows read so far and a Cancel button that stops the statement. Everything
// stays on the one thread: SQLite's progress handler lets the dialog take its events.
class ReadProgress : public ReadWatcher, public ReadBatchControl
{
public:
    static constexpr int defaultQuietMs = 1000;

    explicit ReadProgress(QWidget *window, int quietMs = defaultQuietMs);
    ~ReadProgress() override;

    // What is being read, for the dialog's text; set before each read.
    void setSubject(const QString &subject) override { m_subject = subject; }
    QString subject() const override { return m_subject; }

    void statementStarted() override;
    bool keepReading(qint64 rowsRead) override;
    void statementFinished() override;

    // A batch keeps one dialog and one clock over many statements, such as a sweep of every table:
    // Cancel then stops the statement running and every later one of the batch.
    void beginBatch() override;
    void endBatch() override;
    bool batchCancelled() const override { return m_batchCancelled; }
    // A step of a batch that is not a statement: "<subject>…", how far in percent, and Cancel,
    // which throws the stopped ReadFailure.
    void keepWorking(qint64 done, qint64 total) override;

    // How long a statement or batch runs before the dialog shows; tests that wait for the dialog
    // shorten it.
    void setQuietMs(int ms) { m_quietMs = ms; }
    int quietMs() const { return m_quietMs; }

private:
    QString labelText(qint64 rowsRead) const;
    bool keepGoing(const std::function<QString()> &label);
    void startClock();

    QPointer<QWidget> m_window;
    int m_quietMs;
    QString m_subject;
    QElapsedTimer m_running;
    QElapsedTimer m_sinceUpdate;
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_depth = 0;
    int m_batches = 0;
    bool m_batchCancelled = false;
};

} // namespace ostrel
