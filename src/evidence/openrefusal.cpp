#include "openrefusal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The first component of the path that the system does not find, and why.
QString missingComponent(const QString &path, int error)
{
    QString existing = QFileInfo(path).absoluteFilePath();
    QString missing = QFileInfo(existing).fileName();
    for (QString parent = QFileInfo(existing).path(); parent != existing; parent = QFileInfo(existing).path()) {
        struct stat status
        {};
        if (::stat(QFile::encodeName(parent).constData(), &status) == 0)
            break;
        existing = parent;
        missing = QFileInfo(parent).fileName();
    }
    // A name that was not valid UTF-8 reaches the program with replacement characters, so the
    // file it named can no longer be found.
    const QString hint = missing.contains(QChar::ReplacementCharacter)
                             ? QStringLiteral(" (the name on disk is not valid UTF-8)")
                             : QString();
    return QStringLiteral("%1: %2%3").arg(missing, systemReason(error), hint);
}

// Empty when the file at path can be opened for reading; else "name: reason".
QString unreadable(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor >= 0) {
        ::close(descriptor);
        return {};
    }
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), systemReason(errno));
}

} // namespace

QString refusalBeforeOpening(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {};
    if (::stat(native.constData(), &status) != 0) {
        const int error = errno;
        return error == ENOENT ? missingComponent(path, error)
                               : QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), systemReason(error));
    }
    const QString name = QFileInfo(path).fileName();
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("%1: %2").arg(name, systemReason(EISDIR));
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("%1 is not a regular file").arg(name);
    return unreadable(path);
}

QString sideFileLinkRefusal(const QString &databasePath)
{
    for (const char *suffix : {"-wal", "-journal"}) {
        const QString side = databasePath + QLatin1String(suffix);
        struct stat status
        {};
        if (::lstat(QFile::encodeName(side).constData(), &status) == 0 && S_ISLNK(status.st_mode))
            return QStringLiteral("%1 is a symbolic link; a side file of the database is read only when it is a "
                                  "regular file")
                .arg(QFileInfo(side).fileName());
    }
    return {};
}

QString refusalAfterOpening(const QString &databasePath, const QString &reason)
{
    // A link that came in place of a side file while SQLite opened the database.
    if (const QString link = sideFileLinkRefusal(databasePath); !link.isEmpty())
        return link;
    for (const char *suffix : {"-wal", "-journal"}) {
        const QString side = databasePath + QLatin1String(suffix);
        struct stat status
        {};
        if (::lstat(QFile::encodeName(side).constData(), &status) != 0 || !S_ISREG(status.st_mode))
            continue;
        // SQLite's reason for it only says that a file could not be opened.
        if (const QString why = unreadable(side); !why.isEmpty())
            return why;
    }
    return reason;
}

} // namespace ostrel
