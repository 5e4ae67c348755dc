#include "evidencestate.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostrel {

namespace {

// The database header's file change counter, which every commit in rollback mode increments.
constexpr qint64 changeCounterOffset = 24;
constexpr qint64 changeCounterLength = 4;
// The WAL header up to its salts: a restart after a checkpoint gives new salts, a commit a new size.
constexpr qint64 walHeaderLength = 24;
// The journal header: magic, record count, nonce, original page count, sector and page size.
constexpr qint64 journalHeaderLength = 28;

} // namespace

EvidenceState::File EvidenceState::read(const QString &path, qint64 headerOffset, qint64 headerLength)
{
    File file;
    file.name = QFileInfo(path).fileName();
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {};
    if (::stat(native.constData(), &status) != 0)
        return file;
    file.exists = true;
    file.regular = S_ISREG(status.st_mode);
    file.size = status.st_size;
    // Only a regular file is read: a FIFO or a device in the evidence folder would block.
    if (!file.regular)
        return file;
    const int descriptor = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return file;
    file.header.resize(headerLength);
    const ssize_t got = ::pread(descriptor, file.header.data(), size_t(headerLength), off_t(headerOffset));
    file.header.resize(got > 0 ? qsizetype(got) : 0);
    ::close(descriptor);
    return file;
}

EvidenceState EvidenceState::of(const QString &databasePath)
{
    EvidenceState state;
    state.m_files[0] = read(databasePath, changeCounterOffset, changeCounterLength);
    state.m_files[1] = read(databasePath + QStringLiteral("-wal"), 0, walHeaderLength);
    state.m_files[2] = read(databasePath + QStringLiteral("-journal"), 0, journalHeaderLength);
    return state;
}

QString EvidenceState::changeSince(const EvidenceState &earlier) const
{
    for (std::size_t i = 0; i < m_files.size(); ++i) {
        const File &now = m_files[i];
        const File &then = earlier.m_files[i];
        if (now == then)
            continue;
        if (now.exists && !then.exists)
            return QStringLiteral("%1 appeared").arg(now.name);
        if (!now.exists && then.exists)
            return QStringLiteral("%1 was removed").arg(now.name);
        return QStringLiteral("%1 changed").arg(now.name);
    }
    return {};
}

} // namespace ostrel
