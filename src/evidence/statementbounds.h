#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

struct sqlite3;

// What one statement on an evidence connection may cost. SQLite's progress handler runs only
// between virtual machine steps, never while a statement is prepared and never inside one
// expensive step, so the cost is bounded where SQLite decides it: a value's length and a
// statement's shape by the connection's limits, the work of preparing by the authorizer, which
// SQLite calls for every select, column and function it resolves.
class StatementBounds
{
public:
    // A value, text or BLOB, longer than this is refused.
    static constexpr int valueBytes = 16 * 1024 * 1024;
    // Authorizer calls allowed while one statement is prepared: a view over forty tables needs a
    // few hundred; views that expand into a quarter of a million selects need far more.
    static constexpr int prepareChecks = 20000;
    // Selects a statement may expand into through the views it names. SQLite copies every view
    // a statement reaches, at every place it is named, before it calls the authorizer even once.
    static constexpr qint64 viewSelects = 20000;

    explicit StatementBounds(sqlite3 *db);
    ~StatementBounds();
    StatementBounds(const StatementBounds &) = delete;
    StatementBounds &operator=(const StatementBounds &) = delete;

    // Call before each prepare.
    void startPrepare()
    {
        m_checks = 0;
        m_refused = false;
    }
    // Why a statement failed in the words an analyst reads, when a bound refused it; empty otherwise.
    QString refusal(int resultCode) const;

    // The views of the database, by name and SQL text, so that statements naming them can be
    // weighed before SQLite expands them.
    void learnViews(const QList<std::pair<QByteArray, QByteArray>> &views);
    // The refusal of a statement whose views expand into more than viewSelects selects; empty otherwise.
    QString refusalBeforePrepare(QByteArrayView sql) const;

private:
    static int authorize(void *context, int action, const char *, const char *, const char *, const char *) noexcept;

    qint64 weightOf(const QByteArray &view, QHash<QByteArray, qint64> &weights) const;
    qint64 selectsNamedIn(QByteArrayView sql, QHash<QByteArray, qint64> &weights, bool isViewDefinition) const;

    QHash<QByteArray, QByteArray> m_viewSql; // by lower-case name
    QHash<QByteArray, qint64> m_viewWeights; // selects each view expands into

    struct Formatter;
    std::unique_ptr<Formatter> m_formatter;
    int m_checks = 0;
    bool m_refused = false;
};
