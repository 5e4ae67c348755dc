#include "savefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef O_PATH
#define O_PATH O_RDONLY // a folder opened only to work relative to it and to know its inode
#endif

namespace ostrel {

namespace {

// As many as Linux follows in one lookup.
constexpr int maxLinks = 40;
// Deeper than any real tree; only a guard against a loop of folders.
constexpr int maxFolderDepth = 4096;
constexpr qsizetype bufferBytes = 1 << 16;
constexpr qsizetype maxTempNameStem = 100;

QString tr(const char *text)
{
    return QCoreApplication::translate("SaveFile", text);
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void failFor(const QString &path, int error)
{
    throw Failure(QStringLiteral("%1: %2").arg(shown(path), systemReason(error)));
}

QString absoluteUncleaned(const QString &path)
{
    // Not cleaned: ".." after a link is the link target's parent, which only the file system knows.
    return QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path;
}

// A path split at its last separator, trailing separators dropped: "/a/b/" gives "/a" and "b".
struct FolderAndName
{
    QString folder;
    QString name;
};

FolderAndName split(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QStringLiteral("."), path};
    return {slash == 0 ? QStringLiteral("/") : path.left(slash), path.mid(slash + 1)};
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The path with every link in it resolved; empty, with errno set, when it cannot be.
QString realPath(const QString &path)
{
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(QFile::encodeName(path).constData(), nullptr),
                                                           &std::free);
    return real ? QFile::decodeName(real.get()) : QString();
}

// The folder with every link in it resolved; throws the system's reason, naming `chosen`.
QString realFolder(const QString &folder, const QString &chosen)
{
    const QString real = realPath(folder);
    if (real.isEmpty())
        failFor(chosen, errno);
    return real;
}

bool isLink(const QString &path, const QString &chosen)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) == 0)
        return S_ISLNK(status.st_mode);
    if (errno == ENOENT)
        return false; // a new file, or the end of a dangling link
    failFor(chosen, errno);
}

QString linkTarget(const QString &link, const QString &chosen)
{
    QByteArray target(256, Qt::Uninitialized);
    for (;;) {
        const ssize_t length = ::readlink(QFile::encodeName(link).constData(), target.data(), size_t(target.size()));
        if (length < 0)
            failFor(chosen, errno);
        if (length < target.size()) {
            target.truncate(length);
            return QFile::decodeName(target);
        }
        target.resize(target.size() * 2);
    }
}

struct Identity
{
    quint64 device;
    quint64 inode;
    bool operator==(const Identity &) const = default;
};

Identity identityOf(const struct stat &status)
{
    return {quint64(status.st_dev), quint64(status.st_ino)};
}

// A name for the temporary file beside the target that tells what it was for, should it ever stay.
QByteArray temporaryName(const QByteArray &target)
{
    qsizetype stem = std::min(target.size(), maxTempNameStem);
    // Cut between characters, not inside one.
    while (stem > 0 && stem < target.size() && (uchar(target[stem]) & 0xC0) == 0x80)
        --stem;
    return '.' + target.left(stem) + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
}

// The folder a save to `target` writes into, opened once: every later step works relative to it.
SaveFile::Descriptor openedFolderOf(const QString &target, const QString &chosen)
{
    SaveFile::Descriptor folder(
        ::open(QFile::encodeName(split(target).folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        failFor(chosen, errno);
    return folder;
}

// Throws SaveRefused when the folder, as opened, or a folder above it is one of the evidence
// folders, or the target is such a folder itself: whatever name led there, the device and inode
// say what it is.
void refuseEvidence(int opened, const QString &target, const QString &chosen, const EvidenceFolder &evidence)
{
    if (evidence.isEmpty())
        return;
    const QString never = tr("nothing is ever written there. Choose another folder.");
    const bool throughLink = target != absoluteUncleaned(chosen);

    struct stat status;
    const QByteArray name = QFile::encodeName(split(target).name);
    if (::fstatat(opened, name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode)) {
        if (evidence.contains(quint64(status.st_dev), quint64(status.st_ino)))
            throw SaveRefused(
                tr("%1 leads to %2, which is the evidence folder; %3").arg(shown(chosen), shown(target), never));
        failFor(chosen, EISDIR);
    }

    SaveFile::Descriptor above;
    int folder = opened;
    QString folderPath = split(target).folder;
    for (int depth = 0; depth < maxFolderDepth; ++depth) {
        if (::fstat(folder, &status) != 0)
            failFor(chosen, errno);
        const Identity here = identityOf(status);
        if (const QString evidencePath = evidence.pathOf(here.device, here.inode); !evidencePath.isEmpty()) {
            if (throughLink)
                throw SaveRefused(tr("%1 leads to %2, which is inside the evidence folder; %3")
                                      .arg(shown(chosen), shown(target), never));
            if (evidencePath != folderPath)
                throw SaveRefused(tr("%1 is inside the evidence folder: %2 is %3 under another name; %4")
                                      .arg(shown(chosen), shown(folderPath), shown(evidencePath), never));
            throw SaveRefused(tr("%1 is inside the evidence folder, and %2").arg(shown(chosen), never));
        }
        above.reset(::openat(folder, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (above.get() < 0)
            failFor(chosen, errno);
        folder = above.get();
        if (::fstat(folder, &status) != 0)
            failFor(chosen, errno);
        if (identityOf(status) == here)
            return; // the root
        folderPath = split(folderPath).folder;
    }
    failFor(chosen, ELOOP);
}

} // namespace

QString resolvedSavePath(const QString &path)
{
    QString current = absoluteUncleaned(path);
    for (int links = 0;; ++links) {
        const FolderAndName parts = split(current);
        if (parts.name.isEmpty() || parts.name == u"." || parts.name == u"..")
            return realFolder(current, path); // a folder; its save is refused or fails on that
        const QString candidate = joined(realFolder(parts.folder, path), parts.name);
        if (!isLink(candidate, path))
            return candidate;
        if (links == maxLinks)
            failFor(path, ELOOP);
        const QString target = linkTarget(candidate, path);
        current = QDir::isAbsolutePath(target) ? target : joined(split(candidate).folder, target);
    }
}

void EvidenceFolder::add(const QString &folder)
{
    struct stat status;
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    if (contains(quint64(status.st_dev), quint64(status.st_ino)))
        return;
    const QString real = realPath(folder);
    m_folders.append({quint64(status.st_dev), quint64(status.st_ino), real.isEmpty() ? folder : real});
}

EvidenceFolder EvidenceFolder::ofDatabase(const QString &databasePath)
{
    EvidenceFolder evidence;
    evidence.addDatabase(databasePath);
    return evidence;
}

void EvidenceFolder::addDatabase(const QString &databasePath)
{
    const QString opened = absoluteUncleaned(databasePath);
    add(split(opened).folder);
    try {
        add(split(resolvedSavePath(opened)).folder);
    } catch (const Failure &) {
        // The database's links no longer resolve: the folder as opened is all that is known.
    }
}

bool EvidenceFolder::contains(quint64 device, quint64 inode) const
{
    return !pathOf(device, inode).isEmpty();
}

QString EvidenceFolder::pathOf(quint64 device, quint64 inode) const
{
    for (const Folder &folder : m_folders) {
        if (folder.device == device && folder.inode == inode)
            return folder.path;
    }
    return {};
}

bool savesIntoEvidence(const QString &path, const EvidenceFolder &evidence)
{
    try {
        const QString target = resolvedSavePath(path);
        refuseEvidence(openedFolderOf(target, path).get(), target, path, evidence);
    } catch (const SaveRefused &) {
        return true;
    } catch (const Failure &) {
    }
    return false;
}

int SaveFile::Descriptor::reset(int fd) noexcept
{
    int error = 0;
    if (m_fd >= 0 && ::close(m_fd) != 0)
        error = errno;
    m_fd = fd;
    return error;
}

SaveFile::SaveFile(const QString &path, const EvidenceFolder &evidence) : m_chosen(path)
{
    m_target = resolvedSavePath(path);
    m_name = QFile::encodeName(split(m_target).name);
    m_folder = openedFolderOf(m_target, m_chosen);
    refuseEvidence(m_folder.get(), m_target, m_chosen, evidence);
    createTemporaryFile();
    QIODevice::open(QIODevice::WriteOnly);
}

SaveFile::~SaveFile()
{
    discard();
}

void SaveFile::createTemporaryFile()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray name = temporaryName(m_name);
        // Never through a link, never onto a file that is already there.
        const int fd = ::openat(m_folder.get(), name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                0666);
        if (fd >= 0) {
            m_file.reset(fd);
            m_tempName = name;
            return;
        }
        if (errno != EEXIST)
            failFor(m_chosen, errno);
    }
    failFor(m_chosen, EEXIST);
}

qint64 SaveFile::readData(char *data, qint64 maxSize)
{
    Q_UNUSED(data);
    Q_UNUSED(maxSize);
    return -1;
}

qint64 SaveFile::writeData(const char *data, qint64 size)
{
    if (m_writeError != 0)
        return -1;
    if (m_buffer.size() + size > bufferBytes) {
        if (!writeOut(m_buffer.constData(), m_buffer.size()))
            return -1;
        m_buffer.clear();
    }
    if (size >= bufferBytes)
        return writeOut(data, size) ? size : -1;
    if (m_buffer.capacity() < bufferBytes)
        m_buffer.reserve(bufferBytes);
    m_buffer.append(data, size);
    return size;
}

bool SaveFile::writeOut(const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(m_file.get(), data, size_t(std::min<qint64>(size, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            m_writeError = errno;
            setErrorString(systemReason(m_writeError));
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

void SaveFile::commit()
{
    if (m_committed)
        return;
    if (m_tempName.isEmpty())
        failFor(m_chosen, m_writeError != 0 ? m_writeError : EBADF); // it failed before
    if (m_writeError == 0 && writeOut(m_buffer.constData(), m_buffer.size()))
        m_buffer.clear();
    if (m_writeError != 0)
        fail(m_writeError);
    if (::fsync(m_file.get()) != 0)
        fail(errno);
    if (const int error = m_file.reset(); error != 0)
        fail(error);
    // Relative to the folder that was checked: a link put at the target's name since is replaced,
    // not followed.
    if (::renameat(m_folder.get(), m_tempName.constData(), m_folder.get(), m_name.constData()) != 0)
        fail(errno);
    m_committed = true;
    QIODevice::close();
}

void SaveFile::fail(int error)
{
    discard();
    failFor(m_chosen, error);
}

void SaveFile::discard() noexcept
{
    m_file.reset();
    if (!m_committed && !m_tempName.isEmpty())
        ::unlinkat(m_folder.get(), m_tempName.constData(), 0);
    m_tempName.clear();
    m_buffer.clear();
    if (isOpen())
        QIODevice::close();
}

} // namespace ostrel
