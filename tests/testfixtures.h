#pragma once
// Test helpers that need no window, for the suites of every layer: fixtures from SQL text, files,
// and the state of a folder.

#include <QByteArray>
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

// Bounds the memory of a child process not yet started, so that a read that grows without bound
// ends the child instead of the machine's memory: its address space; under AddressSanitizer,
// which reserves terabytes of address space as the child starts, its resident memory, which the
// sanitizer's own watch ends the child beyond. Call it after the child's environment is set.
// `processorSeconds`, when given, bounds the child's processor time too.
void boundChildMemory(QProcess &child, qint64 bytes, int processorSeconds = 0);

} // namespace testsupport
