#pragma once

#include <QString>
#include <stdexcept>

namespace ostrel {

// The one exception type of the program: a user operation that cannot go on. It carries the reason
// in the words of whoever refused (SQLite's own message, the system's, or ours), without the name of
// the operation, which the slot boundary puts in front.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

    const QString &message() const noexcept { return m_message; }
    // Whether Cancel stopped the operation rather than anything failing (ReadFailure::stoppedByCancel()).
    virtual bool stopped() const noexcept { return false; }
    // Whether the failure ends a whole run of reads instead of one table's read: a Cancel, or the
    // evidence changing, after which nothing read before may be shown either.
    virtual bool endsEveryRead() const noexcept { return stopped(); }

private:
    QString m_message;
};

// A statement that failed while it returned rows, after its first rows may have been read.
//
// Cancel is one thing: whatever sees it (the progress handler, a long step between its pieces)
// throws stoppedByCancel(), every reader above lets that pass as it is, never keeping it beside
// rows as the failure of one table, and the slot that started the work says that the read was
// stopped and shows nothing of it (a table view alone keeps the rows it read until then).
class ReadFailure : public Failure
{
public:
    enum class Cause { other, unreadableRow, stopped };
    explicit ReadFailure(const QString &message, Cause cause = Cause::other) : Failure(message), m_cause(cause) {}

    // What the read, or a long step of a batch of reads, throws once Cancel was pressed.
    static ReadFailure stoppedByCancel() { return ReadFailure(QStringLiteral("the read was stopped"), Cause::stopped); }

    // Whether one stored row could not be read (its data broken, or a value beyond the length
    // bound), where a read may go on past that row.
    bool unreadableRow() const noexcept { return m_cause == Cause::unreadableRow; }
    // Cancel stopped it: nothing of what it read is to be shown.
    bool stopped() const noexcept override { return m_cause == Cause::stopped; }

private:
    Cause m_cause;
};

// The evidence files changed since the case was opened: what a read saw may mix two states of
// the database, so none of its rows may be shown.
class EvidenceChanged : public Failure
{
public:
    using Failure::Failure;
    bool endsEveryRead() const noexcept override { return true; }
};

} // namespace ostrel
