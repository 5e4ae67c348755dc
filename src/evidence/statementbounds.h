#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class BoundedFunctions;
struct sqlite3;

// What one statement on an evidence connection may cost. SQLite's progress handler runs only
// between virtual machine steps, never while a statement is prepared and never inside one
// expensive step, so the cost is bounded where SQLite decides it: a value's length, a statement's
// shape and the size of its program by the connection's limits, the work of preparing by the
// authorizer, which SQLite calls for every select, column and function it resolves, the views a
// statement reads by weighing them before it is prepared, and costly built-in functions by
// BoundedFunctions.

class StatementBounds
{
public:
    // A value, text or BLOB, longer than this is refused.
    static constexpr int valueBytes = 16 * 1024 * 1024;
    // Authorizer calls allowed while one statement is prepared: a view over forty tables needs a
    // few hundred; views that expand into a quarter of a million selects need far more.
    static constexpr int prepareChecks = 20000;
    // Selects a statement may expand into through the views it reads. SQLite copies every view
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
    // The same for a statement that could not be prepared.
    QString prepareRefusal(int resultCode) const;

    // The views of the database, by name and SQL text, so that statements reading them can be
    // weighed before SQLite expands them.
    void learnViews(const QList<std::pair<QByteArray, QByteArray>> &views);
    // The refusal of a statement whose views expand into more than viewSelects selects, naming
    // the heaviest of them; empty otherwise.
    QString refusalBeforePrepare(QByteArrayView sql) const;

private:
    struct View
    {
        QString name; // as the schema writes it
        QByteArray sql;
        qint64 weight; // selects it expands into; -1 until weighed
    };

    static int authorize(void *context, int action, const char *, const char *, const char *, const char *) noexcept;
    static QString tooComplex();
    qint64 weightOf(const QByteArray &name);

    QHash<QByteArray, View> m_views; // by name, ASCII letters lower-cased as SQLite compares them
    std::unique_ptr<BoundedFunctions> m_functions;
    int m_checks = 0;
    bool m_refused = false;
};
