#pragma once
// Test helpers that need no window, for the suites of every layer: fixtures from SQL text, files,
// and the state of a folder.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class QProcess;

namespace testsupport {

// Runs SQL text on a database file (created when missing); false, with a warning, on any error.
bool execSql(const QString &path, const QString &sql);
// Writes bytes to a file and returns its path.
QString writeFile(const QString &path, const QByteArray &bytes);
QByteArray sha256Of(const QString &path);
// Every file of a folder with its size, modification time and hash: what "unchanged" means.
QStringList folderState(const QString &folder);
// The text of a fixture file in tests/fixtures.
QString fixtureSql(const QString &name);
// Breaks the overflow chains of rows of a table (1-based, in the order of its pages), as damage on
// the disk does: the first overflow page of each names a next page beyond the end of the file, so
// SQLite cannot read those rows whole. Needs a value of each row of the table long enough to
// overflow its page; false, with a warning, when a row has none.
bool breakOverflowChains(const QString &path, const QString &table, const QList<int> &rows);

// Bounds the memory of a child process not yet started, so that a read that grows without bound
// ends the child instead of the machine's memory: its address space; under AddressSanitizer,
// which reserves terabytes of address space as the child starts, its resident memory, which the
// sanitizer's own watch ends the child beyond. Call it after the child's environment is set.
// `processorSeconds`, when given, bounds the child's processor time too.
void boundChildMemory(QProcess &child, qint64 bytes, int processorSeconds = 0);

} // namespace testsupport
