#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;

namespace ostrel {

class BoundedFunctions;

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
    // The text of a statement, or of a view SQLite reads from the schema, may be no longer.
    static constexpr int sqlBytes = 1000000;
    // Authorizer calls allowed while one statement is prepared: a view over forty tables needs a
    // few hundred; views that expand into a quarter of a million selects need far more.
    static constexpr int prepareChecks = 20000;
    // Selects a statement may expand into through the views it reads, and terms of SQL (names,
    // literals, operators): SQLite copies every view and common table a statement reaches, at every
    // place it is named, before it calls the authorizer even once, and a copy costs some
    // microseconds for each term of it.
    static constexpr qint64 viewSelects = 20000;
    static constexpr qint64 viewTerms = 200'000;
    // Views a view may be built on, one inside the other: SQLite's work to prepare a read of a chain
    // of views grows with the square of its length and with the size of the schema, to seconds
    // for a few hundred in a large one.
    static constexpr int viewDepth = 64;

    // What a view or a statement expands into.
    struct Weight
    {
        qint64 selects = 0;
        qint64 terms = 0;
        int depth = 0; // of the views read, one inside the other

        Weight &operator+=(const Weight &more); // within the bounds plus one
        bool tooHeavy() const;
    };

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

    // A view of the database by its name and SQL text as stored; no text for one longer than a
    // statement may be, which no statement may then read.
    struct ViewText
    {
        QByteArray name;
        std::optional<QByteArray> sql;
    };
    // The views of the database, so that statements reading them can be weighed before SQLite
    // expands them.
    void learnViews(const QList<ViewText> &views);
    // The refusal of a statement whose views expand into more than viewSelects selects or
    // viewTerms terms, or nest more than viewDepth deep, naming the heaviest of them; empty otherwise.
    QString refusalBeforePrepare(QByteArrayView sql) const;

private:
    enum class Weighing { notYet, underWay, done };
    struct View
    {
        QString name; // as the schema writes it
        bool tooLong; // its text was longer than a statement may be
        Weight weight;
        Weighing weighing;
    };

    static int authorize(void *context, int action, const char *, const char *, const char *, const char *) noexcept;
    static QString tooComplex();
    void weigh(const QByteArray &name, const QHash<QByteArray, QByteArray> &texts);

    QHash<QByteArray, View> m_views; // by name, ASCII letters lower-cased as SQLite compares them
    std::unique_ptr<BoundedFunctions> m_functions;
    int m_checks = 0;
    bool m_refused = false;
};

} // namespace ostrel
