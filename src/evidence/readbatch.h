#pragma once

#include <QString>

namespace ostrel {

// What a run of many reads (a sweep of every table of the case) asks of whoever watches the
// reads: one progress and one Cancel over the whole run, and the name of what is read now.
// The window's progress dialog implements it; the analysis code knows only this.
class ReadBatchControl
{
public:
    virtual ~ReadBatchControl() = default;

    virtual void beginBatch() = 0;
    virtual void endBatch() = 0;
    // Cancel stops the statement running and every later one of the batch.
    virtual bool batchCancelled() const = 0;

    // What is being read, for the progress text.
    virtual void setSubject(const QString &subject) = 0;
    virtual QString subject() const = 0;

    // A long step of the batch that is not a statement (reading a list file, building a matcher)
    // says that it is still working and how far it is, its subject then naming the step as a whole
    // ("Reading the indicator list"); once Cancel was pressed it throws the stopped ReadFailure,
    // which ends the step.
    virtual void keepWorking(qint64 done, qint64 total);

    // Throws the stopped ReadFailure when Cancel was pressed during the batch: a Cancel seen after
    // the last row of a statement stops only the batch's next statement, and a batch whose reads
    // are all done must not go on as if none had been stopped.
    void stopIfCancelled() const;
};

// A batch nobody watches, for reads run outside the window (tools, benchmarks, tests): it is never
// cancelled and only keeps the subject it is given.
class UnwatchedReadBatch : public ReadBatchControl
{
public:
    void beginBatch() override {}
    void endBatch() override {}
    bool batchCancelled() const override { return false; }
    void setSubject(const QString &subject) override { m_subject = subject; }
    QString subject() const override { return m_subject; }

private:
    QString m_subject;
};

// A batch of reads for as long as it lives.
class ReadBatch
{
public:
    explicit ReadBatch(ReadBatchControl &control) : m_control(control) { m_control.beginBatch(); }
    ~ReadBatch() { m_control.endBatch(); }
    ReadBatch(const ReadBatch &) = delete;
    ReadBatch &operator=(const ReadBatch &) = delete;

    // Throw the stopped ReadFailure once Cancel was pressed (see ReadBatchControl).
    void keepWorking(qint64 done, qint64 total) const { m_control.keepWorking(done, total); }
    void stopIfCancelled() const { m_control.stopIfCancelled(); }

private:
    ReadBatchControl &m_control;
};

// Names what is being read for as long as it lives.
class ReadSubject
{
public:
    ReadSubject(ReadBatchControl &control, const QString &subject) : m_control(control), m_previous(control.subject())
    {
        m_control.setSubject(subject);
    }
    ~ReadSubject() { m_control.setSubject(m_previous); }
    ReadSubject(const ReadSubject &) = delete;
    ReadSubject &operator=(const ReadSubject &) = delete;

private:
    ReadBatchControl &m_control;
    QString m_previous;
};

} // namespace ostrel
