/*
 * Puts up a modal dialog once the work has outlasted the quiet time, and passes its Cancel on to
 * that work. Statement callbacks and batch steps meet in keepGoing(), which creates the dialog,
 * refreshes it and answers whether to go on. Two counters hold the dialog open across nested
 * statements and batches, so each start needs its matching finish.
 */
#include "readprogress.h"

#include "failure.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace ostrel {

namespace {
constexpr int updateEveryMs = 50;
} // namespace

ReadProgress::ReadProgress(QWidget *window, int quietMs) : m_window(window), m_quietMs(quietMs)
{}

// Defined here, where QProgressDialog is a complete type, as the unique_ptr needs to delete it.
ReadProgress::~ReadProgress() = default;

void ReadProgress::startClock()
{
    m_running.start();
}

void ReadProgress::statementStarted()
{
    if (m_depth++ == 0 && m_batches == 0)
        startClock();
}

void ReadProgress::beginBatch()
{
    // Only the outermost batch clears the cancel, so an inner one cannot revive a batch that was
    // stopped.
    if (m_batches++ == 0) {
        m_batchCancelled = false;
        startClock();
    }
}

void ReadProgress::endBatch()
{
    if (--m_batches == 0 && m_depth == 0)
        m_dialog.reset();
}

QString ReadProgress::labelText(qint64 rowsRead) const
{
    return QCoreApplication::translate("ReadProgress", "Reading %1…\n%2 rows read so far")
        .arg(m_subject, QLocale().toString(rowsRead));
}

bool ReadProgress::keepReading(qint64 rowsRead)
{
    return keepGoing([&] { return labelText(rowsRead); });
}

// 1 done of 3 shows 33, as the division truncates; a total of zero or less shows 0.
void ReadProgress::keepWorking(qint64 done, qint64 total)
{
    // Captured by value: a capture that fits the function object's own room costs no allocation in
    // a call made once per row.
    const qint64 percent = total > 0 ? done * 100 / total : 0;
    const bool going = keepGoing([this, percent] {
        return QCoreApplication::translate("ReadProgress", "%1…\n%2 % done").arg(m_subject, QLocale().toString(percent));
    });
    if (!going)
        throw ReadFailure::stoppedByCancel();
}

bool ReadProgress::keepGoing(const std::function<QString()> &label)
{
    if (m_batchCancelled)
        return false;
    if (!m_dialog) {
        if (m_running.elapsed() < m_quietMs)
            return true;
        m_dialog = std::make_unique<QProgressDialog>(
            label(), QCoreApplication::translate("ReadProgress", "Cancel"), 0, 0, m_window.data());
        m_dialog->setWindowTitle(QCoreApplication::translate("ReadProgress", "Reading"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->show();
        // Makes the check below treat a new dialog as due at once, whatever time an earlier dialog
        // left here.
        m_sinceUpdate.invalidate();
    }
    if (!m_sinceUpdate.isValid() || m_sinceUpdate.elapsed() >= updateEveryMs) {
        m_dialog->setLabelText(label());
        // The one thread is inside SQLite or a long step: let the dialog paint and see its Cancel button.
        QCoreApplication::processEvents();
        m_sinceUpdate.start();
    }
    // Asked after the events ran, so a click just taken counts now; the flag outlives the dialog.
    if (m_dialog->wasCanceled() && m_batches > 0)
        m_batchCancelled = true;
    return !m_dialog->wasCanceled();
}

void ReadProgress::statementFinished()
{
    if (--m_depth == 0 && m_batches == 0)
        m_dialog.reset();
}

} // namespace ostrel
