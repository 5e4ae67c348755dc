/*
 * Builds the evidence folder step by step: the arguments are checked, the folder is made, an old
 * database is refused or removed, then the database, the screenshot and the task list are written.
 * The steps report failure by throwing DemoEvidenceError, which writeDemoEvidence turns into false
 * and a message. The table writers share one DemoMachine, and the task list takes the same fixed
 * collection time.
 */
#include "demoevidence.h"

#include "demomachine.h"
#include "demoscreenshot.h"
#include "demosqlite.h"
#include "demotables.h"
#include "demotasks.h"

#include <QDir>
#include <QFile>

namespace {

const char *const kDatabaseName = "evidence.db";

// Files SQLite may leave beside a database that was not closed cleanly.
const char *const kSidecarSuffixes[] = {"-journal", "-wal", "-shm"};

void removeOldEvidence(const QString &databasePath, ExistingEvidence existing)
{
    if (!QFile::exists(databasePath))
        return;
    if (existing == ExistingEvidence::Refuse)
        throw demo::DemoEvidenceError(QStringLiteral("%1 already exists; refusing to overwrite it").arg(databasePath));
    // The sidecars go as well: SQLite could take a stale journal for that of the new database and
    // roll it back into it.
    QStringList paths = {databasePath};
    for (const char *suffix : kSidecarSuffixes)
        paths << databasePath + QLatin1String(suffix);
    for (const QString &path : paths)
        if (QFile::exists(path) && !QFile::remove(path))
            throw demo::DemoEvidenceError(QStringLiteral("cannot remove the old %1").arg(path));
}

// db is local to this function, so when a writer throws it is destroyed before the caller's
// handler removes the file.
void writeDatabase(const QString &path, int rows)
{
    demo::DemoMachine machine(rows);
    demo::DemoDatabase db(path);
    demo::writeSystemTables(db, machine);
    demo::writeProcessTables(db, machine);
    demo::writeEventTables(db, machine);
    demo::writeActivityTables(db, machine);
    db.finish();
}

} // namespace

QStringList demo::demoEvidenceTables()
{
    return names(ostrel::evidence::tables);
}

bool writeDemoEvidence(const QString &folder, int rowsPerTable, QString *error, ExistingEvidence existing)
{
    const QString databasePath = QDir(folder).filePath(QLatin1String(kDatabaseName));
    try {
        // Both arguments are checked before anything on disk is touched.
        if (rowsPerTable < 1 || rowsPerTable > kMaxDemoRows)
            throw demo::DemoEvidenceError(
                QStringLiteral("the row count must be from 1 to %1, not %2").arg(kMaxDemoRows).arg(rowsPerTable));
        if (folder.isEmpty())
            throw demo::DemoEvidenceError(QStringLiteral("no output folder given"));
        if (!QDir().mkpath(folder))
            throw demo::DemoEvidenceError(QStringLiteral("cannot create the folder %1").arg(folder));
        removeOldEvidence(databasePath, existing);
        try {
            writeDatabase(databasePath, rowsPerTable);
        } catch (...) {
            // A half-written database would pass for evidence.
            QFile::remove(databasePath);
            QFile::remove(databasePath + QLatin1String("-journal"));
            throw;
        }
        const auto sideFilePath = [&folder](std::string_view name) {
            return QDir(folder).filePath(QString::fromLatin1(name.data(), qsizetype(name.size())));
        };
        // A failure from here on still returns false but leaves the finished evidence.db in place,
        // so a second run needs ExistingEvidence::Replace.
        demo::writeScreenshot(sideFilePath(ostrel::evidence::sideFile::screenshot));
        demo::writeTasksCsv(sideFilePath(ostrel::evidence::sideFile::taskList), demo::DemoMachine::collectionTime());
    } catch (const demo::DemoEvidenceError &failure) {
        if (error)
            *error = failure.message();
        return false;
    }
    return true;
}
